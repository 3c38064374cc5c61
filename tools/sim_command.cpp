// `mirkvault-tool sim`: runs the game headless, frame by frame, with a
// scripted keyboard and mouse, and writes what happened in every frame.
//
// Nothing of the game is redone here: every frame is the game's own frame
// with the media layer running without a window and without sound, so what
// the trace shows is what a player would have seen. Only the frames a shot
// is taken after are drawn: drawing changes nothing of the game, and the
// view keeps what the last drawn frame put there, so a shot is the picture
// of a run drawn in every frame.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "about_box.h"
#include "game_frame.h"
#include "command_registry.h"
#include "game_control.h"
#include "game_object.h"
#include "headless.h"
#include "ndx_dialog.h"
#include "ndx_file.h"
#include "ndx_window.h"
#include "sim_json.h"
#include "sim_watch.h"
#include "script_player.h"
#include "sim_script.h"
#include "sim_trace.h"
#include "tool_paths.h"
#include "trace_fields.h"

// Declared ahead of its body because the registration below needs its address, and that
// initialiser runs with the program's other statics, before main.
static int RunSim(int argc, char** argv);  // argv[0] == "sim"
static const bool registered =
    RegisterToolCommand({"sim", "run the game headless with a scripted keyboard and a frame trace", RunSim});

using sim::CheckExpectation;
using sim::Expect;
using sim::Watch;
using tool_paths::Absolute;
using tool_paths::DefaultDataDir;

