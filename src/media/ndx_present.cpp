#include "ndx_window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ndx_platform.h"
#include "ndx_surface.h"

// The ways to the screen: the choice between them as the window opens,
// opening the one chosen, and presenting the window's pictures through it.

namespace {

bool Named(const char* value, const char* name) { return value && SDL_strcasecmp(value, name) == 0; }

// The GL_RENDERER string of the context an OpenGL renderer made current.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

bool SameLayout(const NDX_Layout& a, const NDX_Layout& b) {
    auto same = [](const NDX_Rect& p, const NDX_Rect& q) {
        return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
    };
    return a.scale == b.scale && a.stripScale == b.stripScale && same(a.view, b.view) && same(a.strip, b.strip);
}

// Scales rows band.top..band.bottom, columns band.left..band.right of an
// unscaled picture into the surface with the picture's corner at (x0, y0),
// each pixel as scale x scale pixels, nothing outside `clip`. Each row is
// widened once and copied to the lines under it. Returns the window
// rectangle written (empty when nothing was).
SDL_Rect ScaleInto(SDL_Surface* surface, const std::vector<NDX_Color>& pixels, int width, int left, int top,
                   int right, int bottom, int x0, int y0, int scale, const NDX_Rect& clip) {
    const int s = std::max(1, scale);
    SDL_Rect out{0, 0, 0, 0};
    const int cl = std::max({clip.left, 0, x0 + left * s}), ct = std::max({clip.top, 0, y0 + top * s});
    const int cr = std::min({clip.right, surface->w, x0 + right * s});
    const int cb = std::min({clip.bottom, surface->h, y0 + bottom * s});
    if (cl >= cr || ct >= cb) return out;
    const SDL_PixelFormat* f = surface->format;
    const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
    const size_t bpp = f->BytesPerPixel, pitch = size_t(surface->pitch);
    SDL_LockSurface(surface);
    auto* base = static_cast<unsigned char*>(surface->pixels);
    // Picture rows and columns that reach the clipped rectangle.
    const int firstRow = (ct - y0) / s, lastRow = (cb - 1 - y0) / s;
    const int firstCol = (cl - x0) / s, lastCol = (cr - 1 - x0) / s;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int yTop = std::max(ct, y0 + row * s), yEnd = std::min(cb, y0 + (row + 1) * s);
        unsigned char* line = base + size_t(yTop) * pitch;
        const NDX_Color* from = pixels.data() + size_t(row) * size_t(width);
        for (int col = firstCol; col <= lastCol; ++col) {
            const NDX_Color c = from[col];
            const int xStart = std::max(cl, x0 + col * s), xEnd = std::min(cr, x0 + (col + 1) * s);
            if (xrgb) {
                auto* px = reinterpret_cast<uint32_t*>(line) + xStart;
                for (int x = xStart; x < xEnd; ++x) *px++ = c | f->Amask;
            } else {
                const Uint32 mapped = SDL_MapRGB(f, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
                for (int x = xStart; x < xEnd; ++x) SDL_memcpy(line + size_t(x) * bpp, &mapped, bpp);
            }
        }
        const size_t offset = size_t(cl) * bpp, bytes = size_t(cr - cl) * bpp;
        for (int y = yTop + 1; y < yEnd; ++y) std::memcpy(base + size_t(y) * pitch + offset, line + offset, bytes);
    }
    SDL_UnlockSurface(surface);
    return SDL_Rect{cl, ct, cr - cl, cb - ct};
}

}  // namespace

