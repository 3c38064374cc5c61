// What the game draws only, to answer the player and to show where hazards
// are: the splash and the sparkle, the burst after a death, the looks of the
// descent and the status line's punctuation. None of it may touch play.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "drawn_pictures.h"
#include "drips.h"
#include "game_control.h"
#include "game_object.h"
#include "key.h"
#include "level_file.h"
#include "level_looks.h"
#include "media_globals.h"
#include "ndx_surface.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// How many pixels of the view differ between two pictures.
int Differences(const NDX_Surface& a, const NDX_Surface& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

}  // namespace

TEST(GameFeel, ATakenKeyLeavesASparkleWhereItStoodThatPlaysOnceAndGoes) {
    Headless h;
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 40, 120).Add(OBJ_KEY, 300, 120);
    h.Play(level);
    h.Hold(205);  // right, into the first key
    int guard = 0;
    while (h.game.pGameControl->nKeysTaken == 0 && guard++ < 200) h.Frames(1);
    ASSERT_EQ(h.game.pGameControl->nKeysTaken, 1);
    ASSERT_EQ(h.game.effects.Count(), 1);
    const Effect_List::Effect& e = h.game.effects.At(0);
    EXPECT_EQ(e.id, DrawnPicture::KeySparkle);
    EXPECT_EQ(e.cx, 42);  // the key's box is 5 x 8 at (40, 120)
    EXPECT_EQ(e.cy, 124);
    const DrawnStrip& s = StripOf(DrawnPicture::KeySparkle);
    h.Frames(int(s.step * s.count / 0.01) + 2);
    EXPECT_EQ(h.game.effects.Count(), 0);
}

TEST(GameFeel, ADropSplashesOnTopOfTheFloorItFellInto) {
    Headless h;
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_DRIP_EMITTER, 200, 16);
    h.Play(level);
    ObjectsOf<GO_Kaplya_Emiter>(h.game).at(0)->fDropTime = 0.005f;
    h.Frames(1);
    ASSERT_EQ(ObjectsOf<GO_Kaplya>(h.game).size(), 1u);
    int guard = 0;
    while (!ObjectsOf<GO_Kaplya>(h.game).empty() && guard++ < 500) h.Frames(1);
    ASSERT_EQ(h.game.effects.Count(), 1);
    const Effect_List::Effect& e = h.game.effects.At(0);
    const DrawnStrip& s = StripOf(DrawnPicture::Splash);
    EXPECT_EQ(e.id, DrawnPicture::Splash);
    EXPECT_EQ(e.cx, 202);                  // the drop's middle
    EXPECT_EQ(e.cy - s.h / 2 + s.h, 128);  // its bottom row rests on the floor's top
}

TEST(GameFeel, EffectsNeverOutliveTheirLevelNorPileUp) {
    Effect_List list;
    for (int i = 0; i < 100; ++i) list.Add(DrawnPicture::Splash, i, 0);
    EXPECT_LE(list.Count(), 32);
    EXPECT_EQ(list.At(list.Count() - 1).cx, 99);  // the newest are kept
    list.Update(10);
    EXPECT_EQ(list.Count(), 0);

    Headless h;
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 120);
    h.Play(level);
    h.game.effects.Add(DrawnPicture::Splash, 50, 50);
    LoadLevel(h.game, 1);
    EXPECT_EQ(h.game.effects.Count(), 0);
}

// Drawn from the death pause's own clock: on at the death, gone well before
// the pause ends, and never in the pause after a finished level.
TEST(GameFeel, TheDeathBurstShowsOnlyInTheFirstMomentsAfterADeath) {
    Headless h;
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 100, 113).Add(OBJ_KEY, 300, 120);
    h.Play(level);
    NDX_Surface before, after;
    auto burstDraws = [&](double pause, bool death) {
        h.game.fPauseTime = pause;
        h.game.bDeathBlink = death;
        before.Create(nullptr, 320, 240);
        after.Create(nullptr, 320, 240);
        h.game.pTarget = &after;
        DrawDeathBurst(h.game);
        return Differences(before, after) > 0;
    };
    EXPECT_TRUE(burstDraws(DEATH_PAUSE, true));
    EXPECT_TRUE(burstDraws(DEATH_PAUSE - 0.3, true));
    EXPECT_FALSE(burstDraws(DEATH_PAUSE - 1.0, true));
    EXPECT_FALSE(burstDraws(LEVEL_DONE_PAUSE, false));
    EXPECT_FALSE(burstDraws(0, true));
}

