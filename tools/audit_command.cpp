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
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "command_registry.h"
#include "dead_end_audit.h"
#include "headless.h"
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
#include "solver_script.h"
#include "tool_paths.h"

// Declared ahead because the registration below needs its address before the definition at the
// end.
static int RunAudit(int argc, char** argv);  // argv[0] == "audit"
// The variable exists for its initialiser, which adds the command to the tool's table during
// static initialisation; no list of commands has to be edited here.
static const bool registered =
    RegisterToolCommand({"audit", "look for dead ends: states from which a level can neither be finished nor lost", RunAudit});

namespace {

// kHelp spells these statuses out as plain numbers, so a change here must be made there too. Two
// of them come from the search command line code and are shared with it.
constexpr int kExitClean = 0;
constexpr int kExitDeadEnd = 1;
constexpr int kExitUsage = kSearchExitUsage;
constexpr int kExitNotWritten = 4;
constexpr int kExitOutOfMemory = kSearchExitMemory;
constexpr int kExitOutOfTime = 6;
// ParseArguments quotes both limits in its error message as literal text, which has to follow any
// change.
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
    "by --max-memory (the questions, or the random play before it kept the states\n"
    "it wanted) and 6 stopped by --max-seconds, with no dead end found before.\n"
    "How to read the report: docs/levels.md.\n";

// The words are chosen to fit after "the player" in the report lines of PrintDeadEnd.
const char* PlayerStateName(int state) {
    switch (state) {
        case PS_STAND: return "standing";
        case PS_WALK: return "walking";
        case PS_FALL: return "falling";
        case PS_CLIMB: return "climbing";
        default: return "in another state";
    }
}

// Joins what the audit itself needs with the one setting that only this command uses. An empty
// outDir means no scripts are written to files.
struct AuditOptions {
    audit::Options audit;
    std::string outDir;
};

// False when the script could not be written to --out-dir.
bool PrintDeadEnd(const AuditOptions& o, const audit::Finding& f) {
    // Starts true so that running without --out-dir counts as success. A failed write does not
    // return early: the finding is still printed, and the caller learns of the failure from the
    // result.
    bool written = true;
    if (!o.outDir.empty()) {
        const std::string path = o.outDir + "/dead-end-" + std::to_string(f.number) + ".script";
        std::string error;
        written = ndx_file::WriteText(path, f.script, &error);
        if (!written) std::fprintf(stderr, "mirkvault-tool audit: %s\n", error.c_str());
    }
    // Keeps a long report readable: finding 3 is printed with its script, finding 4 gets one line.
    if (f.number > kScriptsShown) {
        std::printf("dead end %d: %d of %d keys taken, the player %s at x=%d y=%d after %.2f s of play\n", f.number,
                    f.keysTaken, f.keys, PlayerStateName(f.playerState), f.x, f.y, f.seconds);
        return written;
    }
    std::printf("dead end %d: %d of %d keys taken, the player %s at x=%d y=%d after %.2f s of play;\n"
                "  no state reachable from here (%lld tried) finishes the level or loses a life.\n"
                "  The way there (a script for mirkvault-tool sim):\n",
                f.number, f.keysTaken, f.keys, PlayerStateName(f.playerState), f.x, f.y, f.seconds, f.states);
    const std::string& script = f.script;
    size_t from = 0;
    // Indents the script line by line. If the last line has no newline, end becomes the script's
    // size and from moves past it, which ends the loop; if it has one, no empty line is printed
    // after it.
    while (from < script.size()) {
        size_t end = script.find('\n', from);
        if (end == std::string::npos) end = script.size();
        std::printf("    %s\n", script.substr(from, end - from).c_str());
        from = end + 1;
    }
    return written;
}

// Returns kSearchGoesOn when the audit may go on, else the exit status.
int ParseArguments(int argc, char** argv, AuditOptions* o, std::string* levelPath) {
    // Fixed for this command before the options are read: a death restarts the level, so a state
    // where one can still happen is not a dead end.
    o->audit.search.lifeLostIsWayOut = true;
    // Handles the options that belong to this command alone. It returns an empty string when the
    // value was taken, a message when it was bad, and kNotMine for a name it does not know.
    auto own = [o](const std::string& name, const std::string& value) -> std::string {
        long long whole = 0;
        // The whole audit's bound, and each question's (the one the solver's
        // own --max-seconds is).
        if (name == "--max-seconds" || name == "--question-seconds") {
            // Both options share one range and one message, so only the destination differs.
            double* seconds = name == "--max-seconds" ? &o->audit.maxSeconds : &o->audit.questionSeconds;
            if (!ndx_number::ParseDecimal(value, kMinSeconds, kMaxSeconds, seconds))
                return name + " needs a number of seconds from 0.001 to 1e+06, not '" + value + "'";
        } else if (name == "--seed") {
            // The upper limit is the largest 32-bit unsigned value, so the cast below keeps the
            // seed exact.
            if (!ndx_number::ParseWhole(value, 0, 0xFFFFFFFFLL, &whole))
                return "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
            o->audit.seed = unsigned(whole);
        } else if (name == "--samples") {
            // The limit of one million also makes the narrowing to int below lossless.
            if (!ndx_number::ParseWhole(value, 1, 1000000, &whole))
                return "--samples needs a whole number from 1 to 1000000, not '" + value + "'";
            o->audit.samplesWanted = int(whole);
        } else if (name == "--out-dir") {
            o->outDir = tool_paths::Absolute(value);
            // Known before hours of search, not after.
            const std::string kind = ndx_file::WhatIs(o->outDir);
            // The folder must exist already, as it is not created here. The message quotes the
            // path as typed rather than the absolute form that is stored.
            if (kind != "a folder")
                return "--out-dir needs a folder; '" + value + "' is " + (kind.empty() ? "a file" : kind);
        } else {
            return kNotMine;
        }
        return "";
    };
    return ReadSearchCommandLine(argc, argv, kHelp, own, levelPath, &o->audit.search);
}

}  // namespace

