// The level tool as designers and the build use it: through the mirkvault-tool
// binary, on real files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "level.h"
#include "object_kinds.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

fs::path TempDir() {
    fs::path dir = testing_support::ScratchDir() /
                   ("level_tool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
    return dir;
}

// What one run of the tool left behind. An exitCode of -1 means the command did not end by a
// normal exit, so it matches none of the codes 0, 1 and 2 that the tests expect.
struct RunResult {
    int exitCode;
    std::string out;  // stdout and stderr together
};

// Hands args to the shell as they stand, so callers put their own quotes around paths. The call
// returns only when the tool has ended, which makes its output files ready to read.
RunResult RunTool(const std::string& args) {
    fs::path log = TempDir() / "tool_output.txt";
    // The > empties the log on each run, so out holds only the latest run's text. 2>&1 has to
    // follow the file redirection: placed before it, stderr would go to the test's own stdout and
    // messages sent there would be missing from the log.
    std::string command = std::string("\"") + MIRKVAULT_TOOL + "\" " + args + " > \"" + log.string() + "\" 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(log);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A file that cannot be opened gives an empty vector and no error. Tests that compare two files
// therefore check the exit codes as well, since two absent files would compare equal.
Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps line ends and control bytes as given, which the sources with \r\n, \v and \f
// rely on. The stream closes on return, so the bytes are on disk before the tool starts.
void WriteFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void WriteText(const fs::path& p, const std::string& s) { WriteFile(p, Bytes(s.begin(), s.end())); }

// Stores v with its lowest byte first, over four bytes that must already exist in b. The cast to
// unsigned gives negative values their two's complement pattern: -20 becomes ec ff ff ff.
void Put32(Bytes& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// One object record, with the fields in the order they take in the file, 16 bytes in all. The
// braced lists in the tests read as type, link, x, y.
struct Obj {
    int32_t type, link, x, y;
};

// A .lev file built by hand, independent of the tool's own writer.
Bytes MakeLevel(int columns, int rows, const std::vector<int8_t>& tiles, const std::vector<Obj>& objects,
                int tileSize = 16) {
    // The header is 296 bytes, zero except for the six numbers set below. Bytes 0 to 11 stay free
    // and the title starts at 36, where some tests write over the zeros. One byte per tile
    // follows, row by row, then the records. A 20x15 map with two objects comes to 296 + 300 + 32
    // = 628 bytes.
    Bytes b(296, 0);
    Put32(b, 12, tileSize);
    Put32(b, 16, tileSize);
    Put32(b, 20, 16);
    Put32(b, 24, columns);
    Put32(b, 28, rows);
    // The count comes from the list, but columns and rows are taken as given and not compared with
    // the number of tiles. Tests that need a count at odds with the data overwrite it afterwards.
    Put32(b, 32, int32_t(objects.size()));
    for (int8_t t : tiles) b.push_back(uint8_t(t));
    for (const Obj& o : objects) {
        size_t at = b.size();
        b.resize(at + 16);
        Put32(b, at, o.type);
        Put32(b, at + 4, o.link);
        Put32(b, at + 8, o.x);
        Put32(b, at + 12, o.y);
    }
    return b;
}

// A 20x15 room: solid border, a floor at row 14 and a shelf of brick at row 8,
// columns 5..9. Good objects stand on the floor.
std::vector<int8_t> Room() {
    // The tile at column c and row r is at index r * 20 + c. With 16-pixel tiles the floor's top
    // is at y = 14 * 16 = 224, and the shelf covers x 80 to 159 and y 128 to 143. The positions in
    // the check tests are chosen against these edges.
    std::vector<int8_t> t(20 * 15, 0);
    for (int c = 0; c < 20; ++c) t[c] = t[14 * 20 + c] = 1;
    for (int r = 0; r < 15; ++r) t[r * 20] = t[r * 20 + 19] = 1;
    for (int c = 5; c <= 9; ++c) t[8 * 20 + c] = 5;
    return t;
}

// y = 209 puts the player exactly on the floor at 224. The check cases below expect 210 to be
// reported as inside solid and 190 as in the air.
const Obj kPlayer{OBJ_PLAYER, 0, 20, 209};
// The key lies on the floor, where the player walking by touches it.
const Obj kKey{OBJ_KEY, 0, 100, 212};

// The room with a player and a key, changed by `edit`.
template <class Edit>
Bytes Edited(Edit edit) {
    // edit receives the finished file, so it can break the header or the length in ways MakeLevel
    // does not produce. Offsets are those of the header, such as 32 for the object count.
    Bytes b = MakeLevel(20, 15, Room(), {kPlayer, kKey});
    edit(b);
    return b;
}

Bytes Decompiled(const fs::path& lev) {
    fs::path dir = TempDir();
    fs::path txt = dir / "round.txt", back = dir / "round.lev";
    RunResult d = RunTool("decompile \"" + lev.string() + "\" \"" + txt.string() + "\"");
    // EXPECT is used because ASSERT returns from the function without a value, which only a void
    // function allows. After a failure the run goes on, and the caller's comparison comes on top
    // of an error already recorded.
    EXPECT_EQ(d.exitCode, 0) << d.out;
    RunResult c = RunTool("compile \"" + txt.string() + "\" \"" + back.string() + "\"");
    EXPECT_EQ(c.exitCode, 0) << c.out;
    return ReadFile(back);
}

TEST(LevelTool, EveryShippedLevelSurvivesDecompileAndCompile) {
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE("level" + std::to_string(n));
        fs::path lev = fs::path(MIRKVAULT_DATA_DIR) / "levels" / ("level" + std::to_string(n) + ".lev");
        ASSERT_TRUE(fs::exists(lev));
        Bytes original = ReadFile(lev);
        // The whole file is compared, so a change in the free header bytes or in the order of the
        // records fails too, not only a change in tiles.
        EXPECT_EQ(Decompiled(lev), original);
    }
}

TEST(LevelTool, EveryShippedLevelPassesCheck) {
    for (int n = 1; n <= 19; ++n) {
        fs::path lev = fs::path(MIRKVAULT_DATA_DIR) / "levels" / ("level" + std::to_string(n) + ".lev");
        RunResult r = RunTool("check \"" + lev.string() + "\"");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // A warning leaves the exit code at 0, as the trailing byte case in
        // CheckExplainsBrokenLevels shows, so the text has to be searched as well.
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    }
}

// Level 4 with its upper key walled in by two tiles painted solid: the key
// is named as out of reach, and the level is refused.
TEST(LevelTool, CheckNamesAKeyWalledInOnAShippedLevel) {
    Bytes level4 = ReadFile(fs::path(MIRKVAULT_DATA_DIR) / "levels" / "level4.lev");
    // Guards the two writes below, which index straight into the tile block of a map 20 columns
    // wide.
    ASSERT_GT(level4.size(), size_t(296 + 20 * 15));
    // Column 12 of rows 3 and 4, at file offsets 368 and 388. These tiles cover x 192 to 207 and y
    // 48 to 79, just left of the key at x=213 y=70.
    for (int row : {3, 4}) level4[size_t(296 + row * 20 + 12)] = uint8_t(TILE_SOLID);
    const fs::path lev = TempDir() / "level4-walled.lev";
    WriteFile(lev, level4);
    const RunResult r = RunTool("check \"" + lev.string() + "\"");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // The whole output is compared, so a second complaint about the changed level would fail here.
    // Objects are numbered from 1 in the messages.
    EXPECT_EQ(r.out, lev.string() + ": object 2 (key at x=213 y=70) cannot be reached from the player's start\n");
}

TEST(LevelTool, OddFilesSurviveDecompileAndCompile) {
    std::vector<int8_t> everyByte(256);
    // Each signed code from -128 to 127 appears once, and the 256 of them fill a 16x16 map
    // exactly.
    for (int i = 0; i < 256; ++i) everyByte[i] = int8_t(i - 128);
    std::vector<int8_t> fewOddCodes = Room();
    fewOddCodes[21] = -1;
    fewOddCodes[22] = 20;
    fewOddCodes[23] = 127;

    struct Case {
        const char* name;
        Bytes file;
        // Offset and value pairs written over the built header, for bytes that MakeLevel leaves at
        // zero.
        std::vector<std::pair<size_t, uint8_t>> headerPokes;
    };
    // The cases cover what a level file can hold beyond what the shipped levels need. They include
    // maps with no tiles, positions at both ends of the 32-bit range and bytes past the last
    // record. The test asks only that the bytes come back, not that the level is playable.
    const Case cases[] = {
        {"every byte value as a tile (hex map)", MakeLevel(16, 16, everyByte, {kPlayer}), {}},
        {"a few codes outside the table (legend)", MakeLevel(20, 15, fewOddCodes, {kPlayer, kKey}), {}},
        {"one tile, no objects, 8px tiles", MakeLevel(1, 1, {2}, {}, 8), {}},
        {"unknown types, link ids, negative and extreme positions",
         MakeLevel(20, 15, Room(), {{7, 3, -5, 99999}, {OBJ_KEY, 9, 1, 2}, {OBJ_LIFT, 4, INT32_MIN, INT32_MAX}, {OBJ_LIFT_TARGET, -4, 0, 0}}),
         {}},
        {"a title", MakeLevel(20, 15, Room(), {kPlayer}), {{36, 'A'}, {37, ' '}, {38, 'b'}}},
        {"bytes in the first free block and after a title",
         MakeLevel(20, 15, Room(), {kPlayer}), {{0, 'M'}, {11, 0xff}, {36, 'T'}, {200, 7}}},
        {"a title with a trailing blank", MakeLevel(20, 15, Room(), {kPlayer}), {{36, 'T'}, {37, ' '}}},
        {"a full tail without a terminating zero", MakeLevel(20, 15, Room(), {kPlayer}), {}},
        {"bytes after the last record", [] {
             Bytes b = MakeLevel(20, 15, Room(), {kPlayer});
             for (int i = 0; i < 40; ++i) b.push_back(uint8_t(i * 7));
             return b;
         }(), {}},
        {"a map with no columns", MakeLevel(0, 5, {}, {kPlayer}), {}},
        {"a map with no rows", MakeLevel(7, 0, {}, {}), {}},
        {"a non-printable title byte", MakeLevel(20, 15, Room(), {kPlayer}), {{36, 'T'}, {37, 0x80}}},
    };
    fs::path dir = TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.file;
        for (auto [at, v] : c.headerPokes) file[at] = v;
        // This case is picked by its name, so renaming it would drop the fill without a failure.
        // All 260 bytes from 36 to 295 become 'x', which leaves no room for a terminating zero; a
        // title line in a source takes at most 259 characters.
        if (std::string(c.name).find("full tail") != std::string::npos)
            for (size_t i = 36; i < 296; ++i) file[i] = 'x';
        fs::path lev = dir / "odd.lev";
        WriteFile(lev, file);
        EXPECT_EQ(Decompiled(lev), file);
    }
}

TEST(LevelTool, CompileRefusesBadSourcesNamingTheLine) {
    const std::string map3 = "map\n#.#\n#H#\nend\n";
    struct Case {
        std::string source;
        int line;
        std::string fragment;
    };
    // A source that ends too early is blamed on its last line, as with the unclosed map and the
    // missing one. The header-hex cases mark out the free bytes: 12 is taken, three bytes from 10
    // run into 12, and two bytes from 295 run past the header's end at 296. 2147483648 is one more
    // than a signed 32-bit number holds, and 128 one more than a signed tile byte.
    const Case cases[] = {
        {"title A\n" + map3 + "player x=1\n", 6, "needs both x= and y="},
        {"title A\nmap\n#.#\n#.\nend\n", 4, "first row has 3"},
        {"title A\nmap\n#.#\n#Q#\nend\n", 4, "unknown tile character 'Q'"},
        {"title A\nmap\n#.#\n#.#\n", 4, "not closed"},
        {"title A\n# only a comment\n", 2, "no map"},
        {"title A\n\nmap\n#.#\n\n#.#\nend\n", 5, "blank line inside the map"},
        {"title A\ntitle B\n", 2, "second title"},
        {"title A\n" + map3 + "key x=1 y=2 x=3\n", 6, "'x' twice"},
        {"title A\n" + map3 + "key x=1 y=2.5\n", 6, "32-bit whole number"},
        {"title A\n" + map3 + "key x=1 y=2147483648\n", 6, "32-bit whole number"},
        {"title A\n" + map3 + "key x=1 y=2 speed=3\n", 6, "'speed' is not a property"},
        {"title A\n" + map3 + "object x=1 y=2\n", 6, "type=NUMBER"},
        {"title A\n" + map3 + "dragon x=1 y=2\n", 6, "unknown keyword 'dragon'"},
        {"title A\nheader-hex 12 00\n" + map3, 2, "not free"},
        {"title A\nheader-hex 10 000000\n" + map3, 2, "not free"},
        {"title A\nheader-hex 295 0000\n" + map3, 2, "not free"},
        {"title A\nheader-hex 0 0g\n" + map3, 2, "hex digits"},
        {"title A\n" + map3 + "header-hex 40 01\n", 6, "overlaps the title (line 1)"},
        {"legend #=3\n" + map3, 1, "already means tile 1"},
        {"legend Q=128\n" + map3, 1, "-128 to 127"},
        {map3 + "legend Q=1\n", 5, "before the map"},
        {"title A\nmap-hex\n0102\n01\nend\n", 4, "first row has 2"},
        {"title A\nmap-hex\n012\nend\n", 3, "pairs of hex digits"},
        {"title A\ntiles 16 16\n" + map3, 2, "WIDTH HEIGHT PER_ROW"},
        {"title A\nmap-empty 3 2\n", 2, "one of them 0"},
        {"title A\n" + map3 + "trailing-hex 0\n", 6, "even number of hex digits"},
        {"title " + std::string(260, 'x') + "\n" + map3, 1, "at most 259"},
    };
    fs::path dir = TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        fs::path src = dir / "bad.txt", out = dir / "bad.lev";
        WriteText(src, c.source);
        RunResult r = RunTool("compile \"" + src.string() + "\" \"" + out.string() + "\"");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.out.find(src.string() + ":" + std::to_string(c.line) + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << r.out;
    }
}

TEST(LevelTool, CompiledSourceHasTheDocumentedBytes) {
    fs::path dir = TempDir();
    fs::path src = dir / "small.txt", out = dir / "small.lev";
    // Packs several rules into one source. The \r must not end up in the title, # starts a comment
    // outside the map but is a tile inside it, and the legend gives Q its code before the map uses
    // it. The map rows read as 1, 0, 2 and 5, -7, 18.
    WriteText(src,
              "title Hi\r\n# two rows of three\nlegend Q=-7\nmap\n#.H\n%Q*\nend\n"
              "lift 3 x=-2 y=40\nobject type=99 link=5 x=1 y=2\nheader-hex 0 ff01\n");
    RunResult r = RunTool("compile \"" + src.string() + "\" \"" + out.string() + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The link id 3 is the bare number after lift in the source, while the generic object spells
    // out type and link. Type 99 has to be written as given.
    Bytes expected = MakeLevel(3, 2, {1, 0, 2, 5, -7, 18}, {{OBJ_LIFT, 3, -2, 40}, {99, 5, 1, 2}});
    expected[0] = 0xff;
    expected[1] = 0x01;
    expected[36] = 'H';
    expected[37] = 'i';
    EXPECT_EQ(ReadFile(out), expected);
}

TEST(LevelTool, CheckExplainsBrokenLevels) {
    std::vector<int8_t> solidFloorUnderShelf = Room();
    std::vector<int8_t> ladderFloor = Room();
    ladderFloor[14 * 20 + 1] = 2;  // a ladder top carries the player
    std::vector<int8_t> outsideCode = Room();
    outsideCode[13 * 20 + 6] = TILE_OUTSIDE;  // the key's tile: the game blocks there as off the map
    std::vector<int8_t> ladderToShelf = Room();
    for (int r = 8; r <= 13; ++r) ladderToShelf[r * 20 + 4] = 2;  // up beside the shelf, onto it
    std::vector<int8_t> wallBeforeKey = Room();
    for (int r = 1; r <= 13; ++r) wallBeforeKey[r * 20 + 12] = 1;  // from the ceiling to the floor, left of the key
    // The first key is above the shelf, whose top is at y = 128. The second is right of the wall
    // in column 12, which covers x 192 to 207, while the player starts on the left at x = 20.
    const Obj keyOnShelf{OBJ_KEY, 0, 100, 120}, keyBehindWall{OBJ_KEY, 0, 250, 200};
    struct Case {
        const char* name;
        Bytes file;
        int exitCode;
        std::string fragment;
    };
    // Many cases come in pairs on either side of an edge. The shelf starts at x = 80: a player at
    // x=69 still finds it and one at x=68 does not, so the right probe is 11 pixels from x. A key
    // at x=15 overlaps the left wall's last pixel column. The lift that serves the shelf's key
    // stops at y=128, level with the shelf's top, and the one at x=90 is refused because its way
    // from 150 to 50 crosses the shelf's rows.
    const Case cases[] = {
        {"good", MakeLevel(20, 15, Room(), {kPlayer, kKey}), 0, "ok"},
        {"standing on a ladder top", MakeLevel(20, 15, ladderFloor, {kPlayer, kKey}), 0, "ok"},
        {"no player", MakeLevel(20, 15, Room(), {kKey}), 1, "no player"},
        {"second player", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_PLAYER, 0, 40, 209}}), 1, "second player"},
        {"no key", MakeLevel(20, 15, Room(), {kPlayer}), 1, "no key"},
        {"player in the air", MakeLevel(20, 15, Room(), {{OBJ_PLAYER, 0, 20, 190}, kKey}), 1, "does not stand on ground"},
        {"player one pixel into the floor", MakeLevel(20, 15, Room(), {{OBJ_PLAYER, 0, 20, 210}, kKey}), 1, "inside solid"},
        {"player's right probe finds the ledge", MakeLevel(20, 15, Room(), {{OBJ_PLAYER, 0, 69, 113}, kKey}), 0, "ok"},
        {"player just off the ledge", MakeLevel(20, 15, Room(), {{OBJ_PLAYER, 0, 68, 113}, kKey}), 1, "does not stand"},
        {"key inside the shelf", MakeLevel(20, 15, Room(), {kPlayer, {OBJ_KEY, 0, 100, 130}}), 1, "inside solid"},
        {"key touching the wall by one pixel", MakeLevel(20, 15, Room(), {kPlayer, {OBJ_KEY, 0, 15, 100}}), 1,
         "inside solid"},
        {"key off the view", MakeLevel(20, 15, Room(), {kPlayer, {OBJ_KEY, 0, 316, 100}}), 1, "off the view"},
        {"key above the view", MakeLevel(20, 15, Room(), {kPlayer, {OBJ_KEY, 0, 40, -1}}), 1, "off the view"},
        {"key under the status line", MakeLevel(20, 15, Room(), {kPlayer, {OBJ_KEY, 0, 300, 10}}), 1, "status line"},
        {"key on a tile coded as the outside", MakeLevel(20, 15, outsideCode, {kPlayer, kKey}), 1, "inside solid"},
        {"key left of the status line", MakeLevel(20, 15, Room(), {kPlayer, {OBJ_KEY, 0, 74, 0}}), 1, "inside solid"},
        {"key on the shelf, nothing to climb", MakeLevel(20, 15, Room(), {kPlayer, keyOnShelf}), 1,
         "object 2 (key at x=100 y=120) cannot be reached from the player's start"},
        {"key on the shelf, a ladder up to it", MakeLevel(20, 15, ladderToShelf, {kPlayer, keyOnShelf}), 0, "ok"},
        {"key behind a wall", MakeLevel(20, 15, wallBeforeKey, {kPlayer, kKey, keyBehindWall}), 1,
         "object 3 (key at x=250 y=200) cannot be reached from the player's start"},
        {"a lift up to the shelf's key",
         MakeLevel(20, 15, Room(), {kPlayer, keyOnShelf, {OBJ_LIFT, 1, 170, 221}, {OBJ_LIFT_TARGET, 1, 170, 128}}), 0, "ok"},
        {"enemy floating", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_ENEMY, 0, 40, 100}}), 1, "does not stand"},
        {"enemy standing", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_ENEMY, 0, 40, 210}}), 0, "ok"},
        {"lift without target", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_LIFT, 1, 200, 150}}), 1, "no target"},
        {"lift target of another link",
         MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_LIFT, 1, 200, 150}, {OBJ_LIFT_TARGET, 2, 200, 50}}), 1, "no target"},
        {"target on the lift's start",
         MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_LIFT, 1, 200, 150}, {OBJ_LIFT_TARGET, 1, 200, 150}}), 1, "never moves"},
        {"lift through the shelf", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_LIFT, 1, 90, 150}, {OBJ_LIFT_TARGET, 1, 90, 50}}),
         1, "runs through solid"},
        {"good vertical lift", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_LIFT, 1, 200, 150}, {OBJ_LIFT_TARGET, 1, 200, 50}}), 0,
         "ok"},
        {"truncated", Edited([](Bytes& b) { b.pop_back(); }), 1, "malformed"},
        {"shorter than a header", Bytes(100, 0), 1, "malformed"},
        {"object count beyond the data", Edited([](Bytes& b) { Put32(b, 32, 3); }), 1, "malformed"},
        {"trailing bytes are skipped by the game", Edited([](Bytes& b) { b.push_back(9); }), 0, "warning: 1 bytes follow"},
        {"no tiles at all", MakeLevel(0, 15, {}, {kPlayer, kKey}), 1, "map has no tiles"},
        {"zero tiles per row", Edited([](Bytes& b) { Put32(b, 20, 0); }), 1, "refuses anything below 1"},
        {"negative map size", Edited([](Bytes& b) { Put32(b, 24, -20); }), 1, "malformed"},
        {"sizes whose product wraps in 32 bits", [] {
             // 65536 * 65536 is 2^32, which becomes 0 in 32 bits. A size computed that way would
             // ask for no tile bytes at all and seem to fit this small file.
             Bytes b = MakeLevel(1, 1, {0}, {});
             Put32(b, 24, 65536);
             Put32(b, 28, 65536);
             return b;
         }(), 1, "malformed"},
    };
    fs::path dir = TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path lev = dir / "check.lev";
        WriteFile(lev, c.file);
        RunResult r = RunTool("check \"" + lev.string() + "\"");
        // The code and the message are both checked, since a level refused for some other reason
        // would also exit with 1.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << r.out;
    }
}

