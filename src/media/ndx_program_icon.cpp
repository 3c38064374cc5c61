#include "ndx_program_icon.h"

#ifdef _WIN32
#include <SDL.h>
#include <SDL_syswm.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The program's icon at the side a system metric names, chosen by Windows
// from the sizes the .exe carries.
HICON ProgramIcon(int metric) {
    const int side = GetSystemMetrics(metric);
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
}

}  // namespace

bool NDX_UseProgramIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return false;
    const HICON large = ProgramIcon(SM_CXICON);
    const HICON small = ProgramIcon(SM_CXSMICON);
    if (!large || !small) {
        if (large) DestroyIcon(large);
        if (small) DestroyIcon(small);
        return false;
    }
    // Kept for the window's life: the process's end frees them.
    SendMessageW(info.info.win.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    SendMessageW(info.info.win.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    return true;
}
#else
bool NDX_UseProgramIcon(SDL_Window*) { return false; }
#endif
