#include "ndx_surface.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "ndx_error.h"
#include "ndx_file.h"
#include "ndx_font.h"

namespace {


// The visible part of a copy: destination clipped to the view and to the
// destination surface. Returns false when nothing is left.
bool ClipToView(const NDX_Surface* dst, NDX_Rect& rc) {
    const int right = std::min(NDX_VIEW_WIDTH, dst->Width());
    const int bottom = std::min(NDX_VIEW_HEIGHT, dst->Height());
    rc.left = std::max(rc.left, 0);
    rc.top = std::max(rc.top, 0);
    rc.right = std::min(rc.right, right);
    rc.bottom = std::min(rc.bottom, bottom);
    return rc.left < rc.right && rc.top < rc.bottom;
}

// Shared by every surface of the program, and games on other threads make
// surfaces of their own (status lines, views): counted atomically.
std::atomic<unsigned long long> g_surfaceIds{0};

// More places than this and the whole backdrop is copied again: cheaper
// than keeping count of a surface drawn on all over.
constexpr size_t kMaxDrawnOver = 96;

// The one surface in the program whose frame is pending (its copies noted,
// not yet made), and the thread that draws on it. A write to any other
// surface on that thread brings it up to date first, as that surface may
// be its backdrop or a picture it draws from. A second surface laid on its
// backdrop while another thread's frame is pending puts back its places at
// once instead.
std::mutex g_pendingLock;
std::atomic<NDX_Surface*> g_pending{nullptr};
std::thread::id g_pendingThread;

NDX_Rect Meet(const NDX_Rect& a, const NDX_Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Empty(const NDX_Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

long long Area(const NDX_Rect& r) { return Empty(r) ? 0 : static_cast<long long>(r.Width()) * r.Height(); }

// A place to put back: merged into the last one where the box round both
// costs no more than the two (a sprite moved a pixel, a chain grown a row).
void AddDirty(std::vector<NDX_Rect>& dirty, const NDX_Rect& r) {
    if (Empty(r)) return;
    if (!dirty.empty()) {
        NDX_Rect& last = dirty.back();
        const NDX_Rect box{std::min(last.left, r.left), std::min(last.top, r.top), std::max(last.right, r.right),
                           std::max(last.bottom, r.bottom)};
        if (Area(box) <= Area(last) + Area(r) - Area(Meet(last, r))) {
            last = box;
            return;
        }
    }
    dirty.push_back(r);
}

// A row of a copy that leaves out black.
inline void KeyedRow(NDX_Color* into, const NDX_Color* from, int w) {
    for (int i = 0; i < w; ++i)
        if (from[i]) into[i] = from[i];
}

// The rows of an opaque copy between two surfaces. Narrow rows (a chain, a
// drop, a key: most of what a frame draws and puts back) are copied with two
// fixed-size moves that overlap as much as they must; a call to memmove for
// each would cost more than the copy.
void OpaqueRows(NDX_Color* into, size_t intoStride, const NDX_Color* from, size_t fromStride, int w, int rows) {
    const size_t bytes = size_t(w) * sizeof(NDX_Color);
    auto each = [&](auto&& copy) {
        for (int row = 0; row < rows; ++row, into += intoStride, from += fromStride) copy();
    };
    if (w == 1) {
        each([&] { into[0] = from[0]; });
    } else if (w <= 4) {
        each([&] {
            std::memcpy(into, from, 8);
            std::memcpy(into + w - 2, from + w - 2, 8);
        });
    } else if (w <= 8) {
        each([&] {
            std::memcpy(into, from, 16);
            std::memcpy(into + w - 4, from + w - 4, 16);
        });
    } else if (w <= 16) {
        each([&] {
            std::memcpy(into, from, 32);
            std::memcpy(into + w - 8, from + w - 8, 32);
        });
    } else if (w <= 32) {
        each([&] {
            std::memcpy(into, from, 64);
            std::memcpy(into + w - 16, from + w - 16, 64);
        });
    } else {
        each([&] { std::memcpy(into, from, bytes); });
    }
}

bool LiesOn(const NDX_Surface* s, const NDX_Rect& rc) {
    return rc.left >= 0 && rc.top >= 0 && rc.right <= s->Width() && rc.bottom <= s->Height() &&
           rc.left < rc.right && rc.top < rc.bottom;
}

}  // namespace

int NDX_Surface::LoadBitmap(NDX_Screen*, int, const char* path, int) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ndx_file::Read(path, ndx_file::kMaxPictureBytes, &bytes, &error)) return NDXERR_BADFILE;
    unsigned char header[34] = {};
    const size_t got = std::min(sizeof header, bytes.size());
    std::copy(bytes.begin(), bytes.begin() + long(got), header);
    const long long fileSize = static_cast<long long>(bytes.size());
    if (got >= 2 && (header[0] != 'B' || header[1] != 'M')) return NDXERR_NOTBMP;
    if (got < sizeof header) return NDXERR_BADFILE;
    const unsigned bits = header[28] | header[29] << 8;
    if (bits != 8 && bits != 24) return NDXERR_NOTBMP;
    // The header's sizes are checked before the decoder allocates for them:
    // a few bytes must not make the game take gigabytes.
    auto get32 = [&header](int at) {
        return int32_t(uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                       uint32_t(header[at + 3]) << 24);
    };
    const long long dataOffset = uint32_t(get32(10)), width = get32(18), height = std::llabs(get32(22));
    const int compression = get32(30);
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) return NDXERR_BADFILE;
    const long long rowBytes = (width * bits + 31) / 32 * 4;
    if (compression == 0 && dataOffset + rowBytes * height > fileSize) return NDXERR_BADFILE;

    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded) return NDXERR_BADFILE;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return NDXERR_BADFILE;

    WillWrite();
    width_ = rgb->w;
    height_ = rgb->h;
    pixels_.assign(size_t(width_) * height_, 0);
    NewPicture();
    Touched({0, 0, width_, height_});
    SDL_LockSurface(rgb);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(rgb->pixels) + size_t(y) * size_t(rgb->pitch));
        for (int x = 0; x < width_; ++x) pixels_[size_t(y) * width_ + x] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return NDXERR_OK;
}

