// The picture sheets as the game sees them: loaded through the game's own loader
// from the built data folder, and the tool that builds them from assets/art.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "drawn_pictures.h"
#include "level.h"
#include "level_looks.h"
#include "ndx_surface.h"
#include "object_kinds.h"

namespace fs = std::filesystem;
using testing_support::RunTool;
using testing_support::Slurp;
using testing_support::TempDir;

namespace {

struct Box {
    std::string what;
    int left, top, right, bottom;  // right and bottom exclusive
};

// Every rectangle the game copies from below the tile rows of art.bmp: the
// frames of each object kind, as the game cuts them (the player's six first,
// then the enemy's four).
std::vector<Box> SpriteBoxes() {
    std::vector<Box> boxes;
    for (int i = 0; i < kObjectKindCount; ++i) {
        const ObjectKind& k = kObjectKinds[i];
        const ObjectFrames& f = k.frames;
        for (int n = 0; n < f.Count(); ++n) {
            const int left = f.x + (n % f.perRow) * f.w, top = f.y + (n / f.perRow) * f.h;
            boxes.push_back({std::string(k.name) + " " + std::to_string(n), left, top, left + f.w, top + f.h});
        }
    }
    // Then the pictures the game only draws (a drop's trail, a splash, a lift's
    // chain), frame by frame.
    for (int i = 0; i < kDrawnStripCount; ++i) {
        const DrawnStrip& d = kDrawnStrips[i];
        for (int n = 0; n < d.count; ++n)
            boxes.push_back({std::string(d.name) + " " + std::to_string(n), d.x + n * d.w, d.y, d.x + (n + 1) * d.w,
                             d.y + d.h});
    }
    return boxes;
}
const std::vector<Box> kSprites = SpriteBoxes();

const Box kMenu[] = {
    {"new game", 0, 5, 76, 33},   {"exit", 0, 41, 74, 69},          {"about", 0, 74, 76, 101},
    {"pointer", 0, 120, 7, 135},  {"pressed pointer", 8, 120, 16, 135}, {"title", 0, 220, 243, 254},
    {"continue", 0, 150, 96, 178}, {"replays", 0, 185, 76, 213},
};

std::string DataPath(const char* rel) { return std::string(MIRKVAULT_DATA_DIR) + "/" + rel; }

bool Inside(const Box& b, int x, int y) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; }

int InkIn(const NDX_Surface& s, const Box& b) {
    int ink = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) ink += (s.GetPixel(x, y) & 0xffffff) != 0;
    return ink;
}

std::vector<uint32_t> Cut(const NDX_Surface& s, const Box& b) {
    std::vector<uint32_t> px;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) px.push_back(s.GetPixel(x, y) & 0xffffff);
    return px;
}

Box TileBox(int code) {
    int l = (code % 16) * 16, t = (code / 16) * 16;
    return {"tile", l, t, l + 16, t + 16};
}

class ArtSheet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(art_.LoadBitmap(nullptr, 1, DataPath("pics/art.bmp").c_str(), 0), 0);
        ASSERT_EQ(menu_.LoadBitmap(nullptr, 1, DataPath("pics/menu.bmp").c_str(), 0), 0);
    }
    NDX_Surface art_, menu_;
};

TEST_F(ArtSheet, SheetsHaveTheSizesTheGameAddresses) {
    EXPECT_EQ(art_.Width(), 256);
    EXPECT_EQ(art_.Height(), 112);
    EXPECT_GE(menu_.Width(), 243);
    EXPECT_GE(menu_.Height(), 254);
}

TEST_F(ArtSheet, EverySpriteAndMenuRectangleHoldsAPicture) {
    for (const Box& b : kSprites) EXPECT_GT(InkIn(art_, b), 0) << b.what;
    for (const Box& b : kMenu) EXPECT_GT(InkIn(menu_, b), 0) << b.what;
}

// The sprites are copied as whole rectangles: stray pixels anywhere else below the
// tile rows would never show, and a sprite that spills over its rectangle is cut.
TEST_F(ArtSheet, BelowTheTilesOnlyTheListedRectanglesHaveInk) {
    for (int y = 48; y < art_.Height(); ++y)
        for (int x = 0; x < art_.Width(); ++x) {
            if (!(art_.GetPixel(x, y) & 0xffffff)) continue;
            bool listed = false;
            for (const Box& b : kSprites) listed = listed || Inside(b, x, y);
            EXPECT_TRUE(listed) << "stray pixel at " << x << "," << y;
        }
}

TEST_F(ArtSheet, NothingOutsideTheMenuPictures) {
    for (int y = 0; y < menu_.Height(); ++y)
        for (int x = 0; x < menu_.Width(); ++x) {
            if (!(menu_.GetPixel(x, y) & 0xffffff)) continue;
            bool listed = false;
            for (const Box& b : kMenu) listed = listed || Inside(b, x, y);
            EXPECT_TRUE(listed) << "stray pixel at " << x << "," << y;
        }
}