static int RunAudit(int argc, char** argv) {
    AuditOptions o;
    std::string levelPath;
    // Taken before the arguments are read and handed to the audit below, so that the time spent
    // loading the level can count towards --max-seconds.
    const double started = NDX_ProcessSeconds();
    // Any status other than kSearchGoesOn ends the command here, before a level is loaded.
    if (const int status = ParseArguments(argc, argv, &o, &levelPath); status != kSearchGoesOn) return status;
    // A reference into o, so o must outlive its uses, including those in the finding callback.
    const solver::Options& options = o.audit.search;
    // Each finding is out as soon as it is printed: a run stopped part-way
    // keeps what it found.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Headless_Session session;
    const long long prefix = solver::StartLevel(&session, levelPath, options.dt);
    // A negative result means the level could not be started, which is reported with the same
    // status as bad arguments; any other value is passed on to the audit.
    if (prefix < 0) {
        std::fprintf(stderr, "mirkvault-tool audit: the level cannot be played: %s\n", levelPath.c_str());
        return kExitUsage;
    }
    // Once set it stays set, so one script that failed to write decides the exit status even if
    // later ones succeed.
    bool notWritten = false;
    audit::DeadEndAudit run(*session, o.audit, prefix, started);
    // Installed before the first Step so that no finding goes unreported. It captures locals by
    // reference, which works because the audit is run to its end inside this function.
    run.onFinding = [&](const audit::Finding& f) {
        if (f.deadEnd) {
            if (!PrintDeadEnd(o, f)) notWritten = true;
        } else {
            // Which of the question's bounds cut it short: its states, or its time.
            if (f.states >= options.maxStates)
                std::printf("undecided: %d of %d keys taken, the player at x=%d y=%d: no answer within %lld states "
                            "(the question's bound of states)\n",
                            f.keysTaken, f.keys, f.x, f.y, f.states);
            else
                std::printf("undecided: %d of %d keys taken, the player at x=%d y=%d: no answer within %g s "
                            "(--question-seconds; %lld states)\n",
                            f.keysTaken, f.keys, f.x, f.y, f.questionSeconds, f.states);
        }
    };
    // The body is empty because the work happens in Step and the printing in onFinding. The
    // argument is half the largest long long, in effect no limit, so the audit's own bounds decide
    // when it stops.
    while (!run.Step(std::numeric_limits<long long>::max() / 2)) {
    }
    const audit::Tally& t = run.Counts();
    // The session is released before the summary is printed; the counts belong to the audit, which
    // is still alive.
    session.reset();
    std::printf("%d states from %zu random runs over %zu areas: %d finish, %d lose a life, %d reach a state "
                "already known to lead out, %d dead ends, %d undecided\n",
                t.asked, t.runs, t.areas.size(), t.finishes, t.deaths, t.known, t.deadEnds, t.undecided);
    // Why the run stopped goes to stderr, apart from the findings and the summary on stdout.
    if (t.stop == audit::Stop::Memory)
        std::fprintf(stderr,
                     "mirkvault-tool audit: stopped after %d of %zu states: the states kept hold more than %lld MB "
                     "(--max-memory)\n",
                     t.asked, t.chosen, MaxMemoryMegabytes(options));
    else if (t.stop == audit::Stop::Time)
        std::fprintf(stderr,
                     "mirkvault-tool audit: stopped after %d of %zu states: %g s of processor time spent "
                     "(--max-seconds)\n",
                     t.asked, t.chosen, o.audit.maxSeconds);
    // Mentioned only when the questions themselves ran to their end; otherwise one of the messages
    // above has already explained the stop.
    if (t.samplesCut && t.stop == audit::Stop::None)
        std::fprintf(stderr,
                     "mirkvault-tool audit: stopped: the random play ended after %zu runs, as the %zu states it kept "
                     "held half of %lld MB (--max-memory); %d of %zu states asked\n",
                     t.runs, t.candidates, MaxMemoryMegabytes(options), t.asked, t.chosen);
    // The order of these tests is the precedence of the statuses. A script that could not be
    // written outranks the dead end it belongs to, and a dead end outranks a bound: one found
    // before the time ran out gives 1, not 6.
    if (notWritten) return kExitNotWritten;
    if (t.deadEnds > 0) return kExitDeadEnd;
    // Random play that was cut short counts as a memory stop even if each chosen state got its
    // answer, because fewer states were kept than wanted.
    if (t.stop == audit::Stop::Memory || t.samplesCut) return kExitOutOfMemory;
    if (t.stop == audit::Stop::Time) return kExitOutOfTime;
    // An unanswered question shares the status of a dead end, so 0 means that no question was left
    // undecided.
    return t.undecided > 0 ? kExitDeadEnd : kExitClean;
}
