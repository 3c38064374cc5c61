#include "ndx_screen.h"

#include <SDL.h>

#include "ndx_console.h"
#include "ndx_error.h"
#include "ndx_window.h"

int NDX_Screen::CreateDirectDraw() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NDXERR_CREATEDD;
    return NDXERR_OK;
}

int NDX_Screen::CreateWindowed(int, NDX_Window* window, int width, int height) {
    // Checked before anything is stored, so a refused size leaves the previous window and buffer.
    if (width <= 0 || height <= 0) return NDXERR_CREATEPRIMARY;
    window_ = window;
    back_.Create(this, width, height);
    return NDXERR_OK;
}

int NDX_Screen::Flip(int) {
    if (!window_ || !window_->IsOpen()) return -1;
    window_->SetPicture(NDX_PICTURE_VIEW, back_);
    window_->Present();
    // Once a frame: the log of a game started from the Windows desktop kept
    // within its size.
    NDX_BoundLog();
    return 0;
}
