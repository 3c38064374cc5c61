#include "ndx_window.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ndx_gamepad.h"
#include "ndx_input.h"
#include "ndx_number.h"
#include "ndx_platform.h"
#include "ndx_program_icon.h"
#include "ndx_surface.h"
#include "ndx_system.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// The window: its opening, size and place, fullscreen, and the events it
// hands to its listener. How its pictures reach the screen is in
// ndx_present.cpp.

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
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        NDX_AskForDevicePixels();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    }
    rules_ = setup.rules;
    pointerPlaced_ = true;
    NDX_Rect place;
    StartPlace(setup, &place);
    if (!MakeWindow(caption, place)) return 0;
#ifdef _WIN32
    // Windows puts the inside where it is told: the frame goes to the place.
    int top = 0, left = 0;
    if (setup.hasPosition && SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0)
        SDL_SetWindowPosition(window_, place.left + left, place.top + top);
#endif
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
    // Placed as if the strip showed: on a short screen the strip is as tall
    // as leaves the canvas on it, and keeps that height when hidden and
    // shown again.
    w = rules_.viewWidth;
    h = rules_.viewHeight + usualStripHeight_;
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
    forcedWidth_ = forcedHeight_ = 0;
    if (NDX_ForcedScale(&s)) {
        forcedWidth_ = place->Width();
        forcedHeight_ = place->Height();
    }
#ifdef __EMSCRIPTEN__
    usualStripHeight_ = std::max(place->Height() - rules_.viewHeight, std::max(rules_.startStripHeight, rules_.minStripHeight));
    place->bottom = place->top + rules_.viewHeight + (rules_.stripShown ? usualStripHeight_ : 0);
#endif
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
#ifdef __EMSCRIPTEN__
    // The page's fullscreen is the page's (SetFullscreen); the window is
    // never full screen by itself.
    return false;
#else
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
}

void NDX_Window::SetFullscreen(bool on) {
#ifdef __EMSCRIPTEN__
    // The page switches its play area in and out of full screen, with its
    // controls and at a whole scale (SDL would stretch the bare canvas);
    // the window itself is never full screen, so "on" always asks to switch.
    if (window_ && on) EM_ASM({ if (Module.mirkvaultFullscreen) Module.mirkvaultFullscreen(); });
#else
    if (!window_ || on == Fullscreen()) return;
    if (on) RememberWindowedSize();
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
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
    // SDL tells where the window's inside is; the place kept is its
    // frame's, which is where a window manager puts a window it is asked to
    // open at a place, so it opens again exactly where it was (kept as the
    // inside's, it crept down by the title bar at every start).
    int x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    windowedX_ = x - left;
    windowedY_ = y - top;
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

void NDX_Window::SetIcon(const NDX_Surface& picture, NDX_Color transparent) {
    if (!window_ || NDX_UseProgramIcon(window_) || !picture.Valid()) return;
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

// The key with NDX_VK_ALT, NDX_VK_CTRL and NDX_VK_SHIFT added for those held;
// 0 for a key the game has no code for.
int ModifiedKeyOf(const SDL_Keysym& key) {
    int code = VirtualKeyOf(key);
    if (!code) return 0;
    if (key.mod & KMOD_ALT) code |= NDX_VK_ALT;
    if (key.mod & KMOD_CTRL) code |= NDX_VK_CTRL;
    if (key.mod & KMOD_SHIFT) code |= NDX_VK_SHIFT;
    return code;
}

// An NDX_MouseButton, or 0 for the buttons the game does not use.
int MouseButtonOf(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? NDX_MOUSE_LEFT : button == SDL_BUTTON_RIGHT ? NDX_MOUSE_RIGHT : 0;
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

bool NDX_Window::ToStripPixel(int x, int y, int* sx, int* sy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(&ow, &oh);
    const int ox = ww > 0 ? int(static_cast<long long>(x) * ow / ww) : x;
    const int oy = wh > 0 ? int(static_cast<long long>(y) * oh / wh) : y;
    const NDX_Layout layout = Layout();
    const NDX_Rect& r = layout.strip;
    if (ox < r.left || ox >= r.right || oy < r.top || oy >= r.bottom) return false;
    const int s = layout.stripScale > 0 ? layout.stripScale : 1;
    *sx = (ox - r.left) / s;
    *sy = (oy - r.top) / s;
    return true;
}

void NDX_Window::WindowEvent(int event, NDX_WindowListener* listener) {
    if (event == SDL_WINDOWEVENT_SIZE_CHANGED || event == SDL_WINDOWEVENT_MOVED || event == SDL_WINDOWEVENT_MAXIMIZED ||
        event == SDL_WINDOWEVENT_RESTORED)
        RememberWindowedSize();
    // The framebuffer path sends only what changed; a window uncovered
    // or resized needs all of it again.
    if (event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SHOWN || event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redrawAll_ = true;
    // SDL follows these with a motion of its own to where the pointer
    // stands, which the player did not make.
    if (event == SDL_WINDOWEVENT_ENTER || event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_SHOWN)
        pointerPlaced_ = true;
    if (!listener) return;
    if (event == SDL_WINDOWEVENT_CLOSE) listener->OnCloseRequest();
    if (event == SDL_WINDOWEVENT_FOCUS_LOST) listener->OnFocusChange(false);
    if (event == SDL_WINDOWEVENT_FOCUS_GAINED) listener->OnFocusChange(true);
    if (event == SDL_WINDOWEVENT_ENTER || event == SDL_WINDOWEVENT_LEAVE)
        listener->OnPointerInside(event == SDL_WINDOWEVENT_ENTER);
}

void NDX_Window::ProcessMessages(NDX_WindowListener* listener) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            WindowEvent(e.window.event, listener);
            continue;
        }
        if (!listener) continue;
        switch (e.type) {
            case SDL_QUIT: listener->OnCloseRequest(); break;
            case SDL_KEYDOWN:
                // A held key's repeats would flip the toggles back and forth.
                if (e.key.repeat) break;
                if (const int key = ModifiedKeyOf(e.key.keysym)) listener->OnKeyDown(key);
                break;
            case SDL_TEXTINPUT: listener->OnTextInput(e.text.text); break;
            case SDL_DROPFILE:
                if (e.drop.file) listener->OnFileDrop(e.drop.file);
                SDL_free(e.drop.file);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.y != 0)
                    listener->OnMouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = MouseButtonOf(e.button.button);
                if (!button) break;
                int vx = 0, vy = 0;
                if (listener->TakesStripPointer() && ToStripPixel(e.button.x, e.button.y, &vx, &vy)) {
                    listener->OnStripPointer(button, e.type == SDL_MOUSEBUTTONDOWN, vx, vy);
                    break;
                }
                ToViewPixel(e.button.x, e.button.y, &vx, &vy);
                listener->OnMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, vx, vy);
                break;
            }
            case SDL_MOUSEMOTION: {
                int vx = 0, vy = 0;
                if (listener->TakesStripPointer() && ToStripPixel(e.motion.x, e.motion.y, &vx, &vy)) {
                    pointerPlaced_ = false;
                    listener->OnStripPointer(0, false, vx, vy);
                    break;
                }
                ToViewPixel(e.motion.x, e.motion.y, &vx, &vy);
                if (pointerPlaced_) {
                    pointerPlaced_ = false;
                    listener->OnPointerPlaced(vx, vy);
                } else {
                    listener->OnMouseMove(vx, vy);
                }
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
