// The player's progress: its file, the furthest level and Continue through a
// scripted whole game with a game over, best times across runs, and level
// 1's hint shown once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app.h"
#include "command_line.h"
#include "game_control.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_platform.h"
#include "progress.h"
#include "script_player.h"
#include "settings.h"
#include "sim_script.h"
#include "test_support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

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
        {"best.3=0.0004", true},  // rounds to nothing as the file keeps times
    };
    // A time is read as the file keeps it (three decimals), so it is written
    // back as it was read and reads back the same.
    {
        Game_Progress read, written;
        ASSERT_TRUE(ParseProgress("best.3=41.2504\nbest.4=0.0006\n", &read));
        EXPECT_EQ(read.fBestLevel[3], 41.25);
        EXPECT_EQ(read.fBestLevel[4], 0.001);
        ASSERT_TRUE(ParseProgress(FormatProgress(read), &written));
        EXPECT_EQ(written, read);
    }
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

    ASSERT_TRUE(sim::PlayScript(h.game, LevelOneScript(), 0.01));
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
    // Four rows top to bottom in the order the light walks them, Continue
    // right after New game, each clear of the next's light and of the view's
    // bottom edge.
    const Menu_Option* rows[4] = {static_cast<Menu_Option*>(h.game.pMenuSprites->At(0)), entry,
                                  static_cast<Menu_Option*>(h.game.pMenuSprites->At(1)),
                                  static_cast<Menu_Option*>(h.game.pMenuSprites->At(2))};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i]->nIndex, i);
        if (i > 0) {
            EXPECT_GE(rows[i]->rcScreen.top - rows[i - 1]->rcScreen.bottom, 7) << i;
        }
    }
    EXPECT_LE(rows[3]->rcScreen.bottom, 240 - 10);
    EXPECT_EQ(h.game.nMenuFocus, 0);  // the light rests on New game

    // Down from New game lights Continue; Return continues at level 2.
    form.FormKeyDown(NDX_VK_DOWN);
    EXPECT_EQ(h.game.nMenuFocus, 1);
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

