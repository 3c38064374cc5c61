#pragma once
// The frame that drives a game session, and the shell's own flag.
#include "controls.h"
#include "game_session.h"

// Set once the media started at the first paint (one window per program).
extern int bStarted;

// Resets the session (ResetGame) and connects it to the shell's About box:
// how every run starts, with a window or without.
void ResetProgram(Game_Session& s);

// Runs one frame of the session: its clock, its input, then the game or the
// menu by mode, each drawn into the session's picture (pTarget) on a black
// view. Showing the picture is the window's part (TForm1::RunFrame).
void DoFrame(Game_Session& s);
// The same frame without clearing and drawing: the game's state moves on
// exactly as in DoFrame.
void DoFrameUndrawn(Game_Session& s);

// Pauses or resumes play. Only a game in play pauses (the menu has nothing
// that runs on). Returns whether play is paused afterwards.
bool SetPaused(Game_Session& s, bool paused);
// The frame loop's step: DoFrame, or while paused (or the controls show) a
// frame in which nothing of the game runs (no update, no countdown; the input
// is read for the pointer only) and the view stands as it was, dimmed, with
// the pause menu or the controls over it.
void PlayFrame(Game_Session& s);

// The game's half of a command of the controls table: quit, pause, the
// controls shown, the menus' highlight and choice, giving up, taking the
// input up again. The window's commands (TForm1::RunWindowCommand) and the
// held actions do nothing here.
void RunGameCommand(Game_Session& s, Action action);

// The program's exit status: 0 after a normal end, kExitInitFailed after
// "Error init application", kExitLevelFailed after "Level initialisation
// failed, exiting." (1 is left for a video system that cannot start at all).
constexpr int kExitInitFailed = 2;
constexpr int kExitLevelFailed = 3;
int ExitStatus(const Game_Session& s);
