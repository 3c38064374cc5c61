#pragma once
// The program's own: its media started, its reset of a session (the game's,
// with the About box), its exit status. The frame is the game's
// (game_frame.h), and so are its commands (game_commands.h).
#include "game_commands.h"
#include "game_frame.h"
#include "game_session.h"
#include "pause_menu.h"

// Set once the window's media have started (TForm1::StartPiece; one window per program).
extern int bStarted;

// Resets the session (ResetGame) and connects it to the shell's About box:
// how every run starts, with a window or without.
void ResetProgram(Game_Session& s);

// The program's exit status: 0 after a normal end, kExitInitFailed after
// "Error init application", kExitLevelFailed after "Level initialisation
// failed, exiting." (1 is left for a video system that cannot start at all).
constexpr int kExitInitFailed = 2;
constexpr int kExitLevelFailed = 3;
int ExitStatus(const Game_Session& s);