TEST(LevelTool, CompileTakesLinesOfOtherBlanksAsBlank) {
    // A line of only a vertical tab or a form feed once crashed the compiler.
    const std::string map3 = "map\n#.#\n#H#\nend\n";
    // The mixed entries put spaces and tabs next to the rarer blanks, so a line has to count as
    // blank whatever the order of its characters.
    const std::string blanks[] = {"\v", "\f", " \v\f ", "\t\v"};
    fs::path dir = TempDir();
    for (const std::string& blank : blanks) {
        SCOPED_TRACE(int(blank[0]));
        fs::path src = dir / "blank.txt", out = dir / "blank.lev", plain = dir / "plain.lev";
        // The blank line goes before and after the map but not inside it, where a blank line is an
        // error.
        WriteText(src, "title A\n" + blank + "\n" + map3 + blank + "\nkey x=1 y=2\n");
        RunResult r = RunTool("compile \"" + src.string() + "\" \"" + out.string() + "\"");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        WriteText(src, "title A\n" + map3 + "key x=1 y=2\n");
        // ASSERT, because without a plain file there is nothing to compare with. The equal bytes
        // then show that the blank lines had no effect on the level, which an exit code of 0 alone
        // would not.
        ASSERT_EQ(RunTool("compile \"" + src.string() + "\" \"" + plain.string() + "\"").exitCode, 0);
        EXPECT_EQ(ReadFile(out), ReadFile(plain));
    }
}