// A death must read at a glance on the darkest wall: every spark the burst
// draws is bright (a strong red or green channel), there are enough of them
// to see, and the burst lasts a good part of a second of the pause.
TEST(GameFeel, TheDeathBurstIsBrightAndLastsLongEnoughToSee) {
    Headless h;
    // The shipped art: the sparks compared are the ones a player sees.
    ASSERT_EQ(pArtSheet->LoadBitmap(pScreen, 1, (std::string(MIRKVAULT_DATA_DIR) + "/pics/art.bmp").c_str(), 0), 0);
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 100, 113).Add(OBJ_KEY, 300, 120);
    h.Play(level);
    h.game.bDeathBlink = 1;
    const DrawnStrip& burst = StripOf(DrawnPicture::DeathBurst);
    EXPECT_GE(burst.step * burst.count, 0.6) << "gone before a player has seen it";
    for (int frame = 0; frame < burst.count; ++frame) {
        h.game.fPauseTime = DEATH_PAUSE - (frame + 0.5) * burst.step;
        NDX_Surface target;
        target.Create(nullptr, 320, 240);
        h.game.pTarget = &target;
        DrawDeathBurst(h.game);
        int sparks = 0, dim = 0;
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                const NDX_Color c = target.GetPixel(x, y);
                if ((c & 0xFFFFFF) == 0) continue;
                ++sparks;
                const unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF;
                if (r < 0xC0 && g < 0xC0) ++dim;
            }
        EXPECT_GE(sparks, 6) << "frame " << frame;
        EXPECT_EQ(dim, 0) << "frame " << frame << ": dark sparks vanish on a dark wall";
    }
}

