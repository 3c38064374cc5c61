// Where the game view and the log strip go in a window of any size, and
// where the pointer lands on the view: one table of window sizes.
#include <gtest/gtest.h>

#include "ndx_layout.h"

#include <vector>

namespace {

// The view; a least strip of three lines of an 11-pixel line and its
// frame, and five of them as a window opens.
NDX_LayoutRules Rules(bool stripShown) {
    NDX_LayoutRules r;
    r.viewWidth = 320;
    r.viewHeight = 240;
    r.minStripHeight = 37;
    r.startStripHeight = 59;
    r.stripShown = stripShown;
    return r;
}

struct Rect {
    int left, top, right, bottom;
};

void ExpectRect(const NDX_Rect& got, const Rect& want, const char* what) {
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

struct LayoutCase {
    int width, height;
    bool strip;
    int scale, stripScale;
    Rect view;
    Rect strip_;
    int stripPictureWidth, stripPictureHeight;
};

// Worked out by hand from the rules: the largest whole scale at which the
// view and the least strip at 1x fit; the strip at the largest scale up to
// the view's at which it keeps its least height; the view centred across
// the width, at the top over the strip, centred in the height without it.
const LayoutCase kLayouts[] = {
    {320, 371, true, 1, 1, {0, 0, 320, 240}, {0, 240, 320, 371}, 320, 131},         // the classic window
    {640, 742, true, 2, 2, {0, 0, 640, 480}, {0, 480, 640, 742}, 320, 131},         // the same at 2x
    {641, 743, true, 2, 2, {0, 0, 640, 480}, {0, 480, 641, 743}, 321, 132},         // odd sizes: the last pixel cut
    {1366, 768, true, 3, 1, {203, 0, 1163, 720}, {0, 720, 1366, 768}, 1366, 48},    // a laptop, fullscreen
    {1366, 768, false, 3, 3, {203, 24, 1163, 744}, {0, 0, 0, 0}, 0, 0},             // the same without the log
    {1920, 1080, true, 4, 3, {320, 0, 1600, 960}, {0, 960, 1920, 1080}, 640, 40},   // full HD: the log at 3x
    {1920, 1080, false, 4, 4, {320, 60, 1600, 1020}, {0, 0, 0, 0}, 0, 0},
    {3840, 2160, true, 8, 6, {640, 0, 3200, 1920}, {0, 1920, 3840, 2160}, 640, 40}, // 4K: 9x would leave no log
    {3840, 2160, false, 9, 9, {480, 0, 3360, 2160}, {0, 0, 0, 0}, 0, 0},            // the height decides
    {1280, 720, true, 2, 2, {320, 0, 960, 480}, {0, 480, 1280, 720}, 640, 120},     // 3x would leave no log
    {1280, 1024, true, 4, 1, {0, 0, 1280, 960}, {0, 960, 1280, 1024}, 1280, 64},    // the window tests' screen
    {800, 600, true, 2, 2, {80, 0, 720, 480}, {0, 480, 800, 600}, 400, 60},
    {1000, 500, true, 1, 1, {340, 0, 660, 240}, {0, 240, 1000, 500}, 1000, 260},    // wide and low
    {700, 2000, true, 2, 2, {30, 0, 670, 480}, {0, 480, 700, 2000}, 350, 760},      // narrow and tall
    {959, 719, false, 2, 2, {159, 119, 799, 599}, {0, 0, 0, 0}, 0, 0},              // just short of 3x
    {700, 516, true, 1, 1, {190, 0, 510, 240}, {0, 240, 700, 516}, 700, 276},       // 2x would cut the strip short
    {700, 517, true, 2, 1, {30, 0, 670, 480}, {0, 480, 700, 517}, 700, 37},         // 2x, the strip at its least
    {300, 200, true, 1, 1, {0, 0, 320, 240}, {0, 0, 0, 0}, 0, 0},                   // smaller than the view
};

}  // namespace

TEST(Layout, ScaleViewAndStripForEveryWindowSize) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.strip ? " with" : " without")
                                        << " the strip");
        const NDX_Layout layout = NDX_LayoutFor(c.width, c.height, Rules(c.strip));
        EXPECT_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.stripScale, c.stripScale);
        EXPECT_EQ(NDX_ScaleFor(c.width, c.height, Rules(c.strip)), c.scale);
        ExpectRect(layout.view, c.view, "view");
        ExpectRect(layout.strip, c.strip_, "strip");
        EXPECT_EQ(layout.StripPictureWidth(), c.stripPictureWidth);
        EXPECT_EQ(layout.StripPictureHeight(), c.stripPictureHeight);
        // Never stretched: the view is the unscaled view times the scale.
        EXPECT_EQ(layout.view.Width(), 320 * layout.scale);
        EXPECT_EQ(layout.view.Height(), 240 * layout.scale);
        // A strip shown in full keeps its least height at its scale.
        if (c.strip && layout.strip.Height() > 0) {
            EXPECT_GE(layout.StripPictureHeight(), 37);
        }
    }
}

