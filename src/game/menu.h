#pragma once
// The main menu: three entries, a title and the menu's own mouse pointer,
// kept in a sprite list of its own (the session's pMenuSprites).
#include "game_session.h"
#include "ndx_input.h"
#include "ndx_sprite.h"

// Return's scan code, as input scripts hold it; the menu itself asks for the
// confirm action (controls.h).
constexpr int MENU_RETURN_KEY = NDX_KEY_RETURN;

class Menu_Option : public NDX_Sprite {
public:
    Menu_Option(Game_Session& session, const NDX_Rect& screen, const NDX_Rect& source, int (*onClick)(Game_Session&));
    void Update(double dt) override;
    void Draw() override;

    Game_Session& session;
    int bOver = 0;
    NDX_Rect rcScreen;
    NDX_Rect rcSource;
    int (*OnClick)(Game_Session&) = nullptr;
};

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
// What MenuInit lists: the entries, then the title and the pointer.
int MenuSpriteCount();

int MenuInit(Game_Session& s);
// Destroys the menu's list and its sprites.
void FreeMenu(Game_Session& s);
int MenuUpdate(Game_Session& s, double dt);
void MenuDraw(Game_Session& s);

int OnNewGame(Game_Session& s);
int OnExit(Game_Session& s);
int OnAbout(Game_Session& s);
