#include "ndx_layout.h"

#include <algorithm>

namespace {

// Division rounding towards minus infinity: pointer positions left of or
// above the view must not land on its first column or row.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Rounds up, so a partly visible last pixel still counts: 5 over 2 gives 3. An empty length gives
// 0.
int CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

int NDX_ScaleFor(int width, int height, const NDX_LayoutRules& rules) {
    if (rules.viewWidth <= 0 || rules.viewHeight <= 0) return 1;
    // The strip's least height at 1x is all the view must leave: the strip
    // takes a smaller scale than the view's where it needs to.
    const int least = rules.stripShown ? std::max(0, rules.minStripHeight) : 0;
    return std::max(1, std::min(width / rules.viewWidth, (height - least) / rules.viewHeight));
}

NDX_Layout NDX_LayoutFor(int width, int height, const NDX_LayoutRules& rules) {
    NDX_Layout layout;
    const int s = layout.scale = NDX_ScaleFor(width, height, rules);
    const int w = rules.viewWidth * s, h = rules.viewHeight * s;
    const int left = std::max(0, (width - w) / 2);
    const int top = rules.stripShown ? 0 : std::max(0, (height - h) / 2);
    layout.view = {left, top, left + w, top + h};
    layout.stripScale = s;
    if (rules.stripShown && height > layout.view.bottom) {
        layout.strip = {0, layout.view.bottom, width, height};
        // The largest scale, up to the view's, at which the strip still
        // holds its least height.
        if (rules.minStripHeight > 0)
            layout.stripScale = std::clamp(layout.strip.Height() / rules.minStripHeight, 1, s);
    }
    return layout;
}

void NDX_Layout::ToView(int x, int y, int* viewX, int* viewY) const {
    const int s = std::max(1, scale);
    const int vx = FloorDiv(x - view.left, s), vy = FloorDiv(y - view.top, s);
    // With scale 2 and the view at 100, x = 99 gives -1 and is held to 0. The inner max keeps the
    // upper bound valid for an empty view.
    if (viewX) *viewX = std::clamp(vx, 0, std::max(0, view.Width() / s - 1));
    if (viewY) *viewY = std::clamp(vy, 0, std::max(0, view.Height() / s - 1));
}

int NDX_Layout::StripPictureWidth() const { return CeilDiv(strip.Width(), std::max(1, stripScale)); }

int NDX_Layout::StripPictureHeight() const { return CeilDiv(strip.Height(), std::max(1, stripScale)); }

void NDX_StartSize(int desktopWidth, int desktopHeight, const NDX_LayoutRules& rules, int usualStripHeight,
                   int* width, int* height) {
    // A window opens with its strip at the view's scale: the largest scale
    // at which both fit with the strip at its start height.
    const int start = rules.stripShown ? std::max(rules.startStripHeight, rules.minStripHeight) : 0;
    const int s = rules.viewWidth <= 0 || rules.viewHeight <= 0
                      ? 1
                      : std::max(1, std::min(desktopWidth / rules.viewWidth, desktopHeight / (rules.viewHeight + start)));
    const int strip = rules.stripShown ? std::max(usualStripHeight, start) : 0;
    const int w = rules.viewWidth * s;
    // The usual strip where it fits; otherwise what the desktop leaves, which
    // the scale made sure holds the start height.
    const int h = std::max(rules.viewHeight * s, std::min((rules.viewHeight + strip) * s, desktopHeight));
    if (width) *width = w;
    if (height) *height = h;
}

namespace {

bool Contains(const NDX_Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

long long Overlap(const NDX_Rect& a, const NDX_Rect& b) {
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides are tested because two negative ones would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

NDX_WindowPlace NDX_PlaceWindow(const NDX_Rect* displays, int displayCount, int pointerX, int pointerY,
                                bool hasSaved, int savedX, int savedY, int width, int height) {
    static const NDX_Rect kFallback{0, 0, 1024, 768};
    if (!displays || displayCount <= 0) {
        displays = &kFallback;
        displayCount = 1;
    }
    // A pointer outside every display falls back to the first.
    int pointerDisplay = 0;
    for (int i = 0; i < displayCount; ++i)
        if (Contains(displays[i], pointerX, pointerY)) {
            pointerDisplay = i;
            break;
        }
    int chosen = pointerDisplay;
    if (hasSaved) {
        // The title bar's corner decides; failing that, most of the window.
        const NDX_Rect saved{savedX, savedY, savedX + width, savedY + height};
        long long best = 0;
        int corner = -1;
        for (int i = 0; i < displayCount; ++i) {
            // Probes half a title bar above the client corner; the first display holding that
            // point wins.
            if (corner < 0 && Contains(displays[i], savedX, savedY - kTitleBarHeight / 2)) corner = i;
            // Ties keep the earlier display, and no overlap at all leaves the pointer's.
            if (const long long o = Overlap(displays[i], saved); o > best) {
                best = o;
                chosen = i;
            }
        }
        if (corner >= 0) chosen = corner;
    }
    const NDX_Rect& d = displays[chosen];
    // Room for the title bar above the client area.
    const int top = d.top + kTitleBarHeight;
    // Cut before placing, since the clamps below subtract this size: on 0..1024 a width of 640
    // limits x to 384.
    const int w = std::max(1, std::min(width, d.Width()));
    const int h = std::max(1, std::min(height, d.bottom - top));
    int x = d.left + (d.Width() - w) / 2;
    int y = top + (d.bottom - top - h) / 2;
    if (hasSaved) {
        x = std::clamp(savedX, d.left, d.right - w);
        y = std::clamp(savedY, top, d.bottom - h);
    }
    return {{x, y, x + w, y + h}, chosen};
}