bool NDX_IsSoftwareGl(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string name(glRenderer);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

NDX_PresentPath NDX_ChoosePresentPath(const char* forced, bool gpuDevice, bool accelerated, const char* glRenderer) {
    if (Named(forced, "framebuffer")) return NDX_PresentPath::Framebuffer;
    if (Named(forced, "renderer")) return NDX_PresentPath::Renderer;
    if (!gpuDevice || !accelerated || NDX_IsSoftwareGl(glRenderer)) return NDX_PresentPath::Framebuffer;
    return NDX_PresentPath::Renderer;
}

// The way to the screen (see NDX_ChoosePresentPath), set in path_. The
// accelerated renderer tried on the way is kept for the renderer path.
NDX_Window::PathChoice NDX_Window::ChoosePath() {
    PathChoice c;
    c.forced = NDX_GetEnv("MIRKVAULT_PRESENT");
    c.gpu = NDX_HasGpuDevice();
    bool accelerated = false;
    if (!Named(c.forced, "framebuffer") && (c.gpu || Named(c.forced, "renderer"))) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
            accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
            if (SDL_strncmp(info.name, "opengl", 6) == 0) c.gl = GlRendererName();
        }
    }
    path_ = NDX_ChoosePresentPath(c.forced, c.gpu, accelerated, c.gl.empty() ? nullptr : c.gl.c_str());
    return c;
}

// False when the window has no surface of its own to draw into.
bool NDX_Window::OpenFramebuffer(const PathChoice& choice, bool fullscreen) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // Else SDL shows its window surface through a renderer's texture: the
    // very OpenGL this path is there to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A page goes full screen only at a press: a browser refuses it otherwise.
    if (fullscreen && !NDX_InPage()) SetFullscreen(true);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
#ifndef __EMSCRIPTEN__
    // Black until the first frame. A page's canvas is black already (the
    // page's style), and its first showing is its slowest (the drawing
    // context made, the copy's code run for the first time): it is left to
    // the game's first frame, which has little else to do.
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window_);
#endif
    redrawAll_ = true;
    // A page always draws on its plain 2D canvas: nothing there to tell the
    // visitor, whose log would open on it.
    if (!NDX_InPage())
        std::fprintf(stderr, "display: the window's framebuffer (%s)\n",
                     Named(choice.forced, "framebuffer") ? "MIRKVAULT_PRESENT"
                     : NDX_UnderWine()                   ? "Wine"
                     : !choice.gpu                       ? "no GPU"
                     : choice.gl.empty()                 ? "no accelerated renderer"
                                                         : choice.gl.c_str());
    return true;
}

// Any renderer at all, the accelerated one first; false (and the window
// closed) when none can be made.
bool NDX_Window::OpenRenderer(const PathChoice& choice, bool fullscreen) {
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Close();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        std::fprintf(stderr, "display: the %s renderer%s%s\n", info.name, choice.gl.empty() ? "" : ", ",
                     choice.gl.c_str());
    if (fullscreen && !NDX_InPage()) SetFullscreen(true);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

void NDX_Window::Upload(Picture& slot, const NDX_Surface& picture) {
    if (!renderer_ || !picture.Valid()) return;
    if (slot.texture && (slot.w != picture.Width() || slot.h != picture.Height())) {
        SDL_DestroyTexture(slot.texture);
        slot.texture = nullptr;
    }
    if (!slot.texture) {
        slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         picture.Width(), picture.Height());
        // Nearest pixel: whole-number scales of pixel art stay crisp.
        if (slot.texture) SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeNearest);
        slot.w = picture.Width();
        slot.h = picture.Height();
    }
    if (slot.texture) SDL_UpdateTexture(slot.texture, nullptr, picture.Pixels(), picture.Width() * 4);
}

