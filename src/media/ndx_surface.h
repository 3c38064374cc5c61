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
    ~NDX_Surface();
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
    // and every copy drawn on it since. When the same backdrop, unchanged,
    // is laid again, the copies that follow are only noted; the first time
    // the picture is looked at (or anything else is drawn, or the next
    // backdrop is laid), it is brought up to date where it differs: a copy
    // of the same picture to the same place as last time is already there,
    // and only the places of copies that moved, changed, came or went are
    // put back and drawn again. (A frame's map under sprites that mostly
    // stand still costs a few small copies instead of the whole view.)
    void LayBackdrop(const NDX_Surface& backdrop);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return width_ > 0 && height_ > 0; }
    NDX_Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, NDX_Color color);
    const NDX_Color* Pixels() const {
        Look();
        return pixels_.data();
    }

    // Writes the surface as a 24-bit BMP (screenshots, test output). 1 on success.
    int SaveBitmap(const char* path) const;

private:
    // One copy drawn on this surface over its backdrop: enough to tell it
    // from another and to draw it again, cut to a rectangle. Anything else
    // written (a text, a pixel, a fill) is kOther: only its place is kept,
    // and it never matches.
    struct Drawn {
        enum Kind : unsigned char { kOther, kOpaque, kKeyed, kKeyedDown };
        Kind kind = kOther;
        const NDX_Surface* src = nullptr;  // read only while the frame is pending
        unsigned long long srcId = 0, srcChanges = 0;
        NDX_Rect srcRect;
        int x = 0, y = 0, height = 0;  // height: kKeyedDown's rows
        NDX_Rect to;                   // what it covers, cut to the view
        bool Same(const Drawn& o) const {
            return kind != kOther && kind == o.kind && srcId == o.srcId && srcChanges == o.srcChanges &&
                   srcRect.left == o.srcRect.left && srcRect.top == o.srcRect.top &&
                   srcRect.right == o.srcRect.right && srcRect.bottom == o.srcRect.bottom && x == o.x &&
                   y == o.y && height == o.height;
        }
    };

    static int Copy(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect, bool keyed);
    // A copy onto this surface: noted while the frame is pending, else made.
    void Draw(const Drawn& d);
    // Makes the part of a copy that lies in `clip`.
    void Make(const Drawn& d, const NDX_Rect& clip);
    // Every write goes through these two: WillWrite before the first pixel
    // changes (a pending frame, this one's or one that may draw from this
    // surface, is brought up to date first), Touched with the (clipped)
    // rectangle written after: the surface counts a change, and the places
    // drawn over its backdrop are noted. Anything new that writes pixels
    // must call both.
    void WillWrite();
    void Touched(const NDX_Rect& rc);
    void Noted(const Drawn& d);
    // Readers see the picture up to date.
    void Look() const {
        // Only a surface a backdrop was laid on is ever pending, and that is
        // no const object.
        if (pending_) const_cast<NDX_Surface*>(this)->Settle();
    }
    // The pending frame brought up to date: from the backdrop and shown_ to
    // the backdrop and asked_.
    void Settle();
    // The pending frame of this thread, whichever surface it is on.
    static void SettlePending();
    void Resolve();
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
    // What the pixels hold over the backdrop, in the order drawn; and, while
    // the frame is pending, what this frame has asked for so far.
    std::vector<Drawn> shown_;
    std::vector<Drawn> asked_;
    std::vector<NDX_Rect> dirty_;  // Resolve's places to put back, kept for their room
    bool pending_ = false;
};
