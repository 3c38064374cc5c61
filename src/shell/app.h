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

// Set while play is paused.
extern int bPaused;
// Pauses or resumes play. Only a game in play pauses (the menu has nothing
// that runs on). Returns whether play is paused afterwards.
bool SetPaused(bool paused);
// The frame loop's step: DoFrame, or while paused a frame in which nothing
// of the game runs (no input read, no update, no countdown) and the view
// stands as it was with "PAUSED" over it.
void PlayFrame();

// The program's exit status: 0 after a normal end, kExitInitFailed after
// "Error init application", kExitLevelFailed after "Level initialisation
// failed, exiting." (1 is left for a video system that cannot start at all).
constexpr int kExitInitFailed = 2;
constexpr int kExitLevelFailed = 3;
int ExitStatus();
