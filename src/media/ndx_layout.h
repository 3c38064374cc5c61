#pragma once
// Where the game view and the strip under it go in a window of any size.
// Pure arithmetic with no platform in it, so every way of putting pictures
// on the screen places them alike, and the rules can be checked as a table
// of window sizes.
#include "ndx_types.h"

// What is to be placed, in unscaled pixels.
struct NDX_LayoutRules {
    int viewWidth = NDX_VIEW_WIDTH;
    int viewHeight = NDX_VIEW_HEIGHT;
    // While the strip is shown, the view's scale leaves it at least this
    // height in its own unscaled pixels, drawn at the strip's scale: the
    // view's where that fits, else the largest smaller one that does (so a
    // full screen gives the view its largest scale and the strip what
    // remains, rather than a view a size smaller over an empty strip).
    int minStripHeight = 0;
    // A window opens with a strip of at least this height at the view's own
    // scale (NDX_StartSize): the room a window is given, not the least any
    // size of it must leave.
    int startStripHeight = 0;
    bool stripShown = true;
};

struct NDX_Layout {
    // Every view pixel becomes scale x scale window pixels: whole numbers
    // only, so the pixels stay square and crisp.
    int scale = 1;
    // The strip's scale: the view's, or smaller where the view's would
    // leave the strip less than its least height; never larger.
    int stripScale = 1;
    // The game view in window pixels, centred across the width; at the top
    // while the strip is shown, centred in the height while it is hidden.
    NDX_Rect view;
    // The strip: the window's whole width under the view, down to the
    // bottom. Empty while hidden.
    NDX_Rect strip;

    // The view pixel under the window pixel (x, y), held to the view's
    // edges, so a pointer in the margins stays on the view's border.
    void ToView(int x, int y, int* viewX, int* viewY) const;
    // The size in unscaled pixels a picture needs to fill the strip at its
    // scale (the last column and row may be cut by the window's edge).
    int StripPictureWidth() const;
    int StripPictureHeight() const;
};

// The largest whole scale at which the view, and while shown a strip of its
// least height at 1x or more, fit a width x height area; 1 when even that
// does not fit.
int NDX_ScaleFor(int width, int height, const NDX_LayoutRules& rules);

// The layout for a window (or a fullscreen display) of width x height pixels.
NDX_Layout NDX_LayoutFor(int width, int height, const NDX_LayoutRules& rules);

// The size a window starts at on a desktop area of the given size (the part
// not taken by panels, already less the window's frame): the largest scale
// for which the view and the strip at its start height, both at that scale,
// fit, the strip grown to its usual height where the desktop has room.
void NDX_StartSize(int desktopWidth, int desktopHeight, const NDX_LayoutRules& rules, int usualStripHeight,
                   int* width, int* height);

// Where a window goes on a desktop of displays (each one's usable area, in
// desktop coordinates; the first is the main one), as a rectangle of its
// client area. The window manager puts a title bar of about kTitleBarHeight
// above it, which must stay on the display to be reached.
//
// Without a saved place the window is centred on the display the pointer is
// on. A saved place stays on the display holding its top-left corner (else
// the one it overlaps most, else the pointer's): kept as it is where the
// window fits there, else moved, and if need be cut, just so far that it
// does. So a window saved on a monitor since unplugged, or on a larger
// desktop, comes back whole onto one that is there.
constexpr int kTitleBarHeight = 32;
struct NDX_WindowPlace {
    NDX_Rect rect;
    int display = 0;  // the index of the display it is on
};
NDX_WindowPlace NDX_PlaceWindow(const NDX_Rect* displays, int displayCount, int pointerX, int pointerY,
                                bool hasSaved, int savedX, int savedY, int width, int height);
