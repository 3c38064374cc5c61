// Game control: the factory, the failure messages and the phases of a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app.h"
#include "enemy.h"
#include "game_control.h"
#include "game_session.h"
#include "key.h"
#include "lift.h"
#include "media_globals.h"
#include "menu.h"
#include "player.h"
#include "test_support.h"

using namespace testing_support;
using Boxes = std::vector<std::pair<std::string, std::string>>;

namespace {

// A walled room with an empty object list. Built as it stands it has neither player nor key, so a
// test adds those it needs, or leaves one out to provoke a failure.
TinyLevel Room() {
    TinyLevel t;
    t.rows = {"##########", "#........#", "#........#", "#........#", "#........#", "##########"};
    return t;
}

// Player standing at the left, the key far to the right.
TinyLevel Playable() {
    // The single key is what lets one touch finish the level. Tests also rely on the player's
    // start at x 20: being back there shows that the level was loaded again.
    TinyLevel t = Room();
    t.Add(OBJ_PLAYER, 20, 65).Add(OBJ_KEY, 120, 70);
    return t;
}

// Lists the class names in the order the control holds its objects. The cast is unchecked, so it
// needs everything in the control to be a Game_Object.
std::vector<std::string> Classes(const Game_Session& g) {
    std::vector<std::string> names;
    for (int i = 0; i < g.pGameControl->Count(); ++i)
        names.push_back(static_cast<Game_Object*>(g.pGameControl->At(i))->ClassName());
    return names;
}

// Puts the player on the key: the level is finished in the next check.
void TakeTheKey(Game_Session& g) {
    // Only x moves, to just beside Playable's key at 120, and y stays as it was. Nothing is taken
    // until a frame runs the checks, so callers must run one afterwards.
    g.pPlayer->x = 118;
}

}  // namespace

TEST(Factory, OneObjectPerKnownRecordInFileOrder) {
    Headless h;
    TinyLevel t = Room();
    // Ten records become eight objects: types 99 and 0 are unknown and the second player is
    // dropped, which leaves seven, and GO_Level comes first without a record of its own.
    t.Add(OBJ_LIFT_TARGET, 10, 10, 1).Add(OBJ_PLAYER, 20, 65).Add(99, 0, 0).Add(OBJ_ENEMY, 60, 66).Add(OBJ_PLAYER, 90, 65).Add(OBJ_DRIP_EMITTER, 40, 16).Add(OBJ_KEY, 120, 70)
        .Add(OBJ_LIFT, 30, 30, 1).Add(OBJ_KEY, 130, 70).Add(0, 5, 5);
    h.Play(t);
    EXPECT_EQ(Classes(h.game), (std::vector<std::string>{"GO_Level", "GO_Lift_Target", "GO_Player", "GO_Enemy1",
                                                   "GO_Kaplya_Emiter", "GO_Key", "GO_Lift", "GO_Key"}));
    EXPECT_EQ(h.game.pPlayer->x, 20.0f);  // the first player record counts
    EXPECT_EQ(h.game.pGameControl->nKeys, 2);
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:3  keys:0/2");
    EXPECT_TRUE(h.boxes.empty());
    // Index 1 is the lift target, since GO_Level holds index 0. The link is the fourth argument
    // given to Add.
    EXPECT_EQ(static_cast<Game_Object*>(h.game.pGameControl->At(1))->linkId, 1);
}

