#pragma once
// The window's icon from the program's own, on Windows: the .exe carries
// the icon in every size from 16 to 256 pixels (its resource 1), and the
// desktop draws each place (the title bar, the taskbar, Alt+Tab) from the
// size nearest its own instead of scaling one picture.
struct SDL_Window;

// Gives the window the program's icon at the desktop's small and large
// sizes; false where there is none to give (elsewhere than Windows, or an
// .exe without it), and the caller sets a picture of its own.
bool NDX_UseProgramIcon(SDL_Window* window);
