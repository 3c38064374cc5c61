// Replays: the file refuses what is not a replay whole; a run recorded as it
// is played plays back to the very same trace, frame for frame, on every
// level; its script gives that trace again in `sim`; and the replays this
// version recorded still verify.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game_commands.h"
#include "game_control.h"
#include "game_frame.h"
#include "headless.h"
#include "ndx_window.h"
#include "ndx_file.h"
#include "replay_file.h"
#include "replay_player.h"
#include "replay_recorder.h"
#include "script_player.h"
#include "sim_script.h"
#include "sim_trace.h"
#include "test_support.h"

namespace {

using testing_support::InDataFolder;
using testing_support::ShippedLevelPath;

uint64_t Bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

Replay SampleReplay() {
    Replay r;
    r.header.gameVersion = "1.0";
    r.header.levelName = "level4.lev";
    r.header.levelDigest = 0x0123456789abcdefull;
    r.header.level = 4;
    r.header.lives = 2;
    r.header.score = 150;
    r.header.randomState = 0xdeadbeef;
    r.header.gameTimeBits = Bits(61.25);
    r.header.logLine = 12;
    r.header.outcome = Replay_Outcome::Died;
    r.header.levelTimeBits = Bits(3.5);
    Replay_Frame f;
    f.dtBits = Bits(0.01);
    for (int i = 0; i < 40; ++i) r.Append(f);
    f.bits = kReplayWalkRight | kReplayClimbUp;
    for (int i = 0; i < 7; ++i) r.Append(f);
    f.dtBits = Bits(1.0 / 60);
    f.mouseX = 319;
    f.mouseY = 239;
    f.bits = kReplayButton | kReplayGiveUp;
    r.Append(f);
    return r;
}

bool SameReplay(const Replay& a, const Replay& b) {
    if (a.runs.size() != b.runs.size()) return false;
    for (size_t i = 0; i < a.runs.size(); ++i)
        if (a.runs[i].count != b.runs[i].count || !(a.runs[i].frame == b.runs[i].frame)) return false;
    const Replay_Header &x = a.header, &y = b.header;
    return x.gameVersion == y.gameVersion && x.campaign == y.campaign && x.levelName == y.levelName &&
           x.levelDigest == y.levelDigest && x.level == y.level && x.lives == y.lives && x.score == y.score &&
           x.randomState == y.randomState && x.gameTimeBits == y.gameTimeBits && x.gameFromStart == y.gameFromStart &&
           x.logLine == y.logLine && x.outcome == y.outcome && x.levelTimeBits == y.levelTimeBits;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
    const Replay r = SampleReplay();
    const std::vector<uint8_t> bytes = EncodeReplay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), &back, &error)) << error;
    EXPECT_TRUE(SameReplay(r, back));
    EXPECT_EQ(back.FrameCount(), 48u);
    EXPECT_EQ(back.runs.size(), 3u);
}