int NDX_Surface::Create(NDX_Screen*, int width, int height, int) {
    WillWrite();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(size_t(width_) * height_, 0);
    NewPicture();
    Touched({0, 0, width_, height_});
    return NDXERR_OK;
}

void NDX_Surface::NewPicture() {
    id_ = g_surfaceIds.fetch_add(1, std::memory_order_relaxed) + 1;
    changes_ = 0;
}

NDX_Surface::~NDX_Surface() {
    if (pending_) {
        std::lock_guard<std::mutex> lock(g_pendingLock);
        if (g_pending.load(std::memory_order_relaxed) == this) g_pending.store(nullptr, std::memory_order_release);
    } else {
        // A pending frame may draw from this one.
        SettlePending();
    }
}

void NDX_Surface::WillWrite() {
    if (pending_)
        Settle();
    else
        SettlePending();
}

void NDX_Surface::SettlePending() {
    if (!g_pending.load(std::memory_order_acquire)) return;
    NDX_Surface* p = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_pendingLock);
        p = g_pending.load(std::memory_order_relaxed);
        if (!p || g_pendingThread != std::this_thread::get_id()) return;
        g_pending.store(nullptr, std::memory_order_release);
    }
    p->pending_ = false;
    p->Resolve();
}

void NDX_Surface::Settle() {
    if (!pending_) return;
    {
        std::lock_guard<std::mutex> lock(g_pendingLock);
        if (g_pending.load(std::memory_order_relaxed) == this) g_pending.store(nullptr, std::memory_order_release);
    }
    pending_ = false;
    Resolve();
}

