/*
 * Draws the editor's shared strokes pixel by pixel and puts paths and tile codes into words,
 * keeping no state of its own; DrawKind reads the global pArtSheet and falls back on Outline
 * without it.
 */
#include "editor_look.h"

#include <cstdlib>
#include <filesystem>

#include "level.h"
#include "media_globals.h"
#include "ndx_path.h"

namespace editor_look {

std::string NameOf(const std::string& path) { return NDX_PathText(NDX_Path(path).filename()); }

std::string TileWords(int code) {
    if (code == TILE_EMPTY) return "empty";
    if (code == TILE_LADDER) return "ladder";
    if (!TilePassable(code)) return "solid";
    return "scenery";
}

// True for a pixel on the surface, false for one outside: at 16 x 16, (15, 15) passes and (16, 0)
// does not.
bool Clipped(int x, int y, const NDX_Surface& s) { return x >= 0 && y >= 0 && x < s.Width() && y < s.Height(); }

void Outline(NDX_Surface& s, int left, int top, int right, int bottom, NDX_Color color) {
    for (int x = left; x < right; ++x) {
        s.SetPixel(x, top, color);
        s.SetPixel(x, bottom - 1, color);
    }
    for (int y = top; y < bottom; ++y) {
        s.SetPixel(left, y, color);
        s.SetPixel(right - 1, y, color);
    }
}

void Line(NDX_Surface& s, int x0, int y0, int x1, int y1, NDX_Color color) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // dy is negative, so err balances both axes. From (0, 0) to (2, 1) it starts at 1 and the
    // pixels are (0, 0), (1, 1), (2, 1).
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < s.Width() && y0 < s.Height()) s.SetPixel(x0, y0, color);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void DrawKind(NDX_Surface& target, const ObjectKind* kind, int x, int y) {
    if (kind && kind->frames.Count() > 0 && pArtSheet) {
        const ObjectFrames& f = kind->frames;
        NDX_Surface::CopyRectKeyed(pArtSheet, &target, x, y, {f.x, f.y, f.x + f.w, f.y + f.h});
        return;
    }
    const int w = kind ? kind->width : 16, h = kind ? kind->height : 16;
    Outline(target, x, y, x + w, y + h, kPathColor);
}

void Darken(NDX_Surface& view) {
    // The mask drops the bits each channel shifts into the one below: 0xFF8040 becomes 0x3FE010,
    // then 0x3F2010.
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) view.SetPixel(x, y, (view.GetPixel(x, y) >> 2) & 0x3F3F3F);
}

}  // namespace editor_look
