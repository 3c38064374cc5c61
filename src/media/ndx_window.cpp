#include "ndx_window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ndx_gamepad.h"
#include "ndx_input.h"
#include "ndx_number.h"
#include "ndx_platform.h"
#include "ndx_surface.h"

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
    return a.scale == b.scale && same(a.view, b.view) && same(a.strip, b.strip);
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

NDX_Window::~NDX_Window() { Close(); }

bool NDX_ForcedScale(long long* scale) {
    const char* forced = NDX_GetEnv("MIRKVAULT_SCALE");
    return forced && ndx_number::ParseWhole(forced, 1, kMaxForcedScale, scale);
}

std::string NDX_EnvironmentProblem() {
    long long scale = 0;
    const char* forced = NDX_GetEnv("MIRKVAULT_SCALE");
    if (forced && !NDX_ForcedScale(&scale))
        return "MIRKVAULT_SCALE must be a whole number from 1 to " + std::to_string(kMaxForcedScale) + ", not '" +
               forced + "'";
    return "";
}

int NDX_Window::Open(const char* caption, const NDX_WindowSetup& setup) {
    if (window_) return 1;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    rules_ = setup.rules;
    NDX_Rect place;
    StartPlace(setup, &place);
    if (!MakeWindow(caption, place)) return 0;
    if (setup.maximized && !setup.fullscreen) {
        SDL_MaximizeWindow(window_);
        maximized_ = true;
    }
    const PathChoice choice = ChoosePath();
    if (path_ == NDX_PresentPath::Framebuffer && OpenFramebuffer(choice, setup.fullscreen)) return 1;
    path_ = NDX_PresentPath::Renderer;
    return OpenRenderer(choice, setup.fullscreen) ? 1 : 0;
}

// The place to open at: a remembered size cut to its display, else the
// largest that fits the display, or the scale MIRKVAULT_SCALE names; a
// remembered position kept on a display (NDX_PlaceWindow), else centred on
// the pointer's; in a page the canvas's own size.
void NDX_Window::StartPlace(const NDX_WindowSetup& setup, NDX_Rect* place) {
    std::vector<NDX_Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    int px = 0, py = 0;
    SDL_GetGlobalMouseState(&px, &py);
    // Which display first, for the size that fits it.
    const int display =
        NDX_PlaceWindow(displays.data(), int(displays.size()), px, py, setup.hasPosition, setup.x, setup.y, 1, 1).display;
    NDX_Rect usable{0, 0, 1024, 768};
    if (display < int(displays.size())) usable = displays[size_t(display)];
    // Room for the window's frame and the desktop's panels is left around it.
    const int fitWidth = usable.Width() * 9 / 10, fitHeight = usable.Height() * 9 / 10;
    int w = setup.width, h = setup.height;
    if (w <= 0 || h <= 0) NDX_StartSize(fitWidth, fitHeight, rules_, setup.usualStripHeight, &w, &h);
    long long s = 0;
    if (NDX_ForcedScale(&s)) {
        w = rules_.viewWidth * int(s);
        h = (rules_.viewHeight + (rules_.stripShown ? setup.usualStripHeight : 0)) * int(s);
    }
    usualStripHeight_ = setup.usualStripHeight;
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the unscaled size and the page scales it.
    // Keys go to the canvas alone, so the rest of the page keeps its own; and
    // the plain 2D canvas needs no WebGL and can be read back by tests.
    w = rules_.viewWidth;
    h = rules_.viewHeight + (rules_.stripShown ? usualStripHeight_ : 0);
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // A tap on the canvas is made a click here (ProcessMessages), the pointer
    // moved first: SDL's own stand-in mouse would press before the menu
    // knows where.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
    w = std::max(w, rules_.viewWidth);
    h = std::max(h, rules_.viewHeight);
    const NDX_WindowPlace placed =
        NDX_PlaceWindow(displays.data(), int(displays.size()), px, py, setup.hasPosition, setup.x, setup.y, w, h);
    *place = placed.rect;
    // A forced scale is the size asked for, whatever the desktop.
    if (NDX_ForcedScale(&s)) *place = {placed.rect.left, placed.rect.top, placed.rect.left + w, placed.rect.top + h};
    place->right = std::max(place->right, place->left + rules_.viewWidth);
    place->bottom = std::max(place->bottom, place->top + rules_.viewHeight);
}

