// `mirkvault-tool audit`: looks for dead ends in a level. It plays the level
// many times with seeded random input, keeps states from all over the level,
// and asks the solver of each whether the level can still be finished, or
// else a life can still be lost (which restarts the level: a way out too).
// A state with neither is a dead end, printed with the script that leads there.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "command_registry.h"
#include "game_control.h"
#include "game_session.h"
#include "game_object.h"
#include "game_snapshot.h"
#include "ndx_file.h"
#include "ndx_number.h"
#include "ndx_timer.h"
#include "player.h"
#include "search_command_line.h"
#include "sim_script.h"
#include "solver.h"
#include "tool_paths.h"

static int RunAudit(int argc, char** argv);  // argv[0] == "audit"
static const bool registered =
    RegisterToolCommand({"audit", "look for dead ends: states from which a level can neither be finished nor lost", RunAudit});

namespace {

constexpr int kExitClean = 0;
constexpr int kExitDeadEnd = 1;
constexpr int kExitUsage = kSearchExitUsage;
constexpr int kExitNotWritten = 4;
constexpr int kExitOutOfMemory = kSearchExitMemory;
constexpr int kExitOutOfTime = 6;
// The whole audit's processor time, and each question's, by default.
constexpr double kDefaultSeconds = 600;
constexpr double kDefaultQuestionSeconds = 10;
constexpr double kMinSeconds = 0.001, kMaxSeconds = 1e6;
// Dead ends shown with their whole script (--out-dir keeps every one).
constexpr int kScriptsShown = 3;

const char kHelp[] =
    "usage: mirkvault-tool audit [--data DIR] [--dt SECONDS] [--seed N] [--samples N]\n"
    "                            [--max-seconds N] [--question-seconds N] [--max-memory MB]\n"
    "                            [--out-dir DIR] LEVEL.lev\n"
    "\n"
    "Plays the level many times with random input (the same every time for the\n"
    "same seed), keeps states from all over the level, and asks the solver of\n"
    "each whether the level can still be finished without losing a life, or else\n"
    "a life can still be lost (a death restarts the level, so it is a way out).\n"
    "A state from which neither can happen is a dead end: only quitting helps.\n"
    "\n"
    "  --data DIR        folder with pics/, sounds/ and levels/\n"
    "  --dt SECONDS      frame time (default 0.01)\n"
    "  --seed N          seed of the random play (default 1)\n"
    "  --samples N       states to ask about (default 200)\n"
    "  --max-seconds N   processor time for the whole audit (default 600); when it\n"
    "                    runs out the audit stops with what it has found\n"
    "  --question-seconds N  processor time for each question (default 10)\n"
    "  --max-memory MB   stop when the states kept (the samples and one question's\n"
    "                    search) hold more than MB megabytes (default 1024)\n"
    "  --out-dir DIR     also write each dead end's script to DIR/dead-end-K.script\n"
    "\n"
    "Each finding is printed as soon as it is found.\n"
    "\n"
    "Exit status: 0 no dead end; 1 a dead end was found, or a question could not\n"
    "be answered within --question-seconds; 2 bad arguments or a level that cannot\n"
    "be played; 4 a dead end's script could not be written to --out-dir; 5 stopped\n"
    "by --max-memory and 6 stopped by --max-seconds, with no dead end found before.\n"
    "How to read the report: docs/levels.md.\n";

// A state met in random play.
struct Sample {
    std::unique_ptr<Game_Snapshot> snapshot;
    int run = 0;
    size_t steps = 0;  // the run's steps that lead here
    long long frame = 0;  // frames of the run so far
    int area = 0;
    int keysTaken = 0;
    int x = 0, y = 0;
};

const char* PlayerStateName(int state) {
    switch (state) {
        case PS_STAND: return "standing";
        case PS_WALK: return "walking";
        case PS_FALL: return "falling";
        case PS_CLIMB: return "climbing";
        default: return "in another state";
    }
}

struct AuditOptions {
    solver::Options search;
    std::string outDir;
    unsigned seed = 1;
    int samplesWanted = 200;
    double maxSeconds = kDefaultSeconds;
    double questionSeconds = kDefaultQuestionSeconds;
};

// Why the audit stopped before it asked about every state it chose.
enum class Stop { None, Memory, Time };

// The bounds of the whole audit: its processor time from the start, and the
// memory its kept states hold.
struct Budget {
    double deadline = 0;  // processor seconds
    long long maxBytes = 0;
    Stop stop = Stop::None;
    bool TimeLeft() {
        if (NDX_ProcessSeconds() >= deadline) stop = Stop::Time;
        return stop == Stop::None;
    }
};

// States met in random play, and the runs that led to them.
struct RandomPlay {
    std::vector<solver::Steps> runs;
    std::vector<Sample> candidates;
    long long bytes = 0;  // the candidates' snapshots
};

// Random play: runs of up to a minute, each a string of held keys that
// mostly goes on as before, sampled every half second. The candidates kept
// may take half the memory bound; the questions get the rest.
RandomPlay PlayAtRandom(Game_Session& game, const AuditOptions& o, const Game_Snapshot& start, std::mt19937& random,
                        Budget& budget) {
    const double dt = o.search.dt;
    const int startLives = game.nLives, startLevel = game.nLevel;
    const long long runFrames = std::llround(60.0 / dt);
    const long long sampleEvery = std::max(1LL, std::llround(0.5 / dt));
    const int candidatesWanted = o.samplesWanted * 8;
    RandomPlay play;
    bool full = false;
    for (int run = 0; run < o.samplesWanted * 4 && int(play.candidates.size()) < candidatesWanted && !full; ++run) {
        if (!budget.TimeLeft()) break;
        start.Restore(game);
        solver::Steps steps;
        uint8_t keysHeld = 0;
        long long frame = 0, nextSample = sampleEvery;
        bool over = false;
        while (frame < runFrames && !over) {
            if (steps.empty() || random() % 10 < 3)
                keysHeld = solver::kActions[random() % unsigned(solver::kActionCount)];
            const int length = 4 + int(random() % 37);
            int ran = 0;
            while (ran < length) {
                solver::RunFrame(game, keysHeld);
                ++ran;
                if (game.nLives < startLives || game.nLevel != startLevel) {
                    over = true;
                    break;
                }
            }
            steps.push_back({keysHeld, ran});
            frame += ran;
            if (!over && !full && frame >= nextSample) {
                nextSample = frame + sampleEvery;
                Sample s;
                s.snapshot = std::make_unique<Game_Snapshot>();
                s.snapshot->Capture(game);
                s.run = run;
                s.steps = steps.size();
                s.frame = frame;
                s.x = Trunc(game.pPlayer->x);
                s.y = Trunc(game.pPlayer->y);
                s.keysTaken = game.pGameControl->nKeysTaken;
                s.area = ((s.keysTaken * 64 + std::clamp(s.y / 32, 0, 63)) * 64) + std::clamp(s.x / 32, 0, 63);
                play.bytes += static_cast<long long>(s.snapshot->Bytes() + sizeof(Sample));
                play.candidates.push_back(std::move(s));
                if (play.bytes > budget.maxBytes / 2) full = true;
            }
        }
        play.runs.push_back(std::move(steps));
    }
    return play;
}

// Spread over the areas (32 px squares, apart for every count of keys
// taken): one from each area in turn; then the latest state of a run first:
// a way out from it is one from every earlier state of the same run too.
std::vector<size_t> ChooseSamples(const std::vector<Sample>& candidates, int wanted, std::mt19937& random) {
    std::map<int, std::vector<size_t>> byArea;
    for (size_t i = 0; i < candidates.size(); ++i) byArea[candidates[i].area].push_back(i);
    for (auto& entry : byArea) std::shuffle(entry.second.begin(), entry.second.end(), random);
    std::vector<size_t> chosen;
    for (size_t round = 0; int(chosen.size()) < wanted; ++round) {
        bool any = false;
        for (auto& entry : byArea)
            if (round < entry.second.size() && int(chosen.size()) < wanted) {
                chosen.push_back(entry.second[round]);
                any = true;
            }
        if (!any) break;
    }
    std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) {
        if (candidates[a].run != candidates[b].run) return candidates[a].run < candidates[b].run;
        return candidates[a].frame > candidates[b].frame;
    });
    return chosen;
}

