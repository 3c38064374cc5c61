// The player's progress: its file, the furthest level and Continue through a
// scripted whole game with a game over, best times across runs, and level
// 1's hint shown once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app.h"
#include "game_control.h"
#include "main_window.h"
#include "menu.h"
#include "progress.h"
#include "script_player.h"
#include "settings.h"
#include "sim_script.h"
#include "test_support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The shipped levels are read from the data folder, as the game reads them.
struct InDataFolder {
    fs::path before = fs::current_path();
    InDataFolder() { fs::current_path(MIRKVAULT_DATA_DIR); }
    ~InDataFolder() { fs::current_path(before); }
};

// The first lines of the whole-game script: the menu's Return and level 1
// played to its last key.
sim::Script LevelOneScript() {
    sim::Script script;
    std::string error;
    EXPECT_TRUE(sim::ParseScript("5 return\n106 -\n620 right\n386 left\n", "level 1", &script, &error)) << error;
    return script;
}

// Runs frames until the game is in the menu again (or a bound is reached).
void GiveUpUntilTheMenu(Headless& h) {
    for (int frame = 0; frame < 5000 && h.game.nGameMode == MODE_GAME; ++frame) {
        GiveUp(h.game);
        DoFrame(h.game);
    }
}

}  // namespace

TEST(Progress, TheFileReadsBackAndABadLineCostsOnlyItsValue) {
    Game_Progress p;
    p.nFurthestLevel = 15;
    p.fBestLevel[3] = 41.25;
    p.fBestLevel[19] = 12.5;
    p.fBestGame = 903.5;
    p.bHintShown = true;
    p.otherLines = {"medals=3"};
    Game_Progress again;
    std::vector<std::string> problems;
    EXPECT_TRUE(ParseProgress(FormatProgress(p), &again, &problems));
    EXPECT_TRUE(again == p);
    const struct {
        const char* line;
        bool reported;
    } lines[] = {
        {"furthest=20", true}, {"furthest=-1", true}, {"best.3=-4", true}, {"best.3=abc", true},
        {"best.game=", true},  {"hint=2", true},      {"best.20=5.0", false},  // not a level: kept as it is
        {"newer=1", false},
    };
    for (const auto& c : lines) {
        Game_Progress read;
        problems.clear();
        EXPECT_EQ(ParseProgress(std::string("furthest=7\n") + c.line + "\nhint=1\n", &read, &problems), !c.reported)
            << c.line;
        EXPECT_EQ(read.nFurthestLevel, 7) << c.line;
        EXPECT_TRUE(read.bHintShown) << c.line;
        EXPECT_EQ(problems.size(), c.reported ? 1u : 0u) << c.line;
        EXPECT_EQ(read.otherLines.size(), c.reported ? 0u : 1u) << c.line;
    }
    EXPECT_EQ(FormatTime(41.25), "41.25 s");
    EXPECT_EQ(FormatTime(903.5), "15:03.50");
}