TEST(ReplayFile, EveryCutOfAFileIsRefused) {
    const std::vector<uint8_t> bytes = EncodeReplay(SampleReplay());
    for (size_t n = 0; n < bytes.size(); ++n) {
        Replay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay(bytes.data(), n, &r, &error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayFile, DamageAndLiesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = EncodeReplay(SampleReplay());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = good;
        b[0] = 'X';
        cases.push_back({"magic", b, "not a replay"});
    }
    {
        std::vector<uint8_t> b = good;
        b[4] = 3;
        cases.push_back({"version", b, "format 3"});
    }
    {
        std::vector<uint8_t> b = good;
        b[4] = 0;
        cases.push_back({"version 0", b, "format 0"});
    }
    {
        std::vector<uint8_t> b = good;
        b.push_back(0);
        cases.push_back({"bytes after", b, "after its last frame"});
    }
    {
        // A run count of a billion in a short file: refused before anything
        // is allocated for it.
        Replay r = SampleReplay();
        std::vector<uint8_t> b = EncodeReplay(r);
        Replay empty = r;
        empty.runs.clear();
        std::vector<uint8_t> head = EncodeReplay(empty);
        head.pop_back();  // the run count 0
        head.pop_back();  // the frame count 0
        for (int x : {0x80, 0x80, 0x80, 0x40}) head.push_back(uint8_t(x));  // frames 2^27
        for (int x : {0x80, 0x80, 0x80, 0x40}) head.push_back(uint8_t(x));  // runs 2^27
        head.insert(head.end(), b.end() - 10, b.end());
        cases.push_back({"lying run count", head, "runs in"});
    }
    {
        Replay r = SampleReplay();
        r.runs[0].frame.dtBits = Bits(-0.01);
        cases.push_back({"negative dt", EncodeReplay(r), "frame time"});
    }
    {
        Replay r = SampleReplay();
        r.runs[0].frame.mouseX = 320;
        cases.push_back({"pointer off the view", EncodeReplay(r), "pointer"});
    }
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.bytes.data(), c.bytes.size(), &r, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// Random replays whose frame times are any positive finite bits (the
// smallest and largest, denormals, the grid's steps and their neighbours, the
// same again, two taking turns) and whose input is any the format holds:
// every frame comes back bit for bit, in the format written and in the old.
TEST(ReplayFile, EveryFrameComesBackBitForBitInEitherFormat) {
    const uint64_t kAlwaysThere[] = {
        1,                      // the smallest denormal
        0x000FFFFFFFFFFFFFull,  // the largest denormal
        0x0010000000000000ull,  // the smallest normal
        0x7FEFFFFFFFFFFFFFull,  // the largest finite
        Bits(1.0 / 65536), Bits(455.0 / 65536), Bits(1092.0 / 65536) + 1, Bits(1092.0 / 65536) - 1,
        Bits(double(1ll << 40) / 65536), Bits(double((1ll << 40) + 1) / 65536), Bits(0.01), Bits(1.0 / 60)};
    std::mt19937_64 rng(2027);
    for (int round = 0; round < 300; ++round) {
        Replay r = SampleReplay();
        r.runs.clear();
        uint64_t a = Bits(1.0 / 144), b = Bits(1.0 / 60);
        Replay_Frame f;
        f.dtBits = a;
        const int runs = 1 + int(rng() % 60);
        for (int i = 0; i < runs; ++i) {
            switch (rng() % 6) {
                case 0: f.dtBits = kAlwaysThere[rng() % (sizeof kAlwaysThere / sizeof kAlwaysThere[0])]; break;
                case 1: break;  // the same again
                case 2: std::swap(a, b); f.dtBits = a; break;  // two taking turns
                case 3: f.dtBits = Bits(double(1 + rng() % 100000) / 65536); break;  // on the grid
                default: {
                    // Any positive finite double: exponent below all ones.
                    uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFull;
                    if ((bits >> 52) == 0x7FF) bits &= ~(1ull << 62);
                    f.dtBits = bits == 0 ? 1 : bits;
                }
            }
            f.bits = uint32_t(rng()) & kReplayAllBits;
            if (rng() % 3 == 0) {
                f.mouseX = int(rng() % 320);
                f.mouseY = int(rng() % 240);
            }
            r.runs.push_back({rng() % 8 == 0 ? 1 + rng() % (1u << 20) : 1 + rng() % 300, f});
        }
        for (uint32_t version : {kReplayFormatVersion, 1u}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", format " + std::to_string(version));
            const std::vector<uint8_t> bytes = EncodeReplay(r, version);
            ASSERT_EQ(bytes[4], version);
            Replay back;
            std::string error;
            ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), &back, &error)) << error;
            ASSERT_TRUE(SameReplay(r, back));
        }
    }
}