struct Tally {
    int asked = 0;  // states settled, one way or another
    int deadEnds = 0, undecided = 0, finishes = 0, deaths = 0, known = 0;
    bool notWritten = false;
    std::map<int, bool> areas;
};

// False when the script could not be written to --out-dir.
bool PrintDeadEnd(const Game_Session& game, const AuditOptions& o, const Sample& s, const solver::Result& r, int keys, int number,
                  const std::string& script) {
    bool written = true;
    if (!o.outDir.empty()) {
        const std::string path = o.outDir + "/dead-end-" + std::to_string(number) + ".script";
        std::string error;
        written = ndx_file::WriteText(path, script, &error);
        if (!written) std::fprintf(stderr, "mirkvault-tool audit: %s\n", error.c_str());
    }
    if (number > kScriptsShown) {
        std::printf("dead end %d: %d of %d keys taken, the player %s at x=%d y=%d after %.2f s of play\n", number,
                    s.keysTaken, keys, PlayerStateName(game.pPlayer->state), s.x, s.y, double(s.frame) * o.search.dt);
        return written;
    }
    std::printf("dead end %d: %d of %d keys taken, the player %s at x=%d y=%d after %.2f s of play;\n"
                "  no state reachable from here (%lld tried) finishes the level or loses a life.\n"
                "  The way there (a script for mirkvault-tool sim):\n",
                number, s.keysTaken, keys, PlayerStateName(game.pPlayer->state), s.x, s.y, double(s.frame) * o.search.dt,
                r.states);
    size_t from = 0;
    while (from < script.size()) {
        size_t end = script.find('\n', from);
        if (end == std::string::npos) end = script.size();
        std::printf("    %s\n", script.substr(from, end - from).c_str());
        from = end + 1;
    }
    return written;
}