TEST(GameFeel, EveryDrawnStripLiesOnTheSheetAndNoTwoShareSpace) {
    for (int i = 0; i < kDrawnStripCount; ++i) {
        const DrawnStrip& a = kDrawnStrips[i];
        EXPECT_GE(a.y, 48) << a.name << ": above the sprites, among the tiles";
        EXPECT_LE(a.x + a.w * a.count, 256) << a.name;
        EXPECT_LE(a.y + a.h, 112) << a.name;
        for (int j = i + 1; j < kDrawnStripCount; ++j) {
            const DrawnStrip& b = kDrawnStrips[j];
            const bool apart = a.x + a.w * a.count <= b.x || b.x + b.w * b.count <= a.x || a.y + a.h <= b.y ||
                               b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

// ---- the looks of the descent ----------------------------------------------

TEST(Looks, EachGroupOfLevelsTakesItsLook) {
    const struct {
        int level;
        const char* look;
    } cases[] = {{0, "grey"}, {1, "grey"}, {5, "grey"}, {6, "moss"}, {10, "moss"},
                 {11, "rust"}, {15, "rust"}, {16, "deep"}, {19, "deep"}, {40, "deep"}};
    for (const auto& c : cases) EXPECT_STREQ(kLevelLooks[LookOfLevel(c.level)].name, c.look) << "level " << c.level;
}

TEST(Looks, ALevelFileNamedLikeTheGamesCountsAsThatLevel) {
    const struct {
        const char* path;
        int level;
    } cases[] = {{"levels/level7.lev", 7}, {"level19.lev", 19},     {"C:\\games\\level3.lev", 3},
                 {"mylevel7.lev", 0},      {"level07.lev", 0},      {"level.lev", 0},
                 {"level7.txt", 0},        {"levels/level7.lev/", 0}, {"level1234.lev", 0}};
    for (const auto& c : cases) EXPECT_EQ(LevelNumberOfFile(c.path), c.level) << c.path;
}

TEST(Looks, TheSourceNamesALookAndTheFileKeepsIt) {
    const std::string map = "map\n###\n###\nend\n";
    levelfile::Level level;
    levelfile::SourceError error;
    ASSERT_TRUE(levelfile::ParseLevelSource("title Far Down\nlook rust\n" + map, level, error)) << error.message;
    CLevel loaded;
    ASSERT_EQ(loaded.LoadFrom(level), 1);
    EXPECT_EQ(loaded.look, LookNamed("rust") + 1);
    EXPECT_EQ(loaded.title, "Far Down");
    // Written back as the same line, and compiled again to the same bytes.
    const std::string source = levelfile::WriteLevelSource(level, "");
    EXPECT_NE(source.find("look rust\n"), std::string::npos) << source;
    levelfile::Level again;
    ASSERT_TRUE(levelfile::ParseLevelSource(source, again, error)) << error.message;
    EXPECT_EQ(levelfile::EncodeLevel(again), levelfile::EncodeLevel(level));

    // Without a look line the header stays as every older file has it.
    ASSERT_TRUE(levelfile::ParseLevelSource(map, level, error));
    ASSERT_EQ(loaded.LoadFrom(level), 1);
    EXPECT_EQ(loaded.look, 0);
}

TEST(Looks, ALookThatIsNoneOfTheGamesOrClashesIsRefused) {
    const std::string map = "map\n###\n###\nend\n";
    const struct {
        const char* head;
        const char* message;
    } cases[] = {{"look pink\n", "'pink' is not a look: grey, moss, rust, deep"},
                 {"look\n", "look needs one name"},
                 {"look moss\nlook deep\n", "a second look line"},
                 {"look moss\nheader-hex 6 11223344\n", "header-hex overlaps the look"}};
    for (const auto& c : cases) {
        levelfile::Level level;
        levelfile::SourceError error;
        EXPECT_FALSE(levelfile::ParseLevelSource(std::string(c.head) + map, level, error)) << c.head;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

// Free header bytes that only look like a tag are not a look.
TEST(Looks, OnlyAWholeTagInTheHeaderNamesALook) {
    const struct {
        unsigned char tag[4];
        int look;
    } cases[] = {{{'L', 'K', 1, 0}, 1}, {{'L', 'K', 4, 0}, 4}, {{'L', 'K', 5, 0}, 0},
                 {{'L', 'K', 0, 0}, 0}, {{'L', 'K', 2, 7}, 0}, {{'l', 'K', 2, 0}, 0}};
    for (const auto& c : cases) {
        unsigned char header[LEVEL_HEADER_SIZE] = {};
        std::memcpy(header + LEVEL_LOOK_OFFSET, c.tag, 4);
        EXPECT_EQ(LookInHeader(header, kLevelLookCount), c.look) << int(c.tag[2]);
    }
}

// The game picks the look: the one the file names, else the group of the
// level, which a level tried on its own takes from its file's name.
TEST(Looks, TheGameDrawsALevelInTheLookItsFileOrGroupGives) {
    TempDir dir("looks");
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 120);
    std::vector<unsigned char> plain = level.Bytes(), named = plain;
    const unsigned char tag[4] = {'L', 'K', uint8_t(LookNamed("moss") + 1), 0};
    std::memcpy(named.data() + LEVEL_LOOK_OFFSET, tag, 4);
    auto write = [&](const char* name, const std::vector<unsigned char>& bytes) {
        std::ofstream(dir.path / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               std::streamsize(bytes.size()));
        return (dir.path / name).string();
    };
    const struct {
        std::string path;
        const char* look;
    } cases[] = {{write("level17.lev", plain), "deep"},
                 {write("level2.lev", plain), "grey"},
                 {write("level18.lev", named), "moss"},
                 {write("cellar.lev", plain), "grey"}};
    for (const auto& c : cases) {
        Headless h;
        h.game.bLevelTest = 1;
        h.game.sLevelTestPath = c.path;
        NewGame(h.game);
        ASSERT_NE(h.game.pLevel, nullptr) << c.path;
        EXPECT_STREQ(kLevelLooks[h.game.pLevel->nLook].name, c.look) << c.path;
    }
}

// ---- the status line's font ------------------------------------------------

// The colon is two separate square dots, and with its outline drawn it still
// reads as two dots: the outline between them leaves a dark gap.
TEST(StatusFont, TheColonIsTwoDotsEvenWithItsOutline) {
    NDX_Surface s;
    s.Create(nullptr, 16, 16);
    const NDX_Color ink = 0xFFFFFF, outline = 0x0C0A10;
    s.DrawTextOutlined(2, 2, ink, outline, ":");
    std::vector<int> rows;
    int left = 99, right = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.GetPixel(x, y) == ink) {
                if (rows.empty() || rows.back() != y) rows.push_back(y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Two runs of two rows each, with rows of no ink between them.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], rows[0] + 1);
    EXPECT_EQ(rows[3], rows[2] + 1);
    EXPECT_GE(rows[2] - rows[1], 3);
    // Each dot is as wide as it is tall: no arms sideways, as a dagger has.
    EXPECT_EQ(right - left + 1, 2);
}

// ---- the music -------------------------------------------------------------

// The menu's loop outside play; in play the loop of the group the level has
// reached, which a level tried on its own takes from its file's name.
TEST(Music, EachPartOfTheGameHasItsLoop) {
    Headless h;
    // Three loops of their own, told apart by address, whatever the program loaded.
    NDX_Sample menu, vaults, deep;
    NDX_Sample* const saved[] = {pMusicMenu, pMusicVaults, pMusicDeep};
    pMusicMenu = &menu;
    pMusicVaults = &vaults;
    pMusicDeep = &deep;
    h.game.nGameMode = MODE_MENU;
    EXPECT_EQ(MusicFor(h.game), pMusicMenu);
    h.game.nGameMode = MODE_GAME;
    const struct {
        int level;
        NDX_Sample* loop;
    } cases[] = {{1, pMusicVaults}, {15, pMusicVaults}, {16, pMusicDeep}, {19, pMusicDeep}};
    for (const auto& c : cases) {
        h.game.nLevel = c.level;
        EXPECT_EQ(MusicFor(h.game), c.loop) << "level " << c.level;
    }
    h.game.bLevelTest = 1;
    h.game.nLevel = 1;
    h.game.sLevelTestPath = "levels/level17.lev";
    EXPECT_EQ(MusicFor(h.game), pMusicDeep);
    h.game.sLevelTestPath = "my-cellar.lev";
    EXPECT_EQ(MusicFor(h.game), pMusicVaults);
    pMusicMenu = saved[0];
    pMusicVaults = saved[1];
    pMusicDeep = saved[2];
}