namespace {

// A pack of three levels, each finished as it starts (the player stands on
// its key); a changed pack has a wall tile more in each level.
std::vector<std::string> WritePack(const fs::path& folder, bool changed = false) {
    fs::create_directories(folder);
    for (const char* name : {"1-a.lev", "2-b.lev", "3-c.lev"}) {
        TinyLevel t;
        t.rows = {"######", "#....#", "#....#", "######"};
        if (changed) t.rows[1][4] = '#';
        t.Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 22, 36);
        const std::vector<unsigned char> bytes = t.Bytes();
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<std::string> files;
    std::string error;
    EXPECT_TRUE(LevelPackFiles(folder.string(), &files, &error)) << error;
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The settings folder moved into a scratch folder for one test.
struct ConfigIn {
    std::pair<bool, std::string> old;
    explicit ConfigIn(const fs::path& folder) {
        const char* value = NDX_GetEnv("XDG_CONFIG_HOME");
        old = {value != nullptr, value ? value : ""};
        NDX_SetEnv("XDG_CONFIG_HOME", folder.string().c_str());
    }
    ~ConfigIn() { NDX_SetEnv("XDG_CONFIG_HOME", old.first ? old.second.c_str() : nullptr); }
};

}  // namespace

// A pack played to its end from the menu: the nineteen's file, which says
// level 4 was reached, is not offered (the pack has three) and is the same
// byte for byte after; the pack's own file keeps its levels, its times and
// its Continue for the next run.
TEST(Progress, APackKeepsItsOwnProgressAndLeavesTheNineteensFileAsItWas) {
    TempDir dir("pack-progress");
    ConfigIn config(dir.path / "config");
    const std::string mainFile = ProgressFile();
    fs::create_directories(fs::path(mainFile).parent_path());
    std::ofstream(mainFile, std::ios::binary) << "furthest=4\nhint=1\nbest.1=12.000\nbest.2=30.000\nbest.game=900.000\n";
    const std::string before = Bytes(mainFile);
    const std::vector<std::string> pack = WritePack(dir.path / "pack");
    const std::string packFile = ProgressFile(pack);
    EXPECT_NE(packFile, mainFile);
    EXPECT_EQ(fs::path(packFile).parent_path(), fs::path(mainFile).parent_path());

    {
        Headless h;
        h.game.levelPack = pack;
        TForm1 form;
        form.pGame = &h.game;
        form.KeepProgress(packFile);
        h.Frames(2);
        ASSERT_EQ(h.game.nGameMode, MODE_MENU);
        EXPECT_EQ(MenuEntryCount(h.game), kMenuEntryCount) << "nothing of this pack reached yet";
        h.Hold(NDX_KEY_RETURN);
        h.Frames(2);
        h.Hold(NDX_KEY_RETURN, false);
        for (int frame = 0; frame < 3000 && h.game.nGameMode == MODE_GAME; ++frame) h.Frames(1);
        EXPECT_EQ(h.game.nGameMode, MODE_END);
        EXPECT_TRUE(h.boxes.empty());
    }
    EXPECT_EQ(Bytes(mainFile), before);
    const Game_Progress played = LoadProgress(packFile, nullptr, 3);
    EXPECT_EQ(played.nFurthestLevel, 3);
    EXPECT_EQ(played.fBestLevel.size(), 3u);
    EXPECT_GT(played.fBestGame, 0) << "the pack's whole game, begun at its level 1, ends at its last";

    // The next run of the same pack offers to continue at its level 3.
    Headless h;
    h.game.levelPack = pack;
    TForm1 form;
    form.pGame = &h.game;
    form.KeepProgress(packFile);
    h.Frames(2);
    EXPECT_EQ(MenuEntryCount(h.game), kMenuEntryCount + 1);
    EXPECT_EQ(h.game.progress.nFurthestLevel, 3);
}

// Continue never starts a level the campaign lacks, whatever the file says.
TEST(Progress, ContinueIsOfferedOnlyForALevelTheCampaignHas) {
    const std::vector<std::string> three = {"a.lev", "b.lev", "c.lev"};
    const struct {
        int furthest;
        bool pack;
        bool offered;
    } cases[] = {{4, true, false}, {3, true, true}, {1, true, false}, {19, false, true}, {4, false, true}};
    for (const auto& c : cases) {
        Headless h;
        if (c.pack) h.game.levelPack = three;
        h.game.bKeepProgress = 1;
        h.game.progress.nFurthestLevel = c.furthest;
        EXPECT_EQ(CanContinue(h.game), c.offered) << c.furthest << " " << c.pack;
    }
}

// A pack is known by its files' names and bytes: a copy elsewhere is the
// same pack, a level changed by a byte or renamed makes a new one.
TEST(Progress, APackIsKnownByItsFilesNamesAndBytes) {
    TempDir dir("pack-digest");
    const std::vector<std::string> pack = WritePack(dir.path / "one");
    const std::vector<std::string> copy = WritePack(dir.path / "elsewhere");
    const std::vector<std::string> changed = WritePack(dir.path / "changed", true);
    std::vector<std::string> renamed = WritePack(dir.path / "renamed");
    fs::rename(renamed[2], dir.path / "renamed" / "4-c.lev");
    renamed[2] = (dir.path / "renamed" / "4-c.lev").string();
    const std::string digest = PackDigest(pack);
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(PackDigest(copy), digest);
    EXPECT_NE(PackDigest(changed), digest);
    EXPECT_NE(PackDigest(renamed), digest);
    EXPECT_NE(PackDigest({pack[0], pack[1]}), digest);
}

// A pack's progress reads level numbers up to its own last level.
TEST(Progress, APacksFileReadsItsOwnLevels) {
    Game_Progress p;
    EXPECT_TRUE(ParseProgress("furthest=25\nbest.25=3.000\n", &p, nullptr, 30));
    EXPECT_EQ(p.nFurthestLevel, 25);
    EXPECT_EQ(p.fBestLevel[25], 3.0);
    Game_Progress nineteen;
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseProgress("furthest=25\n", &nineteen, &problems));
    EXPECT_EQ(nineteen.nFurthestLevel, 0);
}

