#include "ndx_window.h"

#include <SDL.h>

#include <algorithm>

#include "ndx_surface.h"

NDX_Window::~NDX_Window() { Close(); }

int NDX_Window::Open(const char* caption, int width, int height) {
    if (window_) return 1;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;

    // The largest whole scale that leaves room for the desktop's panels.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const int byWidth = usable.w * 9 / 10 / width;
        const int byHeight = usable.h * 9 / 10 / height;
        scale = std::max(1, std::min(byWidth, byHeight));
    }
    if (const char* forced = SDL_getenv("MIRKVAULT_SCALE")) scale = std::max(1, SDL_atoi(forced));
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the unscaled size and the page scales it.
    // Keys go to the canvas alone, so the rest of the page keeps its own; and
    // the plain 2D canvas needs no WebGL and can be read back by tests.
    scale = 1;
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
#endif

    window_ = SDL_CreateWindow(caption, 176, 40, width * scale, height * scale, 0);
    if (!window_) return 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Close();
        return 0;
    }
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

void NDX_Window::SetPicture(int slot, const NDX_Surface& picture, int x, int y) {
    if (slot >= 0 && slot < 2) Upload(pictures_[slot], picture, x, y);
}

void NDX_Window::Present() {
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
        if (!listener) continue;
        switch (e.type) {
            case SDL_QUIT: listener->OnCloseRequest(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) listener->OnCloseRequest();
                break;
            case SDL_KEYDOWN: listener->OnKeyDown(VirtualKeyOf(e.key.keysym)); break;
            case SDL_MOUSEMOTION: listener->OnMouseMove(e.motion.x, e.motion.y); break;
            default: break;
        }
    }
}