// Asks the solver of each chosen state; a way out found is known good for
// every state it passes, and for the earlier states of the same run.
// Stops at the first question the audit's bounds cut short (budget.stop).
Tally AskSolver(Game_Session& game, const AuditOptions& o, const RandomPlay& play, const std::vector<size_t>& chosen, long long prefix,
                int keys, Budget& budget) {
    Tally t;
    std::unordered_set<uint64_t> knownGood;
    int goodRun = -1;
    solver::Options question = o.search;
    question.maxMemoryBytes = std::max(0LL, budget.maxBytes - play.bytes);
    for (size_t c : chosen) {
        if (!budget.TimeLeft()) break;
        const Sample& s = play.candidates[c];
        s.snapshot->Restore(game);
        if (s.run == goodRun) {
            knownGood.insert(solver::StateKey(game));
            ++t.known;
            ++t.asked;
            t.areas[s.area] = true;
            continue;
        }
        const double left = budget.deadline - NDX_ProcessSeconds();
        question.maxSeconds = std::min(o.questionSeconds, left);
        const solver::Result r = solver::Search(game, question, &knownGood);
        if (r.outcome == solver::Outcome::OutOfMemory) {
            budget.stop = Stop::Memory;
            break;
        }
        // Cut short by the whole audit's time, not by the question's.
        if (r.outcome == solver::Outcome::OutOfBounds && question.maxSeconds < o.questionSeconds && !budget.TimeLeft())
            break;
        ++t.asked;
        t.areas[s.area] = true;
        if (r.Found()) {
            for (uint64_t k : r.pathKeys) knownGood.insert(k);
            if (r.outcome == solver::Outcome::Finished) ++t.finishes;
            else if (r.outcome == solver::Outcome::LifeLost) ++t.deaths;
            else ++t.known;
            goodRun = s.run;
            continue;
        }
        s.snapshot->Restore(game);
        if (r.outcome == solver::Outcome::Exhausted) {
            const auto& run = play.runs[size_t(s.run)];
            const solver::Steps way(run.begin(), run.begin() + long(s.steps));
            const std::string script =
                solver::ScriptText(prefix, way, o.search.dt, "the way into a dead end, found by mirkvault-tool audit");
            if (!PrintDeadEnd(game, o, s, r, keys, ++t.deadEnds, script)) t.notWritten = true;
        } else {
            ++t.undecided;
            std::printf("undecided: %d of %d keys taken, the player at x=%d y=%d: no answer within %g s (%lld states)\n",
                        s.keysTaken, keys, s.x, s.y, question.maxSeconds, r.states);
        }
    }
    return t;
}

