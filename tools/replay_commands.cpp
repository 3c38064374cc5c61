// `mirkvault-tool verify` and `mirkvault-tool replay-script`: a replay file
// played headless to see whether its run is what it says, and written out as
// a `sim` script for the other tools.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_registry.h"
#include "game_control.h"
#include "headless.h"
#include "ndx_dialog.h"
#include "ndx_file.h"
#include "replay_file.h"
#include "replay_player.h"
#include "sim_trace.h"
#include "tool_paths.h"

// Declared ahead of their bodies because the constants below hand these functions over by name.
static int RunVerify(int argc, char** argv);
static int RunReplayScript(int argc, char** argv);
static int RunRecord(int argc, char** argv);
// Initialising the constant is what makes the call, so the command is registered as the program
// starts, without a call from any function here.
static const bool registeredVerify =
    RegisterToolCommand({"verify", "play a replay headless and check that its run is what it claims", RunVerify});
static const bool registeredScript =
    RegisterToolCommand({"replay-script", "write a replay's run as a sim script", RunReplayScript});
static const bool registeredRecord =
    RegisterToolCommand({"record", "play a sim script on a level headless and keep its run as a replay", RunRecord});

namespace {

constexpr int kExitOk = 0;
// Also the status when the played run does not start, when no run was recorded, and when a script,
// a replay or the end of a trace cannot be written. A trace that cannot be opened gives 2 instead,
// since nothing has been played yet.
constexpr int kExitDiffers = 1;
constexpr int kExitUsage = 2;

const char kVerifyHelp[] =
    "usage: mirkvault-tool verify [--data DIR] [--trace OUT] FILE [LEVEL.lev]\n"
    "\n"
    "Plays the replay FILE headless from the start it records, on the level file\n"
    "LEVEL.lev (default: the data folder's level of the name it was recorded on)\n"
    "and\n"
    "prints the level, the outcome, the level's time and the frames, and whether\n"
    "the level file is the one the replay was recorded on (its digest).\n"
    "\n"
    "With --trace, each frame of the run as it plays, one JSON line a frame as\n"
    "`sim --trace` writes them (counted from the run's first frame), to OUT.\n"
    "\n"
    "Exit status: 0 the run played back is the one the replay claims (the same\n"
    "level file, outcome, frames and time to the bit); 1 it is not; 2 bad\n"
    "arguments, or a file that is not a replay (the reason is printed).\n";

const char kScriptHelp[] =
    "usage: mirkvault-tool replay-script FILE [OUT]\n"
    "\n"
    "Writes the replay FILE's run as a `sim` script (standard output, or OUT):\n"
    "the game's start, then each run of equal frames with its keys in the\n"
    "default bindings' names, its frame time exactly (dt= at 17 significant\n"
    "digits), the pointer and the button. `mirkvault-tool sim --script` of it on\n"
    "the same level gives the replay's trace. What a script cannot say (give\n"
    "up; a start in a game under way) is said on standard error.\n";

const char kRecordHelp[] =
    "usage: mirkvault-tool record [--data DIR] [--dt SECONDS] [--window-clock] --script FILE LEVEL.lev OUT\n"
    "\n"
    "Plays the sim script FILE on LEVEL.lev headless, as `sim` does, with the\n"
    "game's replay recorder attached, and writes the level's first run (from its\n"
    "banner to the level finished, a death, Escape, or the script's end) to OUT.\n"
    "With --window-clock each frame's time is taken as the time the frame really\n"
    "took and handed to the game as the window's timer reads it, in whole steps\n"
    "of 1/65536 s: a script of a window's jittery frame times gives the replay\n"
    "the window keeps.\n"
    "\n"
    "Exit status: 0 written; 1 no run began or OUT could not be written; 2 bad\n"
    "arguments or an unreadable script.\n";

// Drops what the game's message boxes say, for runs where nobody collects it.
void SilentDialog(const char*, const char*, bool) {}

// Sixteen lowercase hex digits with leading zeros kept, so 0x1f gives 000000000000001f; with the
// terminator that is 17 of the 24 bytes. The cast makes the argument fit %llx whatever type
// uint64_t is on the platform.
std::string DigestText(uint64_t d) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d));
    return buf;
}

}  // namespace

