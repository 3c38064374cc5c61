#include "ndx_window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ndx_surface.h"

namespace {

bool Named(const char* value, const char* name) { return value && SDL_strcasecmp(value, name) == 0; }

// A GPU shows itself as a device node: a DRM card or render node, or
// NVIDIA's own. Without one every OpenGL there is draws in software, and
// loading it only to read its name would cost a tenth of a second and tens
// of megabytes.
bool HasGpuDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// The GL_RENDERER string of the context the renderer just made current.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

bool NDX_IsSoftwareGl(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string name(glRenderer);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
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

int NDX_Window::Open(const char* caption, int width, int height) {
    if (window_) return 1;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;

    // The largest whole scale that leaves room for the desktop's panels.
    scale_ = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const int byWidth = usable.w * 9 / 10 / width;
        const int byHeight = usable.h * 9 / 10 / height;
        scale_ = std::max(1, std::min(byWidth, byHeight));
    }
    if (const char* forced = SDL_getenv("MIRKVAULT_SCALE")) scale_ = std::max(1, SDL_atoi(forced));

    window_ = SDL_CreateWindow(caption, 176, 40, width * scale_, height * scale_, 0);
    if (!window_) return 0;

    const char* forced = SDL_getenv("MIRKVAULT_PRESENT");
    const bool gpu = HasGpuDevice();
    bool accelerated = false;
    std::string gl;
    if (!Named(forced, "framebuffer") && (gpu || Named(forced, "renderer"))) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
            accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
            if (SDL_strncmp(info.name, "opengl", 6) == 0) gl = GlRendererName();
        }
    }
    path_ = NDX_ChoosePresentPath(forced, gpu, accelerated, gl.empty() ? nullptr : gl.c_str());

    if (path_ == NDX_PresentPath::Framebuffer) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        // SDL would otherwise show its window surface through a renderer
        // texture: the very OpenGL this path is there to avoid.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
            SDL_FillRect(surface, nullptr, 0);
            SDL_UpdateWindowSurface(window_);
            redrawAll_ = true;
            std::fprintf(stderr, "display: the window's framebuffer (%s)\n",
                         Named(forced, "framebuffer") ? "MIRKVAULT_PRESENT"
                         : !gpu                       ? "no GPU"
                         : gl.empty()                 ? "no accelerated renderer"
                                                      : gl.c_str());
            return 1;
        }
        path_ = NDX_PresentPath::Renderer;
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Close();
        return 0;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        std::fprintf(stderr, "display: the %s renderer%s%s\n", info.name, gl.empty() ? "" : ", ", gl.c_str());
    // Logical size: the renderer scales by whole numbers and maps mouse
    // positions back to unscaled pixels.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return 1;
}

void NDX_Window::Close() {
    for (Picture& p : pictures_) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p = Picture{};
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    changed_.clear();
    redrawAll_ = true;
}

void NDX_Window::Upload(Picture& slot, const NDX_Surface& picture, int x, int y) {
    if (!renderer_) return;
    if (slot.texture && (slot.w != picture.Width() || slot.h != picture.Height())) {
        SDL_DestroyTexture(slot.texture);
        slot.texture = nullptr;
    }
    if (!slot.texture) {
        slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         picture.Width(), picture.Height());
        slot.w = picture.Width();
        slot.h = picture.Height();
    }
    slot.x = x;
    slot.y = y;
    if (slot.texture) SDL_UpdateTexture(slot.texture, nullptr, picture.Pixels(), picture.Width() * 4);
}