namespace {

// These statuses are ranked at the end of RunSim: kExitNotWritten may replace kExitOk or
// kExitExpectation, but never kExitClosed. kExitUsage is returned before any frame is played.
constexpr int kExitOk = 0;
constexpr int kExitClosed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitExpectation = 3;
constexpr int kExitNotWritten = 4;
constexpr double kDefaultDt = 0.01;
constexpr long long kDefaultFrames = 1000;

const char kHelp[] =
    "usage: mirkvault-tool sim [--data DIR] [--dt SECONDS] [--frames N] [--script FILE]\n"
    "                          [--trace FILE] [--shot FRAME:FILE.bmp]... [--expect finish|end]\n"
    "                          [--with-replays] [LEVEL.lev]\n"
    "\n"
    "Runs the game without a window and without sound, one fixed time step a frame,\n"
    "with the keyboard and mouse driven by a script, and can write what happened in\n"
    "every frame. Each frame is the game's own frame: the menu, starting a game,\n"
    "playing and drawing are exactly what the game does (a frame is drawn only\n"
    "where a shot is taken: the picture changes nothing of the game).\n"
    "\n"
    "  LEVEL.lev       play this level file alone, as the game does when started with\n"
    "                  it as its first argument; without it the game starts at the\n"
    "                  main menu and takes its levels from DIR/levels\n"
    "  --data DIR      folder with pics/, sounds/ and levels/ (default: the data\n"
    "                  folder next to this program)\n"
    "  --dt SECONDS    frame time (default 0.01)\n"
    "  --frames N      frames to run (default: the script's length, or 1000)\n"
    "  --script FILE   what is held in each frame (see below); after its last line\n"
    "                  nothing is held\n"
    "  --trace FILE    write one JSON object a frame to FILE ('-': standard output)\n"
    "  --with-replays  the menu lists Replays, as the window's and the page's games\n"
    "                  do (choosing it shows nothing here)\n"
    "  --shot FRAME:FILE.bmp\n"
    "                  save the game view as it is after frame FRAME (counted from 0);\n"
    "                  may be given many times\n"
    "  --expect finish the level must be finished (the game moved on to the next\n"
    "                  level) and no life may be lost in the whole run\n"
    "  --expect end    the whole game: the last level finished, then the main menu\n"
    "                  again, without a game over (no LEVEL.lev with this)\n"
    "\n"
    "The run stops after the frames, or after the frame in which the game stops:\n"
    "escape held, Exit chosen in the menu, or a level that cannot be started.\n"
    "\n"
    "Exit status: 0 the run ended normally; 1 the game had to close (a level could\n"
    "not be started, or the pictures could not be read); 2 bad arguments or an\n"
    "unreadable script; 3 what --expect asked for did not happen; 4 the trace or a\n"
    "shot could not be written (or the run ended before a shot's frame).\n"
    "\n"
    "Script: one segment a line, '#' starts a comment, blank lines are skipped:\n"
    "    COUNT KEYS [dt=SECONDS] [mouse=X,Y] [button]\n"
    "  COUNT      frames the segment lasts\n"
    "  KEYS       '-' for none, or names joined by '+': left right up down return\n"
    "             escape\n"
    "  dt=        frame time for this segment instead of --dt\n"
    "  mouse=X,Y  pointer position in game-view pixels (0..319, 0..239; the window\n"
    "             holds the pointer to the view's edges); it stays until another\n"
    "             mouse= moves it\n"
    "  button     the left mouse button is held\n"
    "Example:\n"
    "    40 -                  # let the level banner pass\n"
    "    120 right             # walk right\n"
    "    30 down+right dt=0.02\n"
    "A faulty line is reported as FILE:LINE: message.\n"
    "\n"
    "Trace: JSON Lines, after each frame:\n"
    "  frame dt mode level lives score keysTaken keys gameOverTime bannerTime\n"
    "  pauseTime status objects log boxes\n"
    "  mode is 0 none, 10 game, 20 menu, 30 end; objects is the game's object list\n"
    "  in order, each with class x y vx vy state frame kind width height linkId\n"
    "  (the player adds bLiftUse, a lift fWait and fDist, a drip emitter\n"
    "  fDropTime); log holds the log lines written in the frame, boxes the message\n"
    "  boxes shown in it (caption, text). Single-precision numbers have 9\n"
    "  significant digits, double 17, so they read back exactly.\n";

// One --shot request and its outcome. taken means the frame was reached, written that the picture
// was also saved. Both stay false when the run ends too early, so RunSim can judge the exit status
// by written alone.
struct Shot {
    long long frame = 0;
    std::string path;
    bool taken = false;
    bool written = false;
};

// What the command line asked for, filled by ParseArguments. An empty scriptPath, tracePath or
// levelPath means that it was not given, which is why empty values for them are refused.
struct Options {
    std::string dataDir;
    double dt = kDefaultDt;
    // -1 stands for "not given". ParseArguments refuses 0, so RunSim can take a value above 0 as
    // the user's own.
    long long frames = -1;
    std::string scriptPath;
    std::string tracePath;
    std::vector<Shot> shots;
    Expect expect = Expect::None;
    bool withReplays = false;
    std::string levelPath;
};

// Reads a frame count or a frame number, at most kMaxSegmentFrames. *out is left alone on failure.
// Zero is for the caller to judge: --shot counts frames from 0, while --frames turns it down.
bool ParseCount(const std::string& text, long long* out) {
    long long v = 0;
    if (!sim::detail::ParseWhole(text, sim::kMaxSegmentFrames, &v)) return false;
    *out = v;
    return true;
}

// Prints the message and hands back the status, so that a caller can report and leave in one
// return statement.
int Usage(const std::string& message) {
    std::fprintf(stderr, "mirkvault-tool sim: %s\n(see 'mirkvault-tool sim --help')\n", message.c_str());
    return kExitUsage;
}

// Returns -1 when the run may go on, else the exit status.
int ParseArguments(int argc, char** argv, Options* o) {
    bool dataGiven = false;
    for (int i = 1; i < argc; ++i) {
        // A copy, because the "--name=VALUE" form is cut down to its name below.
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Acts at once: arguments after it are not looked at, but a faulty one before it has
        // already ended the parse with a usage error.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        }
        // Compared whole, before the split at '='. "--with-replays=1" therefore goes on to the
        // table of options with values, is not found there and is refused as unknown.
        if (arg == "--with-replays") {
            o->withReplays = true;
            continue;
        }
        // A bare "--" is too short for this branch and is refused further down as an unknown
        // option.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            // The first '=' splits, so "--trace=a=b.txt" gives the value "a=b.txt". "--data="
            // gives an empty value but still sets hasValue, so the next argument is not swallowed
            // in its place.
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.erase(eq);
                hasValue = true;
            }
            static const char* const kWithValue[] = {"--data", "--dt", "--frames", "--script", "--trace", "--shot",
                                                     "--expect"};
            bool known = false;
            for (const char* k : kWithValue) known = known || arg == k;
            // Comes before the value is fetched, so that an unknown option at the end of the line
            // is called unknown and not short of a value.
            if (!known) return Usage("unknown option '" + arg + "'");
            if (!hasValue) {
                if (i + 1 >= argc) return Usage(arg + " needs a value");
                // The next argument is taken whatever it looks like: "--script --dt" makes "--dt"
                // the script's name. Stepping i keeps the loop from reading it again.
                value = argv[++i];
            }
            if (arg == "--data") {
                if (value.empty()) return Usage("--data needs a folder");
                o->dataDir = value;
                dataGiven = true;
            } else if (arg == "--dt") {
                if (!sim::ParseSeconds(value, &o->dt)) return Usage("--dt needs a positive number of seconds, not '" + value + "'");
            } else if (arg == "--frames") {
                if (!ParseCount(value, &o->frames) || o->frames == 0)
                    return Usage("--frames needs a whole number from 1 to " + std::to_string(sim::kMaxSegmentFrames) +
                                 ", not '" + value + "'");
            } else if (arg == "--script") {
                if (value.empty()) return Usage("--script needs a file");
                o->scriptPath = value;
            } else if (arg == "--trace") {
                if (value.empty()) return Usage("--trace needs a file or '-'");
                o->tracePath = value;
            } else if (arg == "--shot") {
                // The first colon splits, so "12:C:\a.bmp" is frame 12 and path "C:\a.bmp". "5:"
                // is refused: its colon is at 1 and the size is 2, which leaves no path.
                const size_t colon = value.find(':');
                Shot shot;
                if (colon == std::string::npos || !ParseCount(value.substr(0, colon), &shot.frame) ||
                    colon + 1 >= value.size())
                    return Usage("--shot needs FRAME:FILE.bmp with FRAME counted from 0, not '" + value + "'");
                shot.path = value.substr(colon + 1);
                // Shots add up, while for the other options with a value the last one given wins.
                o->shots.push_back(shot);
            } else if (arg == "--expect") {
                if (value == "finish") o->expect = Expect::Finish;
                else if (value == "end") o->expect = Expect::End;
                else return Usage("--expect takes 'finish' or 'end', not '" + value + "'");
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option '" + arg + "'");
        if (!o->levelPath.empty()) return Usage("only one level file, not '" + o->levelPath + "' and '" + arg + "'");
        // An empty name would leave levelPath empty, which means the whole game from the menu, so
        // it must not pass for a level.
        if (arg.empty()) return Usage("empty level file name");
        o->levelPath = arg;
    }
    // Waits until the loop is done, since the option and the level file may come in either order.
    if (o->expect == Expect::End && !o->levelPath.empty())
        return Usage("--expect end plays the whole game from the menu; leave out the level file");
    if (!dataGiven) o->dataDir = DefaultDataDir();
    return -1;
}

// What the game reported since the last frame was traced. OnLogLine and OnDialog fill it,
// PlayFrames writes it out and empties it. It is global because neither callback is handed a
// pointer to the run.
sim::FrameNews g_news;

void OnLogLine(const std::string& line) { g_news.log.push_back(line); }

// Message boxes and the About box alike: both stop a player's game in the
// real window, so both are worth seeing in the trace.
void OnDialog(const char* caption, const char* text, bool) {
    // A null caption or text becomes an empty string, since a std::string must not be built from a
    // null pointer.
    g_news.boxes.emplace_back(caption ? caption : "", text ? text : "");
}

// Reads and parses the script; -1 when the run may go on, else the exit
// status. Without --script *script stays null.
int LoadScript(const Options& o, sim::Script& script, const sim::Script** loaded) {
    *loaded = nullptr;
    if (o.scriptPath.empty()) return -1;
    std::string text, error;
    if (!ndx_file::ReadText(o.scriptPath, ndx_file::kMaxScriptBytes, &text, &error)) {
        std::fprintf(stderr, "mirkvault-tool sim: cannot read the script: %s\n", error.c_str());
        return kExitUsage;
    }
    if (!sim::ParseScript(text, o.scriptPath, &script, &error)) {
        // Printed without the tool's name in front, because the message is meant to start with
        // FILE:LINE.
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitUsage;
    }
    *loaded = &script;
    return -1;
}

// Opens the trace ('-': standard output); false with *error when it cannot
// be written. Without --trace nothing is opened.
bool OpenTrace(const std::string& path, ndx_file::Writer* trace, std::string* error) {
    return path.empty() || trace->Open(path, error);
}

// Commits the trace; false when it could not be written whole.
bool CloseTrace(const std::string& path, ndx_file::Writer* trace) {
    // The same test as in OpenTrace, so a writer that was never opened is not closed.
    if (path.empty()) return true;
    std::string error;
    if (trace->Close(&error)) return true;
    std::fprintf(stderr, "mirkvault-tool sim: the trace could not be written: %s\n", error.c_str());
    return false;
}

// Goes through the whole list, as several shots may name the same frame. A failed save is reported
// and remembered, but the run goes on.
void TakeShots(const Game_Session& game, std::vector<Shot>& shots, long long frame) {
    for (Shot& shot : shots)
        if (shot.frame == frame) {
            // Set even if the save then fails, so that PlayFrames does not also report the shot as
            // never reached.
            shot.taken = true;
            shot.written = game.pTarget->SaveBitmap(shot.path.c_str()) != 0;
            if (!shot.written) std::fprintf(stderr, "mirkvault-tool sim: cannot write the shot '%s'\n", shot.path.c_str());
        }
}

// The run itself: each frame played with the script's input, watched,
// traced and pictured, until the frames are done or the game stops.
Watch PlayFrames(Game_Session& game, Options& o, const sim::Script* script, long long frames, ndx_file::Writer* trace) {
    Watch watch;
    std::string line;
    sim::ScriptCursor cursor(script);
    for (long long frame = 0; frame < frames; ++frame) {
        // Only a shot looks at the picture.
        const bool draw = std::any_of(o.shots.begin(), o.shots.end(), [frame](const Shot& s) { return s.frame == frame; });
        // The frame time really used comes back and is what the trace records: with --dt 0.01, a
        // segment marked dt=0.02 is traced as 0.02.
        const double dt = sim::PlayFrame(game, cursor.Current(), o.dt, draw);
        watch.Observe(game, frame);
        if (trace) {
            // AppendTraceLine adds to the string, so the last frame's text has to go first.
            line.clear();
            sim::AppendTraceLine(line, game, g_news, frame, dt);
            trace->Write(line);
        }
        // Emptied with or without a trace, else the lists would grow through the run, and with
        // one, each frame would repeat the news of those before it.
        g_news.log.clear();
        g_news.boxes.clear();
        TakeShots(game, o.shots, frame);
        cursor.Advance();
        // Tested last, so the frame in which the game stops is still watched, traced and pictured.
        if (game.bRunning != 1) break;
    }
    // With --frames 100 the last frame is 99, so a shot of frame 100 ends up here. Its written
    // flag stays false, which later turns a status of 0 into 4.
    for (const Shot& shot : o.shots)
        if (!shot.taken)
            std::fprintf(stderr, "mirkvault-tool sim: no shot '%s': the run ended after frame %lld\n",
                         shot.path.c_str(), watch.lastFrame);
    return watch;
}

// The exit status of a run that started.
int RunStatus(const Game_Session& game, const Options& o, const Watch& watch) {
    // A game that had to close outranks the expectation, which is then not checked at all.
    if (game.bCloseRequested) return kExitClosed;
    if (o.expect == Expect::None) return kExitOk;
    const std::string why = CheckExpectation(game, o.expect, watch);
    if (why.empty()) return kExitOk;
    std::fprintf(stderr, "mirkvault-tool sim: %s\n", why.c_str());
    return kExitExpectation;
}

}  // namespace