TEST(Layout, PointerLandsOnTheMenuEntriesAtEveryScaleAndOffset) {
    // The menu's entries, as the menu tests them: every bound counts.
    const Rect entries[] = {{120, 100, 196, 128}, {120, 140, 194, 168}, {120, 180, 196, 207}};
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.strip ? " with" : " without")
                                        << " the strip");
        const NDX_Layout layout = NDX_LayoutFor(c.width, c.height, Rules(c.strip));
        const int s = layout.scale, left = layout.view.left, top = layout.view.top;
        for (const Rect& e : entries) {
            // Every window pixel of an entry's corner pixels lands on them.
            for (int vx : {e.left, e.right})
                for (int vy : {e.top, e.bottom})
                    for (int dx : {0, s - 1})
                        for (int dy : {0, s - 1}) {
                            int x = -1, y = -1;
                            layout.ToView(left + vx * s + dx, top + vy * s + dy, &x, &y);
                            ASSERT_EQ(x, vx) << "entry corner " << vx << "," << vy;
                            ASSERT_EQ(y, vy) << "entry corner " << vx << "," << vy;
                        }
            // The window pixels just outside land just outside.
            int x = 0, y = 0;
            layout.ToView(left + e.left * s - 1, top + e.top * s - 1, &x, &y);
            EXPECT_EQ(x, e.left - 1);
            EXPECT_EQ(y, e.top - 1);
            layout.ToView(left + (e.right + 1) * s, top + (e.bottom + 1) * s, &x, &y);
            EXPECT_EQ(x, e.right + 1);
            EXPECT_EQ(y, e.bottom + 1);
        }
    }
}