// Keeps the picture and notes the bands of rows where it differs from what
// the window shows; only those are scaled and sent at the next Present.
void NDX_Window::UploadToFramebuffer(Picture& slot, const NDX_Surface& picture, int x, int y) {
    const int w = picture.Width(), h = picture.Height();
    const size_t pixels = size_t(w) * size_t(h);
    if (slot.w != w || slot.h != h || slot.x != x || slot.y != y || slot.shown.size() != pixels || redrawAll_) {
        // Moved or resized (or the window lost its picture): start over.
        if (slot.w != w || slot.h != h || slot.x != x || slot.y != y) redrawAll_ = true;
        slot.x = x;
        slot.y = y;
        slot.w = w;
        slot.h = h;
        slot.shown.assign(picture.Pixels(), picture.Pixels() + pixels);
        return;
    }
    Band band{0, 0, 0, 0};
    bool open = false;
    for (int row = 0; row < h; ++row) {
        const NDX_Color* from = picture.Pixels() + size_t(row) * size_t(w);
        NDX_Color* into = slot.shown.data() + size_t(row) * size_t(w);
        if (std::memcmp(from, into, size_t(w) * sizeof(NDX_Color)) == 0) {
            if (open) changed_.push_back({band.top + y, band.bottom + y, band.left + x, band.right + x});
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
    if (open) changed_.push_back({band.top + y, band.bottom + y, band.left + x, band.right + x});
}

void NDX_Window::SetPicture(int slot, const NDX_Surface& picture, int x, int y) {
    if (slot < 0 || slot >= 2) return;
    if (path_ == NDX_PresentPath::Framebuffer)
        UploadToFramebuffer(pictures_[slot], picture, x, y);
    else
        Upload(pictures_[slot], picture, x, y);
}

// Nearest-neighbour scaling by the whole-number scale: each pixel of a row
// is widened once, and the widened row is copied for the other lines.
void NDX_Window::ScaleIntoFramebuffer(const Picture& slot, const Band& band) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || slot.shown.empty()) return;
    const int s = scale_;
    // Clipped to the window: a window made smaller than asked shows less.
    const int left = std::max(band.left, slot.x), top = std::max(band.top, slot.y);
    const int right = std::min({band.right, slot.x + slot.w, surface->w / s});
    const int bottom = std::min({band.bottom, slot.y + slot.h, surface->h / s});
    if (left >= right || top >= bottom) return;
    const SDL_PixelFormat* f = surface->format;
    const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
    SDL_LockSurface(surface);
    auto* base = static_cast<unsigned char*>(surface->pixels);
    for (int row = top; row < bottom; ++row) {
        const NDX_Color* from = slot.shown.data() + size_t(row - slot.y) * size_t(slot.w) + size_t(left - slot.x);
        auto* line = base + size_t(row) * size_t(s) * size_t(surface->pitch);
        if (xrgb) {
            auto* out = reinterpret_cast<uint32_t*>(line) + size_t(left) * size_t(s);
            for (int x = 0; x < right - left; ++x) {
                const uint32_t c = from[x] | f->Amask;
                for (int k = 0; k < s; ++k) *out++ = c;
            }
        } else {
            for (int x = 0; x < right - left; ++x) {
                const NDX_Color c = from[x];
                const Uint32 mapped = SDL_MapRGB(f, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
                for (int k = 0; k < s; ++k)
                    SDL_memcpy(line + (size_t(left + x) * size_t(s) + size_t(k)) * f->BytesPerPixel, &mapped,
                               f->BytesPerPixel);
            }
        }
        const size_t offset = size_t(left) * size_t(s) * f->BytesPerPixel;
        const size_t bytes = size_t(right - left) * size_t(s) * f->BytesPerPixel;
        for (int k = 1; k < s; ++k) std::memcpy(line + size_t(k) * size_t(surface->pitch) + offset, line + offset, bytes);
    }
    SDL_UnlockSurface(surface);
}

void NDX_Window::PresentFramebuffer() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (redrawAll_) {
        SDL_FillRect(surface, nullptr, 0);
        for (const Picture& p : pictures_) ScaleIntoFramebuffer(p, {p.y, p.y + p.h, p.x, p.x + p.w});
        SDL_UpdateWindowSurface(window_);
        redrawAll_ = false;
        changed_.clear();
        return;
    }
    static std::vector<SDL_Rect> rects;  // kept: no allocation a frame
    rects.clear();
    const int s = scale_;
    for (const Band& b : changed_) {
        for (const Picture& p : pictures_)
            if (b.top >= p.y && b.bottom <= p.y + p.h && b.left >= p.x && b.right <= p.x + p.w) {
                ScaleIntoFramebuffer(p, b);
                break;
            }
        SDL_Rect r{b.left * s, b.top * s, (b.right - b.left) * s, (b.bottom - b.top) * s};
        SDL_Rect whole{0, 0, surface->w, surface->h};
        if (SDL_IntersectRect(&r, &whole, &r)) rects.push_back(r);
    }
    changed_.clear();
    // Sent even when nothing changed: the frame is shown all the same.
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void NDX_Window::Present() {
    if (path_ == NDX_PresentPath::Framebuffer) {
        if (window_) PresentFramebuffer();
        return;
    }
    if (!renderer_) return;
    SDL_RenderClear(renderer_);
    for (const Picture& p : pictures_) {
        if (!p.texture) continue;
        SDL_Rect to{p.x, p.y, p.w, p.h};
        SDL_RenderCopy(renderer_, p.texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer_);
}

void NDX_Window::HideCursor(bool hide) { SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE); }

namespace {
int VirtualKeyOf(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE: return NDX_VK_ESCAPE;
        case SDLK_RETURN: return NDX_VK_RETURN;
        // Keypad 1 is its own key only with Num Lock on; otherwise it is End.
        case SDLK_KP_1: return (key.mod & KMOD_NUM) ? NDX_VK_NUMPAD1 : NDX_VK_END;
        default: break;
    }
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return '0' + (key.sym - SDLK_0);
    return 0;
}
}  // namespace

void NDX_Window::ProcessMessages(NDX_WindowListener* listener) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
                break;
            case SDL_KEYDOWN: listener->OnKeyDown(VirtualKeyOf(e.key.keysym)); break;
            case SDL_MOUSEMOTION:
                // The renderer maps positions to unscaled pixels itself.
                if (path_ == NDX_PresentPath::Framebuffer)
                    listener->OnMouseMove(e.motion.x / scale_, e.motion.y / scale_);
                else
                    listener->OnMouseMove(e.motion.x, e.motion.y);
                break;
            default: break;
        }
    }
}