// Plays the replay through sim::CheckReplay and compares the result with the replay's header and
// frame count. Files the caller names are read or made absolute before the data folder is entered,
// and the dialog hook is set only around the run.
static int RunVerify(int argc, char** argv) {
    std::string dataDir = tool_paths::DefaultDataDir(), tracePath;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kVerifyHelp, stdout);
            return kExitOk;
        }
        // The next word is taken as the value whatever it looks like: after --trace, a word such
        // as --data becomes the trace's path.
        if (arg == "--data" || arg == "--trace") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mirkvault-tool verify: %s needs a value\n", arg.c_str());
                return kExitUsage;
            }
            (arg == "--data" ? dataDir : tracePath) = argv[++i];
            continue;
        }
        // A lone "-" is one character long, so it passes as a file name and not as an option.
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "mirkvault-tool verify: unknown option '%s'\n", arg.c_str());
            return kExitUsage;
        }
        files.push_back(arg);
    }
    if (files.empty() || files.size() > 2) {
        std::fputs(kVerifyHelp, stderr);
        return kExitUsage;
    }
    Replay replay;
    std::string error;
    // Read before EnterFolder, so that a relative FILE counts from the caller's folder.
    if (!ReadReplay(files[0], &replay, &error)) {
        std::fprintf(stderr, "mirkvault-tool verify: %s\n", error.c_str());
        return kExitUsage;
    }
    // Empty means that no LEVEL.lev was given, and the path is then made from the header. A
    // recorded name is used only if it holds no slash or backslash, which keeps it a plain name
    // under levels/; otherwise the number serves, so level 7 becomes levels/level7.lev.
    std::string level = files.size() > 1 ? tool_paths::Absolute(files[1]) : "";
    if (!tracePath.empty()) tracePath = tool_paths::Absolute(tracePath);
    // From here on relative paths count from the data folder, as the levels/ path made below does.
    if (std::string why; !tool_paths::EnterFolder(dataDir, &why)) {
        std::fprintf(stderr, "mirkvault-tool verify: cannot enter the data folder '%s': %s\n", dataDir.c_str(),
                     why.c_str());
        return kExitUsage;
    }
    // The data folder's level of the name it was recorded on (a level of
    // the nineteen is levelN.lev whether played in the game or alone).
    if (level.empty())
        level = "levels/" + (replay.header.levelName.empty() || replay.header.levelName.find_first_of("/\\") != std::string::npos
                                 ? "level" + std::to_string(replay.header.level) + ".lev"
                                 : replay.header.levelName);
    std::vector<uint8_t> bytes;
    if (!ndx_file::Read(level, ndx_file::kMaxLevelBytes, &bytes, &error)) {
        std::fprintf(stderr, "mirkvault-tool verify: %s\n", error.c_str());
        return kExitUsage;
    }
    // A different level file does not stop the run: it is still played and reported, but the
    // verdict at the end can then only be NOT verified.
    const bool sameLevel = LevelDigest(bytes) == replay.header.levelDigest;
    // Opened before the run, so that a bad path is reported without playing the replay first.
    // Without --trace it stays unopened, and the later uses are guarded by the same test of
    // tracePath.
    ndx_file::Writer trace;
    if (!tracePath.empty() && !trace.Open(tracePath, &error)) {
        std::fprintf(stderr, "mirkvault-tool verify: %s\n", error.c_str());
        return kExitUsage;
    }
    // What the game tells the player goes into the trace, as in `sim`'s.
    static sim::FrameNews news;
    // The news is static because the dialog hook is a lambda without captures and can reach no
    // local variable. A static keeps its contents between calls, so it is emptied here.
    news = sim::FrameNews();
    // Both branches must become the same plain function pointer, which is why the lambda captures
    // nothing. Null captions and texts are turned into empty strings, since a std::string cannot
    // be built from a null pointer.
    NDX_SetDialogHook(tracePath.empty() ? SilentDialog : [](const char* caption, const char* text, bool) {
        news.boxes.emplace_back(caption ? caption : "", text ? text : "");
    });
    sim::Replay_Watch watch;
    std::string line;
    if (!tracePath.empty()) {
        // The log listener goes on the session handed to this callback, because this function
        // holds no session of its own.
        watch.started = [](Game_Session& game) {
            game.pLogListener = [](const std::string& said) { news.log.push_back(said); };
        };
        // Boxes and log lines gather in news until a frame ends, go out with that frame's line and
        // are then cleared, so none is written twice. What is said before the first frame ends
        // lands on the first line.
        watch.afterFrame = [&](const Game_Session& game, unsigned long long frame, double dt) {
            line.clear();
            sim::AppendTraceLine(line, game, news, static_cast<long long>(frame), dt);
            trace.Write(line);
            news = sim::FrameNews();
        };
    }
    const sim::Replay_Check c = sim::CheckReplay(replay, level, watch);
    // Taken away before the returns below, so the hook does not outlast the command on any of
    // them.
    NDX_SetDialogHook(nullptr);
    // A trace that fails at the end outranks the verdict: the command returns 1 without printing
    // any of the report.
    if (!tracePath.empty() && !trace.Close(&error)) {
        std::fprintf(stderr, "mirkvault-tool verify: the trace could not be written: %s\n", error.c_str());
        return kExitDiffers;
    }
    const Replay_Header& h = replay.header;
    std::printf("level: %d (%s)%s\n", h.level, h.levelName.c_str(),
                h.campaign.empty() ? "" : (", pack " + h.campaign).c_str());
    std::printf("level file: %s (%s)\n", sameLevel ? "the one recorded on" : "DIFFERS from the one recorded on",
                DigestText(replay.header.levelDigest).c_str());
    // Without a started run there is nothing to compare, but the lines on the level above are
    // printed all the same.
    if (!c.started) {
        std::printf("played: not started: %s\n", c.error.c_str());
        return kExitDiffers;
    }
    // Compares the bits, not the values: 0.0 and -0.0 count as different, and even the smallest
    // rounding difference is found.
    const bool sameTime = std::memcmp(&c.levelTime, &h.levelTimeBits, sizeof c.levelTime) == 0;
    std::printf("claimed: %s after %llu frames, %s\n", OutcomeName(h.outcome),
                static_cast<unsigned long long>(replay.FrameCount()), FormatTime(replay.LevelTime()).c_str());
    std::printf("played:  %s after %llu frames, %s\n", OutcomeName(c.outcome), c.frames,
                FormatTime(c.levelTime).c_str());
    // All four must agree. A run of 1200 frames with the claimed outcome is still not verified if
    // its time is off in the last bit.
    const bool ok = sameLevel && c.outcome == h.outcome && c.frames == replay.FrameCount() && sameTime;
    std::printf("%s\n", ok ? "verified" : "NOT verified");
    return ok ? kExitOk : kExitDiffers;
}