// Arguments, script and trace are dealt with before the data folder is entered, so their mistakes
// are reported before the game starts. Once the session is attempted there is a single way out,
// which closes the trace and removes the hook.
static int RunSim(int argc, char** argv) {
    Options o;
    if (int rc = ParseArguments(argc, argv, &o); rc >= 0) return rc;

    // script may point at parsed, so parsed has to outlive the run.
    sim::Script parsed;
    const sim::Script* script = nullptr;
    if (const int rc = LoadScript(o, parsed, &script); rc >= 0) return rc;
    // --frames wins over the script's length. The help's example script lasts 40 + 120 + 30 = 190
    // frames: --frames 50 cuts it short, and --frames 300 adds 110 frames with nothing held.
    const long long frames = o.frames > 0 ? o.frames : script ? script->TotalFrames() : kDefaultFrames;

    std::string traceError;
    ndx_file::Writer traceFile;
    // A null pointer tells PlayFrames not to build trace lines.
    ndx_file::Writer* trace = o.tracePath.empty() ? nullptr : &traceFile;
    // A trace that cannot be opened counts as a usage error, status 2. One that fails when closed
    // gives status 4.
    if (!OpenTrace(o.tracePath, &traceFile, &traceError)) return Usage(traceError);
    // Shot paths are meant from the folder the user started in, and they are used after
    // EnterFolder has left it.
    for (Shot& s : o.shots) s.path = Absolute(s.path);
    // The choice of session below tests o.levelPath and not this string, so it does not depend on
    // what Absolute makes of an empty name.
    const std::string level = Absolute(o.levelPath);

    if (std::string why; !tool_paths::EnterFolder(o.dataDir, &why)) {
        return Usage("cannot enter the data folder '" + o.dataDir + "': " + why);
    }

    // Set before the session starts, so that a box shown during the start is caught too. It then
    // appears in the trace of frame 0.
    NDX_SetDialogHook(OnDialog);

    // No window and no sound device, whatever the environment says: a run
    // must come out the same on every machine.
    Headless_Session game = o.levelPath.empty() ? StartWholeGame(o.dt) : StartLevelTest(level, o.dt);
    int status = kExitOk;
    if (!game) {
        std::fprintf(stderr, "mirkvault-tool sim: the game's media could not be started in '%s'\n", o.dataDir.c_str());
        status = kExitClosed;
    } else {
        // Attached once the session exists, so log lines written during the start do not reach
        // g_news.
        game->pLogListener = OnLogLine;
        // The menu's About entry shows the program's box (a box in the trace).
        game->pShowAbout = [] { TForm2().ShowModal(); };
        // A menu drawn as the games that keep replays draw it.
        if (o.withReplays) game->pShowReplays = [] {};
        const Watch watch = PlayFrames(*game, o, script, frames, trace);
        status = RunStatus(*game, o, watch);
    }
    // Also reached when the game did not start, so an opened trace is closed on that path too.
    bool written = CloseTrace(o.tracePath, &traceFile);
    for (const Shot& shot : o.shots) written = written && shot.written;
    // Status 1 is kept, as a game that closed early explains the lost shots. Status 3 gives way to
    // 4, though the failed expectation has already been printed.
    if (!written && (status == kExitOk || status == kExitExpectation)) status = kExitNotWritten;

    // The session goes before the hook does, so a box shown while it shuts down still reaches
    // OnDialog.
    game.reset();
    NDX_SetDialogHook(nullptr);
    return status;
}