TEST(Layout, PointerInTheMarginsStaysOnTheViewsBorder) {
    const struct {
        int width, height;
        bool strip;
        int x, y;
        int viewX, viewY;
    } cases[] = {
        {1366, 768, true, 0, 0, 0, 0},          // left margin, top
        {1366, 768, true, 202, 100, 0, 33},     // one pixel left of the view (3x)
        {1366, 768, true, 203, 100, 0, 33},     // its first column
        {1366, 768, true, 1163, 719, 319, 239}, // one pixel right of the view, its last row
        {1366, 768, true, 1365, 767, 319, 239}, // the strip's far corner
        {1366, 768, false, 500, 0, 99, 0},      // above the centred view
        {1366, 768, false, 500, 23, 99, 0},
        {1366, 768, false, 500, 24, 99, 0},   // its first row
        {1366, 768, false, 500, 27, 99, 1},
        {1366, 768, false, 500, 767, 99, 239},  // below it
        {640, 742, true, -5, -5, 0, 0},         // outside the window altogether
    };
    for (const auto& c : cases) {
        const NDX_Layout layout = NDX_LayoutFor(c.width, c.height, Rules(c.strip));
        int x = -1, y = -1;
        layout.ToView(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.viewX) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        EXPECT_EQ(y, c.viewY) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST(Layout, StartSizeIsTheLargestScaleWithFiveLinesOfLog) {
    const struct {
        int desktopWidth, desktopHeight;
        bool strip;
        int width, height;
    } cases[] = {
        {1229, 691, true, 640, 691},    // 1366 x 768 less its frame: 2x, the log cut to what fits
        {1728, 972, true, 960, 972},    // 1920 x 1080: 3x
        {2304, 1296, true, 1280, 1296}, // 2560 x 1440: 4x
        {2000, 1490, true, 1280, 1484}, // room for the usual log: 4x, the log its usual height
        {720, 540, true, 320, 371},     // 800 x 600: 1x
        {1229, 597, true, 320, 371},    // 2x would leave the log less than five lines
        {1229, 598, true, 640, 598},    // exactly five lines at 2x
        {1229, 691, false, 640, 480},   // without the log the view alone
        {300, 200, true, 320, 240},     // too small a desktop: the view at 1x all the same
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        NDX_StartSize(c.desktopWidth, c.desktopHeight, Rules(c.strip), 131, &w, &h);
        EXPECT_EQ(w, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(h, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    }
}

// A Windows display at 100, 125, 150 and 200 % scaling, as the game sees it
// once it is DPI-aware: in the screen's own pixels, its taskbar (48 pixels
// at 100 %) grown with the scale, and the start size's nine tenths of what
// is left. The window opens at a whole number of screen pixels to each of
// the game's, the largest that fits, as on Linux; the percentage plays no
// part but in the taskbar. (Unaware, the game would see the screen shrunk
// by the percentage and Windows would stretch its window back, e.g. 2x at
// 125 % to 2.5 screen pixels a pixel: blurred.)
TEST(Layout, AtEveryDisplayScaleTheWindowHasWholeScreenPixels) {
    const struct {
        int percent, screenWidth, screenHeight;
        int scale, width, height;
    } cases[] = {
        {100, 1920, 1080, 3, 960, 928},    // 1032 high less the taskbar; 5 lines of log fit at 3x
        {125, 1920, 1080, 3, 960, 918},    // a laptop: 2x if it were unaware
        {150, 2560, 1600, 4, 1280, 1375},  // the usual log cut to the screen, more than its least
        {200, 3840, 2160, 6, 1920, 1857},
    };
    const NDX_LayoutRules rules = Rules(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight << " at " << c.percent << " %");
        const int usableHeight = c.screenHeight - 48 * c.percent / 100;
        int w = 0, h = 0;
        NDX_StartSize(c.screenWidth * 9 / 10, usableHeight * 9 / 10, rules, 131, &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        const NDX_Layout layout = NDX_LayoutFor(w, h, rules);
        EXPECT_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.view.Width(), 320 * c.scale);
        EXPECT_EQ(layout.view.Height(), 240 * c.scale);
        EXPECT_EQ(layout.stripScale, c.scale);
        EXPECT_GE(layout.strip.Height(), rules.startStripHeight * c.scale);
    }
}

// Where the window opens, as a table of desktops (usable areas), pointers
// and saved places. The client area's top stays a title bar below the
// display's top, so the bar's buttons can be reached.
TEST(WindowPlace, CentredOnThePointersDisplayAndSavedPlacesBroughtBack) {
    const NDX_Rect laptop{0, 0, 1366, 740};       // 1366 x 768 less a panel
    const NDX_Rect full{0, 0, 1920, 1053};        // 1920 x 1080 less a panel
    const NDX_Rect rightOfFull{1920, 0, 3200, 1024};
    const NDX_Rect leftOfMain{-1280, 100, 0, 1124};
    const struct {
        const char* what;
        std::vector<NDX_Rect> displays;
        int pointerX, pointerY;
        bool saved;
        int x, y, w, h;
        NDX_Rect want;
        int display;
    } cases[] = {
        {"first start: centred", {full}, 5, 5, false, 0, 0, 960, 742, {480, 171, 1440, 913}, 0},
        {"first start on the second display", {full, rightOfFull}, 2500, 500, false, 0, 0, 960, 742,
         {2080, 157, 3040, 899}, 1},
        {"pointer on no display: the first", {full, rightOfFull}, -50, -50, false, 0, 0, 640, 480,
         {640, 302, 1280, 782}, 0},
        {"a saved place that fits stays", {full}, 5, 5, true, 176, 40, 960, 742, {176, 40, 1136, 782}, 0},
        {"a maximised size saved at 176,40 is cut and moved on", {full}, 5, 5, true, 176, 40, 1920, 1061,
         {0, 32, 1920, 1053}, 0},
        {"past the right and bottom edges", {laptop}, 5, 5, true, 1000, 500, 960, 600, {406, 140, 1366, 740}, 0},
        {"above the top: the title bar comes down", {full}, 5, 5, true, 300, -200, 640, 480, {300, 32, 940, 512}, 0},
        {"on a monitor since unplugged", {full}, 5, 5, true, 2500, 300, 960, 742, {960, 300, 1920, 1042}, 0},
        {"from a larger desktop onto a smaller", {laptop}, 5, 5, true, 1500, 900, 960, 742, {406, 32, 1366, 740}, 0},
        {"on a display left of the main one", {full, leftOfMain}, 5, 5, true, -1000, 300, 640, 480,
         {-1000, 300, -360, 780}, 1},
        {"mostly on the second display", {full, rightOfFull}, 5, 5, true, 1800, 200, 640, 480,
         {1280, 200, 1920, 680}, 0},  // its corner is on the first: moved wholly onto it
        {"no displays known", {}, 0, 0, false, 0, 0, 640, 480, {192, 160, 832, 640}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NDX_WindowPlace p = NDX_PlaceWindow(c.displays.data(), int(c.displays.size()), c.pointerX, c.pointerY,
                                                  c.saved, c.x, c.y, c.w, c.h);
        EXPECT_EQ(p.rect.left, c.want.left);
        EXPECT_EQ(p.rect.top, c.want.top);
        EXPECT_EQ(p.rect.right, c.want.right);
        EXPECT_EQ(p.rect.bottom, c.want.bottom);
        EXPECT_EQ(p.display, c.display);
    }
}