void NDX_Surface::Resolve() {
    // The pixels hold the backdrop and shown_; they are to hold the backdrop
    // and asked_. Where every copy that covers a place is in both lists, in
    // the same order, the place already holds what it should; the pairing
    // below keeps the order, so only the places of the copies left unpaired
    // are put back and have asked_ drawn again over them, cut to them.
    std::vector<NDX_Rect>& dirty = dirty_;
    dirty.clear();
    constexpr size_t kLookAhead = 4;
    size_t i = 0, j = 0;
    const size_t was = shown_.size(), now = asked_.size();
    while (i < was && j < now) {
        if (shown_[i].Same(asked_[j])) {
            ++i;
            ++j;
            continue;
        }
        bool paired = false;
        // One gone from the list (a key taken), or one come (a drop falling).
        for (size_t k = 1; k <= kLookAhead && i + k < was && !paired; ++k)
            if (shown_[i + k].Same(asked_[j])) {
                for (size_t m = i; m < i + k; ++m) AddDirty(dirty, shown_[m].to);
                i += k;
                paired = true;
            }
        for (size_t k = 1; k <= kLookAhead && j + k < now && !paired; ++k)
            if (shown_[i].Same(asked_[j + k])) {
                for (size_t m = j; m < j + k; ++m) AddDirty(dirty, asked_[m].to);
                j += k;
                paired = true;
            }
        if (!paired) {
            // One moved or changed.
            AddDirty(dirty, shown_[i++].to);
            AddDirty(dirty, asked_[j++].to);
        }
    }
    for (; i < was; ++i) AddDirty(dirty, shown_[i].to);
    for (; j < now; ++j) AddDirty(dirty, asked_[j].to);
    if (!dirty.empty()) {
        NDX_Rect box = dirty[0];
        for (const NDX_Rect& r : dirty)
            box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
        // Many places: the box round them all, so that every copy is drawn
        // again once at most, not once for each place.
        constexpr size_t kMaxPlaces = 12;
        if (dirty.size() > kMaxPlaces) dirty.assign(1, box);
        for (const NDX_Rect& r : dirty) {
            const NDX_Color* from = backdrop_->pixels_.data() + size_t(r.top) * size_t(width_) + size_t(r.left);
            NDX_Color* into = pixels_.data() + size_t(r.top) * size_t(width_) + size_t(r.left);
            OpaqueRows(into, size_t(width_), from, size_t(width_), r.Width(), r.Height());
        }
        for (const Drawn& d : asked_) {
            if (Empty(Meet(d.to, box))) continue;
            for (const NDX_Rect& r : dirty) Make(d, r);
        }
    }
    shown_.swap(asked_);
    asked_.clear();
}

void NDX_Surface::Noted(const Drawn& d) {
    ++changes_;
    if (!backdrop_) return;
    const NDX_Rect& rc = d.to;
    if ((rc.left <= 0 && rc.top <= 0 && rc.right >= width_ && rc.bottom >= height_) ||
        shown_.size() >= kMaxDrawnOver) {
        // Nothing of it is left, or too many places to keep count of.
        backdrop_ = nullptr;
        shown_.clear();
    } else {
        shown_.push_back(d);
    }
}

void NDX_Surface::Touched(const NDX_Rect& rc) {
    Drawn d;
    d.to = rc;
    Noted(d);
}

void NDX_Surface::Draw(const Drawn& d) {
    const NDX_Rect& rc = d.to;
    if (pending_ && asked_.size() < kMaxDrawnOver &&
        !(rc.left <= 0 && rc.top <= 0 && rc.right >= width_ && rc.bottom >= height_)) {
        asked_.push_back(d);
        ++changes_;
        return;
    }
    WillWrite();
    Make(d, d.to);
    Noted(d);
}

void NDX_Surface::Make(const Drawn& d, const NDX_Rect& clip) {
    const NDX_Rect r = Meet(d.to, clip);
    if (Empty(r)) return;
    const NDX_Surface* src = d.src;
    const int sx = d.srcRect.left + (r.left - d.x);
    const int w = r.Width();
    const size_t fromStride = size_t(src->width_), intoStride = size_t(width_);
    NDX_Color* into = pixels_.data() + size_t(r.top) * intoStride + size_t(r.left);
    if (d.kind == Drawn::kKeyedDown) {
        const int h = d.srcRect.Height();
        // The copy's row of the source: the place in its own copy, from where
        // the first copy would have started.
        int phase = int((static_cast<long long>(r.top) - d.y) % h);
        const NDX_Color* first = src->pixels_.data() + size_t(d.srcRect.top) * fromStride + size_t(sx);
        const NDX_Color* from = first + size_t(phase) * fromStride;
        for (int row = r.top; row < r.bottom; ++row, into += intoStride) {
            KeyedRow(into, from, w);
            if (++phase == h) {
                phase = 0;
                from = first;
            } else {
                from += fromStride;
            }
        }
        return;
    }
    const int sy = d.srcRect.top + (r.top - d.y);
    const NDX_Color* from = src->pixels_.data() + size_t(sy) * fromStride + size_t(sx);
    if (d.kind == Drawn::kKeyed) {
        for (int row = 0; row < r.Height(); ++row, from += fromStride, into += intoStride) KeyedRow(into, from, w);
    } else {
        OpaqueRows(into, intoStride, from, fromStride, w, r.Height());
    }
}