// Keeps the picture and notes the bands of rows where it differs from what
// the window shows; only those are scaled and sent at the next Present.
void NDX_Window::UploadToFramebuffer(Picture& slot, const NDX_Surface& picture) {
    if (!picture.Valid()) return;
    const int w = picture.Width(), h = picture.Height();
    const size_t pixels = size_t(w) * size_t(h);
    if (slot.w != w || slot.h != h || slot.shown.size() != pixels || redrawAll_) {
        if (slot.w != w || slot.h != h) redrawAll_ = true;
        slot.w = w;
        slot.h = h;
        slot.shown.assign(picture.Pixels(), picture.Pixels() + pixels);
        slot.changed.clear();
        return;
    }
    Band band{0, 0, 0, 0};
    bool open = false;
    for (int row = 0; row < h; ++row) {
        const NDX_Color* from = picture.Pixels() + size_t(row) * size_t(w);
        NDX_Color* into = slot.shown.data() + size_t(row) * size_t(w);
        if (std::memcmp(from, into, size_t(w) * sizeof(NDX_Color)) == 0) {
            if (open) slot.changed.push_back(band);
            open = false;
            continue;
        }
        int left = 0, right = w;
        while (from[left] == into[left]) ++left;
        while (from[right - 1] == into[right - 1]) --right;
        std::memcpy(into + left, from + left, size_t(right - left) * sizeof(NDX_Color));
        if (open) {
            band.bottom = row + 1;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            band = {row, row + 1, left, right};
            open = true;
        }
    }
    if (open) slot.changed.push_back(band);
}

void NDX_Window::SetPicture(int slot, const NDX_Surface& picture) {
    if (slot < 0 || slot >= 2) return;
    if (path_ == NDX_PresentPath::Framebuffer)
        UploadToFramebuffer(pictures_[slot], picture);
    else
        Upload(pictures_[slot], picture);
}

void NDX_Window::PresentFramebuffer() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew after a resize
    if (!surface) return;
    const NDX_Layout layout = NDX_LayoutFor(surface->w, surface->h, rules_);
    const Picture& view = pictures_[NDX_PICTURE_VIEW];
    const Picture& strip = pictures_[NDX_PICTURE_STRIP];
    static std::vector<SDL_Rect> rects;  // kept: no allocation a frame
    rects.clear();
    auto send = [&](const Picture& p, const Band& b, const NDX_Rect& area, int scale) {
        if (p.shown.empty() || area.Width() <= 0 || area.Height() <= 0) return;
        const SDL_Rect r = ScaleInto(surface, p.shown, p.w, b.left, b.top, b.right, b.bottom, area.left, area.top,
                                     scale, area);
        if (r.w > 0 && r.h > 0) rects.push_back(r);
    };
    if (redrawAll_ || !SameLayout(layout, shownLayout_)) {
        SDL_FillRect(surface, nullptr, 0);
        send(view, {0, view.h, 0, view.w}, layout.view, layout.scale);
        send(strip, {0, strip.h, 0, strip.w}, layout.strip, layout.stripScale);
        SDL_UpdateWindowSurface(window_);
        shownLayout_ = layout;
        redrawAll_ = false;
    } else {
        for (const Band& b : view.changed) send(view, b, layout.view, layout.scale);
        for (const Band& b : strip.changed) send(strip, b, layout.strip, layout.stripScale);
        // Sent even when nothing changed: the frame is shown all the same.
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    }
    for (Picture& p : pictures_) p.changed.clear();
}

void NDX_Window::Present() {
    if (path_ == NDX_PresentPath::Framebuffer) {
        if (window_) PresentFramebuffer();
        return;
    }
    if (!renderer_) return;
    const NDX_Layout layout = Layout();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (const Picture& view = pictures_[NDX_PICTURE_VIEW]; view.texture) {
        const SDL_Rect to{layout.view.left, layout.view.top, layout.view.Width(), layout.view.Height()};
        SDL_RenderCopy(renderer_, view.texture, nullptr, &to);
    }
    const Picture& strip = pictures_[NDX_PICTURE_STRIP];
    if (strip.texture && layout.strip.Height() > 0) {
        // Drawn from the strip's corner at its own scale; what passes the
        // window's edge is cut by the renderer.
        const SDL_Rect to{layout.strip.left, layout.strip.top, strip.w * layout.stripScale, strip.h * layout.stripScale};
        SDL_RenderCopy(renderer_, strip.texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer_);
}

void NDX_Window::Redraw() {
    if (!window_) return;
    redrawAll_ = true;
    Present();
}