TEST(LevelTool, CheckRefusesWhatTheGameRefusesAndStaysQuick) {
    struct Case {
        const char* name;
        Bytes file;
        std::string fragment;
    };
    // 361 bytes with a tile 2^30 pixels wide: the lift walk once ran for
    // minutes on it.
    Bytes hugeTiles = MakeLevel(2, 2, {0, 0, 0, 0}, {kPlayer, kKey, {OBJ_LIFT, 1, 0, 0}, {OBJ_LIFT_TARGET, 1, 2000000000, 2000000000}});
    // Two columns of 2^30 pixels make a map 2^31 pixels wide, one more than a signed 32-bit number
    // can hold.
    Put32(hugeTiles, 12, 1 << 30);
    Put32(hugeTiles, 16, 1 << 30);
    // Each file goes past one limit and must be refused with that limit's own message. The map
    // with too many columns uses 1-pixel tiles, so that its tile size is not what gets refused.
    // The last lift target is LEVEL_COORD_BAND - 120 pixels past the map's right edge at 320, less
    // than the band itself, so the complaint expected is about the view.
    const Case cases[] = {
        {"huge tiles with a far lift", hugeTiles, "tile size beyond the limit"},
        {"too many objects", MakeLevel(20, 15, Room(), std::vector<Obj>(size_t(LEVEL_MAX_OBJECTS + 1), kKey)),
         "object count beyond the limit"},
        {"too many columns", MakeLevel(LEVEL_MAX_MAP_TILES + 1, 1, std::vector<int8_t>(size_t(LEVEL_MAX_MAP_TILES + 1), 0), {kPlayer, kKey}, 1),
         "map size in tiles beyond the limit"},
        {"an object far outside the map", MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_KEY, 0, INT32_MIN, 5}}),
         "beyond the band around the map"},
        {"a lift to a target far off the view",
         MakeLevel(20, 15, Room(), {kPlayer, kKey, {OBJ_LIFT, 1, 200, 150}, {OBJ_LIFT_TARGET, 1, 200 + LEVEL_COORD_BAND, 150}}),
         "off the view"},
    };
    fs::path dir = TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path lev = dir / "check.lev";
        WriteFile(lev, c.file);
        RunResult r = RunTool("check \"" + lev.string() + "\"");
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << r.out;
    }
}