bool NDX_Window::MakeWindow(const char* caption, const NDX_Rect& place) {
    const int width = place.Width(), height = place.Height();
    windowedWidth_ = width;
    windowedHeight_ = height;
    windowedX_ = place.left;
    windowedY_ = place.top;
    hasPosition_ = true;
#ifdef __EMSCRIPTEN__
    // In a page SDL would fit a resizable window's canvas to the element's
    // styled size; the page scales the canvas itself, so it keeps its own size.
    const Uint32 flags = 0;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    window_ = SDL_CreateWindow(caption, place.left, place.top, width, height, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, rules_.viewWidth, rules_.viewHeight);
    return true;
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
    if (fullscreen) SetFullscreen(true);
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
    if (fullscreen) SetFullscreen(true);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

void NDX_Window::Close() {
    for (Picture& p : pictures_) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p = Picture{};
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    redrawAll_ = true;
    renderer_ = nullptr;
    window_ = nullptr;
}

// The size of what is drawn on, in pixels.
void NDX_Window::OutputSize(int* width, int* height) const {
    *width = windowedWidth_;
    *height = windowedHeight_;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, width, height);
    else if (window_)
        SDL_GetWindowSizeInPixels(window_, width, height);
}

void NDX_Window::ShowStrip(bool shown) {
    rules_.stripShown = shown;
#ifdef __EMSCRIPTEN__
    // A page scales the whole canvas: a hidden strip kept in it would cost
    // the view its scale on a short screen.
    if (window_) SDL_SetWindowSize(window_, rules_.viewWidth, rules_.viewHeight + (shown ? usualStripHeight_ : 0));
    redrawAll_ = true;
#endif
}

NDX_Layout NDX_Window::Layout() const {
    int w = 0, h = 0;
    OutputSize(&w, &h);
    return NDX_LayoutFor(w, h, rules_);
}