TEST(Factory, LevelsThatCannotStartTellWhyAndCloseTheWindow) {
    struct Case {
        const char* what;
        std::string path;
        Boxes boxes;
    };
    TinyLevel noPlayer = Room();
    // The key is there so that only the player is lacking. Type 99 must add no box of its own to
    // the expected list.
    noPlayer.Add(99, 1, 1).Add(OBJ_KEY, 120, 70);
    TinyLevel noKey = Room();
    noKey.Add(OBJ_PLAYER, 20, 65);
    const std::string missing = "/nonexistent/level.lev";
    // Boxes are title and text pairs, compared whole and in order. An unreadable file gives three
    // of them, a level that was read but lacks an object gives two.
    const Case cases[] = {
        {"missing file", missing,
         {{"Level", "Erorr load level."},
          {"Mirkvault", "Level file " + missing + " not loaded!\ncannot read " + missing + ": No such file or directory"},
          {"Mirkvault", "Level initialisation failed, exiting."}}},
        {"no player", noPlayer.Write(),
         {{"Level error", "Object Player not found in this level"},
          {"Mirkvault", "Level initialisation failed, exiting."}}},
        {"no key", noKey.Write(),
         {{"Level error", "Not found keys in this level."}, {"Mirkvault", "Level initialisation failed, exiting."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh game, so boxes and close flags left by one cannot satisfy the
        // next.
        Headless h;
        h.game.bLevelTest = 1;
        h.game.sLevelTestPath = c.path;
        NewGame(h.game);
        EXPECT_EQ(h.boxes, c.boxes);
        EXPECT_EQ(h.game.bCloseRequested, 1);
        EXPECT_EQ(h.game.bRunning, 0);
        EXPECT_EQ(h.game.nGameMode, MODE_GAME);  // the rest of NewGame runs anyway
    }
}

// Every file that is no level says why, in the second box after its classic
// words, in the log and on standard error; the boxes' classic texts stay.
TEST(Factory, EachBadLevelFileSaysWhy) {
    TempDir dir("bad-levels");
    // The unnamed stream is destroyed at the end of its statement, so the bytes are written out
    // and the file closed before the path is handed back. Binary mode keeps line ends as given.
    auto file = [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir.path / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    };
    std::string random(700, '\0');
    // The bytes follow a formula, so the message can be predicted. Bytes 24 to 27 come out as 62,
    // 200, 87, 225, which read least significant first as a signed 32-bit number give the
    // -514340802 expected below. With 700 bytes the file is also past the header length check.
    for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    std::vector<unsigned char> negative = Playable().Bytes();
    // Least significant byte first this is 0xFFFFFFFD, a signed -3. The column count keeps its 10,
    // hence "10x-3" in the message.
    negative[28] = 0xFD, negative[29] = negative[30] = negative[31] = 0xFF;  // rows -3
    std::vector<unsigned char> zeroTiles = Playable().Bytes();
    // Only the width is wiped. The height keeps its 16, so the message reads "0x16", which is a
    // width and a height and not a hexadecimal number.
    zeroTiles[12] = zeroTiles[13] = zeroTiles[14] = zeroTiles[15] = 0;  // tile width 0
    std::filesystem::create_directories(dir.path / "folder");
    const struct {
        const char* what;
        std::string path;
        std::string why;
    } cases[] = {
        {"missing", (dir.path / "none.lev").string(),
         "cannot read " + (dir.path / "none.lev").string() + ": No such file or directory"},
        {"folder", (dir.path / "folder").string(), "cannot read " + (dir.path / "folder").string() + ": is a folder"},
        {"empty", file("empty.lev", ""), "file is 0 bytes, shorter than the 296-byte header"},
        {"random bytes", file("random.lev", random), "map size -514340802x411695728 is negative"},
        {"negative rows", file("negative.lev", std::string(negative.begin(), negative.end())),
         "map size 10x-3 is negative"},
        {"tile width 0", file("zero.lev", std::string(zeroTiles.begin(), zeroTiles.end())),
         "tile size 0x16 is below 1"},
        {"a level source", file("level.txt", Slurp(std::filesystem::path(MIRKVAULT_SOURCE_DIR) / "assets/levels/level1.txt")),
         "this is a level source: compile it with `mirkvault-tool compile`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        h.game.bLevelTest = 1;
        h.game.sLevelTestPath = c.path;
        // The capture is ended right after NewGame, before the first ASSERT, because a failing
        // ASSERT leaves the test at once and would otherwise leave standard error captured.
        testing::internal::CaptureStderr();
        NewGame(h.game);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(h.boxes.size(), 3u);
        EXPECT_EQ(h.boxes[0].second, "Erorr load level.");
        const std::string classic = "Level file " + c.path + " not loaded!\n";
        EXPECT_EQ(h.boxes[1].second.substr(0, classic.size()), classic);
        // The search starts behind the classic words, so the reason has to follow them.
        EXPECT_NE(h.boxes[1].second.find(c.why, classic.size()), std::string::npos) << h.boxes[1].second;
        EXPECT_EQ(h.boxes[2].second, "Level initialisation failed, exiting.");
        EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
        const std::vector<std::string> log = h.TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.why), std::string::npos) << log[0];
    }
}

TEST(Factory, NormalModeReadsNumberedLevelFiles) {
    Headless h;
    h.game.bLevelTest = 0;
    // The same level number is asked for twice: normal mode builds the name from it, level test
    // mode ignores it and returns the given path.
    EXPECT_EQ(LevelFileName(h.game, 3), "levels/level3.lev");
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = "my.lev";
    EXPECT_EQ(LevelFileName(h.game, 3), "my.lev");
}

TEST(Phases, BannerFreezesTheWorldForOneSecond) {
    Headless h;
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = Playable().Write();
    NewGame(h.game);
    EXPECT_DOUBLE_EQ(h.game.fBannerTime, 1.0);
    h.Hold(KEY_RIGHT);
    // At 0.01 s a frame this is 0.99 s, just short of the banner's second, so the held key must
    // not have moved the player yet. The three frames further down pass the end and leave time for
    // a step.
    h.Frames(99);
    EXPECT_EQ(h.game.pPlayer->x, 20.0f);
    // The banner shows "LEVEL 1" in white.
    int white = 0;
    for (int y = 100; y < 116; ++y)
        for (int x = 100; x < 160; ++x) white += h.game.pTarget->GetPixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 10);
    h.Frames(3);
    EXPECT_EQ(h.game.fBannerTime, 0.0);
    EXPECT_GT(h.game.pPlayer->x, 20.0f);
}

TEST(Phases, ADeathPausesWithoutChecksThenReloadsTheSameLevel) {
    Headless h;
    TinyLevel t = Playable();
    t.Add(OBJ_ENEMY, 60, 66);
    h.Play(t);
    h.game.KillPlayer();
    EXPECT_EQ(h.game.nLives, 2);
    GO_Enemy1* enemy = nullptr;
    // The level has one enemy record, so one match is expected. The pointer is good only until the
    // reload, which makes every object new, and must not be used after it.
    for (int i = 0; i < h.game.pGameControl->Count(); ++i)
        if (auto* e = dynamic_cast<GO_Enemy1*>(h.game.pGameControl->At(i))) enemy = e;
    ASSERT_NE(enemy, nullptr);
    h.game.pPlayer->x = enemy->x;  // touching it: no check runs during the pause
    h.Frames(100);
    EXPECT_EQ(h.game.nLives, 2);
    EXPECT_GT(enemy->x, 60.0f);  // the world moves on
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:3  keys:0/1");  // not redrawn yet
    // Together with the 100 frames above this makes 251, or 2.51 s, just past the pause. The
    // banner still has its full second afterwards, so the reload fell in the last frame.
    h.Frames(151);
    EXPECT_EQ(h.game.nLevel, 1);
    EXPECT_DOUBLE_EQ(h.game.fBannerTime, 1.0);
    EXPECT_EQ(h.game.pPlayer->x, 20.0f);  // every object new
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:2  keys:0/1");
}

// After a death the player's picture blinks: some frames of the pause draw it,
// some leave it out; its frame and state never change for it, and once the
// next level is loaded it stays drawn.
TEST(Phases, ThePlayerBlinksDuringTheDeathPauseOnly) {
    Headless h;
    h.Play(Playable());
    // A running banner freezes the world, so it is ended by hand before the death.
    h.game.fBannerTime = 0;
    ASSERT_FALSE(h.game.PlayerBlinkedOut());
    h.game.KillPlayer();
    const float frame = h.game.pPlayer->frame;
    const int state = h.game.pPlayer->state;
    int hidden = 0, shown = 0;
    // 240 frames are 2.4 s and stay inside the pause, so the player compared is the same object
    // throughout. The 20 frames after the loop carry the game over the reload, with most of the
    // new banner still to run.
    for (int i = 0; i < 240; ++i) {
        h.Frames(1);
        (h.game.PlayerBlinkedOut() ? hidden : shown) += 1;
        EXPECT_EQ(h.game.pPlayer->frame, frame);
        EXPECT_EQ(h.game.pPlayer->state, state);
    }
    EXPECT_GT(hidden, 60);
    EXPECT_GT(shown, 60);
    h.Frames(20);
    EXPECT_GT(h.game.fBannerTime, 0.0);  // the level started anew
    EXPECT_FALSE(h.game.PlayerBlinkedOut());
    // A finished level pauses as well, without blinking.
    h.game.fBannerTime = 0;
    h.game.LevelDone();
    for (int i = 0; i < 100; ++i) {
        h.Frames(1);
        EXPECT_FALSE(h.game.PlayerBlinkedOut());
    }
}

TEST(Phases, TheFourthDeathEndsTheGameAndTheMenuFollows) {
    Headless h;
    h.Play(Playable());
    // Lives go 3, 2, 1, 0, -1, so the life shown as 0 is still played. Each of the first three
    // rounds ends in a reload that starts a banner, which the next round has to end again.
    for (int death = 0; death < 4; ++death) {
        h.game.fBannerTime = 0;
        h.game.KillPlayer();
        h.Frames(251);
    }
    EXPECT_EQ(h.game.nLives, -1);
    EXPECT_DOUBLE_EQ(h.game.fGameOverTime, 3.5);
    // The fourth death brings no reload, so the status line keeps the 0 drawn after the third.
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:0  keys:0/1");
    // 3.49 s of the 3.5 s are used up here and the game must still be showing. Two more frames
    // take it past the end.
    h.Frames(349);
    EXPECT_EQ(h.game.nGameMode, MODE_GAME);
    h.Frames(2);
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
}

TEST(Phases, APauseThatEndsOnExactlyZeroStillEnds) {
    Headless h;
    h.Play(Playable());
    TakeTheKey(h.game);
    // Steps of 0.25 are exact in binary, unlike 0.01, so the countdown lands on 0 itself. A pause
    // that ended only below zero would still be running after the twelve frames.
    h.Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(h.game.fPauseTime, 3.0);
    h.Frames(12, 0.25);  // 3.0 - 12 x 0.25 is exactly 0
    EXPECT_EQ(h.game.fPauseTime, 0.0);
    EXPECT_EQ(h.game.nLevel, 2);
    EXPECT_DOUBLE_EQ(h.game.fBannerTime, 1.0);  // the next level came
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:2  lives:3  keys:0/1");
}

TEST(Phases, GameOverThatEndsOnExactlyZeroBuildsTheMenu) {
    Headless h;
    h.Play(Playable());
    h.game.nLives = -1;
    // The state after the last death is set by hand, with a time that two steps of 0.25 bring to
    // exactly 0.
    h.game.fGameOverTime = 0.5;
    h.Frames(2, 0.25);
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
}

TEST(Phases, LevelTestModeReplaysTheFileAndStartsOverAfterTheNineteenth) {
    Headless h;
    h.Play(Playable());
    for (int done = 1; done <= 19; ++done) {
        h.game.fBannerTime = 0;
        TakeTheKey(h.game);
        h.Frames(1);
        // The level number goes up in the frame that takes the key, before the pause; the new
        // level is loaded only when the pause ends.
        ASSERT_EQ(h.game.nLevel, done + 1);
        h.Frames(301);  // 3 s and a frame
        if (done < 19) {
            ASSERT_EQ(h.game.nGameMode, MODE_GAME);
            ASSERT_EQ(h.game.pPlayer->x, 20.0f);  // the same file again
        }
    }
    // The banner is set before the level number is tested: "LEVEL 20" for one frame.
    EXPECT_EQ(h.game.nGameMode, MODE_END);
    EXPECT_DOUBLE_EQ(h.game.fBannerTime, 1.0);
    EXPECT_EQ(h.game.nLevel, 20);
    int white = 0;  // and that frame drew it
    for (int y = 100; y < 116; ++y)
        for (int x = 100; x < 160; ++x) white += h.game.pTarget->GetPixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 10);
    h.Frames(1);  // the next frame starts over
    EXPECT_EQ(h.game.nGameMode, MODE_GAME);
    EXPECT_EQ(h.game.nLevel, 1);
    EXPECT_EQ(h.game.nLives, 3);
}