// After the last level a player's game shows a card over the menu (the
// time, the best, a line of thanks) until a key; the key that hides it does
// nothing else. A game that keeps no progress (every headless one, so
// every trace) shows none.
TEST(Ending, TheLastLevelShowsACardOverTheMenuUntilAKey) {
    TempDir dir("ending");
    const std::vector<std::string> pack = WritePack(dir.path / "pack");
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        Headless h;
        h.game.levelPack = pack;
        TForm1 form;
        form.pGame = &h.game;
        if (kept) form.KeepProgress((dir.path / "progress").string());
        h.Frames(2);
        h.Hold(NDX_KEY_RETURN);
        h.Frames(2);
        h.Hold(NDX_KEY_RETURN, false);
        for (int frame = 0; frame < 3000 && h.game.nGameMode != MODE_MENU; ++frame) h.Frames(1);
        ASSERT_EQ(h.game.nGameMode, MODE_MENU);
        h.Frames(1);
        EXPECT_EQ(h.game.nEndingCard != 0, kept);
        // The card's frame covers the middle of the menu.
        int ink = 0;
        for (int x = 40; x < 280; ++x) ink += h.game.pTarget->GetPixel(x, 70) == 0x16121E;
        EXPECT_EQ(ink > 200, kept);
        if (!kept) continue;
        EXPECT_EQ(h.game.fEndingTime, h.game.progress.fBestGame) << "the first whole game is the best";
        // Return hides it and starts nothing; once let go, Return starts a game.
        h.Hold(NDX_KEY_RETURN);
        h.Frames(3);
        EXPECT_EQ(h.game.nEndingCard, 0);
        EXPECT_EQ(h.game.nGameMode, MODE_MENU);
        h.Hold(NDX_KEY_RETURN, false);
        h.Frames(1);
        h.Hold(NDX_KEY_RETURN);
        h.Frames(1);
        EXPECT_EQ(h.game.nGameMode, MODE_GAME);
    }
}

// Continue as a player sees it: at the place the menu gives it, drawn from the
// menu sheet like New game (its letters in the sheet's gold and bone, in the
// same ink frame), and its level number after the word in the game's font,
// on the letters' rows.
TEST(Progress, ContinueIsDrawnFromTheMenuSheetWithItsNumberBesideTheWord) {
    Headless h;
    const std::string data = MIRKVAULT_DATA_DIR;
    ASSERT_EQ(pMenuSheet->LoadBitmap(pScreen, 1, (data + "/pics/menu.bmp").c_str(), 0), 0);
    h.game.bKeepProgress = 1;
    h.game.progress.nFurthestLevel = 7;
    ASSERT_TRUE(CanContinue(h.game));
    MenuInit(h.game);
    NDX_Surface view;
    view.Create(nullptr, 320, 240);
    h.game.pTarget = &view;
    h.game.bPointerAway = 1;
    MenuDraw(h.game);
    auto* entry = dynamic_cast<Menu_Continue*>(h.game.pMenuSprites->At(kMenuEntryCount));
    ASSERT_NE(entry, nullptr);
    const NDX_Rect r = entry->rcScreen;
    int gold = 0, bone = 0, other = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.left + Menu_Continue::kNumberX - 2; ++x) {
            const NDX_Color c = view.GetPixel(x, y) & 0xFFFFFF;
            if (c == 0xF5CD4F || c == 0xB5832A) ++gold;
            else if (c == 0xE6E1D3) ++bone;
            else if (c != 0x16121E && c != 0x4D475C && c != 0x3B3547 && c != 0x9C97AB && c != 0x2B2636 &&
                     c != 0xC9955B)
                ++other;
        }
    EXPECT_GT(gold, 30) << "the word's letters";
    EXPECT_GT(bone, 20);
    EXPECT_EQ(other, 0) << "only the sheet's colours where the word is";
    EXPECT_EQ(view.GetPixel(r.left, r.top) & 0xFFFFFF, 0x16121Eu) << "the ink frame's corner";
    // The number: bone strokes on the letters' rows (the picture's 10..16)
    // right of the word, none above or below them.
    int on = 0, off = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + Menu_Continue::kNumberX; x < r.right - 3; ++x)
            if ((view.GetPixel(x, y) & 0xFFFFFF) == 0xE6E1D3) (y >= r.top + 10 && y <= r.top + 16 ? on : off)++;
    EXPECT_GT(on, 5);
    EXPECT_EQ(off, 0);
}
