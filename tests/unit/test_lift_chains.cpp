// A lift's chains are drawn as one copy each, down from the ceiling found a
// tile at a time: the picture must be exactly the one of the links drawn one
// by one under a ceiling found pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "drawn_pictures.h"
#include "game_control.h"
#include "level.h"
#include "lift.h"
#include "media_globals.h"
#include "test_support.h"

namespace {

using testing_support::Headless;
using testing_support::ObjectsOf;
using testing_support::TinyLevel;

constexpr int kLongestChain = 240;

// The walk as it was: a pixel at a time, while the pixel above passes.
int PixelWalk(const CLevel& map, int column, int bottom, int reach) {
    int row = bottom;
    while (row > bottom - reach && map.PassableAt(column, row - 1)) --row;
    return row;
}

// The lift as it was drawn: every link a copy of its own.
void DrawLinkByLink(NDX_Surface* target, const CLevel& map, const GO_Lift& lift) {
    const int px = Trunc(lift.x), py = Trunc(lift.y);
    const DrawnStrip& chain = StripOf(DrawnPicture::LiftChain);
    const DrawnStrip& anchor = StripOf(DrawnPicture::LiftAnchor);
    for (const int chainX : {px, px + lift.width - chain.w}) {
        const int column = chainX + chain.w / 2;
        const int ceiling = PixelWalk(map, column, py, kLongestChain);
        const bool hangs = py - ceiling < kLongestChain;
        int top = ceiling;
        if (hangs) top += anchor.h;
        for (int row = top; row < py; row += chain.h)
            DrawStripRows(target, DrawnPicture::LiftChain, 0, 0, py - row, chainX, row);
        if (hangs) DrawStripFrame(target, DrawnPicture::LiftAnchor, 0, column - anchor.w / 2, ceiling);
    }
    DrawStripFrame(target, DrawnPicture::LiftDeck, 0, px, py);
}

void Noise(NDX_Surface& s, uint32_t seed) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y, (uint32_t(x) * 2654435761u + uint32_t(y) * 40503u + seed) & 0xFFFFFF);
}

std::string FirstDifference(const NDX_Surface& a, const NDX_Surface& b) {
    const size_t n = size_t(a.Width()) * size_t(a.Height());
    if (std::equal(a.Pixels(), a.Pixels() + n, b.Pixels())) return "";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                char text[64];
                std::snprintf(text, sizeof text, "(%d,%d) %06x vs %06x", x, y, a.GetPixel(x, y), b.GetPixel(x, y));
                return text;
            }
    return "";
}

CLevel MapOf(const TinyLevel& t) {
    CLevel map;
    const std::vector<unsigned char> bytes = t.Bytes();
    map.LoadFromMemory(bytes.data(), bytes.size());
    return map;
}

// Maps of every kind of tile in odd sizes, walked from every row of every
// column in and around them (off the map nothing passes), with reaches
// short and long.
TEST(CeilingAbove, EqualsThePixelWalkEverywhere) {
    struct Case {
        int tileWidth, tileHeight;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {16, 16, {"#..#s.", "..H...", "%.....", "......", "X..#.."}},
        {7, 5, {".#.", "...", "H%.", "..s", "...", ".#."}},
        {1, 1, {"..#", ".H.", "%..", "..."}},
        {3, 11, {"......", "..#...", "......"}},
    };
    for (const Case& c : cases) {
        TinyLevel t;
        t.tileWidth = c.tileWidth;
        t.tileHeight = c.tileHeight;
        t.rows = c.rows;
        const CLevel map = MapOf(t);
        ASSERT_EQ(map.loaded, 1);
        const int width = map.columns * map.tileWidth, height = map.rows * map.tileHeight;
        for (const int reach : {0, 1, 4, 17, kLongestChain})
            for (int column = -3; column < width + 3; ++column)
                for (int bottom = -5; bottom < height + 40; ++bottom)
                    ASSERT_EQ(map.CeilingAbove(column, bottom, reach), PixelWalk(map, column, bottom, reach))
                        << c.tileWidth << "x" << c.tileHeight << " tiles, column " << column << ", bottom " << bottom
                        << ", reach " << reach;
    }
    // A map without a tile size passes nowhere.
    const CLevel empty;
    EXPECT_EQ(empty.CeilingAbove(5, 100, kLongestChain), 100);
}

