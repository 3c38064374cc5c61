#pragma once
// The shell's state: game modes, the running flag, level-test mode, the
// mouse position, and the frame that drives everything.
#include <string>

constexpr int MODE_NONE = 0;
constexpr int MODE_GAME = 10;
constexpr int MODE_MENU = 20;
constexpr int MODE_END = 30;

extern int bStarted;
extern int bRunning;
extern int nGameMode;
extern int bLevelTest;
extern int nMouseX;
extern int nMouseY;

// The first command-line argument: in level-test mode, the level file.
extern std::string sLevelTestPath;
// Set once something asked the main window to close.
extern int bCloseRequested;

// Runs one frame: time, clear, input, game or menu by mode, flip.
void DoFrame();

// Asks the main window to close: the frame loop ends after this frame.
void RequestMainWindowClose();

// A plain modal message with the program's name as its caption.
void ShowMessage(const std::string& text);