// Works from the replay alone: no level is read and no data folder entered, so OUT can be used as
// it was given.
static int RunReplayScript(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kScriptHelp, stdout);
        return kExitOk;
    }
    // argc counts the command's own name, so FILE alone makes 2 and FILE with OUT makes 3.
    if (argc < 2 || argc > 3) {
        std::fputs(kScriptHelp, stderr);
        return kExitUsage;
    }
    Replay replay;
    std::string error;
    if (!ReadReplay(argv[1], &replay, &error)) {
        std::fprintf(stderr, "mirkvault-tool replay-script: %s\n", error.c_str());
        return kExitUsage;
    }
    std::vector<std::string> warnings;
    const std::string text = sim::ReplayScript(replay, &warnings);
    // Warnings go to standard error to keep them out of a script written to standard output, and
    // they do not change the exit status.
    for (const std::string& w : warnings) std::fprintf(stderr, "mirkvault-tool replay-script: %s\n", w.c_str());
    ndx_file::Writer out;
    // The steps stop at the first that fails. Close is tested as well, so an error on finishing
    // the output is not taken for success.
    if (!out.Open(argc == 3 ? argv[2] : "-", &error) || !out.Write(text) || !out.Close(&error)) {
        std::fprintf(stderr, "mirkvault-tool replay-script: %s\n", error.c_str());
        return kExitDiffers;
    }
    return kExitOk;
}

