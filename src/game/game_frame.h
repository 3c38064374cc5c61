#pragma once
// The frame that drives a game session: its clock, its input, then the game
// or the menu by mode, or while paused the still view with the pause menu or
// the controls over it. Every session runs so, with a window or without.
#include "game_session.h"

// Runs one frame of the session: its clock, its input, then the game or the
// menu by mode, each drawn into the session's picture (pTarget) on a black
// view. Showing the picture is the window's part (TForm1::RunFrame).
void DoFrame(Game_Session& s);
// The same frame without clearing and drawing: the game's state moves on
// exactly as in DoFrame.
void DoFrameUndrawn(Game_Session& s);

// The frame loop's step: DoFrame, or while paused (or the controls show) a
// frame in which nothing of the game runs (no update, no countdown; the input
// is read for the pointer only) and the view stands as it was, dimmed, with
// the pause menu or the controls over it.
void PlayFrame(Game_Session& s);
