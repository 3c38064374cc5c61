// `mirkvault-tool solve`: finds inputs that finish a level by searching over
// the real game, and checks the way it found by replaying it from the start.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_registry.h"
#include "game_session.h"
#include "headless.h"
#include "ndx_file.h"
#include "ndx_number.h"
#include "search_command_line.h"
#include "sim_script.h"
#include "solver.h"
#include "solver_script.h"
#include "tool_paths.h"

// Turns a level file into a script of inputs that finishes it, and has that script replayed before
// handing it out. RunSolve brings a headless session to its starting state, either straight from
// the level or by running the --from script, and gives it to solver::Search. The steps that come
// back become script text, which must pass solver::CheckScript before WriteFound prints or saves
// it. Progress and failures reported here go to standard error, so standard output can be piped as
// the script. Each stage that fails returns at once with its exit status.
static int RunSolve(int argc, char** argv);  // argv[0] == "solve"
// The initializer does the registering, during static initialization, and it needs the declaration
// above to name RunSolve before its body.
static const bool registered =
    RegisterToolCommand({"solve", "find inputs that take every key of a level, by searching the real game", RunSolve});

namespace {

// The help text repeats these statuses as plain digits, so a change here or to the shared
// kSearchExit values has to be made there too.
constexpr int kExitFound = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitUsage = kSearchExitUsage;
constexpr int kExitCheckFailed = 3;
constexpr int kExitWriteFailed = 4;
constexpr int kExitOutOfMemory = kSearchExitMemory;
// A bound on states anyone could wait for, and far inside a long long.
constexpr long long kMaxStates = 1000000000000LL;

// The defaults quoted here are plain text, not taken from solver::Options, so the two have to be
// changed together.
const char kHelp[] =
    "usage: mirkvault-tool solve [--data DIR] [--dt SECONDS] [--max-seconds N] [--max-states N]\n"
    "                            [--max-memory MB] [--jobs N] [--out SCRIPT] [--from SCRIPT] LEVEL.lev\n"
    "\n"
    "Searches for a way to take every key of the level without losing a life.\n"
    "The search plays the game itself, frame by frame and without drawing:\n"
    "from a state it tries holding nothing, one arrow, or up or down with left or\n"
    "right, for 0.08 s at a time, and keeps whole game snapshots to go back to.\n"
    "A way found is written as a script for `mirkvault-tool sim` (see docs/sim.md)\n"
    "and replayed from the program's start with the game's whole frames before it\n"
    "is reported, so it always works.\n"
    "\n"
    "  LEVEL.lev         the level file, played as `sim LEVEL.lev` plays it\n"
    "  --data DIR        folder with pics/, sounds/ and levels/ (default: the data\n"
    "                    folder next to this program)\n"
    "  --dt SECONDS      frame time (default 0.01)\n"
    "  --max-seconds N   give up after N seconds of processor time (default 10)\n"
    "  --max-states N    give up after N distinct states (default 4000000)\n"
    "  --max-memory MB   stop when the states kept hold more than MB megabytes\n"
    "                    (default 1024)\n"
    "  --jobs N          search with N threads, each on a game of its own\n"
    "                    (default 1); the way found depends on N, never on\n"
    "                    timing, and --max-seconds counts for each thread\n"
    "  --out SCRIPT      write the script there (default: standard output)\n"
    "  --from SCRIPT     search from where this script leaves the game; the\n"
    "                    script found starts with it (one that already\n"
    "                    finishes the level is the answer itself)\n"
    "\n"
    "States are merged: the same whole pixel and state of the player, the same\n"
    "keys left, and hazards and lifts near the player in the same phase (docs/sim.md).\n"
    "\n"
    "Exit status: 0 a way was found and checked; 1 none was found within the bounds\n"
    "(how far the search got is printed); 2 bad arguments; 3 the way found did not\n"
    "hold up in the replay; 4 the script could not be written (to --out or to\n"
    "standard output); 5 the search was stopped by --max-memory.\n";

// The way found, to --out or standard output; its exit status.
int WriteFound(const std::string& script, const std::string& outPath) {
    std::string error;
    if (outPath.empty()) {
        std::fputs(script.c_str(), stdout);
        // fputs may only fill a buffer, so a full disk or a closed pipe can first show at the
        // flush; without it a lost script would still exit with 0.
        if (!ndx_file::FlushStdout(&error)) {
            std::fprintf(stderr, "mirkvault-tool solve: %s\n", error.c_str());
            return kExitWriteFailed;
        }
    } else if (!ndx_file::WriteText(outPath, script, &error)) {
        std::fprintf(stderr, "mirkvault-tool solve: %s\n", error.c_str());
        return kExitWriteFailed;
    }
    return kExitFound;
}

}  // namespace

