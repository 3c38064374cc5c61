#pragma once
// The main menu: three entries, a title and the menu's own mouse pointer,
// kept in a sprite list of its own.
#include "ndx_input.h"
#include "ndx_sprite.h"

extern NDX_SpriteControl* pMenuSprites;
extern int bMouseDown;  // the left button was held at the start of this menu frame

constexpr int MENU_RETURN_KEY = NDX_KEY_RETURN;

// Opens the About box; the shell, which owns the box, sets it.
extern void (*pShowAbout)();

class Menu_Option : public NDX_Sprite {
public:
    Menu_Option(const NDX_Rect& screen, const NDX_Rect& source, int (*onClick)());
    void Update(double dt) override;
    void Draw() override;

    int bOver = 0;
    NDX_Rect rcScreen;
    NDX_Rect rcSource;
    int (*OnClick)() = nullptr;
};

class Menu_Header : public NDX_Sprite {
public:
    static constexpr NDX_Rect kSource{0, 220, 243, 254};
    static constexpr int kX = 40, kY = 30;
    void Draw() override;
};

class Menu_Cursor : public NDX_Sprite {
public:
    static constexpr NDX_Rect kSourceUp{0, 120, 7, 135};
    static constexpr NDX_Rect kSourceDown{8, 120, 16, 135};
    void Draw() override;
};

// The menu's choosable entries, as MenuInit lays them out: where each is
// drawn on the view, where its picture is on the menu sheet, what it does.
struct MenuEntry {
    NDX_Rect screen;
    NDX_Rect source;
    int (*onClick)();
};
extern const MenuEntry kMenuEntries[];
extern const int kMenuEntryCount;
// What MenuInit lists: the entries, then the title and the pointer.
int MenuSpriteCount();

int MenuInit();
// Destroys the menu's list and its sprites.
void FreeMenu();
int MenuUpdate(double dt);
void MenuDraw();

int OnNewGame();
int OnExit();
int OnAbout();
