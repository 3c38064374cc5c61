#pragma once
// The program's main window: shows the game view and a strip of its own
// below it, both at the largest whole-number scale the window's size allows
// (square, crisp pixels, never stretched), and hands keyboard, mouse, focus
// and close events to a listener. It can be resized, maximised and switched
// to fullscreen; ndx_layout.h holds the rules of the placement.
#include <string>
#include <vector>

#include "ndx_layout.h"
#include "ndx_present.h"
#include "ndx_types.h"

class NDX_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// Virtual-key codes the window reports for key presses: these, letters and
// digits as their capital ASCII, and the other keys' codes in the key table
// (ndx_input.cpp).
enum NDX_VirtualKey {
    NDX_VK_BACK = 0x08,
    NDX_VK_TAB = 0x09,
    NDX_VK_RETURN = 0x0D,
    NDX_VK_ESCAPE = 0x1B,
    NDX_VK_SPACE = 0x20,
    NDX_VK_END = 0x23,
    NDX_VK_HOME = 0x24,
    NDX_VK_LEFT = 0x25,
    NDX_VK_UP = 0x26,
    NDX_VK_RIGHT = 0x27,
    NDX_VK_DOWN = 0x28,
    NDX_VK_NUMPAD1 = 0x61,
    NDX_VK_ADD = 0x6B,       // keypad +
    NDX_VK_SUBTRACT = 0x6D,  // keypad -
    NDX_VK_F1 = 0x70,
    NDX_VK_F2 = 0x71,
    NDX_VK_F11 = 0x7A,
    NDX_VK_F12 = 0x7B,
    NDX_VK_LEFT_ALT = 0xA4,
    NDX_VK_RIGHT_ALT = 0xA5,
    NDX_VK_PLUS = 0xBB,   // the = / + key
    NDX_VK_COMMA = 0xBC,
    NDX_VK_MINUS = 0xBD,  // the - key
    NDX_VK_PERIOD = 0xBE,
    NDX_VK_OEM_4 = 0xDB,  // [
    NDX_VK_OEM_6 = 0xDD,  // ]
    // Added to the code while an Alt, Ctrl or Shift key is held.
    NDX_VK_ALT = 0x10000,
    NDX_VK_CTRL = 0x20000,
    NDX_VK_SHIFT = 0x40000,
    NDX_VK_MODIFIERS = NDX_VK_ALT | NDX_VK_CTRL | NDX_VK_SHIFT,
};

// Mouse buttons as the window reports them.
enum NDX_MouseButton { NDX_MOUSE_LEFT = 1, NDX_MOUSE_RIGHT = 2 };

class NDX_WindowListener {
public:
    virtual ~NDX_WindowListener() = default;
    // The key's NDX_VirtualKey code (letters and digits as their capital
    // ASCII), NDX_VK_ALT, NDX_VK_CTRL and NDX_VK_SHIFT added while those are
    // held.
    virtual void OnKeyDown(int virtualKey) = 0;
    // A mouse button (NDX_MouseButton) went down or up, the pointer at
    // (x, y) in view pixels; a turn of the wheel (+1 away, -1 towards).
    // Only the level editor listens: the menu reads the left button's state.
    virtual void OnMouseButton(int /*button*/, bool /*down*/, int /*x*/, int /*y*/) {}
    virtual void OnMouseWheel(int /*steps*/) {}
    // A listener that takes the pointer over the strip under the view (the
    // level editor's palette) is told of it there instead, in the strip
    // picture's pixels: a move (button 0) or a button going down or up.
    // Others get the view's last row, as the pointer held to the view.
    virtual bool TakesStripPointer() const { return false; }
    virtual void OnStripPointer(int /*button*/, bool /*down*/, int /*x*/, int /*y*/) {}
    // Text typed, as UTF-8 (the editor's title).
    virtual void OnTextInput(const char* /*text*/) {}
    // A controller's button went down (an NDX_PadButton, ndx_gamepad.h), or
    // was held for a second (the button plus NDX_PAD_HELD_LONG).
    virtual void OnPadButton(int /*button*/) {}
    // Mouse positions are in pixels of the game view, held to its edges.
    virtual void OnMouseMove(int x, int y) = 0;
    // Where the pointer is, told by a motion the player did not make: the
    // first after the window appears under it, the pointer comes in or the
    // focus comes back. Where a move means something (the menu's light),
    // this one should not.
    virtual void OnPointerPlaced(int x, int y) { OnMouseMove(x, y); }
    // The pointer left the window (false) or came into it (true).
    virtual void OnPointerInside(bool /*inside*/) {}
    // A close was asked for (close box, window manager).
    virtual void OnCloseRequest() = 0;
    // The window lost or regained the keyboard focus.
    virtual void OnFocusChange(bool /*focused*/) {}
    // A file was dropped on the window (its path, UTF-8).
    virtual void OnFileDrop(const char* /*path*/) {}
};

// How a window opens.
struct NDX_WindowSetup {
    // The view and the least strip that choose the scale.
    NDX_LayoutRules rules;
    // The strip's usual height in unscaled pixels, for the starting size.
    int usualStripHeight = 0;
    // A size to open at (a remembered one); 0 chooses from the desktop.
    int width = 0;
    int height = 0;
    // A remembered place of the client area's top-left corner on the
    // desktop; without one the window is centred on the pointer's display.
    bool hasPosition = false;
    int x = 0;
    int y = 0;
    bool maximized = false;
    bool fullscreen = false;
};

