#pragma once
// The frame that drives everything, and the shell's own flag.
#include "game_globals.h"

// Set once the media started at the first paint.
extern int bStarted;

// Resets the game's state (ResetGame) and connects the game to the shell's
// About box: how every run starts, with a window or without.
void ResetProgram();

// Runs one frame: time, clear, input, game or menu by mode, flip.
void DoFrame();
// The same frame without clearing, drawing, the log strip and the flip: the
// game's state moves on exactly as in DoFrame.
void DoFrameUndrawn();

// The program's exit status: 0 after a normal end, kExitInitFailed after
// "Error init application", kExitLevelFailed after "Level initialisation
// failed, exiting." (1 is left for a video system that cannot start at all).
constexpr int kExitInitFailed = 2;
constexpr int kExitLevelFailed = 3;
int ExitStatus();
