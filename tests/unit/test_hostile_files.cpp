// Files made to hurt: sizes that lie, limits just past what the game takes,
// and the exit status a launcher sees when a start fails. Each case is a
// fault a hostile or broken file once caused.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "game_control.h"
#include "game_session.h"
#include "media_globals.h"
#include "ndx_error.h"
#include "ndx_sound.h"
#include "ndx_surface.h"
#include "player.h"
#include "world.h"
#include "test_support.h"

using namespace testing_support;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first, in place: 24 becomes 18 00 in hex. The buffer must already reach past
// `at + 1`, since nothing here grows it, and bits above the sixteenth are dropped.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// Same byte order as Put16, four bytes wide: 65536 becomes 00 00 01 00. Signed values are cast to
// uint32_t by the callers, so a negative height keeps its two's complement bits.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t((v >> (8 * i)) & 0xFF);
}

// A level whose header says what the case wants, with exactly as many tile
// and record bytes as the header claims (so only the limits can refuse it).
Bytes HonestLevel(int tw, int th, int perRow, int cols, int rows, int objects, int32_t x = 0, int32_t y = 0) {
    // Both factors are widened before the multiplication, so the largest maps the cases ask for
    // cannot overflow an int here.
    std::vector<int8_t> tiles(size_t(cols) * size_t(rows), 0);
    // Every record is the same key at the same spot, so a case about positions needs one object
    // and a case about counts needs no layout.
    std::vector<LevelObjectRecord> records(size_t(objects), LevelObjectRecord{OBJ_KEY, 0, x, y});
    return LevelBytes(tw, th, perRow, cols, rows, tiles, records);
}

// A 24-bit BMP header (54 bytes) claiming width x height, followed by
// `pixelBytes` bytes of pixels.
Bytes BmpFile(int32_t width, int32_t height, size_t pixelBytes) {
    // 54 bytes are the 14-byte file header and the 40-byte info header. Fields not written below
    // stay zero, which for the compression field means plain uncompressed pixels.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(54 + pixelBytes));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    // Width and height are written as claimed and never compared with `pixelBytes`; that gap is
    // what the cases play on. A negative height marks a picture stored top row first.
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    // Growing the buffer fills only the new bytes with 0x40, so the header written above is kept.
    b.resize(54 + pixelBytes, 0x40);
    return b;
}

// A RIFF WAVE file: a format chunk, then a data chunk claiming `dataClaim`
// bytes of which `dataHeld` are really there.
Bytes WavFile(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, uint32_t dataClaim, size_t dataHeld) {
    // 44 bytes are the 12-byte RIFF header, the 24-byte format chunk with its own header, and the
    // 8-byte header of the data chunk.
    Bytes b(44, 0);
    std::memcpy(b.data(), "RIFF", 4);
    // The outer size counts the bytes really held, so a false `dataClaim` is a lie of the data
    // chunk alone.
    Put32(b, 4, uint32_t(36 + dataHeld));
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    Put32(b, 16, 16);
    Put16(b, 20, tag);
    Put16(b, 22, channels);
    Put32(b, 24, rate);
    // Bytes per second: 44100 Hz, two channels and 32 bits give 352800. The next field is the size
    // of one sample across all channels, 8 bytes in that case.
    Put32(b, 28, rate * channels * bits / 8);
    Put16(b, 32, channels * bits / 8);
    Put16(b, 34, bits);
    std::memcpy(b.data() + 36, "data", 4);
    Put32(b, 40, dataClaim);
    b.resize(44 + dataHeld, 0);
    return b;
}

}  // namespace

