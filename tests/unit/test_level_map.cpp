// The level file reader, the tile lookup and classes, and the map drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "game_control.h"
#include "game_session.h"
#include "game_object.h"
#include "media_globals.h"
#include "test_support.h"

using namespace testing_support;


// The map is 3 columns by 2 rows of tiles 16 wide and 8 high, so swapped sizes would show. Pixel
// (0, 8) falls in column 0 of row 1, which is index 3 of the tile list, and (47, 15) is the last
// pixel of index 5.
TEST(LevelFile, ReadsHeaderTilesAndRecordsLittleEndian) {
    const std::vector<int8_t> tiles = {1, 0, 2, -1, -128, 5};
    // The values are chosen to need the full width and the sign of each number: 100000 does not
    // fit in 16 bits, and -20 and -3 come back wrong if the bytes are joined as unsigned shorter
    // values.
    const std::vector<LevelObjectRecord> records = {{OBJ_PLAYER, 7, -20, 300}, {OBJ_KEY, -3, 100000, 2}};
    const std::string path = WriteTempFile("ok.lev", LevelBytes(16, 8, 12, 3, 2, tiles, records));
    CLevel level;
    ASSERT_EQ(level.Load(path.c_str()), 1);
    EXPECT_EQ(level.loaded, 1);
    EXPECT_EQ(level.tileWidth, 16);
    EXPECT_EQ(level.tileHeight, 8);
    EXPECT_EQ(level.tilesPerRow, 12);
    EXPECT_EQ(level.columns, 3);
    EXPECT_EQ(level.rows, 2);
    ASSERT_EQ(level.objectCount, 2);
    EXPECT_EQ(level.objects[0].linkId, 7);
    EXPECT_EQ(level.objects[0].x, -20);
    EXPECT_EQ(level.objects[1].type, OBJ_KEY);
    EXPECT_EQ(level.objects[1].linkId, -3);
    EXPECT_EQ(level.objects[1].x, 100000);
    EXPECT_EQ(level.TileAt(0, 8), -1);   // byte 0xFF reads as -1
    EXPECT_EQ(level.TileAt(16, 8), -128); // byte 0x80
    EXPECT_EQ(level.TileAt(47, 15), 5);
}

