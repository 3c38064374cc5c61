/*
 * Draws small pictures from strips of frames on the shared art sheet. Each call looks up its strip
 * by id, forces the frame number into range and hands the resulting source rectangle to a keyed
 * copy. Without a target or a loaded sheet nothing is drawn.
 */
#include "drawn_pictures.h"

#include <algorithm>

#include "media_globals.h"

// StripOf searches by id, so the rows need not follow the enum's order. A strip with step 0 would
// stay on frame 0 in an Effect_List and never expire.
const DrawnStrip kDrawnStrips[] = {
    {DrawnPicture::DropFall, "drop fall", 60, 48, 4, 8, 3, 0},
    {DrawnPicture::Splash, "splash", 76, 48, 8, 4, 3, 0.07},
    {DrawnPicture::DripSpout, "drip spout", 104, 48, 8, 4, 1, 0},
    {DrawnPicture::DripBead, "drip bead", 112, 48, 4, 3, 3, 0},
    {DrawnPicture::LiftDeck, "lift deck", 128, 48, 17, 5, 1, 0},
    {DrawnPicture::LiftChain, "lift chain", 148, 48, 3, 6, 1, 0},
    {DrawnPicture::LiftAnchor, "lift anchor", 152, 48, 5, 3, 1, 0},
    {DrawnPicture::KeySparkle, "key sparkle", 60, 64, 9, 9, 4, 0.09},
    {DrawnPicture::DeathBurst, "death burst", 100, 64, 24, 24, 4, 0.2},
};
const int kDrawnStripCount = int(sizeof kDrawnStrips / sizeof kDrawnStrips[0]);

const DrawnStrip& StripOf(DrawnPicture id) {
    for (const DrawnStrip& s : kDrawnStrips)
        if (s.id == id) return s;
    // An id without a row gets the first strip, so the reference is valid for any id.
    return kDrawnStrips[0];
}

void DrawStripRows(NDX_Surface* target, DrawnPicture id, int n, int top, int bottom, int x, int y) {
    if (!target || !pArtSheet) return;
    const DrawnStrip& s = StripOf(id);
    n = std::max(0, std::min(n, s.count - 1));
    top = std::max(0, top);
    bottom = std::min(s.h, bottom);
    if (top >= bottom) return;
    // Splash frame 2 starts at 76 + 2 * 8 = 92.
    const int left = s.x + n * s.w;
    NDX_Surface::CopyRectKeyed(pArtSheet, target, x, y, {left, s.y + top, left + s.w, s.y + bottom});
}

void DrawStripFrame(NDX_Surface* target, DrawnPicture id, int n, int x, int y) {
    DrawStripRows(target, id, n, 0, StripOf(id).h, x, y);
}

void DrawStripDown(NDX_Surface* target, DrawnPicture id, int n, int x, int y, int height) {
    if (!target || !pArtSheet) return;
    const DrawnStrip& s = StripOf(id);
    n = std::max(0, std::min(n, s.count - 1));
    const int left = s.x + n * s.w;
    NDX_Surface::CopyRectKeyedDown(pArtSheet, target, x, y, {left, s.y, left + s.w, s.y + s.h}, height);
}
