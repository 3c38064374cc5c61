#pragma once
// The display: a 320 x 240 back buffer that every picture of a frame is drawn
// into, and the flip that shows it in the game view of the main window.
#include "ndx_surface.h"

class NDX_Window;

class NDX_Screen {
public:
    // Opens the display system. 0 or NDXERR_CREATEDD.
    int CreateDirectDraw();
    // Sets up the back buffer for a window. Without a window (headless runs)
    // there is only the back buffer and the flip shows nothing.
    // 0 or an error code.
    int CreateWindowed(int flags, NDX_Window* window, int width, int height);
    // Shows the back buffer in the window's game view. 0 on success.
    int Flip(int flags = 0);

    NDX_Surface* GetBack() { return &back_; }

private:
    NDX_Surface back_;
    NDX_Window* window_ = nullptr;
};