TEST(Phases, AfterTheLastLevelNormalModeBuildsTheMenu) {
    Headless h;
    h.Play(Playable());
    // Play needs level test mode to load its own file, so the mode is switched afterwards. With
    // the number at 19 no further level is due, and no numbered file has to be there.
    h.game.bLevelTest = 0;
    h.game.nLevel = 19;
    TakeTheKey(h.game);
    // One frame takes the key and 301 run out the 3 s pause.
    h.Frames(302);
    EXPECT_EQ(h.game.nGameMode, MODE_END);
    h.Frames(1);
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
}

TEST(Status, RedrawnOnlyWhenItsTextChanges) {
    Headless h;
    h.Play(Playable());
    NDX_Surface& s = h.game.pGameControl->StatusSurface;
    s.SetPixel(235, 15, 0x123456);  // a mark the renderer would wipe
    UpdateStatus(h.game, h.game.pGameControl);
    EXPECT_EQ(s.GetPixel(235, 15), 0x123456u);
    // Changing the count alters the text from 0/1 to 1/1, and that difference is what makes the
    // second call redraw and wipe the mark.
    h.game.pGameControl->nKeysTaken = 1;
    UpdateStatus(h.game, h.game.pGameControl);
    EXPECT_EQ(s.GetPixel(235, 15), 0u);
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:3  keys:1/1");
    // Copied to (80, 0) every frame.
    h.Frames(1);
    bool text = false;
    // One white pixel in row 5 is enough: this checks that the status surface reaches the view,
    // not how its letters look.
    for (int x = 80; x < 316; ++x) text |= h.game.pTarget->GetPixel(x, 5) == 0xFFFFFF;
    EXPECT_TRUE(text);
}