void NDX_Surface::LayBackdrop(const NDX_Surface& backdrop) {
    // The last frame first, if nothing has looked at it.
    WillWrite();
    const bool same = backdrop_ == &backdrop && backdropId_ == backdrop.id_ && backdropChanges_ == backdrop.changes_ &&
                      backdrop.width_ == width_ && backdrop.height_ == height_;
    if (same) {
        std::lock_guard<std::mutex> lock(g_pendingLock);
        if (!g_pending.load(std::memory_order_relaxed)) {
            g_pending.store(this, std::memory_order_release);
            g_pendingThread = std::this_thread::get_id();
            pending_ = true;
            asked_.clear();
            return;
        }
    }
    // The copies below are no drawing over the backdrop.
    backdrop_ = nullptr;
    if (!same) {
        CopyRect(&backdrop, this, 0, 0, {0, 0, backdrop.width_, backdrop.height_});
    } else {
        // Another thread's frame is pending: every place drawn over goes back now.
        for (const Drawn& d : shown_) CopyRect(&backdrop, this, d.to.left, d.to.top, d.to);
    }
    shown_.clear();
    // Remembered only when the copy covered this surface wholly.
    const bool whole = backdrop.width_ == width_ && backdrop.height_ == height_ && width_ <= NDX_VIEW_WIDTH &&
                       height_ <= NDX_VIEW_HEIGHT;
    backdrop_ = whole && &backdrop != this ? &backdrop : nullptr;
    backdropId_ = backdrop.id_;
    backdropChanges_ = backdrop.changes_;
}

void NDX_Surface::Fill(NDX_Color color) {
    WillWrite();
    // Black, the every-frame case, is all zero bytes.
    if ((color & 0xFFFFFF) == 0)
        std::memset(pixels_.data(), 0, pixels_.size() * sizeof(NDX_Color));
    else
        std::fill(pixels_.begin(), pixels_.end(), color & 0xFFFFFF);
    Touched({0, 0, width_, height_});
}

NDX_Color NDX_Surface::GetPixel(int x, int y) const {
    Look();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

void NDX_Surface::SetPixel(int x, int y, NDX_Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    WillWrite();
    PutPixel(x, y, color);
    Touched({x, y, x + 1, y + 1});
}

int NDX_Surface::CopyRect(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect) {
    return Copy(src, dst, x, y, srcRect, false);
}

int NDX_Surface::CopyRectKeyed(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect) {
    return Copy(src, dst, x, y, srcRect, true);
}

int NDX_Surface::Copy(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect, bool keyed) {
    if (!src || !dst || !LiesOn(src, srcRect)) return -1;
    // Nothing of a copy that starts past the far edges shows, and its far
    // corner could lie beyond the int range.
    if (x >= dst->Width() || y >= dst->Height()) return -1;
    NDX_Rect to{x, y, x + srcRect.Width(), y + srcRect.Height()};
    if (!ClipToView(dst, to)) return -1;
    if (src == dst) {
        // The rows may overlap.
        dst->WillWrite();
        const int sx = srcRect.left + (to.left - x);
        const int sy = srcRect.top + (to.top - y);
        const size_t stride = size_t(dst->width_);
        const NDX_Color* from = dst->pixels_.data() + size_t(sy) * stride + size_t(sx);
        NDX_Color* into = dst->pixels_.data() + size_t(to.top) * stride + size_t(to.left);
        for (int row = 0; row < to.Height(); ++row, from += stride, into += stride)
            std::memmove(into, from, size_t(to.Width()) * sizeof(NDX_Color));
        dst->Touched(to);
        return 0;
    }
    Drawn d;
    d.kind = keyed ? Drawn::kKeyed : Drawn::kOpaque;
    d.src = src;
    d.srcId = src->id_;
    d.srcChanges = src->changes_;
    d.srcRect = srcRect;
    d.x = x;
    d.y = y;
    d.to = to;
    dst->Draw(d);
    return 0;
}

int NDX_Surface::CopyRectKeyedDown(const NDX_Surface* src, NDX_Surface* dst, int x, int y, const NDX_Rect& srcRect,
                                   int height) {
    if (!src || !dst || !LiesOn(src, srcRect) || height < 1) return -1;
    if (x >= dst->Width() || y >= dst->Height()) return -1;
    const long long bottom = static_cast<long long>(y) + height;
    NDX_Rect to{x, y, x + srcRect.Width(), int(std::min<long long>(bottom, NDX_VIEW_HEIGHT))};
    if (!ClipToView(dst, to)) return -1;
    if (src == dst) {
        // Rows drawn may be read again further down: made here and now.
        dst->WillWrite();
        Drawn d;
        d.kind = Drawn::kKeyedDown;
        d.src = src;
        d.srcRect = srcRect;
        d.x = x;
        d.y = y;
        d.height = height;
        d.to = to;
        dst->Make(d, to);
        dst->Touched(to);
        return 0;
    }
    Drawn d;
    d.kind = Drawn::kKeyedDown;
    d.src = src;
    d.srcId = src->id_;
    d.srcChanges = src->changes_;
    d.srcRect = srcRect;
    d.x = x;
    d.y = y;
    d.height = height;
    d.to = to;
    dst->Draw(d);
    return 0;
}

int NDX_Surface::StretchRect(const NDX_Surface* src, NDX_Surface* dst, const NDX_Rect& srcRect, const NDX_Rect& dstRect) {
    if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height())
        return CopyRect(src, dst, dstRect.left, dstRect.top, srcRect);
    if (!src || !dst || !LiesOn(src, srcRect) || dstRect.Width() <= 0 || dstRect.Height() <= 0) return -1;
    NDX_Rect to = dstRect;
    if (!ClipToView(dst, to)) return -1;
    dst->WillWrite();
    for (int y = to.top; y < to.bottom; ++y) {
        const int sy = srcRect.top + int(static_cast<long long>(y - dstRect.top) * srcRect.Height() / dstRect.Height());
        for (int x = to.left; x < to.right; ++x) {
            const int sx = srcRect.left + int(static_cast<long long>(x - dstRect.left) * srcRect.Width() / dstRect.Width());
            dst->pixels_[size_t(y) * dst->width_ + x] = src->pixels_[size_t(sy) * src->width_ + sx];
        }
    }
    dst->Touched(to);
    return 0;
}