// Reads the script, plays it in a headless session with sim::RecordScript and writes the replay
// only after that session has ended. The script is read and both positional paths are made
// absolute before the data folder is entered.
static int RunRecord(int argc, char** argv) {
    std::string dataDir = tool_paths::DefaultDataDir(), scriptPath;
    // 0.01 s a frame, that is 100 frames a second, unless --dt gives another.
    double dt = 0.01;
    bool windowClock = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kRecordHelp, stdout);
            return kExitOk;
        }
        if (arg == "--window-clock") {
            windowClock = true;
            continue;
        }
        if (arg == "--data" || arg == "--dt" || arg == "--script") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mirkvault-tool record: %s needs a value\n", arg.c_str());
                return kExitUsage;
            }
            // Once --data and --script are ruled out below, only --dt is left, and its value is
            // the one checked here and not later.
            const std::string value = argv[++i];
            if (arg == "--data") dataDir = value;
            else if (arg == "--script") scriptPath = value;
            else if (!sim::ParseSeconds(value, &dt)) {
                std::fprintf(stderr, "mirkvault-tool record: --dt needs a positive number of seconds\n");
                return kExitUsage;
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "mirkvault-tool record: unknown option '%s'\n", arg.c_str());
            return kExitUsage;
        }
        files.push_back(arg);
    }
    if (files.size() != 2 || scriptPath.empty()) {
        std::fputs(kRecordHelp, stderr);
        return kExitUsage;
    }
    std::string text, error;
    sim::Script script;
    // ParseScript runs only if the read succeeded, so one message serves for whichever of the two
    // failed.
    if (!ndx_file::ReadText(scriptPath, ndx_file::kMaxScriptBytes, &text, &error) ||
        !sim::ParseScript(text, scriptPath, &script, &error)) {
        std::fprintf(stderr, "mirkvault-tool record: %s\n", error.c_str());
        return kExitUsage;
    }
    const std::string level = tool_paths::Absolute(files[0]);
    const std::string out = tool_paths::Absolute(files[1]);
    if (std::string why; !tool_paths::EnterFolder(dataDir, &why)) {
        std::fprintf(stderr, "mirkvault-tool record: cannot enter the data folder '%s': %s\n", dataDir.c_str(),
                     why.c_str());
        return kExitUsage;
    }
    NDX_SetDialogHook(SilentDialog);
    Replay replay;
    bool recorded = false;
    {
        // The block ends the session before the hook is removed, so a box raised while it shuts
        // down still goes to SilentDialog. The replay is declared outside because it must outlive
        // the session.
        Headless_Session game = StartLevelTest(level, dt);
        NDX_GridClock clock;
        // A level that could not be started leaves an empty session, which counts as no run and is
        // not dereferenced. A null clock means that --window-clock was not given.
        recorded = game && sim::RecordScript(*game, script, dt, &replay, windowClock ? &clock : nullptr);
    }
    NDX_SetDialogHook(nullptr);
    if (!recorded) {
        std::fprintf(stderr, "mirkvault-tool record: no run of the level began\n");
        return kExitDiffers;
    }
    // Reached only with a recorded run, so a failed recording leaves a file already at OUT as it
    // was.
    if (!WriteReplay(out, replay, &error)) {
        std::fprintf(stderr, "mirkvault-tool record: %s\n", error.c_str());
        return kExitDiffers;
    }
    // Its size a minute of its frames' time (the banner's second with them).
    double play = 0;
    // Each entry stands for count equal frames, so its time is count times its step: 100 frames of
    // 0.01 s and 50 of 0.02 s add up to 2 s.
    for (const Replay_Run& r : replay.runs) play += double(r.count) * r.frame.Dt();
    // Encoded in memory to count the bytes; OUT is not read back.
    const size_t bytes = EncodeReplay(replay).size();
    // The rate is bytes times 60 over seconds: 3000 bytes for 90 s print as 2000 a minute. No play
    // time prints 0, which avoids a division by zero.
    std::printf("%s: %s after %llu frames, %s, %zu bytes, %.3f s of frames, %.0f bytes a minute\n", files[1].c_str(),
                OutcomeName(replay.header.outcome), static_cast<unsigned long long>(replay.FrameCount()),
                FormatTime(replay.LevelTime()).c_str(), bytes, play, play > 0 ? double(bytes) * 60 / play : 0.0);
    return kExitOk;
}