// Format 2's own damage and lies: its frame time codes, the grid's range,
// the pointer's moves, its flags and counts.
TEST(ReplayFile, DamagedOrLyingFormat2RunsAreRefusedWithAReason) {
    Replay empty = SampleReplay();
    empty.runs.clear();
    std::vector<uint8_t> head = EncodeReplay(empty);
    head.resize(head.size() - 2);  // the frame and run counts, 0 and 0
    auto file = [&](unsigned frames, unsigned runs, std::vector<uint8_t> body) {
        std::vector<uint8_t> b = head;
        b.push_back(uint8_t(frames));
        b.push_back(uint8_t(runs));
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    const uint8_t same = 0x00, other = 0x20, grid = 0x40, whole = 0x60;
    auto whole8 = [](double v) {
        std::vector<uint8_t> b{1, whole};
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(Bits(v) >> (8 * i)));
        return b;
    };
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A good one first, so that the cases below fail for their own reason:
    // a frame at 1092 steps of the grid, then two of it with the pointer
    // moved down by one.
    const std::vector<uint8_t> good = file(3, 2, {1, grid, 0x88, 0x11, 2, 0x80, 0x08, 0x00, 0x02});
    {
        Replay r;
        std::string error;
        ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &r, &error)) << error;
        ASSERT_EQ(r.runs.size(), 2u);
        EXPECT_EQ(r.runs[1].frame.mouseX, 0);
        EXPECT_EQ(r.runs[1].frame.mouseY, 1);
        EXPECT_EQ(r.runs[0].frame.dtBits, Bits(1092.0 / 65536));
        EXPECT_EQ(r.runs[1].frame.dtBits, Bits(1092.0 / 65536));
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"the first run keeps a frame time it has not got", file(1, 1, {1, same}), "no frame time before it"},
        {"back to a second frame time when there was one", file(2, 2, {1, grid, 0x02, 1, other}), "no second frame time"},
        {"no steps of the grid", file(1, 1, {1, grid, 0x00}), "grid's range"},
        {"fewer than no steps", file(1, 1, {1, grid, 0x01}), "grid's range"},
        {"beyond the grid's range", file(1, 1, {1, grid, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "grid's range"},
        {"a change cut short", file(1, 1, {1, grid, 0x80}), "grid's range"},
        {"a frame time of 0", file(1, 1, whole8(0.0)), "not a positive number"},
        {"a negative frame time", file(1, 1, whole8(-0.01)), "not a positive number"},
        {"not a number", file(1, 1, whole8(kNaN)), "not a positive number"},
        {"endless", file(1, 1, whole8(std::numeric_limits<double>::infinity())), "not a positive number"},
        {"eight bytes cut short", file(1, 1, {1, whole, 1, 2, 3}), "not a positive number"},
        {"the pointer left of the view", file(1, 1, {1, 0xC0, 0x08, 0x02, 0x01, 0x00}), "pointer off the view"},
        {"the pointer below the view", file(1, 1, {1, 0xC0, 0x08, 0x02, 0x00, 0xE0, 0x03}), "pointer off the view"},
        {"the pointer's move cut short", file(1, 1, {1, 0xC0, 0x08, 0x02}), "pointer off the view"},
        {"a flag no format has", file(1, 1, {1, 0xC0, 0x10, 0x02}), "unknown flags"},
        {"a run of no frames", file(1, 1, {0, grid, 0x02}), "frame count out of range"},
        {"a run past the frames", file(1, 1, {2, grid, 0x02}), "frame count out of range"},
        {"runs short of the frames", file(5, 1, {3, grid, 0x02}), "runs hold 3 frames, not 5"},
        {"bytes after its last run", join(good, {0}), "after its last frame"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.bytes.data(), c.bytes.size(), &r, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFile, TheReaderNamesTheFileAndRefusesTheOversized) {
    const std::string dir = (std::filesystem::temp_directory_path() / "mirkvault-replay-test").u8string();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/a.mvr";
    std::string error;
    ASSERT_TRUE(WriteReplay(path, SampleReplay(), &error)) << error;
    Replay r;
    ASSERT_TRUE(ReadReplay(path, &r, &error)) << error;
    EXPECT_TRUE(SameReplay(r, SampleReplay()));
    std::vector<uint8_t> big(kMaxReplayBytes + 1, 0);
    ASSERT_TRUE(ndx_file::Write(path, big.data(), big.size(), &error));
    EXPECT_FALSE(ReadReplay(path, &r, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// What a live session gave: every frame's trace line, and each run the
// recorder kept with the index of its first frame in that trace.
struct RecordedRun {
    Replay replay;
    size_t first = 0;
};
struct LiveRun {
    std::vector<std::string> trace;
    std::vector<RecordedRun> runs;
    Replay replay;  // the first run
    bool ended = false;
};

// A frame's trace line; the frame's number is left 0, so that the lines of
// a run compare wherever the run began.
std::string TraceLine(const Game_Session& g, double dt) {
    std::string line;
    sim::AppendTraceLine(line, g, sim::FrameNews{}, 0, dt);
    return line;
}

// Random input drawn from a seed, a segment at a time, as the soak's.
class RandomInput {
public:
    RandomInput(unsigned seed, bool escapes) : rng_(seed), escapes_(escapes) {}
    const sim::ScriptSegment& Next() {
        if (left_ == 0) {
            s_ = sim::ScriptSegment();
            s_.count = left_ = 1 + long(rng_() % 40);
            for (const char* k : {"left", "right", "up", "down"})
                if (rng_() % 3 == 0) s_.keys.push_back(NDX_Input::ScanCodeByName(k));
            s_.hasDt = true;
            const auto pick = rng_() % 3;
            s_.dt = pick == 0 ? 0.01 : pick == 1 ? 1.0 / 60 : 0.004 + double(rng_() % 10000) * 4e-6;
            if (rng_() % 4 == 0) {
                s_.hasMouse = true;
                s_.mouseX = int(rng_() % 320);
                s_.mouseY = int(rng_() % 240);
                s_.button = rng_() % 2 == 0;
            }
            if (escapes_ && rng_() % 200 == 0) s_.keys.push_back(sim::kScanEscape);
        }
        --left_;
        return s_;
    }
    bool GiveUpNow() { return rng_() % 500 == 0; }

private:
    std::mt19937 rng_;
    bool escapes_;
    sim::ScriptSegment s_;
    long long left_ = 0;
};

// Plays the session on `script` first (when given), then on the random
// input, for at most `frames` frames or until `stopAfterRun` runs ended, the
// recorder attached as the window attaches it: each frame, then the presses
// after it (sim::PlayFrame in two halves).
LiveRun Drive(Game_Session& game, const sim::Script* script, unsigned seed, bool mayGiveUp, long long frames,
              size_t stopAfterRun) {
    LiveRun live;
    // Escape ends the program: a game of many runs goes without it.
    RandomInput random(seed, stopAfterRun == 1);
    sim::ScriptCursor cursor(script);
    Replay_Recorder recorder;
    size_t first = 0;
    recorder.onRunEnd = [&](const Replay& r) { live.runs.push_back({r, first}); };
    const int giveUpKey = Control_Bindings().Keys(Action::GiveUp)[0];
    for (long long n = 0; n < frames && live.runs.size() < stopAfterRun; ++n) {
        const sim::ScriptSegment* scripted = cursor.Current();
        const sim::ScriptSegment& s = scripted ? *scripted : random.Next();
        cursor.Advance();
        const double dt = sim::HoldInput(game, &s, 0.01);
        DoFrameUndrawn(game);
        const bool was = recorder.Recording();
        recorder.AfterFrame(game, dt);
        if (!was && recorder.Recording()) first = live.trace.size() + 1;
        if (s.Holds(sim::kScanEscape)) {
            if (auto a = GameKeyDown(game, NDX_VK_ESCAPE)) recorder.Pressed(game, *a);
        }
        if (!scripted && mayGiveUp && random.GiveUpNow()) {
            if (auto a = GameKeyDown(game, giveUpKey)) recorder.Pressed(game, *a);
        }
        live.trace.push_back(TraceLine(game, dt));
        if (game.bRunning != 1) break;
    }
    recorder.Stop(game);
    if (!live.runs.empty()) {
        live.replay = live.runs[0].replay;
        live.ended = true;
    }
    return live;
}

LiveRun PlayLive(int level, unsigned seed, bool mayGiveUp) {
    Headless_Session game = StartLevelTest(ShippedLevelPath(level), 0.01);
    if (!game) {
        ADD_FAILURE() << "no game";
        return {};
    }
    return Drive(*game, nullptr, seed, mayGiveUp, 6000, 1);
}

std::vector<std::string> PlayBack(const Replay& replay, int level) {
    std::vector<std::string> trace;
    std::string error;
    Headless_Session game = sim::StartReplay(replay, ShippedLevelPath(level), &error);
    if (!game) {
        ADD_FAILURE() << error;
        return trace;
    }
    sim::PlayReplay(*game, replay,
                    [&](unsigned long long, double dt) { trace.push_back(TraceLine(*game, dt)); });
    return trace;
}

TEST(ReplayRuns, ARecordedRunPlaysBackFrameForFrameOnEveryLevel) {
    InDataFolder here;
    for (int level = FIRST_LEVEL; level <= LAST_LEVEL; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LiveRun live = PlayLive(level, 1000u + unsigned(level), level % 2 == 0);
        ASSERT_TRUE(live.ended);
        const std::vector<std::string> back = PlayBack(live.replay, level);
        ASSERT_EQ(live.replay.FrameCount(), back.size());
        // The live trace may hold frames after the run's end (none here: it
        // stops there) but never fewer.
        ASSERT_GE(live.trace.size(), back.size() + 1);
        for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(live.trace[i + 1], back[i]) << "frame " << i;
        // The file says it as well as memory does, and it plays to its claim.
        const std::vector<uint8_t> bytes = EncodeReplay(live.replay);
        Replay read;
        std::string error;
        ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), &read, &error)) << error;
        ASSERT_TRUE(SameReplay(read, live.replay));
        const sim::Replay_Check c = sim::CheckReplay(read, ShippedLevelPath(level));
        EXPECT_EQ(c.outcome, read.header.outcome);
        EXPECT_EQ(c.frames, read.FrameCount());
        EXPECT_EQ(Bits(c.levelTime), read.header.levelTimeBits);
    }
}

// Runs that start in a game under way (level 2 after level 1, lives lost,
// the game's time running) play back from their header alone.
TEST(ReplayRuns, RunsOfAWholeGamePlayBackFromTheirStart) {
    InDataFolder here;
    Headless_Session game = StartWholeGame(0.01);
    ASSERT_TRUE(game);
    sim::Script script;
    std::string error;
    const std::string solution = std::string(MIRKVAULT_SOURCE_DIR) + "/assets/levels/level1.solution";
    ASSERT_TRUE(sim::ParseScript("5 -\n5 return\n" + testing_support::Slurp(solution), solution, &script, &error))
        << error;
    const LiveRun live = Drive(*game, &script, 9, true, 20000, 6);
    ASSERT_GE(live.runs.size(), 3u);
    EXPECT_EQ(live.runs[0].replay.header.outcome, Replay_Outcome::Finished);
    EXPECT_EQ(live.runs[1].replay.header.level, 2);
    EXPECT_NE(live.runs[1].replay.header.gameTimeBits, 0u);
    for (const RecordedRun& run : live.runs) {
        const int level = run.replay.header.level;
        SCOPED_TRACE("run from frame " + std::to_string(run.first) + " on level " + std::to_string(level));
        const std::vector<std::string> back = PlayBack(run.replay, level);
        ASSERT_EQ(back.size(), run.replay.FrameCount());
        ASSERT_LE(run.first + back.size(), live.trace.size());
        for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(live.trace[run.first + i], back[i]) << "frame " << i;
        const sim::Replay_Check c = sim::CheckReplay(run.replay, ShippedLevelPath(level));
        EXPECT_EQ(c.outcome, run.replay.header.outcome);
        EXPECT_EQ(c.frames, run.replay.FrameCount());
    }
}

TEST(ReplayRuns, ItsScriptGivesTheSameTraceInTheScriptPlayer) {
    InDataFolder here;
    for (int level : {1, 7, 13, 19}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LiveRun live = PlayLive(level, 77u + unsigned(level), false);
        ASSERT_TRUE(live.ended);
        std::vector<std::string> warnings;
        const std::string text = sim::ReplayScript(live.replay, &warnings);
        EXPECT_TRUE(warnings.empty());
        sim::Script script;
        std::string error;
        ASSERT_TRUE(sim::ParseScript(text, "replay", &script, &error)) << error;
        // As `sim --script` plays it: the level alone, from its start.
        Headless_Session game = StartLevelTest(ShippedLevelPath(level), 0.01);
        ASSERT_TRUE(game);
        std::vector<std::string> scripted;
        sim::ScriptCursor cursor(&script);
        for (long long n = 0; n < script.TotalFrames(); ++n) {
            const double dt = sim::PlayFrame(*game, cursor.Current(), 0.01, false);
            cursor.Advance();
            if (n > 0) scripted.push_back(TraceLine(*game, dt));
            if (game->bRunning != 1) break;
        }
        EXPECT_EQ(scripted, PlayBack(live.replay, level));
    }
}

TEST(ReplayRuns, AReplayOnAnotherLevelOrClaimingMoreIsNotVerified) {
    InDataFolder here;
    const LiveRun live = PlayLive(3, 5, false);
    ASSERT_TRUE(live.ended);
    Replay longer = live.replay;
    longer.runs.push_back({10, longer.runs.back().frame});
    const sim::Replay_Check c = sim::CheckReplay(longer, ShippedLevelPath(3));
    EXPECT_NE(c.frames, longer.FrameCount());
    const sim::Replay_Check other = sim::CheckReplay(live.replay, ShippedLevelPath(4));
    EXPECT_FALSE(other.outcome == live.replay.header.outcome && other.frames == live.replay.FrameCount() &&
                 Bits(other.levelTime) == live.replay.header.levelTimeBits);
}

}  // namespace

namespace {

// The replays earlier versions recorded (tests/fixtures/replays, made with
// `mirkvault-tool record`: format 1's as they were written, format 2's
// v2-*.mvr by scripts/measure-replay-size.py --keep, but for a run kept by
// the native window and one by the page): every later build
// reads each and plays it to the run it claims, on the level file it was
// recorded on. One that no longer does is a change to the rules of play,
// or to what a format means.
TEST(ReplayFixtures, EveryCheckedInReplayStillVerifies) {
    InDataFolder here;
    const std::filesystem::path dir = std::filesystem::path(MIRKVAULT_SOURCE_DIR) / "tests/fixtures/replays";
    int seen = 0;
    std::map<int, int> formats;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".mvr") continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        Replay replay;
        std::string error;
        ASSERT_TRUE(ReadReplay(entry.path().string(), &replay, &error)) << error;
        std::vector<uint8_t> file;
        ASSERT_TRUE(ndx_file::Read(entry.path().string(), kMaxReplayBytes, &file, &error)) << error;
        ++formats[file[4]];
        const std::string level = std::string(MIRKVAULT_DATA_DIR) + "/levels/" + replay.header.levelName;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ndx_file::Read(level, ndx_file::kMaxLevelBytes, &bytes, &error)) << error;
        EXPECT_EQ(LevelDigest(bytes), replay.header.levelDigest) << "the level file changed";
        const sim::Replay_Check c = sim::CheckReplay(replay, level);
        ASSERT_TRUE(c.started) << c.error;
        EXPECT_EQ(OutcomeName(c.outcome), std::string(OutcomeName(replay.header.outcome)));
        EXPECT_EQ(c.frames, replay.FrameCount());
        EXPECT_EQ(Bits(c.levelTime), replay.header.levelTimeBits);
    }
    EXPECT_GE(seen, 19);
    EXPECT_GE(formats[1], 19) << "format 1's files are what shows an old replay still plays";
    EXPECT_GE(formats[2], 19);
}

}  // namespace

