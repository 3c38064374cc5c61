#include "ndx_window.h"

#include <SDL.h>

#include <algorithm>

#include "ndx_surface.h"

NDX_Window::~NDX_Window() { Close(); }

int NDX_Window::Open(const char* caption, const NDX_WindowSetup& setup) {
    if (window_) return 1;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    rules_ = setup.rules;

    // Room for the window's frame and the desktop's panels is left around it.
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1024, 768};
    const int fitWidth = usable.w * 9 / 10, fitHeight = usable.h * 9 / 10;
    int width = setup.width, height = setup.height;
    if (width <= 0 || height <= 0) {
        NDX_StartSize(fitWidth, fitHeight, rules_, setup.usualStripHeight, &width, &height);
    } else {
        // A remembered size from a larger desktop is cut to this one.
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    if (const char* forced = SDL_getenv("MIRKVAULT_SCALE")) {
        const int s = std::max(1, SDL_atoi(forced));
        width = rules_.viewWidth * s;
        height = (rules_.viewHeight + (rules_.stripShown ? setup.usualStripHeight : 0)) * s;
    }
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the unscaled size and the page scales it.
    // Keys go to the canvas alone, so the rest of the page keeps its own; and
    // the plain 2D canvas needs no WebGL and can be read back by tests.
    width = rules_.viewWidth;
    height = rules_.viewHeight + setup.usualStripHeight;
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
#endif
    width = std::max(width, rules_.viewWidth);
    height = std::max(height, rules_.viewHeight);
    windowedWidth_ = width;
    windowedHeight_ = height;

#ifdef __EMSCRIPTEN__
    // In a page SDL would fit a resizable window's canvas to the element's
    // styled size; the page scales the canvas itself, so it keeps its own size.
    const Uint32 flags = 0;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    window_ = SDL_CreateWindow(caption, 176, 40, width, height, flags);
    if (!window_) return 0;
    SDL_SetWindowMinimumSize(window_, rules_.viewWidth, rules_.viewHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Close();
        return 0;
    }
    if (setup.fullscreen) SetFullscreen(true);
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
}

NDX_Layout NDX_Window::Layout() const {
    int w = windowedWidth_, h = windowedHeight_;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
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
    if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) {
        windowedWidth_ = w;
        windowedHeight_ = h;
    }
}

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

void NDX_Window::SetPicture(int slot, const NDX_Surface& picture) {
    if (slot >= 0 && slot < 2) Upload(pictures_[slot], picture);
}

void NDX_Window::Present() {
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

void NDX_Window::HideCursor(bool hide) { SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE); }

namespace {
int VirtualKeyOf(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE: return NDX_VK_ESCAPE;
        case SDLK_RETURN: return NDX_VK_RETURN;
        case SDLK_BACKSPACE: return NDX_VK_BACK;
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
    return 0;
}
}  // namespace

void NDX_Window::ProcessMessages(NDX_WindowListener* listener) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RememberWindowedSize();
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
                    listener->OnKeyDown((e.key.keysym.mod & KMOD_ALT) ? key | NDX_VK_ALT : key);
                }
                break;
            case SDL_MOUSEMOTION: {
                // Events come in window points; the layout is in the pixels
                // of the output, which differ on a high-density display.
                int ww = 1, wh = 1, ow = 1, oh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
                const int ox = ww > 0 ? int(static_cast<long long>(e.motion.x) * ow / ww) : e.motion.x;
                const int oy = wh > 0 ? int(static_cast<long long>(e.motion.y) * oh / wh) : e.motion.y;
                int vx = 0, vy = 0;
                Layout().ToView(ox, oy, &vx, &vy);
                listener->OnMouseMove(vx, vy);
                break;
            }
            default: break;
        }
    }
}