namespace {

// A text as the font draws it, kept so that a text shown frame after frame
// (the level banner, GAME OVER) is rendered once and then only stamped.
// Whatever the font does, the stamp is taken from its own output: the text
// is drawn onto black and onto white, a pixel that differs from the
// background in the same way on both is one the font set, one that kept
// each background is one it left alone. A font that blends into what is
// under it cannot be stamped and is drawn afresh every time.
struct TextStamp {
    struct Dot {
        int dx, dy;
        NDX_Color color;
    };
    std::string text;
    NDX_Color color = 0;
    bool outlined = false;
    NDX_Color outline = 0;
    bool blends = false;
    std::vector<Dot> dots;
    NDX_Rect box;  // around the dots, relative to the text's corner
    unsigned lastUse = 0;
};

// Room around the measured box, for anything the font draws outside it
// (outlines, overhanging glyphs).
constexpr int kStampMargin = 16;
constexpr size_t kStampCount = 16;

void DrawWithFont(NDX_Surface& target, int x, int y, const char* text, NDX_Color color, const NDX_Color* outline) {
    if (outline)
        NDX_Font::DrawOutlined(target, x, y, color, *outline, text);
    else
        NDX_Font::Draw(target, x, y, color, text);
}

void MakeStamp(TextStamp& stamp) {
    int w = 0, h = 0;
    NDX_Font::Measure(stamp.text.c_str(), &w, &h);
    NDX_Surface onBlack, onWhite;
    onBlack.Create(nullptr, w + 2 * kStampMargin, h + 2 * kStampMargin);
    onWhite.Create(nullptr, w + 2 * kStampMargin, h + 2 * kStampMargin);
    onWhite.Fill(0xFFFFFF);
    const NDX_Color* outline = stamp.outlined ? &stamp.outline : nullptr;
    DrawWithFont(onBlack, kStampMargin, kStampMargin, stamp.text.c_str(), stamp.color, outline);
    DrawWithFont(onWhite, kStampMargin, kStampMargin, stamp.text.c_str(), stamp.color, outline);
    stamp.dots.clear();
    stamp.blends = false;
    for (int y = 0; y < onBlack.Height(); ++y)
        for (int x = 0; x < onBlack.Width(); ++x) {
            const NDX_Color b = onBlack.GetPixel(x, y), wh = onWhite.GetPixel(x, y);
            if (b == wh)
                stamp.dots.push_back({x - kStampMargin, y - kStampMargin, b});
            else if (b != 0 || wh != 0xFFFFFF)
                stamp.blends = true;
        }
    stamp.box = {0, 0, 0, 0};
    for (size_t i = 0; i < stamp.dots.size(); ++i) {
        const TextStamp::Dot& d = stamp.dots[i];
        if (i == 0) stamp.box = {d.dx, d.dy, d.dx + 1, d.dy + 1};
        stamp.box.left = std::min(stamp.box.left, d.dx);
        stamp.box.top = std::min(stamp.box.top, d.dy);
        stamp.box.right = std::max(stamp.box.right, d.dx + 1);
        stamp.box.bottom = std::max(stamp.box.bottom, d.dy + 1);
    }
}

// The stamps are the program's, and games on other threads draw texts too
// (their status lines): whoever stamps holds the lock.
std::mutex g_stampLock;

const TextStamp& StampFor(const char* text, NDX_Color color, const NDX_Color* outline) {
    static std::vector<TextStamp> stamps;
    static unsigned clock = 0;
    ++clock;
    const bool outlined = outline != nullptr;
    const NDX_Color outlineColor = outline ? *outline : 0;
    for (TextStamp& s : stamps)
        if (s.color == color && s.outlined == outlined && s.outline == outlineColor && s.text == text) {
            s.lastUse = clock;
            return s;
        }
    if (stamps.size() < kStampCount) {
        stamps.emplace_back();
    } else {
        // The least recently drawn text makes room.
        auto oldest = std::min_element(stamps.begin(), stamps.end(),
                                       [](const TextStamp& a, const TextStamp& b) { return a.lastUse < b.lastUse; });
        std::iter_swap(oldest, stamps.end() - 1);
    }
    TextStamp& s = stamps.back();
    s.text = text;
    s.color = color;
    s.outlined = outlined;
    s.outline = outlineColor;
    s.lastUse = clock;
    MakeStamp(s);
    return s;
}

}  // namespace

