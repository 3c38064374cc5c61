#include "ndx_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ndx_error.h"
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

bool LiesOn(const NDX_Surface* s, const NDX_Rect& rc) {
    return rc.left >= 0 && rc.top >= 0 && rc.right <= s->Width() && rc.bottom <= s->Height() &&
           rc.left < rc.right && rc.top < rc.bottom;
}

}  // namespace

int NDX_Surface::LoadBitmap(NDX_Screen*, int, const char* path, int) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return NDXERR_BADFILE;
    unsigned char header[34];
    const size_t got = std::fread(header, 1, sizeof header, f);
    long long fileSize = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
    std::fclose(f);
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

    SDL_Surface* loaded = SDL_LoadBMP(path);
    if (!loaded) return NDXERR_BADFILE;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return NDXERR_BADFILE;

    width_ = rgb->w;
    height_ = rgb->h;
    pixels_.assign(size_t(width_) * height_, 0);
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
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(size_t(width_) * height_, 0);
    return NDXERR_OK;
}

void NDX_Surface::Fill(NDX_Color color) {
    // Black, the every-frame case, is all zero bytes.
    if ((color & 0xFFFFFF) == 0)
        std::memset(pixels_.data(), 0, pixels_.size() * sizeof(NDX_Color));
    else
        std::fill(pixels_.begin(), pixels_.end(), color & 0xFFFFFF);
}

NDX_Color NDX_Surface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

void NDX_Surface::SetPixel(int x, int y, NDX_Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = color & 0xFFFFFF;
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
    const int sx = srcRect.left + (to.left - x);
    const int sy = srcRect.top + (to.top - y);
    const int w = to.Width();
    for (int row = 0; row < to.Height(); ++row) {
        const NDX_Color* from = src->pixels_.data() + size_t(sy + row) * src->width_ + sx;
        NDX_Color* into = dst->pixels_.data() + size_t(to.top + row) * dst->width_ + to.left;
        if (!keyed) {
            std::memmove(into, from, size_t(w) * sizeof(NDX_Color));
            continue;
        }
        for (int i = 0; i < w; ++i)
            if (from[i]) into[i] = from[i];
    }
    return 0;
}

int NDX_Surface::StretchRect(const NDX_Surface* src, NDX_Surface* dst, const NDX_Rect& srcRect, const NDX_Rect& dstRect) {
    if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height())
        return CopyRect(src, dst, dstRect.left, dstRect.top, srcRect);
    if (!src || !dst || !LiesOn(src, srcRect) || dstRect.Width() <= 0 || dstRect.Height() <= 0) return -1;
    NDX_Rect to = dstRect;
    if (!ClipToView(dst, to)) return -1;
    for (int y = to.top; y < to.bottom; ++y) {
        const int sy = srcRect.top + int(static_cast<long long>(y - dstRect.top) * srcRect.Height() / dstRect.Height());
        for (int x = to.left; x < to.right; ++x) {
            const int sx = srcRect.left + int(static_cast<long long>(x - dstRect.left) * srcRect.Width() / dstRect.Width());
            dst->pixels_[size_t(y) * dst->width_ + x] = src->pixels_[size_t(sy) * src->width_ + sx];
        }
    }
    return 0;
}

void NDX_Surface::DrawText(int x, int y, NDX_Color color, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    NDX_Font::Draw(*this, x, y, color, text);
}

void NDX_Surface::DrawTextOutlined(int x, int y, NDX_Color color, NDX_Color outline, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    NDX_Font::DrawOutlined(*this, x, y, color, outline, text);
}

void NDX_Surface::MeasureText(const char* text, int* width, int* height) { NDX_Font::Measure(text, width, height); }

int NDX_Surface::SaveBitmap(const char* path) const {
    FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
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
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
    std::vector<unsigned char> row(rowBytes, 0);
    for (int y = height_ - 1; y >= 0 && ok; --y) {
        for (int x = 0; x < width_; ++x) {
            const NDX_Color c = pixels_[size_t(y) * width_ + x];
            row[x * 3 + 0] = c & 0xFF;
            row[x * 3 + 1] = (c >> 8) & 0xFF;
            row[x * 3 + 2] = (c >> 16) & 0xFF;
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok ? 1 : 0;
}
