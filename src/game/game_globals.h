#pragma once
// The state of the program and of the game in progress. Game control owns
// it; the shell's window handlers write the mouse position and the running
// flag, and the objects reach the rest through world.h.
#include <string>

#include "world.h"

// Game modes, read once a frame by the frame loop.
constexpr int MODE_NONE = 0;
constexpr int MODE_GAME = 10;
constexpr int MODE_MENU = 20;
constexpr int MODE_END = 30;

class Game_Control;

extern int nGameMode;
extern int bRunning;     // the frame loop runs while this is 1
extern int bLevelTest;   // a level file was named on the command line
extern std::string sLevelTestPath;  // that file
extern int bCloseRequested;  // set once the game asked the program to end
extern int nMouseX;      // the mouse over the game view, in game pixels
extern int nMouseY;

extern Game_Control* pGameControl;  // the game's object list; null before the first game
extern int nLevel;
extern int nLives;
extern int nScore;
// Countdowns in seconds; each runs while it is not exactly 0.
extern double fGameOverTime;
extern double fBannerTime;
extern double fPauseTime;

// Puts every piece of the program's and the game's state back to how a
// fresh start finds it (no game, no menu, mode none, not yet running, the gameplay
// random numbers at their start), and connects the objects to game control.
// The game, the tests, the benchmark and the simulator all start from here.
void ResetGame();

// Asks the program to end: the frame loop stops after this frame.
void RequestMainWindowClose();