// Every place every shipped lift can stand on its way, and both its chains.
TEST(CeilingAbove, EqualsThePixelWalkOnEveryShippedLiftsWay) {
    const int chainW = StripOf(DrawnPicture::LiftChain).w, liftW = 17;
    int lifts = 0;
    for (int level = 1; level <= 19; ++level) {
        CLevel map;
        const std::string path = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
        ASSERT_EQ(map.Load(path.c_str()), 1) << path;
        for (const LevelObjectRecord& lift : map.objects) {
            if (lift.type != OBJ_LIFT) continue;
            for (const LevelObjectRecord& end : map.objects) {
                if (end.type != OBJ_LIFT_TARGET || end.linkId != lift.linkId) continue;
                ++lifts;
                for (int px = std::min(lift.x, end.x); px <= std::max(lift.x, end.x); ++px)
                    for (int py = std::min(lift.y, end.y); py <= std::max(lift.y, end.y); ++py)
                        for (const int chainX : {px, px + liftW - chainW}) {
                            const int column = chainX + chainW / 2;
                            ASSERT_EQ(map.CeilingAbove(column, py, kLongestChain),
                                      PixelWalk(map, column, py, kLongestChain))
                                << "level " << level << ", lift at " << px << "," << py;
                        }
            }
        }
    }
    EXPECT_GT(lifts, 5);
}

// One copy down the rows against the copies one under the other, onto a
// surface with its own backdrop, cut at every edge of the view.
TEST(CopyRectKeyedDown, DrawsWhatTheCopiesOneByOneDraw) {
    NDX_Surface sprite;
    sprite.Create(nullptr, 8, 12);
    Noise(sprite, 5);
    for (int i = 0; i < 12; ++i) sprite.SetPixel(i % 8, i, 0);  // black that keyed copies leave out
    struct Case {
        int x, y, height;
        NDX_Rect src;
    };
    const Case cases[] = {
        {10, 20, 100, {1, 2, 4, 8}},    // 16 whole copies and a part
        {10, 20, 6, {1, 2, 4, 8}},      // exactly one
        {10, 20, 1, {0, 0, 8, 12}},     // one row
        {10, -17, 60, {1, 2, 4, 8}},    // cut at the top, mid copy
        {10, 200, 100, {0, 0, 8, 12}},  // cut at the bottom
        {-5, 30, 50, {0, 0, 8, 12}},    // cut at the left
        {316, 30, 50, {0, 0, 8, 12}},   // cut at the right
        {10, -500, 400, {0, 3, 8, 12}}, // wholly above
        {10, 240, 20, {0, 0, 8, 12}},   // wholly below
        {10, 20, 0, {0, 0, 8, 12}},     // nothing
        {10, 20, 30, {4, 4, 12, 12}},   // a source not on the sprite: nothing
    };
    for (const Case& c : cases) {
        NDX_Surface backdrop, down, oneByOne;
        for (NDX_Surface* s : {&backdrop, &down, &oneByOne}) s->Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
        Noise(backdrop, 9);
        down.LayBackdrop(backdrop);
        oneByOne.LayBackdrop(backdrop);
        const int drew = NDX_Surface::CopyRectKeyedDown(&sprite, &down, c.x, c.y, c.src, c.height);
        bool any = false;
        for (int row = 0; row < c.height; row += c.src.Height()) {
            const int rows = std::min(c.src.Height(), c.height - row);
            const NDX_Rect part{c.src.left, c.src.top, c.src.right, c.src.top + rows};
            any = NDX_Surface::CopyRectKeyed(&sprite, &oneByOne, c.x, c.y + row, part) == 0 || any;
        }
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y) + " height " + std::to_string(c.height);
        EXPECT_EQ(drew == 0, any) << at;
        EXPECT_EQ(FirstDifference(down, oneByOne), "") << at;
        // What it drew over is put back when the backdrop is laid again.
        down.LayBackdrop(backdrop);
        EXPECT_EQ(FirstDifference(down, backdrop), "") << at;
    }
}