// The game collides with the player as an 11x15 box at the frame's top-left.
TEST_F(ArtSheet, PlayerFiguresStayInTheirCollisionBox) {
    const ObjectKind& player = *FindObjectKind(OBJ_PLAYER);
    ASSERT_EQ(kSprites[0].what, "player 0");
    for (int f = 0; f < player.frames.Count(); ++f) {
        const Box& frame = kSprites[f];
        int maxX = -1, maxY = -1;
        for (int y = frame.top; y < frame.bottom; ++y)
            for (int x = frame.left; x < frame.right; ++x)
                if (art_.GetPixel(x, y) & 0xffffff) {
                    maxX = std::max(maxX, x - frame.left);
                    maxY = std::max(maxY, y - frame.top);
                }
        EXPECT_LE(maxX, player.width - 1) << frame.what;
        EXPECT_LE(maxY, player.height - 1) << frame.what;
        // Standing on the floor: the feet reach the box's bottom row.
        EXPECT_EQ(maxY, player.height - 1) << frame.what;
    }
}

TEST_F(ArtSheet, AnimationFramesDiffer) {
    const int pairs[][2] = {{0, 1}, {1, 2}, {1, 4}, {2, 5}, {0, 3}, {6, 7}, {6, 8}, {7, 9}};
    for (const auto& p : pairs)
        EXPECT_NE(Cut(art_, kSprites[p[0]]), Cut(art_, kSprites[p[1]]))
            << kSprites[p[0]].what << " vs " << kSprites[p[1]].what;
    EXPECT_NE(Cut(menu_, {"", 0, 120, 7, 135}), Cut(menu_, {"", 8, 120, 15, 135})) << "pressed pointer looks the same";
}

TEST_F(ArtSheet, TilesUsedByLevelsAreDrawnAndDistinct) {
    std::vector<std::vector<uint32_t>> seen;
    for (int code = 1; code <= 20; ++code) {
        std::vector<uint32_t> px = Cut(art_, TileBox(code));
        EXPECT_GT(InkIn(art_, TileBox(code)), 0) << "tile " << code;
        for (size_t other = 0; other < seen.size(); ++other)
            EXPECT_NE(px, seen[other]) << "tile " << code << " repeats tile " << other + 1;
        seen.push_back(px);
    }
}

TEST_F(ArtSheet, UnusedTileCodesAndCodeZeroStayBlack) {
    EXPECT_EQ(InkIn(art_, TileBox(0)), 0);
    for (int code = 21; code < 48; ++code) EXPECT_EQ(InkIn(art_, TileBox(code)), 0) << "tile " << code;
}

// Solids must stand out against the scenery drawn over the same black.
TEST_F(ArtSheet, SolidTilesAreBrighterThanTheBackgroundWall) {
    auto meanLuma = [&](int code) {
        double sum = 0;
        int n = 0;
        for (uint32_t c : Cut(art_, TileBox(code))) {
            if (!c) continue;
            sum += 0.3 * (c >> 16) + 0.59 * ((c >> 8) & 0xff) + 0.11 * (c & 0xff);
            ++n;
        }
        return n ? sum / n : 0.0;
    };
    EXPECT_GT(meanLuma(1), meanLuma(14) * 1.3);
    EXPECT_GT(meanLuma(5), meanLuma(14) * 1.3);
}

// Each look is the art sheet with its tiles recoloured: the sprites and the
// drawn pictures stay as they are, and every look's tiles differ.
TEST_F(ArtSheet, EveryLookRecoloursTheTilesAndNothingElse) {
    for (int look = 1; look < kLevelLookCount; ++look) {
        NDX_Surface sheet;
        ASSERT_EQ(sheet.LoadBitmap(nullptr, 1, DataPath(kLevelLooks[look].sheetFile).c_str(), 0), 0)
            << kLevelLooks[look].sheetFile;
        ASSERT_EQ(sheet.Width(), art_.Width());
        ASSERT_EQ(sheet.Height(), art_.Height());
        int tilesChanged = 0;
        for (int y = 0; y < art_.Height(); ++y)
            for (int x = 0; x < art_.Width(); ++x) {
                const bool same = (sheet.GetPixel(x, y) & 0xffffff) == (art_.GetPixel(x, y) & 0xffffff);
                if (y >= 48) {
                    EXPECT_TRUE(same) << kLevelLooks[look].name << " changed a sprite at " << x << "," << y;
                }
                tilesChanged += !same;
            }
        EXPECT_GT(tilesChanged, 16 * 16 * 4) << kLevelLooks[look].name;
        // Ink stays where ink was: only colours change, never shapes.
        for (int code = 1; code <= 20; ++code) EXPECT_EQ(InkIn(sheet, TileBox(code)), InkIn(art_, TileBox(code)));
    }
}

