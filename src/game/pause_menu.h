#pragma once
// The pause menu over the still, dimmed view (P, a pad's Start, the window
// losing the focus): Resume, Restart level, Controls, Quit to menu; and the
// controls shown over the view (F1, or Controls), written from the table of
// controls as the player has them.
#include <algorithm>
#include <string>
#include <vector>

#include "game_session.h"
#include "ndx_types.h"

class NDX_Surface;

enum Pause_Entry { PAUSE_RESUME, PAUSE_RESTART, PAUSE_CONTROLS, PAUSE_QUIT_TO_MENU, PAUSE_ENTRY_COUNT };

// Pauses or resumes play. Only a game in play pauses (the menu has nothing
// that runs on). Returns whether play is paused afterwards.
bool SetPaused(Game_Session& s, bool paused);

std::string PauseEntryText(int entry, const Game_Session& s);
// A pad's button as the Controls screen names it ("pad A", "D-pad left").
std::string PadName(int button);
// Where an entry is drawn on the view, and the area the pointer lights.
NDX_Rect PauseEntryRect(int entry);

// Moves the highlight by delta entries, round at the ends.
void PauseMoveFocus(Game_Session& s, int delta);
// Runs an entry: resume; restart the level as giving up does (a life, as R);
// show the controls; or end the game and go back to the main menu (the
// progress was saved as it was made).
void PauseActivate(Game_Session& s, int entry);
// The pointer over the pause menu: a move onto an entry lights it, a press
// on it runs it.
void PausePointer(Game_Session& s);
// The pause menu, drawn over the dimmed view in target.
void DrawPauseMenu(const Game_Session& s, NDX_Surface* target);

// Shows or hides the controls over the view. Over play they stop it as the
// pause does; over the menus these stand still too. With `remap` (the pause
// menu's Controls) a row can be picked and given a new key or button.
// Returns whether they show.
bool ShowHelp(Game_Session& s, bool shown, bool remap = false);
// The rows the help shows: every key and button of each control as the
// session has them now, what it does, and whether a key or button of it
// does something else too where both count. The Controls screen lists only
// the actions that can be bound, then "defaults" and "back".
struct Help_Row {
    // The keys, then " / " and the pad's buttons ("Left / D-pad left, Stick
    // left"); and the same names one by one, each with the comma or slash
    // that follows it, where a row may be wrapped.
    std::string keys;
    std::vector<std::string> names;
    std::string does;
    bool clash = false;
    int action = -1;  // -1 for "defaults" and "back"
};
std::vector<Help_Row> HelpRows(const Game_Session& s, bool remap = false);

// Where the rows go over a view of width x height: the keys' column and
// the words' column, each row's lines wrapped to its column (at the names
// and the words, a name longer than the column cut), and pages of as many
// rows as the view holds whole.
struct Help_Placed_Row {
    int page = 0;
    int top = 0;  // the first line's y
    std::vector<std::string> keyLines, doesLines;
    int Lines() const { return int(std::max(keyLines.size(), doesLines.size())); }
};
struct Help_Layout {
    int keysLeft = 0, doesLeft = 0, right = 0;
    int pages = 1;
    std::vector<Help_Placed_Row> rows;
};
Help_Layout LayOutHelp(const std::vector<Help_Row>& rows, int width, int height);
// The page the help shows now: F1's turned page, or the Controls screen's
// highlighted row's.
int HelpPage(const Game_Session& s);
// Down and Up over F1's controls turn their pages, round at the ends, when
// there is more than one. Returns whether it turned one.
bool TurnHelpPage(Game_Session& s, int delta);
void DrawHelp(const Game_Session& s, NDX_Surface* target);

// A key (virtual-key code) or a pad's button pressed on the Controls
// screen: moves its highlight, picks a row, or becomes the waiting row's new
// key or button. Returns false for a press the screen leaves to the shell
// (Escape still ends the game at once).
bool RemapKey(Game_Session& s, int key);
bool RemapPadButton(Game_Session& s, int button);