#include "replay_store.h"

namespace {

Replay RunOf(int level, Replay_Outcome outcome, double time) {
    Replay r = SampleReplay();
    r.header.level = level;
    r.header.outcome = outcome;
    r.header.levelTimeBits = Bits(time);
    return r;
}

struct TempFolder {
    TempFolder() : path(std::filesystem::temp_directory_path() / ("mirkvault-store-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

double TimeIn(const std::string& file) {
    Replay r;
    std::string error;
    EXPECT_TRUE(ReadReplay(file, &r, &error)) << error;
    return r.LevelTime();
}

TEST(ReplayStore, KeepsTheLastRunsNewestFirstAcrossSessions) {
    TempFolder dir;
    {
        Replay_Store store(dir.path.u8string(), "");
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(store.Keep(RunOf(2, Replay_Outcome::Died, i)));
    }
    // A later session's runs push the earlier ones down, the oldest out.
    Replay_Store store(dir.path.u8string(), "");
    for (int i = 4; i <= 7; ++i) EXPECT_TRUE(store.Keep(RunOf(2, Replay_Outcome::Died, i)));
    for (int n = 1; n <= Replay_Store::kLastRuns; ++n) EXPECT_EQ(TimeIn(store.LastFile(n)), 8 - n);
    EXPECT_FALSE(std::filesystem::exists(store.LastFile(Replay_Store::kLastRuns + 1)));
}

TEST(ReplayStore, TheBestIsTheFastestFinishOfEachLevelOfEachCampaign) {
    TempFolder dir;
    Replay_Store game(dir.path.u8string(), ""), pack(dir.path.u8string(), "0123456789abcdef");
    game.Keep(RunOf(3, Replay_Outcome::Finished, 20));
    game.Keep(RunOf(3, Replay_Outcome::Finished, 25));  // slower: not the best
    game.Keep(RunOf(3, Replay_Outcome::Died, 5));       // no finish: not the best
    pack.Keep(RunOf(3, Replay_Outcome::Finished, 30));  // another campaign's level 3
    game.Keep(RunOf(4, Replay_Outcome::Finished, 9), false);  // a level file alone: no campaign's best
    EXPECT_EQ(TimeIn(game.BestFile(3)), 20);
    EXPECT_EQ(TimeIn(pack.BestFile(3)), 30);
    EXPECT_NE(game.BestFile(3), pack.BestFile(3));
    EXPECT_FALSE(std::filesystem::exists(game.BestFile(4)));
    game.Keep(RunOf(3, Replay_Outcome::Finished, 19.5));
    EXPECT_EQ(TimeIn(game.BestFile(3)), 19.5);
}

TEST(ReplayStore, AFailedWriteIsSaidOnceAndTheGameGoesOn) {
    TempFolder dir;
    // A file where the folder of replays would be: nothing can be written.
    { std::FILE* f = std::fopen((dir.path / "replays").string().c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    Replay_Store store(dir.path.u8string(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Keep(RunOf(1, Replay_Outcome::Finished, 3)));
    EXPECT_FALSE(store.Keep(RunOf(1, Replay_Outcome::Finished, 2)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot keep the replay"), std::string::npos);
    EXPECT_EQ(said.find("cannot keep the replay"), said.rfind("cannot keep the replay"));
}

}  // namespace

#include "replay_seeker.h"

namespace {

// Seeking to random frames, back and forward, then playing on gives the
// trace of playing straight through, on random runs with clicks.
TEST(ReplaySeeking, SeekingAnywhereThenPlayingOnIsTheStraightTrace) {
    InDataFolder here;
    for (int level : {2, 9, 16}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LiveRun live = PlayLive(level, 300u + unsigned(level), false);
        ASSERT_TRUE(live.ended);
        const std::vector<std::string> straight = PlayBack(live.replay, level);
        std::string error;
        Headless_Session game = sim::StartReplay(live.replay, ShippedLevelPath(level), &error);
        ASSERT_TRUE(game) << error;
        sim::Replay_Seeker seeker(live.replay, *game, 50);
        std::mt19937 rng{static_cast<unsigned>(level)};
        for (int seek = 0; seek < 12; ++seek) {
            const uint64_t to = rng() % (seeker.Frames() + 1);
            seeker.SeekTo(to);
            ASSERT_EQ(seeker.Frame(), to);
            // Playing on a little from there.
            for (int i = 0; i < 30 && seeker.Frame() < seeker.Frames(); ++i) {
                const uint64_t n = seeker.Frame();
                ASSERT_TRUE(seeker.Step());
                ASSERT_EQ(TraceLine(*game, game->fFrameDt), straight[n]) << "frame " << n << " after a seek to " << to;
            }
        }
    }
}

}  // namespace