// MIRKVAULT_SCALE: the window's size forced to a whole multiple of the view
// (screenshots, tests). False when it is not set.
constexpr long long kMaxForcedScale = 16;
bool NDX_ForcedScale(long long* scale);
// What is wrong with the environment variables the game reads; "" when
// nothing is. The game refuses to start on a wrong one.
std::string NDX_EnvironmentProblem();

// Which picture SetPicture sets.
enum NDX_PictureSlot { NDX_PICTURE_VIEW = 0, NDX_PICTURE_STRIP = 1 };

class NDX_Window {
public:
    NDX_Window() = default;
    ~NDX_Window();
    NDX_Window(const NDX_Window&) = delete;
    NDX_Window& operator=(const NDX_Window&) = delete;

    // Opens the window. Without a size to open at: the largest whole-number
    // scale at which the view and the least strip fit the desktop, or the
    // scale MIRKVAULT_SCALE names (the view and the usual strip). Returns 1
    // on success.
    int Open(const char* caption, const NDX_WindowSetup& setup);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // The placement for the window's present size.
    NDX_Layout Layout() const;
    NDX_PresentPath PresentPath() const { return path_; }

    // Desktop fullscreen (the display's own mode), or back to the window.
    void SetFullscreen(bool on);
    bool Fullscreen() const;
    // Shows or hides the strip; hidden, the view may take the whole window.
    // In a page the canvas is then the view alone, so the page's scale
    // counts only what shows.
    void ShowStrip(bool shown);
    bool StripShown() const { return rules_.stripShown; }
    // The strip's least height in its own pixels (NDX_LayoutRules), for
    // what draws it now: the log's, or a mode's bar that needs more.
    void SetMinStripHeight(int height) { rules_.minStripHeight = height; }
    // The size of the window when neither fullscreen nor maximised (the
    // last one it had), to be remembered; and its place then, false before
    // it is known.
    void WindowedSize(int* width, int* height) const;
    bool WindowedPosition(int* x, int* y) const;
    // True while that size is the one MIRKVAULT_SCALE forced for this run,
    // which is not the player's to remember (a size the player gives the
    // window after is).
    bool SizeForced() const {
        return forcedWidth_ > 0 && windowedWidth_ == forcedWidth_ && windowedHeight_ == forcedHeight_;
    }
    // Maximised (also when fullscreen was entered from a maximised window).
    bool Maximized() const;

    // Shows a surface in the game view or the strip on the next Present. The
    // strip's picture is drawn from the strip's top-left corner at the
    // layout's scale; see NDX_Layout::StripPictureWidth for the size that
    // fills it.
    void SetPicture(int slot, const NDX_Surface& picture);
    void Present();
    // Draws and shows the whole window again from its pictures: after a
    // box over it closed, which leaves its own picture behind on some
    // desktops until something is drawn there again.
    void Redraw();

    // The picture the desktop shows for the window (title bar, task list);
    // pixels of the transparent colour are left out. On Windows the
    // program's own icon set is used instead (NDX_UseProgramIcon).
    void SetIcon(const NDX_Surface& picture, NDX_Color transparent);

    void HideCursor(bool hide);
    // Handles every waiting event, reporting them to the listener.
    void ProcessMessages(NDX_WindowListener* listener);

    SDL_Window* Handle() const { return window_; }

private:
    // Rows top..bottom, columns left..right of a picture (exclusive ends).
    struct Band {
        int top, bottom, left, right;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        // Framebuffer path: what the window shows of the picture, unscaled,
        // and the bands that changed since the last Present.
        std::vector<NDX_Color> shown;
        std::vector<Band> changed;
    };
    // What chose the way to the screen, for the line that reports it.
    struct PathChoice {
        const char* forced = nullptr;  // MIRKVAULT_PRESENT
        bool gpu = false;
        std::string gl;  // the OpenGL renderer's name, when it is OpenGL
    };
    // The parts of Open, in their order.
    void StartPlace(const NDX_WindowSetup& setup, NDX_Rect* place);
    bool MakeWindow(const char* caption, const NDX_Rect& place);
    PathChoice ChoosePath();
    bool OpenFramebuffer(const PathChoice& choice, bool fullscreen);
    bool OpenRenderer(const PathChoice& choice, bool fullscreen);

    void Upload(Picture& slot, const NDX_Surface& picture);
    void UploadToFramebuffer(Picture& slot, const NDX_Surface& picture);
    void PresentFramebuffer();
    void RememberWindowedSize();
    // A position in window points as a pixel of the game view (held to its edges).
    void ToViewPixel(int x, int y, int* vx, int* vy) const;
    // The strip picture's pixel under the window point (x, y), when it is
    // over the strip.
    bool ToStripPixel(int x, int y, int* sx, int* sy) const;
    // A window event (SDL's number for it): what the window keeps of it,
    // then what the listener hears.
    void WindowEvent(int event, NDX_WindowListener* listener);
    void OutputSize(int* width, int* height) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    NDX_PresentPath path_ = NDX_PresentPath::Renderer;
    // Framebuffer path: everything to be drawn and sent again at the next
    // Present (a new window surface, an uncovered window, a new layout).
    bool redrawAll_ = true;
    // The next motion only tells where the pointer is (OnPointerPlaced).
    bool pointerPlaced_ = true;
    NDX_Layout shownLayout_;
    Picture pictures_[2];
    NDX_LayoutRules rules_;
    int usualStripHeight_ = 0;  // the strip's height in a page's canvas
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    int forcedWidth_ = 0;  // the size MIRKVAULT_SCALE forced; 0 for none
    int forcedHeight_ = 0;
    int windowedX_ = 0;
    int windowedY_ = 0;
    bool hasPosition_ = false;
    bool maximized_ = false;
};