// A whole game from the menu: level 1 is played by script, level 2 is
// reached, four lives are given up there, and after the game over the menu
// offers to continue at level 2 with the usual lives.
TEST(Progress, AGameOverKeepsTheFurthestLevelAndContinueStartsThere) {
    InDataFolder data;
    TempDir dir("progress");
    const std::string file = (dir.path / "progress").string();
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    form.KeepProgress(file);
    h.game.nGameMode = MODE_NONE;
    h.game.bLevelTest = 0;
    DoFrame(h.game);  // the menu, without Continue: nothing reached yet
    EXPECT_EQ(MenuEntryCount(h.game), kMenuEntryCount);

    ASSERT_TRUE(sim::PlayScript(form, LevelOneScript(), 0.01));
    EXPECT_EQ(h.game.nLevel, 2);  // level 1 done
    const double levelOne = h.game.progress.fBestLevel[1];
    // 620 + 386 frames of walking at 0.01 s and the few still ones after
    // the banner; the banner itself is not counted.
    EXPECT_GT(levelOne, 10.06);
    EXPECT_LT(levelOne, 10.2);
    h.Frames(300 + 1);               // the level-done pause: level 2 is loaded
    EXPECT_EQ(h.game.progress.nFurthestLevel, 2);
    // Saved as it happened: a quit by Escape now would lose nothing.
    Game_Progress saved = LoadProgress(file);
    EXPECT_EQ(saved.nFurthestLevel, 2);
    EXPECT_EQ(saved.fBestLevel[1], levelOne);

    GiveUpUntilTheMenu(h);
    ASSERT_EQ(h.game.nGameMode, MODE_MENU);
    ASSERT_EQ(MenuEntryCount(h.game), kMenuEntryCount + 1);
    auto* entry = dynamic_cast<Menu_Continue*>(h.game.pMenuSprites->At(kMenuEntryCount));
    ASSERT_NE(entry, nullptr);
    // Nothing of the classic menu moved: the entries, the title, the pointer.
    for (int i = 0; i < kMenuEntryCount; ++i)
        EXPECT_EQ(static_cast<Menu_Option*>(h.game.pMenuSprites->At(i))->rcScreen.top, kMenuEntries[i].screen.top);
    EXPECT_GT(entry->rcScreen.top, kMenuEntries[kMenuEntryCount - 1].screen.bottom);
    EXPECT_LE(entry->rcScreen.bottom, 240);
    EXPECT_EQ(h.game.nMenuFocus, 0);  // the light rests on New game

    // Up from New game goes round to Continue; Return continues at level 2.
    form.FormKeyDown(NDX_VK_UP);
    EXPECT_EQ(h.game.nMenuFocus, kMenuEntryCount);
    h.Hold(MENU_RETURN_KEY);
    h.Frames(1);
    h.Hold(MENU_RETURN_KEY, false);
    EXPECT_EQ(h.game.nGameMode, MODE_GAME);
    EXPECT_EQ(h.game.nLevel, 2);
    EXPECT_EQ(h.game.nLives, START_LIVES);
    EXPECT_EQ(h.game.bGameFromStart, 0);  // no whole-game time from here
    EXPECT_TRUE(h.boxes.empty());

    // New game still starts at level 1.
    GiveUpUntilTheMenu(h);
    ASSERT_EQ(h.game.nGameMode, MODE_MENU);
    h.Frames(1);
    h.Hold(MENU_RETURN_KEY);
    h.Frames(1);
    EXPECT_EQ(h.game.nLevel, 1);
}

// Times kept across runs: a slower run keeps the best, a faster one takes
// its place, and the file carries it to the next run. A level-test game
// records nothing.
TEST(Progress, BestTimesAreKeptAcrossRuns) {
    TempDir dir("progress");
    const std::string file = (dir.path / "progress").string();
    TinyLevel level;
    level.rows = {"##########", "#........#", "##########"};
    level.Add(OBJ_PLAYER, 20, 1).Add(OBJ_KEY, 120, 6);
    const struct {
        double played;
        double best;
    } runs[] = {{12.0, 12.0}, {15.0, 12.0}, {9.5, 9.5}};
    for (const auto& run : runs) {
        Headless h;
        TForm1 form;
        form.pGame = &h.game;
        form.KeepProgress(file);
        h.Play(level);
        h.game.bLevelTest = 0;  // counted as the game's level 1
        h.game.fLevelTime = run.played;
        h.game.LevelDone();
        EXPECT_EQ(LoadProgress(file).fBestLevel[1], run.best) << run.played;
    }
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    form.KeepProgress(file);
    h.Play(level);  // level-test mode
    h.game.fLevelTime = 1.0;
    h.game.LevelDone();
    EXPECT_EQ(LoadProgress(file).fBestLevel[1], 9.5);
}

// Level 1's banner shows the hint line until it has been seen once; the
// banner of a level with a best time shows it.
TEST(Progress, TheHintShowsOnceAndTheBestTimeUnderTheBanner) {
    InDataFolder data;
    TempDir dir("progress");
    const std::string file = (dir.path / "progress").string();
    auto bannerText = [](Headless& h) {
        int light = 0;
        for (int y = 130; y < 175; ++y)
            for (int x = 0; x < 320; ++x) light += h.game.pTarget->GetPixel(x, y) == 0xFFFFFF;
        return light;
    };
    int first = 0, second = 0;
    for (int run = 0; run < 2; ++run) {
        Headless h;
        TForm1 form;
        form.pGame = &h.game;
        form.KeepProgress(file);
        h.game.bLevelTest = 0;
        NewGame(h.game);
        h.Frames(1);
        (run == 0 ? first : second) = bannerText(h);
        h.Frames(120);  // the banner ends
        EXPECT_TRUE(h.game.progress.bHintShown);
    }
    EXPECT_GT(first, 50) << "the hint in white under the title";
    EXPECT_EQ(second, 0) << "seen once, it is gone";
    Headless h;
    EXPECT_EQ(FirstHintText(h.game), "Left Right walk, Up Down climb, take every key");
    h.game.bindings.Set(Action::WalkLeft, {'A'}, {});
    EXPECT_EQ(FirstHintText(h.game), "A Right walk, Up Down climb, take every key") << "the session's own keys";
}