TEST(LevelFile, MalformedFilesAreRefusedWithoutReadingPastThem) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // Builds a file whose header may promise more than the file holds. LevelBytes makes one with
    // no tiles or records, the three counts are then overwritten in place, and extra bytes of
    // value 1 are added as the only data behind the header.
    auto withTiles = [](int tw, int th, int perRow, int cols, int rows, int count, size_t extra) {
        auto b = LevelBytes(tw, th, perRow, 0, 0, {}, {});
        // Writes the lowest byte first. The cast to unsigned gives negative counts a defined bit
        // pattern, so -1 is stored as four 0xFF bytes.
        auto put = [&](int at, int32_t v) {
            for (int i = 0; i < 4; ++i) b[size_t(at + i)] = (uint32_t(v) >> (8 * i)) & 0xFF;
        };
        put(24, cols);
        put(28, rows);
        put(32, count);
        b.resize(b.size() + extra, 1);
        return b;
    };
    // The cut cases stop one byte early: 20 x 15 needs 300 tiles and gets 299, and two 16-byte
    // records need 32 bytes and get 31. INT_MAX x INT_MAX wraps to 1 in 32 bits, and INT_MAX x 16
    // wraps to -16, so a size check done in 32 bits would let both files through.
    const Case cases[] = {
        {"empty file", {}},
        {"header cut short", std::vector<unsigned char>(295, 0)},
        {"tiles cut short", withTiles(16, 16, 16, 20, 15, 0, 299)},
        {"records cut short", withTiles(16, 16, 16, 2, 2, 2, 4 + 31)},
        {"tile width 0", withTiles(0, 16, 16, 1, 1, 0, 1)},
        {"tile height -5", withTiles(16, -5, 16, 1, 1, 0, 1)},
        {"tiles per row 0", withTiles(16, 16, 0, 1, 1, 0, 1)},
        {"negative columns", withTiles(16, 16, 16, -1, 1, 0, 1)},
        {"negative rows", withTiles(16, 16, 16, 1, -20, 0, 1)},
        {"negative object count", withTiles(16, 16, 16, 1, 1, -1, 1)},
        {"columns x rows overflows", withTiles(16, 16, 16, INT_MAX, INT_MAX, 0, 64)},
        {"object count beyond the file", withTiles(16, 16, 16, 1, 1, INT_MAX, 1 + 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTempFile("bad.lev", c.bytes);
        CLevel level;
        EXPECT_EQ(level.Load(path.c_str()), 0);
        EXPECT_EQ(level.loaded, 0);
        EXPECT_EQ(level.objectCount, 0);
        EXPECT_EQ(level.TileAt(0, 0), -1);  // an empty map: safe to ask
        std::remove(path.c_str());
    }
    CLevel missing;
    EXPECT_EQ(missing.Load("/nonexistent/level1.lev"), 0);
}

// The banner shows the title from the free header only when it is printable
// text closed by zeros; anything else there shows nothing.
TEST(LevelFile, TitleFromTheFreeHeader) {
    struct Case {
        const char* what;
        std::string bytes;  // written at the title's offset
        std::string title;  // owned: a case may build it from a temporary
    };
    // Exactly as long as the room from the title's offset to the end of the header, so the copy
    // below stays inside the header and leaves no byte for a closing zero. Dropping one letter
    // leaves room for just one.
    const std::string full(size_t(LEVEL_HEADER_SIZE - LEVEL_TITLE_OFFSET), 'A');
    // The last case passes its length, 5 + 2 + 4 = 11, because a string built from the literal
    // alone would stop at the first zero and lose the junk.
    const Case cases[] = {
        {"plain title", "Cellar Steps", "Cellar Steps"},
        {"no title", "", ""},
        {"longest that still ends in a zero", full.substr(1), full.substr(1).c_str()},
        {"fills the header without a zero", full, ""},
        {"control character", std::string("Bad\tTitle"), ""},
        {"byte above ASCII", std::string("Caf\xe9"), ""},
        {"other data after the zero", std::string("Title\0\0junk", 11), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = LevelBytes(16, 16, 16, 1, 1, {1}, {});
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + LEVEL_TITLE_OFFSET);
        CLevel level;
        ASSERT_EQ(level.LoadFromMemory(b.data(), b.size()), 1);
        EXPECT_EQ(level.title, c.title);
        level.LoadFromMemory(nullptr, 0);
        EXPECT_EQ(level.title, "");  // a refused file leaves no old title behind
    }
}

// Zero columns and rows are a valid map, unlike the negative counts refused above. The file ends
// with its header, and every lookup falls outside.
TEST(LevelFile, EmptyMapAndNoRecordsStillLoad) {
    const std::string path = WriteTempFile("empty.lev", LevelBytes(16, 16, 16, 0, 0, {}, {}));
    CLevel level;
    ASSERT_EQ(level.Load(path.c_str()), 1);
    EXPECT_EQ(level.objectCount, 0);
    EXPECT_EQ(level.TileAt(0, 0), -1);
}

// Four by two tiles of 16 pixels cover x 0 to 63 and y 0 to 31. The -1 cases matter because
// integer division rounds towards zero: -1 / 16 is 0, so a lookup that only divides would answer
// with the first tile.
TEST(TileLookup, CornersAndJustOutside) {
    TinyLevel t;
    t.rows = {"#..H", "...%"};
    CLevel level;
    const auto bytes = t.Bytes();
    ASSERT_EQ(level.LoadFromMemory(bytes.data(), bytes.size()), 1);
    const struct {
        int px, py, code;
    } cases[] = {
        {0, 0, 1},   {15, 15, 1},  {16, 0, 0},   {63, 31, 5}, {48, 0, 2},
        {-1, 0, -1}, {0, -1, -1},  {64, 0, -1},  {0, 32, -1}, {63, 32, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(level.TileAt(c.px, c.py), c.code) << c.px << "," << c.py;
}

TEST(TileClasses, EveryCodeFamily) {
    Headless h;
    // Tiles of one pixel in a single row make the pixel's x the index into this list, so the loop
    // below can ask for code i at (i, 0).
    std::vector<int8_t> codes = {-1, 0, 1, 2, 3, 4, 5, 6, 127, -128, -2};
    const std::string path =
        WriteTempFile("codes.lev", LevelBytes(1, 1, 16, int(codes.size()), 1, codes, {}));
    GO_Level level(path.c_str());
    const struct {
        int code;
        bool passable, standable;
    } expect[] = {{-1, false, false}, {0, true, false}, {1, false, true},  {2, true, true},
                  {3, true, false},   {4, true, false}, {5, false, true}, {6, true, false},
                  {127, true, false}, {-128, true, false}, {-2, true, false}};
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "code " << int(codes[i]));
        EXPECT_EQ(IsPassable(&level, int(i), 0), expect[i].passable);
        EXPECT_EQ(IsStandable(&level, int(i), 0), expect[i].standable);
    }
    // One pixel past either end reads as code -1, which is neither passable nor standable, so the
    // map's outside acts like a solid edge with no footing.
    EXPECT_FALSE(IsPassable(&level, -1, 0));
    EXPECT_FALSE(IsStandable(&level, int(codes.size()), 0));
}

namespace {

// The art sheet's colour for map pixel (mx, my) of tile code v drawn with
// 16 x 16 tiles, 16 per row.
uint32_t TilePixel(int v, int inX, int inY) { return SheetColor((v % 16) * 16 + inX, (v / 16) * 16 + inY); }

}  // namespace

TEST(MapDrawing, OriginsShiftTheCellWalk) {
    Headless h;
    TinyLevel t;
    t.rows = {"#s%", "H.#"};
    const std::string path = t.Write();
    GO_Level level(path.c_str());
    NDX_Surface target;
    struct Case {
        int ox, oy;
        int sx, sy;  // screen pixel
        uint32_t expect;
    };
    // A screen pixel shows the map pixel at screen plus origin. With origin 20, screen x 0 is map
    // x 20, the fifth pixel of column 1, and screen x 12 is map x 32, where column 2 begins. With
    // origin -5, screen x 4 is map x -1, left of the map, and stays 0.
    const Case cases[] = {
        {0, 0, 0, 0, TilePixel(1, 0, 0)},     {0, 0, 17, 3, TilePixel(3, 1, 3)},
        {0, 0, 33, 0, TilePixel(5, 1, 0)},    {0, 0, 0, 16, TilePixel(2, 0, 0)},
        {0, 0, 20, 20, 0},                    {-5, 0, 5, 0, TilePixel(1, 0, 0)},
        {-5, 0, 4, 0, 0},                     {20, 0, 0, 0, TilePixel(3, 4, 0)},  // column 1 starts at x = -4
        {20, 0, 12, 0, TilePixel(5, 0, 0)},   {0, -3, 0, 3, TilePixel(1, 0, 0)},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a pixel expected to be 0 is not judged on what the case
        // before drew there.
        target.Create(nullptr, 320, 240);
        level.level().DrawMap(&target, c.ox, c.oy, {0, 0, 320, 240}, pArtSheet);
        EXPECT_EQ(target.GetPixel(c.sx, c.sy), c.expect) << "origin " << c.ox << "," << c.oy << " pixel " << c.sx << ","
                                                          << c.sy;
    }
}

TEST(MapDrawing, FullViewIsTwentyOneBySixteenCellsAndOffSheetCodesDrawNothing) {
    Headless h;
    TinyLevel t;
    // One column and one row more than the 20 x 15 cells that fit in 320 x 240, so at origin 0 the
    // last ones lie wholly outside the target.
    for (int r = 0; r < 16; ++r) t.rows.push_back(std::string(21, '#'));
    t.rows[3][4] = 'X';  // -1: never drawn
    const std::string path = t.Write();
    GO_Level level(path.c_str());
    NDX_Surface target;
    target.Create(nullptr, 320, 240);
    level.level().DrawMap(&target, 0, 0, {0, 0, 320, 240}, pArtSheet);
    EXPECT_EQ(target.GetPixel(319, 239), TilePixel(1, 15, 15));  // columns 0-19, rows 0-14 fill the view
    EXPECT_EQ(target.GetPixel(4 * 16 + 5, 3 * 16 + 5), 0u);

    // A code past the sheet's last row of pictures draws nothing: with four
    // pictures a row, code 127 would sit in row 31 of a 128-pixel sheet.
    std::vector<int8_t> codes = {127, 1};
    const std::string far = WriteTempFile("far.lev", LevelBytes(16, 16, 4, 2, 1, codes, {}));
    GO_Level farLevel(far.c_str());
    // The first map painted a tile over pixel (3, 3), so without this the check for nothing drawn
    // would fail on the old picture.
    target.Fill(0);
    farLevel.level().DrawMap(&target, 0, 0, {0, 0, 320, 240}, pArtSheet);
    EXPECT_EQ(target.GetPixel(3, 3), 0u);
    // The neighbour in column 1 is still drawn, so a code off the sheet skips its own cell and
    // does not end the walk.
    EXPECT_EQ(target.GetPixel(19, 3), SheetColor(16 + 3, 3));
}

TEST(MapDrawing, LevelObjectDrawsTheSamePictureAsTheCellWalkEveryFrame) {
    Headless h;
    TinyLevel t;
    t.rows = {"####################", "#..s......H....%...#", "#.........H........#", "####################"};
    const std::string path = t.Write();
    GO_Level level(path.c_str());
    NDX_Surface walk;
    walk.Create(nullptr, 320, 240);
    level.level().DrawMap(&walk, 0, 0, {0, 0, 320, 240}, pArtSheet);
    // Draw takes no target of its own. This level was built outside the game, so it is tied to the
    // game by hand before drawing, and the result is read from the game's target.
    level.world = &h.game;
    // The target is cleared before each frame, so the second Draw has to produce the whole picture
    // again and cannot lean on what the first left. The map is only 64 pixels high, so the rows
    // below must stay empty both times.
    for (int frame = 0; frame < 2; ++frame) {
        h.game.pTarget->Fill(0);
        level.Draw();
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(h.game.pTarget->GetPixel(x, y), walk.GetPixel(x, y));
    }
}

TEST(MapDrawing, UnreadableLevelShowsItsMessageOnce) {
    Headless h;
    GO_Level level("/nonexistent/level.lev");
    EXPECT_EQ(level.level().loaded, 0);
    EXPECT_EQ(level.kind, KIND_LEVEL);
    // Asserted, not just expected, because the lines below index the first box. The object is
    // still built with its kind set, though its level did not load.
    ASSERT_EQ(h.boxes.size(), 1u);
    EXPECT_EQ(h.boxes[0].first, "Level");
    EXPECT_EQ(h.boxes[0].second, "Erorr load level.");
}
