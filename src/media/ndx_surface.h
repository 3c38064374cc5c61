#pragma once
// Off-screen pixel surfaces: pictures loaded from BMP files, the back buffer,
// and the opaque, clipped rectangle copies between them.
#include <cstddef>
#include <vector>

#include "ndx_types.h"

class NDX_Screen;

class NDX_Surface {
public:
    NDX_Surface() = default;
    NDX_Surface(const NDX_Surface&) = delete;
    NDX_Surface& operator=(const NDX_Surface&) = delete;

    // Loads an 8- or 24-bit BMP. Returns 0, NDXERR_BADFILE (missing or
    // unreadable) or NDXERR_NOTBMP (no "BM" signature, or another depth).
    // The screen, memory kind and remap flag are accepted for the callers'
    // sake; pictures always live in plain memory here.
    // Refuses (NDXERR_BADFILE) a picture wider or taller than kMaxBitmapSide
    // or one whose header claims more pixel rows than the file holds.
    int LoadBitmap(NDX_Screen* screen, int memory, const char* path, int remap);
    static constexpr int kMaxBitmapSide = 2048;

    // An off-screen surface of the given size, filled with black. Returns 0.
    int Create(NDX_Screen* screen, int width, int height, int memory = 1);

    void Fill(NDX_Color color);

    // Writes a formatted text with a transparent background, its top-left
    // corner at (x, y), in the layer's one font, unsmoothed. Clipped to the
    // surface. A text drawn again in the same colour is stamped from what
    // the font drew the first time rather than rendered anew.
    void DrawText(int x, int y, NDX_Color color, const char* format, ...)
        NDX_PRINTF_FORMAT(5, 6);
    // The same with a one-pixel outline all round the strokes, so the text
    // reads over any picture; the outline reaches a pixel past the text's box.
    void DrawTextOutlined(int x, int y, NDX_Color color, NDX_Color outline, const char* format, ...)
        NDX_PRINTF_FORMAT(6, 7);
    // Size in pixels that DrawText would cover for this text.
    static void MeasureText(const char* text, int* width, int* height);

    // Opaque copy of srcRect of src with its top-left corner at (x, y) of dst.
    // The destination is clipped to the view (0,0)-(320,240) and to dst, and
    // the source is cut by the same amounts. A source rectangle that does not
    // lie wholly on src, or a copy wholly outside, draws nothing (returns -1).
    static int CopyRect(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect);
    // The same, leaving out the source's black pixels: a sprite's picture
    // stands on whatever is behind it instead of in a black box.
    static int CopyRectKeyed(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect);
    // CopyRectKeyed of srcRect again and again down the rows [y, y + height),
    // each copy right under the one before and the last cut at y + height:
    // what those copies one by one would draw, as one rectangle drawn over
    // (a lift's chain is dozens of links). Draws nothing (returns -1) for a
    // height below 1, and as CopyRectKeyed does.
    static int CopyRectKeyedDown(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect,
                                 int height);
    // The same into a destination rectangle, scaled (nearest pixel) when the
    // sizes differ.
    static int StretchRect(const NDX_Surface* src, NDX_Surface* dst, const NDX_Rect& srcRect, const NDX_Rect& dstRect);

    // Makes the view of this surface a copy of `backdrop`, as CopyRect of
    // the whole of it to (0, 0) would. The surface remembers the backdrop
    // and every place drawn on since; when the same backdrop, unchanged, is
    // laid again, only those places are copied back, as everything else
    // still holds it. (A frame's map under a few small sprites is a few
    // small copies instead of the whole view.)
    void LayBackdrop(const NDX_Surface& backdrop);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return width_ > 0 && height_ > 0; }
    NDX_Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, NDX_Color color);
    const NDX_Color* Pixels() const { return pixels_.data(); }

    // Writes the surface as a 24-bit BMP (screenshots, test output). 1 on success.
    int SaveBitmap(const char* path) const;

private:
    static int Copy(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect, bool keyed);
    // Every write goes through here with the (clipped) rectangle it covers:
    // the surface counts a change, and the places drawn over its
    // backdrop are noted.
    void Touched(const NDX_Rect& rc);
    // A picture made or loaded: an id of its own, no changes yet.
    void NewPicture();
    // Texts are drawn once and stamped after that; `outline` null for none.
    void StampText(int x, int y, const char* text, NDX_Color color, const NDX_Color* outline);
    void PutPixel(int x, int y, NDX_Color color) { pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = color & 0xFFFFFF; }

    int width_ = 0;
    int height_ = 0;
    std::vector<NDX_Color> pixels_;
    // The picture's id, unique over all surfaces and all the pictures each
    // was made or loaded with, so a surface made at the address of a freed
    // one is never taken for it; and the writes to it since. (Counting the
    // writes in one counter shared by all surfaces cost an atomic operation
    // for every sprite drawn.)
    unsigned long long id_ = 0;
    unsigned long long changes_ = 0;
    const NDX_Surface* backdrop_ = nullptr;
    unsigned long long backdropId_ = 0;
    unsigned long long backdropChanges_ = 0;
    std::vector<NDX_Rect> drawnOver_;
};
