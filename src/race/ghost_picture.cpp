#include "ghost_picture.h"

NDX_Color GhostColor(NDX_Color color) {
    const unsigned r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    if (r == 0 && g == 0 && b == 0) return 0;
    const unsigned light = (299 * r + 587 * g + 114 * b) / 1000;
    // From a deep blue for the darkest strokes to nearly white for the
    // brightest: the figure's shading stays, its colours go.
    const unsigned R = 0x50 + light * 0xA0 / 255, G = 0x78 + light * 0x80 / 255, B = 0xC0 + light * 0x3F / 255;
    return (R << 16) | (G << 8) | B;
}

bool MakeGhostFrames(const NDX_Surface& sheet, const ObjectFrames& f, NDX_Surface* picture, NDX_FrameList* frames) {
    const int width = f.w * f.perRow, height = f.h * f.rows;
    if (f.Count() < 1 || f.w < 1 || f.h < 1 || f.x < 0 || f.y < 0 || f.x + width > sheet.Width() ||
        f.y + height > sheet.Height())
        return false;
    picture->Create(nullptr, width, height);
    // Black is the background; beyond the frame's edge too.
    auto figure = [&](int x, int y, int fx, int fy) {
        return fx >= 0 && fy >= 0 && fx < f.w && fy < f.h && sheet.GetPixel(f.x + x, f.y + y) != 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each frame's own pixels: the checkerboard moves with the
            // figure instead of crawling over it.
            const int fx = x % f.w, fy = y % f.h;
            if (!figure(x, y, fx, fy)) continue;
            const bool outline = !figure(x - 1, y, fx - 1, fy) || !figure(x + 1, y, fx + 1, fy) ||
                                 !figure(x, y - 1, fx, fy - 1) || !figure(x, y + 1, fx, fy + 1);
            if (GhostKeeps(fx, fy, outline)) picture->SetPixel(x, y, GhostColor(sheet.GetPixel(f.x + x, f.y + y)));
        }
    *frames = NDX_FrameList();
    frames->AddFrames(picture, 0, 0, f.w, f.h, f.perRow, f.rows);
    return true;
}
