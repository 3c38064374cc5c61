// Watching replays: a run watched at 4x with seeks back gives the live run's
// frames, each at its number; the keys pause, step, change the speed and seek
// as the table says and as the player bound them; the kept replays are listed
// with the best marked; a damaged file or a missing level is refused with the
// reason in the message box.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game_commands.h"
#include "game_control.h"
#include "game_frame.h"
#include "headless.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_dialog.h"
#include "ndx_file.h"
#include "ndx_path.h"
#include "ndx_platform.h"
#include "ndx_window.h"
#include "replay_recorder.h"
#include "replay_store.h"
#include "replay_watch.h"
#include "replay_watcher.h"
#include "script_player.h"
#include "sim_trace.h"
#include "test_support.h"

namespace {

using testing_support::InDataFolder;
using testing_support::ShippedLevelPath;

std::string TraceLine(const Game_Session& g) {
    std::string line;
    sim::AppendTraceLine(line, g, sim::FrameNews{}, 0, g.fFrameDt);
    return line;
}

// A run played live on seeded random keys and frame times, the recorder
// attached as the window attaches it; each frame's trace line kept from the
// run's first frame on.
struct LiveRun {
    Replay replay;
    std::vector<std::string> trace;
};

LiveRun PlayLive(int level, unsigned seed, long long frames) {
    LiveRun live;
    Headless_Session game = StartLevelTest(ShippedLevelPath(level), 0.01);
    if (!game) return live;
    Replay_Recorder recorder;
    bool ended = false;
    recorder.onRunEnd = [&](const Replay& r) {
        if (!ended) live.replay = r;
        ended = true;
    };
    std::mt19937 rng(seed);
    sim::ScriptSegment s;
    long left = 0;
    for (long long n = 0; n < frames && !ended; ++n) {
        if (left-- <= 0) {
            s = sim::ScriptSegment();
            s.count = left = 1 + long(rng() % 40);
            for (const char* k : {"left", "right", "up", "down"})
                if (rng() % 3 == 0) s.keys.push_back(NDX_Input::ScanCodeByName(k));
            s.hasDt = true;
            s.dt = rng() % 2 ? 0.01 : 1.0 / 60 + double(rng() % 1000) * 1e-6;
        }
        const double dt = sim::HoldInput(*game, &s, 0.01);
        DoFrameUndrawn(*game);
        const bool was = recorder.Recording();
        recorder.AfterFrame(*game, dt);
        if (was || recorder.Recording()) live.trace.push_back(TraceLine(*game));
    }
    recorder.Stop(*game);
    // The frame that began the run is the replay's start, not one of its frames.
    if (!live.trace.empty()) live.trace.erase(live.trace.begin());
    live.trace.resize(size_t(live.replay.FrameCount()));
    return live;
}

// Boxes the watcher shows, taken instead of shown.
struct Boxes {
    Boxes() {
        said().clear();
        NDX_SetDialogHook([](const char*, const char* text, bool) { said().push_back(text); });
    }
    ~Boxes() { NDX_SetDialogHook(nullptr); }
    static std::vector<std::string>& said() {
        static std::vector<std::string> lines;
        return lines;
    }
};

// What the issue asks of a run watched: at 4x, with two seeks back, every
// frame shown is the live run's frame of that number.
TEST(ReplayWatch, WatchedAt4xWithTwoSeeksBackItIsTheLiveRunFrameForFrame) {
    InDataFolder here;
    // A run of some 27 s on level 4 that ends in a death.
    const LiveRun live = PlayLive(4, 2u, 4000);
    ASSERT_EQ(live.replay.header.outcome, Replay_Outcome::Died);
    ASSERT_GT(live.replay.FrameCount(), 1500u);
    ASSERT_EQ(live.trace.size(), live.replay.FrameCount());
    Replay_Watch watch;
    std::string error;
    ASSERT_TRUE(watch.Open(live.replay, ShippedLevelPath(4), &error)) << error;
    watch.SetSpeed(4);
    ASSERT_EQ(watch.SpeedText(), "4x");
    std::vector<int> seen(live.trace.size());
    watch.onFrame = [&](uint64_t n) {
        ASSERT_LT(n, live.trace.size());
        ++seen[n];
        ASSERT_EQ(TraceLine(*watch.Session()), live.trace[n]) << "frame " << n;
    };
    int seeks = 0;
    uint64_t before = 0;
    for (int tick = 0; tick < 100000 && !watch.AtEnd(); ++tick) {
        before = watch.Frame();
        // The window's frames at 60 a second: about 4 / 60 s of the run each.
        watch.Advance(1.0 / 60);
        EXPECT_LE(watch.Time() - watch.TimeAt(before), 4.0 / 60 + 0.02);
        if ((seeks == 0 && watch.Frame() > live.trace.size() / 3) ||
            (seeks == 1 && watch.Frame() > live.trace.size() * 2 / 3)) {
            const double t = watch.Time();
            watch.Run(Action::WatchBack);
            ++seeks;
            EXPECT_NEAR(watch.Time(), t - Replay_Watch::kSeekSeconds, 0.02);
            ASSERT_GT(watch.Frame(), 0u);
            EXPECT_EQ(TraceLine(*watch.Session()), live.trace[watch.Frame() - 1]) << "after the seek";
        }
    }
    EXPECT_EQ(seeks, 2);
    EXPECT_TRUE(watch.AtEnd());
    EXPECT_EQ(watch.Frame(), watch.Frames());
    // Every frame was shown, and those after a seek point twice.
    for (size_t n = 0; n < seen.size(); ++n) ASSERT_GE(seen[n], 1) << "frame " << n << " never shown";
    EXPECT_GT(std::count(seen.begin(), seen.end(), 2), 0);
    // At the end it stays on the last frame.
    watch.Advance(1);
    EXPECT_EQ(watch.Frame(), watch.Frames());
    EXPECT_NE(watch.StatusText().find("end"), std::string::npos) << watch.StatusText();
}

// A fixed 10 ms run: each step of the table from where the last left it.
TEST(ReplayWatch, PauseStepSpeedAndSeekKeysDoWhatTheTableSays) {
    InDataFolder here;
    Replay replay;
    std::string error;
    ASSERT_TRUE(ReadReplay(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level1.mvr", &replay, &error))
        << error;
    Replay_Watch watch;
    ASSERT_TRUE(watch.Open(replay, ShippedLevelPath(1), &error)) << error;
    ASSERT_EQ(watch.Frames(), 1111u);
    // Heard only at 1x and slower, and only the frames shown one by one.
    watch.SetSound(true);
    int heard = 0;
    watch.onFrame = [&](uint64_t) {
        EXPECT_EQ(watch.Session()->bSound != 0, watch.Speed() <= 1) << watch.SpeedText();
        heard += watch.Session()->bSound;
    };
    const struct {
        const char* what;
        Action action;  // Action::Help: only time passes
        double seconds;
        uint64_t frame;
        bool paused;
        const char* speed;
    } steps[] = {
        {"a tenth of a second at 1x", Action::Help, 0.1, 10, false, "1x"},
        {"half speed", Action::WatchSlower, 0.1, 15, false, "1/2x"},
        {"a quarter", Action::WatchSlower, 0.2, 20, false, "1/4x"},
        {"no slower than a quarter", Action::WatchSlower, 0, 20, false, "1/4x"},
        {"pause: time goes, frames do not", Action::WatchPlay, 1, 20, true, "1/4x"},
        {"a frame on", Action::WatchStep, 0, 21, true, "1/4x"},
        {"a frame back", Action::WatchStepBack, 0, 20, true, "1/4x"},
        {"5 s on", Action::WatchForward, 0, 520, true, "1/4x"},
        {"5 s back", Action::WatchBack, 0, 20, true, "1/4x"},
        {"back past the start", Action::WatchBack, 0, 0, true, "1/4x"},
        {"no frame before the first", Action::WatchStepBack, 0, 0, true, "1/4x"},
        {"faster", Action::WatchFaster, 0, 0, true, "1/2x"},
        {"faster", Action::WatchFaster, 0, 0, true, "1x"},
        {"faster", Action::WatchFaster, 0, 0, true, "2x"},
        {"faster", Action::WatchFaster, 0, 0, true, "4x"},
        {"faster", Action::WatchFaster, 0, 0, true, "8x"},
        {"no faster than 8x", Action::WatchFaster, 0, 0, true, "8x"},
        {"play at 8x", Action::WatchPlay, 0.1, 80, false, "8x"},
        {"to the end", Action::WatchEnd, 0, 1111, false, "8x"},
        {"stays at the end", Action::Help, 1, 1111, false, "8x"},
        {"play at the end starts again", Action::WatchPlay, 0.05, 40, false, "8x"},
        {"to the start", Action::WatchStart, 0, 0, false, "8x"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.action != Action::Help) watch.Run(s.action);
        if (s.seconds > 0) watch.Advance(s.seconds);
        EXPECT_EQ(watch.Frame(), s.frame);
        EXPECT_EQ(watch.Paused(), s.paused);
        EXPECT_EQ(watch.SpeedText(), s.speed);
    }
    EXPECT_GT(heard, 0);
    EXPECT_EQ(watch.Session()->bSound, 0) << "silent between frames, and so through a seek";
    watch.SeekToShare(0.5);
    EXPECT_EQ(watch.Frame(), 555u);
    EXPECT_EQ(watch.StatusText(), "5.55 s / 11.11 s  frame 555/1111  8x");
    watch.SetPaused(true);
    EXPECT_EQ(watch.StatusText(), "5.55 s / 11.11 s  frame 555/1111  8x  paused");
}

// Every watch action is a row of the one table, in its own scope, so it is
// listed and bound like any other; the watcher reads it through the
// player's bindings.
TEST(ReplayWatch, TheWatchControlsAreTableRowsTheWatcherReadsAsBound) {
    const Action watch[] = {Action::WatchPlay,   Action::WatchStep,  Action::WatchStepBack,
                            Action::WatchSlower, Action::WatchFaster, Action::WatchBack,
                            Action::WatchForward, Action::WatchStart, Action::WatchEnd, Action::WatchSeek};
    for (Action a : watch) {
        const Control& c = ControlOf(a);
        EXPECT_EQ(c.scope, Control_Scope::Watch) << c.name;
        EXPECT_EQ(std::string(c.name).rfind("watch_", 0), 0u) << c.name;
        EXPECT_EQ(ControlByName(c.name), &c);
        EXPECT_TRUE(!c.keys.empty() || *c.mouse) << c.name << " has no way to be used";
    }
    EXPECT_NE(ControlsPlainText("").find("replay: play and pause"), std::string::npos);

    InDataFolder here;
    Boxes boxes;
    Headless_Session host = StartWholeGame(0.01);
    ASSERT_TRUE(host);
    Replay_Watcher watcher(host.get(), nullptr);
    watcher.fixedStep = 0.01;
    ASSERT_TRUE(watcher.Watch(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level1.mvr"));
    watcher.OnKeyDown(NDX_VK_SPACE);
    EXPECT_TRUE(watcher.Watched().Paused());
    // Bound anew: K pauses and plays, Space no longer does.
    host->bindings.Set(Action::WatchPlay, {'K'}, {});
    watcher.OnKeyDown(NDX_VK_SPACE);
    EXPECT_TRUE(watcher.Watched().Paused());
    watcher.OnKeyDown('K');
    EXPECT_FALSE(watcher.Watched().Paused());
    watcher.Frame();
    watcher.Frame();
    EXPECT_EQ(watcher.Watched().Frame(), 2u);
    // The keys' list shows the binding, and the strip's line too.
    bool listed = false;
    for (const auto& row : watcher.HelpRows()) listed |= row.first == "K" && row.second == "play and pause";
    EXPECT_TRUE(listed);
    EXPECT_NE(watcher.InfoLines().back().find("Escape leave"), std::string::npos);
    EXPECT_NE(watcher.InfoLines()[watcher.InfoLines().size() - 2].find("K play/pause"), std::string::npos);
    // Keys of play do nothing here; Escape leaves.
    bool left = false;
    watcher.onLeave = [&] { left = true; };
    watcher.OnKeyDown('R');
    EXPECT_FALSE(left);
    watcher.OnKeyDown(NDX_VK_ESCAPE);
    EXPECT_TRUE(left);
    EXPECT_TRUE(boxes.said().empty());
}

// A click on the bar seeks to its place; a drag follows the pointer.
TEST(ReplayWatch, TheBarSeeksWhereItIsClickedAndDragged) {
    InDataFolder here;
    Boxes boxes;
    Headless_Session host = StartWholeGame(0.01);
    ASSERT_TRUE(host);
    Replay_Watcher watcher(host.get(), nullptr);
    ASSERT_TRUE(watcher.Watch(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level1.mvr"));
    NDX_Surface strip;
    strip.Create(nullptr, 320, 131);
    EXPECT_TRUE(watcher.DrawStrip(strip, true));
    const NDX_Rect bar = Replay_Watcher::StripBar(320);
    const int span = bar.right - bar.left - 1;
    watcher.OnStripPointer(NDX_MOUSE_LEFT, true, bar.left + span / 4, bar.top + 2);
    const uint64_t quarter = watcher.Watched().Frame();
    EXPECT_NEAR(double(quarter), 1111 / 4.0, 3);
    watcher.OnStripPointer(0, false, bar.right - 1, bar.top + 2);
    EXPECT_EQ(watcher.Watched().Frame(), 1111u);
    watcher.OnStripPointer(NDX_MOUSE_LEFT, false, bar.right - 1, bar.top + 2);
    // Let go, a move seeks no more; a click off the bar does nothing.
    watcher.OnStripPointer(0, false, bar.left, bar.top + 2);
    watcher.OnStripPointer(NDX_MOUSE_LEFT, true, bar.left, 100);
    EXPECT_EQ(watcher.Watched().Frame(), 1111u);
    // The strip shows the status anew, and is not drawn again while it stands.
    EXPECT_TRUE(watcher.DrawStrip(strip, false));
    EXPECT_FALSE(watcher.DrawStrip(strip, false));
}

// A damaged file, a file that is no replay and a replay whose level is
// nowhere are each refused with the reason in the box; nothing starts.
TEST(ReplayWatch, WhatCannotBeWatchedIsRefusedWithTheReason) {
    InDataFolder here;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mirkvault-watch-refused";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(ndx_file::Read(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level1.mvr", kMaxReplayBytes,
                               &good, &error));
    Replay elsewhere;
    ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &elsewhere, &error));
    elsewhere.header.levelName = "nowhere.lev";
    const std::vector<uint8_t> nowhere = EncodeReplay(elsewhere);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"cut.mvr", std::vector<uint8_t>(good.begin(), good.begin() + 30), "cut.mvr: "},
        {"text.mvr", {'h', 'e', 'l', 'l', 'o'}, "not a replay"},
        {"nowhere.mvr", nowhere, "nowhere.lev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = NDX_PathText(dir / c.name);
        ASSERT_TRUE(ndx_file::Write(path, c.bytes.data(), c.bytes.size(), &error)) << error;
        Boxes boxes;
        Replay_Watcher watcher(nullptr, nullptr);
        EXPECT_FALSE(watcher.Watch(path));
        EXPECT_FALSE(watcher.Watching());
        ASSERT_EQ(boxes.said().size(), 1u);
        EXPECT_NE(boxes.said()[0].find("cannot be watched"), std::string::npos) << boxes.said()[0];
        EXPECT_NE(boxes.said()[0].find(c.reason), std::string::npos) << boxes.said()[0];
        // Named on the command line: it fails at the first frame and leaves.
        Boxes again;
        Replay_Watcher named(nullptr, nullptr);
        bool left = false;
        named.onLeave = [&] { left = true; };
        named.WatchAtFirstFrame(path);
        named.Frame();
        EXPECT_TRUE(named.Failed());
        EXPECT_TRUE(left);
    }
    std::filesystem::remove_all(dir);
}

// The level is found by its name; another file of the name plays, said so.
TEST(ReplayWatch, TheLevelIsFoundByNameAndItsDigestChecked) {
    InDataFolder here;
    Replay replay;
    std::string error;
    ASSERT_TRUE(ReadReplay(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level5.mvr", &replay, &error));
    bool differs = true;
    EXPECT_EQ(FindReplayLevel(replay, "", {}, &differs, &error), NDX_PathText(NDX_Path("levels") / "level5.lev"));
    EXPECT_FALSE(differs);
    // A pack's file of the name with other bytes: the data's is the one.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mirkvault-watch-level";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> other;
    ASSERT_TRUE(ndx_file::Read(ShippedLevelPath(6), ndx_file::kMaxLevelBytes, &other, &error));
    const std::string packLevel = NDX_PathText(dir / "level5.lev");
    ASSERT_TRUE(ndx_file::Write(packLevel, other.data(), other.size(), &error));
    EXPECT_EQ(FindReplayLevel(replay, "", {packLevel}, &differs, &error), NDX_PathText(NDX_Path("levels") / "level5.lev"));
    EXPECT_FALSE(differs);
    // Only the other bytes there: it plays, and is said to differ.
    replay.header.levelName = "level5.lev";
    replay.header.levelDigest ^= 1;
    EXPECT_FALSE(FindReplayLevel(replay, "", {packLevel}, &differs, &error).empty());
    EXPECT_TRUE(differs);
    replay.header.levelName = "../level5.lev";
    EXPECT_TRUE(FindReplayLevel(replay, "", {}, &differs, &error).empty());
    std::filesystem::remove_all(dir);
}

// The kept replays: the last runs newest first, then the bests by level,
// marked; a damaged file is listed as such and refused when picked.
TEST(ReplayWatch, TheKeptReplaysAreListedWithTheBestMarked) {
    InDataFolder here;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mirkvault-watch-list";
    std::filesystem::remove_all(dir);
    const std::string folder = NDX_PathText(dir);
    Replay_Store store(folder, "");
    auto run = [](int level, Replay_Outcome outcome, double time) {
        Replay r;
        r.header.level = level;
        r.header.levelName = "level" + std::to_string(level) + ".lev";
        r.header.outcome = outcome;
        std::memcpy(&r.header.levelTimeBits, &time, sizeof time);
        Replay_Frame f;
        const double dt = 0.01;
        std::memcpy(&f.dtBits, &dt, sizeof dt);
        r.Append(f);
        return r;
    };
    ASSERT_TRUE(store.Keep(run(3, Replay_Outcome::Finished, 20)));
    ASSERT_TRUE(store.Keep(run(2, Replay_Outcome::Died, 4)));
    ASSERT_TRUE(store.Keep(run(1, Replay_Outcome::Finished, 9.5)));
    std::vector<Replay_Entry> list = KeptReplays(folder);
    ASSERT_EQ(list.size(), 5u);
    const struct {
        const char* name;
        int level;
        bool best;
    } expected[] = {{"last-1.mvr", 1, false}, {"last-2.mvr", 2, false}, {"last-3.mvr", 3, false},
                    {"best-level1.mvr", 1, true}, {"best-level3.mvr", 3, true}};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(list[i].name, expected[i].name);
        EXPECT_TRUE(list[i].readable);
        EXPECT_EQ(list[i].header.level, expected[i].level);
        EXPECT_EQ(list[i].best, expected[i].best);
        EXPECT_EQ(list[i].date.size(), 11u) << list[i].date;
    }
    EXPECT_DOUBLE_EQ(list[3].levelTime, 9.5);
    // A damaged one among them.
    const uint8_t junk[] = {'M', 'V', 'R', 'P', 9};
    std::string error;
    ASSERT_TRUE(ndx_file::Write(NDX_PathText(dir / "replays" / "last-4.mvr"), junk, sizeof junk, &error));
    list = KeptReplays(folder);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_FALSE(list[3].readable);
    EXPECT_FALSE(list[3].why.empty());
    // The list in the watcher: Down to it, Return refuses it with the reason.
    Boxes boxes;
    Headless_Session host = StartWholeGame(0.01);
    ASSERT_TRUE(host);
    Replay_Watcher watcher(host.get(), nullptr);
    watcher.ShowList(folder);
    ASSERT_TRUE(watcher.ListShown());
    for (int i = 0; i < 3; ++i) watcher.OnKeyDown(NDX_VK_DOWN);
    EXPECT_EQ(watcher.ListLit(), 3);
    watcher.OnKeyDown(NDX_VK_RETURN);
    EXPECT_FALSE(watcher.Watching());
    ASSERT_EQ(boxes.said().size(), 1u);
    EXPECT_NE(boxes.said()[0].find(list[3].why), std::string::npos);
    // Picked from the list, Escape goes back to it; from the list, out.
    std::filesystem::copy_file(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level1.mvr",
                               dir / "replays" / "last-1.mvr", std::filesystem::copy_options::overwrite_existing);
    watcher.ShowList(folder);
    bool left = false;
    watcher.onLeave = [&] { left = true; };
    for (int i = 0; i < 5; ++i) watcher.OnKeyDown(NDX_VK_UP);
    EXPECT_EQ(watcher.ListLit(), 0);
    watcher.OnKeyDown(NDX_VK_RETURN);
    ASSERT_TRUE(watcher.Watching());
    watcher.Frame();
    EXPECT_EQ(watcher.Watched().Frames(), 1111u);
    watcher.OnKeyDown(NDX_VK_ESCAPE);
    EXPECT_TRUE(watcher.ListShown());
    EXPECT_FALSE(left);
    watcher.OnKeyDown(NDX_VK_ESCAPE);
    EXPECT_TRUE(left);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The menu offers Replays only to a session that can show them (the
// window's and the page's games): the column's last row, drawn from its
// picture; the light walks to it last, and Return or a click on it shows the
// list.
TEST(ReplaysMenu, ListedLastForASessionThatCanShowThemAndChosenByKeysOrPointer) {
    InDataFolder here;
    Headless_Session plain = StartWholeGame(0.01);
    ASSERT_TRUE(plain);
    sim::PlayFrame(*plain, nullptr, 0.01);
    ASSERT_EQ(plain->nGameMode, MODE_MENU);
    EXPECT_EQ(MenuEntryCount(*plain), kMenuEntryCount) << "a headless game's menu is as it always was";

    Headless_Session game = StartWholeGame(0.01);
    ASSERT_TRUE(game);
    int shown = 0;
    game->pShowReplays = [&] { ++shown; };
    sim::PlayFrame(*game, nullptr, 0.01);
    ASSERT_EQ(game->nGameMode, MODE_MENU);
    ASSERT_EQ(MenuEntryCount(*game), kMenuEntryCount + 1);
    // Up from New game goes round to the last entry: Replays.
    GameKeyDown(*game, NDX_VK_UP);
    EXPECT_EQ(game->nMenuFocus, kMenuEntryCount);
    sim::ScriptSegment confirm;
    confirm.count = 1;
    confirm.keys.push_back(MENU_RETURN_KEY);
    sim::PlayFrame(*game, &confirm, 0.01);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(game->nGameMode, MODE_MENU) << "no game started";
    // Drawn as its picture of the menu sheet, the column's last row.
    sim::PlayFrame(*game, nullptr, 0.01, true);
    const NDX_Rect r = MenuReplaysScreen(false);
    const NDX_Rect src = Menu_Replays::kSource;
    int same = 0;
    for (int y = 0; y < src.bottom - src.top; ++y)
        for (int x = 0; x < src.right - src.left; ++x)
            same += (game->pTarget->GetPixel(r.left + x, r.top + y) & 0xFFFFFF) ==
                    (pMenuSheet->GetPixel(src.left + x, src.top + y) & 0xFFFFFF);
    // Whole, though lit (Up went to it): the light is drawn outside it.
    EXPECT_EQ(same, (src.right - src.left) * (src.bottom - src.top));
    EXPECT_GT(r.top, MenuEntryScreen(kMenuEntryCount - 1, false, true).bottom);
    // A click on it, in a fresh menu.
    MenuInit(*game);
    sim::ScriptSegment click;
    click.count = 1;
    click.hasMouse = true;
    click.mouseX = r.left + 10;
    click.mouseY = r.top + 10;
    sim::PlayFrame(*game, &click, 0.01);
    click.button = true;
    sim::PlayFrame(*game, &click, 0.01);
    EXPECT_EQ(shown, 2);
    // The headless game's entries are where they always were.
    for (int i = 0; i < kMenuEntryCount; ++i) {
        const auto* e = static_cast<const Menu_Option*>(plain->pMenuSprites->At(i));
        EXPECT_EQ(e->rcScreen.top, kMenuEntries[i].screen.top);
        EXPECT_EQ(e->rcScreen.left, kMenuEntries[i].screen.left);
    }
}

}  // namespace

namespace {

// A kept run moves down the last runs as its file: the list shows when it
// was played, not when the next run was.
TEST(ReplayWatch, AKeptRunKeepsItsDateAsItMovesDown) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mirkvault-watch-dates";
    std::filesystem::remove_all(dir);
    const std::string folder = NDX_PathText(dir);
    Replay_Store store(folder, "");
    Replay r;
    r.header.levelName = "level2.lev";
    r.header.level = 2;
    Replay_Frame f;
    const double dt = 0.01;
    std::memcpy(&f.dtBits, &dt, sizeof dt);
    r.Append(f);
    ASSERT_TRUE(store.Keep(r));
    const std::filesystem::path first = dir / "replays" / "last-1.mvr";
    std::filesystem::last_write_time(first, std::filesystem::last_write_time(first) - std::chrono::hours(24 * 40));
    const std::string then = KeptReplays(folder)[0].date;
    ASSERT_TRUE(store.Keep(r));
    const std::vector<Replay_Entry> list = KeptReplays(folder);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "last-2.mvr");
    EXPECT_EQ(list[1].date, then);
    EXPECT_NE(list[0].date, then);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A file dropped on the window reaches the program's hook with its path,
// through the media layer's event and the form.
TEST(ReplayWatch, AFileDroppedOnTheWindowIsToldWithItsPath) {
    NDX_SetEnv("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    TForm1 form;
    std::vector<std::string> dropped;
    form.pOnFileDrop = [&](const std::string& path) { dropped.push_back(path); };
    const std::string path = "/tmp/a folder/J\xC3\xBCrgen's best.mvr";
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    form.window.ProcessMessages(&form);
    EXPECT_EQ(dropped, std::vector<std::string>{path});
    SDL_Quit();
}

}  // namespace

namespace {

// V in play hands the best run to whoever keeps it, and the game waits,
// paused; with none it plays on; in the menu, paused or headless, nothing.
TEST(ReplayWatch, WatchBestInPlayPausesTheGameWhileItsRunIsShown) {
    InDataFolder here;
    Headless_Session game = StartLevelTest(ShippedLevelPath(1), 0.01);
    ASSERT_TRUE(game);
    for (int i = 0; i < 150; ++i) sim::PlayFrame(*game, nullptr, 0.01);
    ASSERT_EQ(game->nGameMode, MODE_GAME);
    const int key = ControlOf(Action::WatchBest).keys.at(0);
    EXPECT_EQ(GameKeyDown(*game, key), Action::WatchBest);
    EXPECT_FALSE(game->bPaused) << "no one keeps runs: nothing happens";
    bool kept = false;
    int asked = 0;
    game->pWatchBest = [&] {
        ++asked;
        return kept;
    };
    GameKeyDown(*game, key);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(game->bPaused) << "none kept: play goes on";
    kept = true;
    GameKeyDown(*game, key);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(game->bPaused);
    GameKeyDown(*game, key);
    EXPECT_EQ(asked, 2) << "paused, the key is the pause menu's to ignore";
}

}  // namespace

namespace {

// A small file may claim hundreds of millions of frames, or frame times as
// small as a double goes: the window keeps answering. A seek on crosses a
// bounded stretch a call, a call plays a bounded number of frames, and a
// seek back or a new one takes over at once.
TEST(ReplayWatch, AClaimOfMillionsOfFramesKeepsTheWatcherAnswering) {
    InDataFolder here;
    Replay replay;
    std::string error;
    ASSERT_TRUE(ReadReplay(std::string(MIRKVAULT_SOURCE_DIR) + "/tests/fixtures/replays/level1.mvr", &replay, &error));
    // The level's start, then the player standing for 2^28 frames.
    Replay huge = replay;
    huge.runs.resize(1);
    huge.runs[0].count = kMaxReplayFrames;
    huge.runs[0].frame.bits = 0;
    for (const char* what : {"a hundredth of a second each", "the smallest frame time there is"}) {
        SCOPED_TRACE(what);
        if (what[0] == 't') huge.runs[0].frame.dtBits = 1;  // 4.9e-324 s
        Replay_Watch watch;
        ASSERT_TRUE(watch.Open(huge, ShippedLevelPath(1), &error)) << error;
        watch.Advance(1.0 / 60);
        EXPECT_LE(watch.Frame(), Replay_Watch::kFramesPerCall);
        watch.Run(Action::WatchEnd);
        EXPECT_TRUE(watch.Seeking());
        EXPECT_LE(watch.Frame(), 2 * Replay_Watch::kFramesPerCall);
        EXPECT_NE(watch.StatusText().find("seeking"), std::string::npos) << watch.StatusText();
        const uint64_t before = watch.Frame();
        watch.Advance(1.0 / 60);
        EXPECT_EQ(watch.Frame(), before + Replay_Watch::kFramesPerCall) << "the seek goes on";
        EXPECT_EQ(watch.Aim(), kMaxReplayFrames);
        watch.Run(Action::WatchStart);
        EXPECT_FALSE(watch.Seeking());
        EXPECT_EQ(watch.Frame(), 0u);
        watch.SeekToShare(0.5);
        EXPECT_TRUE(watch.Seeking());
        watch.Run(Action::WatchStep);
        EXPECT_FALSE(watch.Seeking()) << "a step ends the seek where it is";
        EXPECT_TRUE(watch.Paused());
    }
}

}  // namespace
