#pragma once
// The main menu: a column of three to five entries, a title and the menu's own mouse pointer,
// kept in a sprite list of its own (the session's pMenuSprites).
#include <string>

#include "game_session.h"
#include "ndx_input.h"
#include "ndx_sprite.h"

// Return's scan code, as input scripts hold it; the menu itself asks for the
// confirm action (controls.h).
constexpr int MENU_RETURN_KEY = NDX_KEY_RETURN;

class Menu_Option : public NDX_Sprite {
public:
    Menu_Option(Game_Session& session, const NDX_Rect& screen, const NDX_Rect& source, int (*onClick)(Game_Session&),
                int index = 0);
    void Update(double dt) override;
    void Draw() override;

    Game_Session& session;
    int bOver = 0;
    NDX_Rect rcScreen;
    NDX_Rect rcSource;
    int (*OnClick)(Game_Session&) = nullptr;
    // Its place in the order the highlight walks (0: New game).
    int nIndex = 0;
};

// The entry that continues from the furthest level reached, listed only when
// there is progress, right after New game. Its word is a picture on the menu
// sheet; the level number after it is written in the game's font, its digits
// as tall as the picture's letters and on the same rows.
class Menu_Continue : public Menu_Option {
public:
    static constexpr NDX_Rect kSource{0, 150, 96, 178};
    // Its left edge: wider than the others for the number, centred on the
    // same column.
    static constexpr int kLeft = 110;
    // Where the number starts, from the picture's top-left corner.
    static constexpr int kNumberX = 62, kNumberY = 9;
    Menu_Continue(Game_Session& session, const NDX_Rect& screen, int index);
    void Draw() override;
};

// The entry that lists the kept replays to watch, for a session that can
// show them (pShowReplays set: the window's and the page's games): a picture
// of the menu sheet in the others' lettering, the column's last row and the
// last in the order the highlight walks.
class Menu_Replays : public Menu_Option {
public:
    static constexpr NDX_Rect kSource{0, 185, 76, 213};
    static constexpr int kLeft = 120;
    Menu_Replays(Game_Session& session, const NDX_Rect& screen, int index);
};

// The column's rows, top to bottom: New game, Continue (when listed), Exit,
// About, Replays (when listed). Three rows keep their classic places; four
// and five are closer and start higher, so that the light round one stays
// clear of the next and the last fits the view.
int MenuRowCount(bool withContinue, bool withReplays);
int MenuRowTop(int row, int rows);
// Where entry i of kMenuEntries is drawn in that column.
NDX_Rect MenuEntryScreen(int entry, bool withContinue, bool withReplays);
// Where Continue and Replays are drawn, when listed.
NDX_Rect MenuContinueScreen(bool withReplays);
NDX_Rect MenuReplaysScreen(bool withContinue);

// A button drawn from text in the look of the menu's pictures: for entries
// that have no picture (the pause menu's).
void DrawMenuButton(NDX_Surface* target, const NDX_Rect& where, const std::string& text, bool lit);
// The light round a highlighted entry.
void DrawMenuLight(NDX_Surface* target, const NDX_Rect& where);

class Menu_Header : public NDX_Sprite {
public:
    static constexpr NDX_Rect kSource{0, 220, 243, 254};
    static constexpr int kX = 40, kY = 30;
    explicit Menu_Header(Game_Session& s) : session(s) {}
    void Draw() override;
    Game_Session& session;
};

class Menu_Cursor : public NDX_Sprite {
public:
    static constexpr NDX_Rect kSourceUp{0, 120, 7, 135};
    static constexpr NDX_Rect kSourceDown{8, 120, 16, 135};
    explicit Menu_Cursor(Game_Session& s) : session(s) {}
    void Draw() override;
    Game_Session& session;
};

// The menu's choosable entries, as MenuInit lays them out: where each is
// drawn on the view, where its picture is on the menu sheet, what it does.
struct MenuEntry {
    NDX_Rect screen;
    NDX_Rect source;
    int (*onClick)(Game_Session&);
};
extern const MenuEntry kMenuEntries[];
extern const int kMenuEntryCount;
// What MenuInit lists for the session: the entries, then the title and the
// pointer.
int MenuSpriteCount(const Game_Session& s);

// The entries the highlight walks over, in the column's order: the classic
// three, Continue (second, after New game) when it is listed, and Replays
// (last) when it is.
int MenuEntryCount(const Game_Session& s);
// Moves the highlight by delta entries, round at the ends (arrows, Tab, the
// d-pad).
void MenuMoveFocus(Game_Session& s, int delta);
// The entry confirm runs: the lit one when keys or a pad lit it, else New
// game (the pointer's light is for clicking).
int MenuConfirmTarget(const Game_Session& s);
// Runs the entry confirm runs (MenuConfirmTarget).
int MenuActivateFocus(Game_Session& s);

int MenuInit(Game_Session& s);
// Destroys the menu's list and its sprites.
void FreeMenu(Game_Session& s);
int MenuUpdate(Game_Session& s, double dt);
void MenuDraw(Game_Session& s);

int OnNewGame(Game_Session& s);
int OnExit(Game_Session& s);
int OnAbout(Game_Session& s);
int OnContinue(Game_Session& s);
int OnReplays(Game_Session& s);