// The player must read at a glance wherever it walks: drawn over black, the
// back wall and the walkway of every look, nearly every pixel of its edge (or
// the pixel just inside it) stands out from what lies beside it by a clear
// step of brightness. A dark outline alone vanishes on the walkway and a bright
// figure alone runs into light scenery; the two together hold everywhere.
TEST_F(ArtSheet, PlayerEdgeReadsOnEveryLooksBackground) {
    auto luma = [](uint32_t c) { return 0.3 * (c >> 16) + 0.59 * ((c >> 8) & 0xff) + 0.11 * (c & 0xff); };
    constexpr double kStep = 48;      // brightness step, 0..255, that an edge needs
    constexpr double kShare = 0.9;    // of the edge pixels, the share that must have it
    const ObjectKind& player = *FindObjectKind(OBJ_PLAYER);
    for (int look = 0; look < kLevelLookCount; ++look) {
        NDX_Surface sheet;
        const char* file = look == 0 ? "pics/art.bmp" : kLevelLooks[look].sheetFile;
        ASSERT_EQ(sheet.LoadBitmap(nullptr, 1, DataPath(file).c_str(), 0), 0) << file;
        Box wall = TileBox(14), walkway = TileBox(20);
        wall.what = "the back wall";
        walkway.what = "the walkway";
        const Box black{"black", 0, 0, 16, 16};  // tile code 0, never drawn
        for (const Box& back : {black, wall, walkway}) {
            const std::vector<uint32_t> behind = Cut(sheet, back);
            for (int f = 0; f < player.frames.Count(); ++f) {
                const std::vector<uint32_t> fig = Cut(art_, kSprites[size_t(f)]);
                auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < 16 && y < 16 && fig[size_t(y * 16 + x)]; };
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                int edge = 0, reads = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) {
                        if (!ink(x, y)) continue;
                        bool isEdge = false, ok = true;
                        for (int d = 0; d < 4; ++d) {
                            const int ox = x + dx[d], oy = y + dy[d];
                            if (ink(ox, oy)) continue;
                            isEdge = true;
                            // Beside this edge: the backdrop's pixel, black past the cell.
                            const bool inCell = ox >= 0 && oy >= 0 && ox < 16 && oy < 16;
                            const double there = inCell ? luma(behind[size_t(oy * 16 + ox)]) : 0;
                            double best = std::abs(luma(fig[size_t(y * 16 + x)]) - there);
                            for (int e = 0; e < 4; ++e)
                                if (ink(x + dx[e], y + dy[e]))
                                    best = std::max(best, std::abs(luma(fig[size_t((y + dy[e]) * 16 + x + dx[e])]) - there));
                            ok = ok && best >= kStep;
                        }
                        edge += isEdge;
                        reads += isEdge && ok;
                    }
                ASSERT_GT(edge, 0);
                EXPECT_GE(double(reads) / edge, kShare)
                    << kSprites[size_t(f)].what << " over " << back.what << " in look "
                    << kLevelLooks[look].name << ": " << reads << " of " << edge << " edge pixels read";
            }
        }
    }
}

TEST(ArtLoader, RejectsAMissingSheet) {
    NDX_Surface s;
    EXPECT_NE(s.LoadBitmap(nullptr, 1, DataPath("pics/no-such-sheet.bmp").c_str(), 0), 0);
}

// ---- the tool -------------------------------------------------------------




TEST(ArtTool, BuildsTheSameBytesTwice) {
    TempDir a("art-repro-a"), b("art-repro-b");
    const std::string src = std::string(MIRKVAULT_SOURCE_DIR) + "/assets/art";
    ASSERT_EQ(RunTool(std::string(MIRKVAULT_TOOL) + " art " + src + " " + a.path.string()), 0);
    ASSERT_EQ(RunTool(std::string(MIRKVAULT_TOOL) + " art " + src + " " + b.path.string()), 0);
    for (const char* name : {"art.bmp", "menu.bmp"}) {
        std::string first = Slurp(a.path / name);
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, Slurp(b.path / name)) << name;
    }
}

// A broken source must point at the file and line to fix, and fail the build.
TEST(ArtTool, ReportsSourceFaultsWithFileAndLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* expectWhere;
        const char* expectWords;
    };
    const Case cases[] = {
        {"letter missing from the palette", "zz_fault.pic", "sheet art\nrect 64 32 72 40\npixels\n....\n.?..\n",
         "zz_fault.pic:5:", "not in the palette"},
        {"row of a different length", "zz_fault.pic", "# note\nsheet art\nrect 64 32 72 40\npixels\n....\n....\n...\n",
         "zz_fault.pic:7:", "row is 3"},
        {"picture bigger than its rectangle", "zz_fault.pic", "sheet art\nrect 64 32 67 40\npixels\n....\n",
         "zz_fault.pic:2:", "only 3x8"},
        {"rectangle overlapping another picture", "zz_fault.pic", "sheet art\nrect 20 4 24 8\npixels\nK\n",
         "zz_fault.pic:2:", "overlaps"},
        {"unknown sheet", "zz_fault.pic", "sheet nowhere\nrect 0 0 4 4\npixels\nK\n", "zz_fault.pic:1:",
         "unknown sheet"},
        {"bad palette colour", "palette.txt", "K 16121e\nq 12345\n", "palette.txt:2:", "six hex digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("art-fault");
        const auto run = testing_support::BuildWithFaultySource(dir, "art", "art", c.file, c.text);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.expectWhere), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.expectWords), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(run.out / "art.bmp")) << "a faulty source still wrote the sheet";
    }
}

}  // namespace