bool NDX_Window::Fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void NDX_Window::SetFullscreen(bool on) {
    if (!window_ || on == Fullscreen()) return;
    if (on) RememberWindowedSize();
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void NDX_Window::RememberWindowedSize() {
    if (!window_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_FULLSCREEN) return;
    // A maximised window's size and place are the desktop's: the size to
    // come back to is the one before.
    maximized_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (maximized_ || (flags & SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) {
        windowedWidth_ = w;
        windowedHeight_ = h;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    windowedX_ = x;
    windowedY_ = y;
    hasPosition_ = true;
}

bool NDX_Window::WindowedPosition(int* x, int* y) const {
    if (x) *x = windowedX_;
    if (y) *y = windowedY_;
    return hasPosition_;
}

bool NDX_Window::Maximized() const { return maximized_; }

void NDX_Window::WindowedSize(int* width, int* height) const {
    if (width) *width = windowedWidth_;
    if (height) *height = windowedHeight_;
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
    auto send = [&](const Picture& p, const Band& b, const NDX_Rect& area) {
        if (p.shown.empty() || area.Width() <= 0 || area.Height() <= 0) return;
        const SDL_Rect r = ScaleInto(surface, p.shown, p.w, b.left, b.top, b.right, b.bottom, area.left, area.top,
                                     layout.scale, area);
        if (r.w > 0 && r.h > 0) rects.push_back(r);
    };
    if (redrawAll_ || !SameLayout(layout, shownLayout_)) {
        SDL_FillRect(surface, nullptr, 0);
        send(view, {0, view.h, 0, view.w}, layout.view);
        send(strip, {0, strip.h, 0, strip.w}, layout.strip);
        SDL_UpdateWindowSurface(window_);
        shownLayout_ = layout;
        redrawAll_ = false;
    } else {
        for (const Band& b : view.changed) send(view, b, layout.view);
        for (const Band& b : strip.changed) send(strip, b, layout.strip);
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
        // Drawn from the strip's corner at the view's scale; what passes the
        // window's edge is cut by the renderer.
        const SDL_Rect to{layout.strip.left, layout.strip.top, strip.w * layout.scale, strip.h * layout.scale};
        SDL_RenderCopy(renderer_, strip.texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer_);
}

void NDX_Window::Redraw() {
    if (!window_) return;
    redrawAll_ = true;
    Present();
}

void NDX_Window::SetIcon(const NDX_Surface& picture, NDX_Color transparent) {
    if (!window_ || !picture.Valid()) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_LockSurface(icon);
    for (int y = 0; y < picture.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < picture.Width(); ++x) {
            const NDX_Color c = picture.GetPixel(x, y) & 0xFFFFFF;
            row[x] = c == (transparent & 0xFFFFFF) ? 0 : (0xFF000000u | c);
        }
    }
    SDL_UnlockSurface(icon);
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void NDX_Window::HideCursor(bool hide) { SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE); }

namespace {
int VirtualKeyOf(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE: return NDX_VK_ESCAPE;
        case SDLK_RETURN: return NDX_VK_RETURN;
        case SDLK_BACKSPACE: return NDX_VK_BACK;
        case SDLK_F1: return NDX_VK_F1;
        case SDLK_F2: return NDX_VK_F2;
        case SDLK_F11: return NDX_VK_F11;
        case SDLK_MINUS: return NDX_VK_MINUS;
        case SDLK_EQUALS:
        case SDLK_PLUS: return NDX_VK_PLUS;
        case SDLK_KP_MINUS: return NDX_VK_SUBTRACT;
        case SDLK_KP_PLUS: return NDX_VK_ADD;
        // Keypad 1 is its own key only with Num Lock on; otherwise it is End.
        case SDLK_KP_1: return (key.mod & KMOD_NUM) ? NDX_VK_NUMPAD1 : NDX_VK_END;
        default: break;
    }
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return '0' + (key.sym - SDLK_0);
    // Letters, digits and the keys above follow the keyboard's layout; the
    // rest are known by where they sit.
    return NDX_Input::VirtualKeyOfScanCode(key.scancode);
}
}  // namespace

void NDX_Window::ToViewPixel(int x, int y, int* vx, int* vy) const {
    // Events come in window points; the layout is in the pixels of the
    // output, which differ on a high-density display.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(&ow, &oh);
    const int ox = ww > 0 ? int(static_cast<long long>(x) * ow / ww) : x;
    const int oy = wh > 0 ? int(static_cast<long long>(y) * oh / wh) : y;
    Layout().ToView(ox, oy, vx, vy);
}

void NDX_Window::ProcessMessages(NDX_WindowListener* listener) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED ||
             e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED))
            RememberWindowedSize();
        // The framebuffer path sends only what changed; a window uncovered
        // or resized needs all of it again.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            redrawAll_ = true;
        if (!listener) continue;
        switch (e.type) {
            case SDL_QUIT: listener->OnCloseRequest(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) listener->OnCloseRequest();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) listener->OnFocusChange(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) listener->OnFocusChange(true);
                break;
            case SDL_KEYDOWN:
                // A held key's repeats would flip the toggles back and forth.
                if (e.key.repeat) break;
                if (int key = VirtualKeyOf(e.key.keysym)) {
                    if (e.key.keysym.mod & KMOD_ALT) key |= NDX_VK_ALT;
                    if (e.key.keysym.mod & KMOD_CTRL) key |= NDX_VK_CTRL;
                    if (e.key.keysym.mod & KMOD_SHIFT) key |= NDX_VK_SHIFT;
                    listener->OnKeyDown(key);
                }
                break;
            case SDL_TEXTINPUT: listener->OnTextInput(e.text.text); break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.y != 0)
                    listener->OnMouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = e.button.button == SDL_BUTTON_LEFT    ? NDX_MOUSE_LEFT
                                   : e.button.button == SDL_BUTTON_RIGHT ? NDX_MOUSE_RIGHT
                                                                         : 0;
                if (!button) break;
                int vx = 0, vy = 0;
                ToViewPixel(e.button.x, e.button.y, &vx, &vy);
                listener->OnMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, vx, vy);
                break;
            }
            case SDL_MOUSEMOTION: {
                int vx = 0, vy = 0;
                ToViewPixel(e.motion.x, e.motion.y, &vx, &vy);
                listener->OnMouseMove(vx, vy);
                break;
            }
#ifdef __EMSCRIPTEN__
            case SDL_FINGERDOWN: {
                // A tap in the page: the pointer goes there now and the press
                // counts from the next poll, so the menu sees both together.
                // (Fingers come in fractions of the window.)
                int ow = 1, oh = 1;
                OutputSize(&ow, &oh);
                int vx = 0, vy = 0;
                Layout().ToView(int(e.tfinger.x * float(ow)), int(e.tfinger.y * float(oh)), &vx, &vy);
                listener->OnMouseMove(vx, vy);
                NDX_Input::LatchClick();
                break;
            }
#endif
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED: NDX_Gamepad::Refresh(); break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (int button = NDX_Gamepad::ButtonOfSdl(e.cbutton.button); button >= 0) listener->OnPadButton(button);
                break;
            default: break;
        }
    }
    if (!listener) return;
    const uint32_t held = NDX_Gamepad::LongHolds(SDL_GetTicks());
    for (int b = 0; b < NDX_PAD_COUNT; ++b)
        if (held & (1u << b)) listener->OnPadButton(b | NDX_PAD_HELD_LONG);
}