void NDX_Surface::StampText(int x, int y, const char* text, NDX_Color color, const NDX_Color* outline) {
    if (!*text) return;
    std::lock_guard<std::mutex> lock(g_stampLock);
    const TextStamp& stamp = StampFor(text, color, outline);
    if (stamp.blends) {
        DrawWithFont(*this, x, y, text, color, outline);
        return;
    }
    if (stamp.dots.empty()) return;
    WillWrite();
    for (const TextStamp::Dot& d : stamp.dots) {
        const int px = x + d.dx, py = y + d.dy;
        if (px >= 0 && py >= 0 && px < width_ && py < height_) PutPixel(px, py, d.color);
    }
    NDX_Rect box{x + stamp.box.left, y + stamp.box.top, x + stamp.box.right, y + stamp.box.bottom};
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, width_);
    box.bottom = std::min(box.bottom, height_);
    if (box.left < box.right && box.top < box.bottom) Touched(box);
}

void NDX_Surface::DrawText(int x, int y, NDX_Color color, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    StampText(x, y, text, color, nullptr);
}

void NDX_Surface::DrawTextOutlined(int x, int y, NDX_Color color, NDX_Color outline, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    StampText(x, y, text, color, &outline);
}

void NDX_Surface::MeasureText(const char* text, int* width, int* height) { NDX_Font::Measure(text, width, height); }

int NDX_Surface::SaveBitmap(const char* path) const {
    Look();
    const int rowBytes = (width_ * 3 + 3) & ~3;
    const uint32_t imageBytes = uint32_t(rowBytes) * height_;
    unsigned char h[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = (v >> (8 * i)) & 0xFF;
    };
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width_));
    put32(22, uint32_t(height_));
    h[26] = 1;
    h[28] = 24;
    put32(34, imageBytes);
    std::vector<unsigned char> file(h, h + sizeof h);
    file.resize(sizeof h + size_t(imageBytes), 0);
    unsigned char* row = file.data() + sizeof h;
    for (int y = height_ - 1; y >= 0; --y, row += rowBytes) {
        for (int x = 0; x < width_; ++x) {
            const NDX_Color c = pixels_[size_t(y) * width_ + x];
            row[x * 3 + 0] = c & 0xFF;
            row[x * 3 + 1] = (c >> 8) & 0xFF;
            row[x * 3 + 2] = (c >> 16) & 0xFF;
        }
    }
    std::string error;
    if (ndx_file::Write(path, file.data(), file.size(), &error)) return 1;
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
}
