#pragma once
// Pictures the game only draws: what makes a hazard or a lift read at a glance,
// and the short effects that answer the player (a splash, a sparkle, a burst).
// None of them has a box or takes part in play; they are drawn from what the
// objects already hold, or from the effect list (effects.h). One table says
// where each strip of frames lies on the art sheet; the art tests read it.
#include "ndx_surface.h"

enum class DrawnPicture {
    DropFall,     // a falling drop: bead, teardrop, streak
    Splash,       // where a drop landed
    DripSpout,    // the crack drops come from
    DripBead,     // the next drop swelling under it
    LiftDeck,     // the lift's plank
    LiftChain,    // one length of its chain
    LiftAnchor,   // where the chain hangs from the ceiling
    KeySparkle,   // where a key was taken
    DeathBurst,   // round the player after a death
};

struct DrawnStrip {
    DrawnPicture id;
    const char* name;
    int x, y;       // the first frame's top-left corner on pics/art.bmp
    int w, h;       // one frame; the frames lie side by side
    int count;
    double step;    // seconds a frame shows, for the effects that play once
};

extern const DrawnStrip kDrawnStrips[];
extern const int kDrawnStripCount;

const DrawnStrip& StripOf(DrawnPicture id);

// Copies frame n (clamped to the strip) without its black background, its
// top-left corner at (x, y), from the program's art sheet.
void DrawStripFrame(NDX_Surface* target, DrawnPicture id, int n, int x, int y);
// The same for the rows [top, bottom) of the frame only, placed at (x, y).
void DrawStripRows(NDX_Surface* target, DrawnPicture id, int n, int top, int bottom, int x, int y);
// Frame n again and again down `height` rows from (x, y), each under the one
// before, the last cut at y + height (a chain of links).
void DrawStripDown(NDX_Surface* target, DrawnPicture id, int n, int x, int y, int height);