// Each case goes through both ways of loading, from memory and from a file, and both must give the
// same verdict. The values are built from the limit constants, so the cases move along when a
// limit is changed.
TEST(HostileLevel, SizesJustPastTheLimitsAreRefusedThoseAtThemLoad) {
    const int maxTile = LEVEL_MAX_TILE_SIZE, maxPixels = LEVEL_MAX_MAP_PIXELS;
    const int far = LEVEL_COORD_BAND;
    struct Case {
        const char* what;
        Bytes bytes;
        int loaded;
    };
    // Limits on tile counts are tried with tiles of one pixel, which keeps the map's size in
    // pixels as small as it can be. The pixel limits are tried with few tiles: 17-pixel tiles in a
    // row of maxPixels / 16 overshoot the width. Objects sit on a 2 x 2 map of 16-pixel tiles, 32
    // pixels a side, so the band ends at 32 + far on one side and at -far on the other.
    const Case cases[] = {
        {"tile width at the limit", HonestLevel(maxTile, 16, 16, 2, 2, 1), 1},
        {"tile width past it", HonestLevel(maxTile + 1, 16, 16, 2, 2, 1), 0},
        {"tile height past it", HonestLevel(16, maxTile + 1, 16, 2, 2, 1), 0},
        {"a tile a million pixels tall", HonestLevel(16, 1000000, 16, 2, 2, 1), 0},
        {"tiles per row past it", HonestLevel(16, 16, LEVEL_MAX_TILES_PER_ROW + 1, 2, 2, 1), 0},
        {"columns at the limit", HonestLevel(1, 1, 16, LEVEL_MAX_MAP_TILES, 1, 1), 1},
        {"columns past it", HonestLevel(1, 1, 16, LEVEL_MAX_MAP_TILES + 1, 1, 1), 0},
        {"rows past it", HonestLevel(1, 1, 16, 1, LEVEL_MAX_MAP_TILES + 1, 1), 0},
        {"map width in pixels at the limit", HonestLevel(16, 16, 16, maxPixels / 16, 1, 1), 1},
        {"map width in pixels past it", HonestLevel(17, 16, 16, maxPixels / 16, 1, 1), 0},
        {"map height in pixels past it", HonestLevel(16, 256, 16, 1, maxPixels / 256 + 1, 1), 0},
        {"objects at the limit", HonestLevel(16, 16, 16, 2, 2, LEVEL_MAX_OBJECTS), 1},
        {"objects past it, all really there", HonestLevel(16, 16, 16, 2, 2, LEVEL_MAX_OBJECTS + 1), 0},
        {"object at the band's far corner", HonestLevel(16, 16, 16, 2, 2, 1, 32 + far, 32 + far), 1},
        {"object at the band's near corner", HonestLevel(16, 16, 16, 2, 2, 1, -far, -far), 1},
        {"object at x INT_MAX", HonestLevel(16, 16, 16, 2, 2, 1, INT_MAX, 0), 0},
        {"object at y INT_MAX", HonestLevel(16, 16, 16, 2, 2, 1, 0, INT_MAX), 0},
        {"object at x INT_MIN", HonestLevel(16, 16, 16, 2, 2, 1, INT_MIN, 0), 0},
        {"object one past the band", HonestLevel(16, 16, 16, 2, 2, 1, 0, 32 + far + 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLevel fromMemory;
        EXPECT_EQ(fromMemory.LoadFromMemory(c.bytes.data(), c.bytes.size()), c.loaded);
        const std::string path = WriteTempFile("limits.lev", c.bytes);
        CLevel fromFile;
        EXPECT_EQ(fromFile.Load(path.c_str()), c.loaded);
        // A refused file must leave no objects behind, whatever count its header claimed.
        EXPECT_EQ(fromFile.objectCount, c.loaded ? fromMemory.objectCount : 0);
        std::remove(path.c_str());
    }
}

// Unlike the cases above, the header here does not match the bytes that follow it, so the refusal
// has to come from the claimed numbers and not from reading the map.
TEST(HostileLevel, AHeaderClaimingHugeSizesInASmallFileIsRefused) {
    // 361 bytes claiming a 65536-pixel tile: once minutes in the checker and
    // a frozen window in play.
    Bytes b = HonestLevel(16, 16, 16, 2, 2, 4);
    b.resize(361, 0);
    // The two sizes are overwritten only after the level is built; asking HonestLevel for them
    // would change nothing else, since its tile bytes depend on columns and rows alone.
    Put32(b, 12, 65536);
    Put32(b, 16, 65536);
    const std::string path = WriteTempFile("huge.lev", b);
    CLevel level;
    EXPECT_EQ(level.Load(path.c_str()), 0);
    // The tile table must still be empty after the refusal, so nothing was set aside for the map.
    EXPECT_EQ(level.tiles.size(), 0u);
    std::remove(path.c_str());
}

// Follows the refusal through a whole session: the loader's verdict must reach the player as two
// messages and a request to close, while a level exactly at the limit plays on.
TEST(HostileLevel, PlayRefusesALevelWithTooTallTilesThroughTheLoadFailure) {
    struct Case {
        const char* what;
        int tileHeight;
        bool refused;
    };
    const Case cases[] = {{"tiles at the limit", LEVEL_MAX_TILE_SIZE, false},
                          {"tiles one pixel taller", LEVEL_MAX_TILE_SIZE + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        TinyLevel t;
        t.tileHeight = c.tileHeight;
        t.rows = {"#####", "#...#", "#####"};
        // The floor is the third row, so its top is at twice the tile height. The player starts 15
        // pixels above it and the key 10, which keeps both in the open row however tall the tiles
        // are.
        t.Add(OBJ_PLAYER, 16, c.tileHeight * 2 - 15).Add(OBJ_KEY, 40, c.tileHeight * 2 - 10);
        h.Play(t);
        h.Frames(3);
        const bool failed = h.game.bCloseRequested == 1;
        EXPECT_EQ(failed, c.refused);
        bool sawLoadError = false, sawExit = false;
        // Looks through all the boxes, since their order does not matter here. The texts are
        // compared whole, so a reworded message in the game fails this test.
        for (const auto& box : h.boxes) {
            sawLoadError |= box.second == "Erorr load level.";
            sawExit |= box.second == "Level initialisation failed, exiting.";
        }
        EXPECT_EQ(sawLoadError, c.refused);
        EXPECT_EQ(sawExit, c.refused);
    }
}

// The loop under test runs inside a single frame, so one that never ended would hang here instead
// of failing an expectation.
TEST(HostileLevel, ThePushUpOutOfTheFloorEndsAtTheTallestAllowedMap) {
    // The deepest search a file can ask for: the player sunk into the bottom
    // of a column of solid tiles as tall as the limits allow. It ends on the
    // clear row above and takes no longer than the map is tall.
    Headless h;
    TinyLevel t;
    t.tileWidth = 16;
    t.tileHeight = LEVEL_MAX_TILE_SIZE;
    // Rounded down, so the map's height never exceeds the pixel limit and the level still loads.
    const int rows = LEVEL_MAX_MAP_PIXELS / LEVEL_MAX_TILE_SIZE;
    t.rows.assign(size_t(rows), "###");
    // The top row is the only one without solid tiles, which makes it the one place where the
    // search can stop.
    t.rows[0] = "...";
    const int bottom = rows * LEVEL_MAX_TILE_SIZE;
    // The player starts 40 pixels above the map's bottom edge, in the middle one of three solid
    // columns. The key lies in the clear top row, far from the player's start.
    t.Add(OBJ_PLAYER, 16, bottom - 40).Add(OBJ_KEY, 2, 2);
    h.Play(t);
    ASSERT_EQ(h.game.bCloseRequested, 0);
    ASSERT_NE(h.game.pPlayer, nullptr);
    // The state is forced to falling before the one frame that follows; in that frame the player
    // has to get from the bottom of the map to the top.
    h.game.pPlayer->state = PS_FALL;
    h.Frames(1);
    // A y below one tile height means the player's top edge is in row 0, the clear one.
    EXPECT_LT(h.game.pPlayer->y, float(LEVEL_MAX_TILE_SIZE));
}

// Adding the 8-pixel width to a position such as INT_MAX - 3 does not fit an int, so the clipping
// must reject it without relying on that sum. The positions 320 and 240 are the first ones outside
// the target.
TEST(HostileSurface, CopiesStartingNearTheIntLimitsDrawNothing) {
    NDX_Surface src, dst;
    src.Create(nullptr, 8, 8);
    src.Fill(0x123456);
    dst.Create(nullptr, 320, 240);
    const struct {
        int x, y;
    } cases[] = {{INT_MAX, 0}, {0, INT_MAX}, {INT_MAX - 3, INT_MAX - 3}, {320, 10}, {10, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(NDX_Surface::CopyRect(&src, &dst, c.x, c.y, {0, 0, 8, 8}), -1);
    }
    // The source is filled with a colour other than 0, so a single stray pixel would show up here.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(dst.GetPixel(x, y), 0u);
    // Still drawn where it shows.
    EXPECT_EQ(NDX_Surface::CopyRect(&src, &dst, 316, 236, {0, 0, 8, 8}), 0);
    // At (316, 236) only 4 x 4 of the 8 x 8 pixels fit, and the target's last pixel comes from (3,
    // 3) of the source.
    EXPECT_EQ(dst.GetPixel(319, 239), 0x123456u);
}

// The claimed size is weighed against the bytes that are there and against the largest side
// allowed; a picture has to pass both.
TEST(HostileSheet, LyingPictureHeadersAreRefusedAsBadFiles) {
    const int maxSide = NDX_Surface::kMaxBitmapSide;
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    };
    // A row of four 24-bit pixels takes 12 bytes and needs no padding, so 2 * 12 is exactly two
    // rows, and a claimed height of 3 would need 36. The counts 32 and 758 are the file sizes in
    // the case names less the 54 header bytes. The picture one pixel too wide gets an extra byte
    // because rows are padded to a multiple of four.
    const Case cases[] = {
        {"honest 4x2", BmpFile(4, 2, 2 * 12), NDXERR_OK},
        {"honest top-down 4x2", BmpFile(4, -2, 2 * 12), NDXERR_OK},
        {"86 bytes claiming 100000x100000", BmpFile(100000, 100000, 32), NDXERR_BADFILE},
        {"812 bytes claiming 65535 x -65535", BmpFile(65535, -65535, 758), NDXERR_BADFILE},
        {"a pixel row fewer than claimed", BmpFile(4, 3, 2 * 12), NDXERR_BADFILE},
        {"width 0", BmpFile(0, 2, 24), NDXERR_BADFILE},
        {"height INT_MIN", BmpFile(4, INT_MIN, 24), NDXERR_BADFILE},
        {"wider than the maximum, every byte there", BmpFile(maxSide + 1, 1, size_t(maxSide + 1) * 3 + 1),
         NDXERR_BADFILE},
        {"the maximum width, every byte there", BmpFile(maxSide, 1, size_t(maxSide) * 3), NDXERR_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTempFile("sheet.bmp", c.bytes);
        NDX_Surface s;
        EXPECT_EQ(s.LoadBitmap(nullptr, 1, path.c_str(), 0), c.result);
        std::remove(path.c_str());
    }
}

TEST(HostileSound, WavHeadersAreCheckedAgainstTheFileBeforeDecoding) {
    Bytes ok = WavFile(1, 1, 22050, 16, 200, 200);
    // The broken variants start from a copy of the good file and change one thing each, so a
    // refusal can be put down to that change.
    Bytes fmtLies = ok;
    Put32(fmtLies, 16, 0xFFFFFFF0u);  // the format chunk claims 4 GB
    // Cutting at 36 bytes ends the file right after the format chunk, with no data chunk at all.
    Bytes noData = ok;
    noData.resize(36);
    // Renames the chunk at offset 12 from format to data, so a reader going through the file in
    // order meets samples before it knows their format.
    Bytes dataFirst = ok;
    std::memcpy(dataFirst.data() + 12, "data", 4);
    struct Case {
        const char* what;
        Bytes bytes;
        bool refused;
    };
    // The file of 52 bytes holds the 44-byte header and 8 bytes of samples. The too long one uses
    // 8-bit mono at 1000 Hz, where a second is 1000 bytes, and runs one second past kMaxSeconds
    // with every byte present, so its claim is honest.
    const Case cases[] = {
        {"honest 16-bit mono", ok, false},
        {"honest float stereo", WavFile(3, 2, 44100, 32, 800, 800), false},
        {"52 bytes claiming 4 GB of samples", WavFile(1, 2, 44100, 16, 0xFFFFFFFEu, 8), true},
        {"format chunk claiming 4 GB", fmtLies, true},
        {"samples one byte short", WavFile(1, 1, 22050, 16, 201, 200), true},
        {"compressed (ADPCM)", WavFile(2, 1, 22050, 4, 200, 200), true},
        {"no channels", WavFile(1, 0, 22050, 16, 200, 200), true},
        {"a rate of 1 Hz", WavFile(1, 1, 1, 16, 200, 200), true},
        {"longer than the maximum",
         WavFile(1, 1, 1000, 8, uint32_t(NDX_Sample::kMaxSeconds + 1) * 1000, size_t(NDX_Sample::kMaxSeconds + 1) * 1000),
         true},
        {"no samples", noData, true},
        {"samples before the format", dataFirst, true},
        {"not RIFF", Bytes(52, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // WavProblem returns null for a file it accepts, and Load must agree with it on the same
        // bytes.
        EXPECT_EQ(NDX_Sample::WavProblem(c.bytes.data(), c.bytes.size()) != nullptr, c.refused);
        const std::string path = WriteTempFile("sound.wav", c.bytes);
        NDX_Sample sample;
        // Google Test allows one capture of stderr at a time, so it has to be ended within the
        // same pass, before the next case starts its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(sample.Load(nullptr, path.c_str(), 1), c.refused ? 0 : 1);
        const std::string err = testing::internal::GetCapturedStderr();
        // A refused sound says so in one line; an accepted one says nothing.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.refused ? 1 : 0) << err;
        std::remove(path.c_str());
    }
}

// Runs the built program as a separate process, because the exit status exists only once a process
// has ended.
TEST(ExitStatus, AFailedStartAndAnUnplayableLevelEndTheProgramWithTheirOwnNumbers) {
    // The real program, on the dummy video driver and without a display, so
    // that its message boxes print and return at once.
    TempDir empty("exit-status-empty");
    TinyLevel noPlayer;
    noPlayer.rows = {"###"};
    const std::string refused = noPlayer.Write();
    // A copy of the program in the empty folder: the game looks for its data
    // beside itself too, and the build's data is beside the original.
    const std::string lonely = (empty.path / "mirkvault").string();
    // The target must not exist yet, since copy_file without options throws when it does; the
    // folder made above is expected to be empty.
    std::filesystem::copy_file(MIRKVAULT_GAME, lonely);
    // The three places take the folder, the program and the argument. MIRKVAULT_DATA is removed so
    // that a setting inherited from the shell cannot lead the lonely copy to real data. The
    // argument stands without quotes, so an empty one disappears and the program gets none; the
    // cases that pass a path bring their own quotes.
    const std::string run =
        "cd \"%s\" && env -u DISPLAY -u MIRKVAULT_DATA SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"%s\" %s >/dev/null 2>&1";
    struct Case {
        const char* what;
        std::string dir;
        std::string game;
        std::string argument;
        int status;
    };
    const Case cases[] = {
        {"no pictures: Error init application", empty.path.string(), lonely, "", kExitInitFailed},
        {"a missing level", MIRKVAULT_DATA_DIR, MIRKVAULT_GAME, "\"" + (empty.path / "none.lev").string() + "\"",
         kExitLevelFailed},
        {"a level without a player", MIRKVAULT_DATA_DIR, MIRKVAULT_GAME, "\"" + refused + "\"", kExitLevelFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char command[2048];
        // The filled command has to fit in 2047 characters, as snprintf cuts off what goes beyond.
        std::snprintf(command, sizeof command, run.c_str(), c.dir.c_str(), c.game.c_str(), c.argument.c_str());
        EXPECT_EQ(RunTool(command), c.status);
    }
    // Were the two numbers equal, the cases above would still pass, but a launcher could not tell
    // a failed start from an unplayable level.
    EXPECT_NE(kExitInitFailed, kExitLevelFailed);
    EXPECT_NE(kExitInitFailed, 0);
}
