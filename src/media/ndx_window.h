#pragma once
// The program's main window: shows the game view and a strip of its own
// below it, scaled up by a whole number with square pixels, and hands
// keyboard, mouse and close events to a listener.
#include "ndx_types.h"

class NDX_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// Virtual-key codes the window reports for key presses.
enum NDX_VirtualKey {
    NDX_VK_RETURN = 0x0D,
    NDX_VK_ESCAPE = 0x1B,
    NDX_VK_END = 0x23,
    NDX_VK_NUMPAD1 = 0x61,
};

class NDX_WindowListener {
public:
    virtual ~NDX_WindowListener() = default;
    virtual void OnKeyDown(int virtualKey) = 0;
    // Mouse positions are in client pixels of the unscaled window.
    virtual void OnMouseMove(int x, int y) = 0;
    // A close was asked for (close box, window manager).
    virtual void OnCloseRequest() = 0;
};

class NDX_Window {
public:
    NDX_Window() = default;
    ~NDX_Window();
    NDX_Window(const NDX_Window&) = delete;
    NDX_Window& operator=(const NDX_Window&) = delete;

    // Opens the window with a client area of width x height unscaled pixels,
    // at the largest whole-number scale that fits comfortably on the desktop.
    // Returns 1 on success.
    int Open(const char* caption, int width, int height);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Shows a surface at (x, y) of the client area on the next Present.
    // Slot 0 is the game view, slot 1 the strip under it.
    void SetPicture(int slot, const NDX_Surface& picture, int x, int y);
    void Present();

    void HideCursor(bool hide);
    // Handles every waiting event, reporting them to the listener.
    void ProcessMessages(NDX_WindowListener* listener);

    SDL_Window* Handle() const { return window_; }

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
    };
    void Upload(Picture& slot, const NDX_Surface& picture, int x, int y);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Picture pictures_[2];
};