// Returns kSearchGoesOn when the audit may go on, else the exit status.
int ParseArguments(int argc, char** argv, AuditOptions* o, std::string* levelPath) {
    o->search.lifeLostIsWayOut = true;
    auto own = [o](const std::string& name, const std::string& value) -> std::string {
        long long whole = 0;
        // The whole audit's bound, and each question's (the one the solver's
        // own --max-seconds is).
        if (name == "--max-seconds" || name == "--question-seconds") {
            double* seconds = name == "--max-seconds" ? &o->maxSeconds : &o->questionSeconds;
            if (!ndx_number::ParseDecimal(value, kMinSeconds, kMaxSeconds, seconds))
                return name + " needs a number of seconds from 0.001 to 1e+06, not '" + value + "'";
        } else if (name == "--seed") {
            if (!ndx_number::ParseWhole(value, 0, 0xFFFFFFFFLL, &whole))
                return "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
            o->seed = unsigned(whole);
        } else if (name == "--samples") {
            if (!ndx_number::ParseWhole(value, 1, 1000000, &whole))
                return "--samples needs a whole number from 1 to 1000000, not '" + value + "'";
            o->samplesWanted = int(whole);
        } else if (name == "--out-dir") {
            o->outDir = tool_paths::Absolute(value);
            // Known before hours of search, not after.
            const std::string kind = ndx_file::WhatIs(o->outDir);
            if (kind != "a folder")
                return "--out-dir needs a folder; '" + value + "' is " + (kind.empty() ? "a file" : kind);
        } else {
            return kNotMine;
        }
        return "";
    };
    return ReadSearchCommandLine(argc, argv, kHelp, own, levelPath, &o->search);
}

}  // namespace

static int RunAudit(int argc, char** argv) {
    AuditOptions o;
    std::string levelPath;
    const double started = NDX_ProcessSeconds();
    if (const int status = ParseArguments(argc, argv, &o, &levelPath); status != kSearchGoesOn) return status;
    const solver::Options& options = o.search;
    // Each finding is out as soon as it is printed: a run stopped part-way
    // keeps what it found.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Headless_Session session;
    const long long prefix = solver::StartLevel(&session, levelPath, options.dt);
    if (prefix < 0) {
        std::fprintf(stderr, "mirkvault-tool audit: the level cannot be played: %s\n", levelPath.c_str());
        return kExitUsage;
    }
    Game_Session& game = *session;
    Game_Snapshot start;
    start.Capture(game);
    const int keys = game.pGameControl->nKeys;

    Budget budget;
    budget.deadline = started + o.maxSeconds;
    budget.maxBytes = options.maxMemoryBytes;
    std::mt19937 random(o.seed);
    const RandomPlay play = PlayAtRandom(game, o, start, random, budget);
    const std::vector<size_t> chosen = ChooseSamples(play.candidates, o.samplesWanted, random);
    const Tally t = AskSolver(game, o, play, chosen, prefix, keys, budget);
    session.reset();
    std::printf("%d states from %zu random runs over %zu areas: %d finish, %d lose a life, %d reach a state "
                "already known to lead out, %d dead ends, %d undecided\n",
                t.asked, play.runs.size(), t.areas.size(), t.finishes, t.deaths, t.known, t.deadEnds, t.undecided);
    if (budget.stop == Stop::Memory)
        std::fprintf(stderr,
                     "mirkvault-tool audit: stopped after %d of %zu states: the states kept hold more than %lld MB "
                     "(--max-memory)\n",
                     t.asked, chosen.size(), MaxMemoryMegabytes(options));
    else if (budget.stop == Stop::Time)
        std::fprintf(stderr,
                     "mirkvault-tool audit: stopped after %d of %zu states: %g s of processor time spent "
                     "(--max-seconds)\n",
                     t.asked, chosen.size(), o.maxSeconds);
    if (t.notWritten) return kExitNotWritten;
    if (t.deadEnds > 0) return kExitDeadEnd;
    if (budget.stop == Stop::Memory) return kExitOutOfMemory;
    if (budget.stop == Stop::Time) return kExitOutOfTime;
    return t.undecided > 0 ? kExitDeadEnd : kExitClean;
}