// The game's own art, so the pictures compared are the ones a player sees.
void UseShippedArt() {
    const std::string data = MIRKVAULT_DATA_DIR;
    ASSERT_EQ(pArtSheet->LoadBitmap(pScreen, 1, (data + "/pics/art.bmp").c_str(), 0), 0);
}

// Each lift drawn after every frame of a run, both ways, over a noisy
// picture: the same pixels.
void CompareLiftPictures(Headless& h, int frames, const std::string& what) {
    NDX_Surface noise, drawn, reference;
    for (NDX_Surface* s : {&noise, &drawn, &reference}) s->Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
    Noise(noise, 3);
    const NDX_Rect whole{0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT};
    NDX_Surface* view = h.game.pTarget;
    int compared = 0;
    for (int frame = 0; frame < frames; ++frame) {
        h.Frames(1);
        for (GO_Lift* lift : ObjectsOf<GO_Lift>(h.game)) {
            NDX_Surface::CopyRect(&noise, &drawn, 0, 0, whole);
            NDX_Surface::CopyRect(&noise, &reference, 0, 0, whole);
            h.game.pTarget = &drawn;
            lift->Draw();
            h.game.pTarget = view;
            DrawLinkByLink(&reference, h.game.pLevel->level(), *lift);
            ASSERT_EQ(FirstDifference(drawn, reference), "")
                << what << " frame " << frame << ", lift at " << lift->x << "," << lift->y;
            ++compared;
        }
    }
    EXPECT_GE(compared, frames) << what;
}

// Every shipped level with a lift, long enough for each to go both ways.
TEST(LiftChains, EqualTheLinksDrawnOneByOneOnTheShippedLevels) {
    for (int level = 12; level <= 19; ++level) {
        Headless h;
        UseShippedArt();
        h.game.bLevelTest = 1;
        h.game.sLevelTestPath = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
        NewGame(h.game);
        h.game.fBannerTime = 0;
        ASSERT_FALSE(ObjectsOf<GO_Lift>(h.game).empty()) << level;
        CompareLiftPictures(h, 900, "level " + std::to_string(level));
    }
}

// Chains longer than the view (nothing to hang from that high), lifts half
// off the view's sides and one whose chain starts above the view's top.
TEST(LiftChains, EqualTheLinksDrawnOneByOneAtTheEdges) {
    Headless h;
    UseShippedArt();
    TinyLevel t;
    // Open at the sides, 20 rows of 16 pixels: the floor's top at 304,
    // below the view.
    t.rows = {"####################"};
    for (int i = 0; i < 18; ++i) t.rows.push_back("....................");
    t.rows.push_back("####################");
    t.Add(OBJ_PLAYER, 150, 270).Add(OBJ_KEY, 250, 280);
    t.Add(OBJ_LIFT, 40, 290, 1).Add(OBJ_LIFT_TARGET, 40, 200, 1);    // a chain longer than the view, then not
    t.Add(OBJ_LIFT, -12, 60, 2).Add(OBJ_LIFT_TARGET, -12, 150, 2);   // off the left
    t.Add(OBJ_LIFT, 310, 60, 3).Add(OBJ_LIFT_TARGET, 310, 230, 3);   // off the right
    t.Add(OBJ_LIFT, 100, 236, 4).Add(OBJ_LIFT_TARGET, 100, 250, 4);  // its plank below the view's bottom
    t.Add(OBJ_LIFT, 200, 20, 5).Add(OBJ_LIFT_TARGET, 200, 2, 5);     // up into the ceiling
    h.Play(t);
    ASSERT_EQ(ObjectsOf<GO_Lift>(h.game).size(), 5u);
    CompareLiftPictures(h, 700, "the edges");
}

}  // namespace
