#pragma once
// The game's half of the commands of the controls table, and the keys and
// buttons pressed in a session as the window hands them over. The window's
// own half (fullscreen, the log strip, the timer's notice, the sound and the
// music) is the shell's (TForm1::RunWindowCommand).
#include <optional>

#include "controls.h"
#include "game_session.h"

// The game's half of a command: quit, pause, the controls shown, the menus'
// highlight and choice, giving up, taking the input up again. The window's
// commands and the held actions do nothing here.
void RunGameCommand(Game_Session& s, Action action);

// Where a press counts now: a menu (the main menu, the pause menu, the
// controls shown over the view) or play.
Control_Scope GameScope(const Game_Session& s);

// A key pressed (a virtual-key code, NDX_VK_ALT added while Alt is held) or
// a pad's button, in the session: the Controls screen takes it first; while
// the controls show, only what works in every mode goes on (anything else
// hides them); then the game's half of the command bound to it runs. Returns
// the action for the window's half, or nothing when no command is left.
std::optional<Action> GameKeyDown(Game_Session& s, int key);
std::optional<Action> GamePadButton(Game_Session& s, int button);