// The designers' copy of the object kinds is the game's own table, as the
// tool prints it: a changed box or a new kind fails here until the doc follows.
std::string Slurped(const fs::path& p) {
    // Reads the file as text to be searched, with line ends untouched. As with ReadFile, a file
    // that cannot be opened gives an empty result.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The table the docs show is the game's: a row per kind, in the table's order,
// with its type, its box and where its row lets a level start it; and the
// copy in docs/levels.md is what the command writes (make docs).
TEST(LevelTool, TheKindsTableInTheDocsIsTheGamesTable) {
    RunResult r = RunTool("kinds");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    // The first two lines, the column titles and the rule below them, are skipped; rows are
    // matched from the third line on.
    std::getline(lines, line);
    std::getline(lines, line);
    for (int i = 0; i < kObjectKindCount; ++i) {
        const ObjectKind& k = kObjectKinds[i];
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(std::getline(lines, line));
        // A type of 0 marks a kind that levels cannot place, so its row shows words in place of a
        // number.
        const std::string type = k.type ? std::to_string(k.type) : "none: made by the game";
        const std::string start = "| `" + std::string(k.name) + "` | " + type + " | " + std::to_string(k.width) +
                                  "x" + std::to_string(k.height) + " | ";
        EXPECT_EQ(line.substr(0, start.size()), start);
        // The row ends in " |" with no blank after it, so the last " | " is the one before the
        // final cell.
        const std::string where = line.substr(line.rfind(" | ") + 3);
        std::string says;
        // The order of these tests matters: a kind with no type, a kind that travels and the end
        // point of one are each described by that role, and only the rest by their place. For a
        // kind on the ground the formula gives its y over floor row r: one 15 pixels high over row
        // 14 starts at 16 * 14 - 15 = 209.
        if (!k.type) says = "no record";
        else if (k.endPointType) says = "travels to the `" + std::string(FindObjectKind(k.endPointType)->name) + "`";
        else if (const ObjectKind* traveller = FindTravellerTo(k.type)) says = "the `" + std::string(traveller->name) + "`";
        else if (k.place == KindPlace::OnGround) says = "`y = 16*r - " + std::to_string(k.height) + "`";
        else if (k.place == KindPlace::UnderCeiling) says = "under a ceiling";
        else says = "anywhere";
        EXPECT_NE(where.find(says), std::string::npos) << where;
    }
    // No line may be left over, so a printed row without a kind in the table fails here.
    EXPECT_FALSE(std::getline(lines, line)) << line;

    const fs::path doc = fs::path(MIRKVAULT_SOURCE_DIR) / "docs" / "levels.md";
    r = RunTool("kinds --check \"" + doc.string() + "\"");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string text = Slurped(doc);
    // Compares the document with the printed table directly, markers included, and so does not
    // depend on the tool's own --check.
    EXPECT_NE(text.find("<!-- mirkvault-tool kinds -->\n" + RunTool("kinds").out + "<!-- end of mirkvault-tool kinds -->"),
              std::string::npos);
}

TEST(LevelTool, KindsCheckFindsAStaleCopyAndUpdateMendsIt) {
    const fs::path dir = TempDir();
    const fs::path doc = dir / "levels.md";
    const std::string good = Slurped(fs::path(MIRKVAULT_SOURCE_DIR) / "docs" / "levels.md");
    const std::string row = "| `" + std::string(kObjectKinds[0].name) + "` | ";
    const size_t at = good.find(row);
    ASSERT_NE(at, std::string::npos);
    std::string stale = good;
    // The extra row goes in just before the first kind's row, so the copy differs from the table
    // by that one line.
    stale.insert(at, "| `old` | 99 | 1x1 | never drawn | anywhere |\n");
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before the tool opens it.
    std::ofstream(doc, std::ios::binary) << stale;
    RunResult r = RunTool("kinds --check \"" + doc.string() + "\"");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("levels.md lists other kinds"), std::string::npos) << r.out;
    EXPECT_EQ(Slurped(doc), stale) << "a check changes nothing";
    r = RunTool("kinds --update \"" + doc.string() + "\"");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The mended file must equal the shipped document byte for byte, so the text around the table
    // has to survive the update. This also needs the shipped copy to be up to date, which the test
    // before this one checks.
    EXPECT_EQ(Slurped(doc), good);
    // No .tmp file may stay beside the document after a successful update.
    EXPECT_FALSE(fs::exists(doc.string() + ".tmp"));

    // Without the markers nothing is written; a missing file is an error too.
    const fs::path plain = dir / "plain.md";
    std::ofstream(plain, std::ios::binary) << "# Kinds\n\nNone here.\n";
    // Exit code 2 stands for a run that could not do its work, such as missing markers, a missing
    // file or bad arguments. A copy that was read but is out of date gives 1, so a caller can tell
    // the two apart.
    EXPECT_EQ(RunTool("kinds --update \"" + plain.string() + "\"").exitCode, 2);
    EXPECT_EQ(Slurped(plain), "# Kinds\n\nNone here.\n");
    EXPECT_EQ(RunTool("kinds --check \"" + (dir / "missing.md").string() + "\"").exitCode, 2);
    const fs::path page = dir / "kinds.html";
    // This page has both markers, so the refusal must come from the kind of file and not from a
    // failed search for them.
    std::ofstream(page, std::ios::binary) << "<!-- mirkvault-tool kinds -->\n<!-- end of mirkvault-tool kinds -->\n";
    EXPECT_EQ(RunTool("kinds --update \"" + page.string() + "\"").exitCode, 2) << "the table is Markdown";
    EXPECT_EQ(Slurped(page), "<!-- mirkvault-tool kinds -->\n<!-- end of mirkvault-tool kinds -->\n");
    // An update without a file and a format the command does not offer are both refused with the
    // same code 2.
    EXPECT_EQ(RunTool("kinds --update").exitCode, 2);
    EXPECT_EQ(RunTool("kinds --format html").exitCode, 2);
}

}  // namespace