static int RunSolve(int argc, char** argv) {
    std::string outPath, fromPath;
    solver::Options options;
    // Handles the options that belong to this command alone. An empty string means the option was
    // taken, kNotMine that the name is not known here, and other text is the complaint about its
    // value. It writes through references into the locals above.
    auto own = [&](const std::string& name, const std::string& value) -> std::string {
        if (name == "--max-states") {
            if (!ndx_number::ParseCount(value, 1, kMaxStates, &options.maxStates))
                return "--max-states needs a whole number from 1 to " + std::to_string(kMaxStates) + ", not '" + value + "'";
        } else if (name == "--jobs") {
            long long jobs = 0;
            // The upper bound of 256 also makes the narrowing to int below lossless.
            if (!ndx_number::ParseWhole(value, 1, 256, &jobs)) return "--jobs needs a whole number from 1 to 256, not '" + value + "'";
            options.jobs = int(jobs);
        } else if (name == "--out") {
            // Made absolute while the options are read, so a later change of the working directory
            // cannot redirect it.
            outPath = tool_paths::Absolute(value);
        } else if (name == "--from") {
            fromPath = tool_paths::Absolute(value);
        } else {
            return kNotMine;
        }
        return "";
    };
    std::string levelPath;
    if (const int status = ReadSearchCommandLine(argc, argv, kHelp, own, &levelPath, &options); status != kSearchGoesOn)
        return status;

    sim::Script from;
    if (!fromPath.empty()) {
        std::string text, error;
        // A script that cannot be read or parsed counts as a bad argument, settled before a game
        // is started.
        if (!ndx_file::ReadText(fromPath, ndx_file::kMaxScriptBytes, &text, &error)) {
            std::fprintf(stderr, "mirkvault-tool solve: cannot read the script: %s\n", error.c_str());
            return kExitUsage;
        }
        if (!sim::ParseScript(text, fromPath, &from, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitUsage;
        }
    }

    Headless_Session game;
    // Negative when StartLevel fails; otherwise ScriptText takes it in place of a --from script,
    // to put the start before the steps found.
    long long prefix = 0;
    if (fromPath.empty()) {
        prefix = solver::StartLevel(&game, levelPath, options.dt);
        if (prefix < 0) {
            std::fprintf(stderr, "mirkvault-tool solve: the level cannot be played: %s\n", levelPath.c_str());
            return kExitNotFound;
        }
    } else {
        game = StartLevelTest(levelPath, options.dt);
        // The order matters: the session must exist before the script runs, and the mode is read
        // only after it. A script that ends in the menu or at the game's end leaves nothing to
        // search from.
        if (!game || !solver::RunScript(*game, from, options.dt) || game->nGameMode != MODE_GAME) {
            std::fprintf(stderr, "mirkvault-tool solve: the level is not in play after %s\n", fromPath.c_str());
            return kExitNotFound;
        }
    }

    // A script that already finishes the level is its own answer: no
    // search from a finished level could find the keys it took.
    if (!fromPath.empty()) {
        // With no steps added this is the --from script alone, written out again by ScriptText. A
        // failed check here is no error: its reason is dropped and the search begins.
        const std::string whole = solver::ScriptText(from, {}, options.dt);
        std::string why;
        if (solver::CheckScript(levelPath, options.dt, whole, &why)) {
            std::fprintf(stderr, "found: %s already finishes the level; replayed from the start: the level is finished\n",
                         fromPath.c_str());
            return WriteFound(whole, outPath);
        }
    }

    const solver::Result r = solver::Search(*game, options);
    // The search's session is gone before the replay below, which gets only the level path, the
    // frame time and the script text. The result is still read after this, so it must not point
    // into the session.
    game.reset();
    // A search too short to measure reports 0 frames/s instead of dividing by zero; 50000 frames
    // in 2.5 s give 20000.
    const double rate = r.seconds > 0 ? double(r.frames) / r.seconds : 0;
    std::fprintf(stderr, "searched %lld states, %lld frames in %.2f s (%.0f frames/s); most keys taken %d/%d\n",
                 r.states, r.frames, r.seconds, rate, r.bestKeys, r.keys);
    // Tested ahead of the general failure below, which would return 1 instead of the status for
    // memory.
    if (r.outcome == solver::Outcome::OutOfMemory) {
        std::fprintf(stderr,
                     "mirkvault-tool solve: stopped: the states kept hold more than %lld MB (--max-memory); "
                     "at most %d of %d keys taken\n",
                     MaxMemoryMegabytes(options), r.bestKeys, r.keys);
        return kExitOutOfMemory;
    }
    if (!r.Found()) {
        // Only an exhausted search may say what can be taken; the others say what was. With
        // --max-states 1000, a count of 1000 blames that bound, while 999 leaves processor time as
        // the reason.
        if (r.outcome == solver::Outcome::Exhausted)
            std::fprintf(stderr, "no way found: every state the level allows was tried; at most %d of %d keys can be taken\n",
                         r.bestKeys, r.keys);
        else if (r.states >= options.maxStates)
            std::fprintf(stderr, "no way found within the bounds: %lld states tried (--max-states); at most %d of %d keys taken\n",
                         r.states, r.bestKeys, r.keys);
        else
            std::fprintf(stderr, "no way found within the bounds: %g s of processor time spent (--max-seconds), %lld states "
                         "tried; at most %d of %d keys taken\n",
                         options.maxSeconds, r.states, r.bestKeys, r.keys);
        return kExitNotFound;
    }
    // The steps count frames, so the script has to carry the same frame time the search ran with.
    const std::string script =
        fromPath.empty() ? solver::ScriptText(prefix, r.steps, options.dt) : solver::ScriptText(from, r.steps, options.dt);
    std::string why;
    const bool ok = solver::CheckScript(levelPath, options.dt, script, &why);
    if (!ok) {
        // A script that fails its replay is not written anywhere; only the reason is printed.
        std::fprintf(stderr, "mirkvault-tool solve: the way found does not hold up in the replay: %s\n", why.c_str());
        return kExitCheckFailed;
    }
    // Counts the search's own steps, without the start or the --from script: steps of 8, 8 and 4
    // frames print 20.
    long long frames = 0;
    for (const solver::Step& s : r.steps) frames += s.frames;
    std::fprintf(stderr, "found: %lld frames of play after the start; replayed from the start: the level is finished\n",
                 frames);
    return WriteFound(script, outPath);
}
