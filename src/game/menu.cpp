#include "menu.h"

#include "game_control.h"
#include "media_globals.h"

NDX_SpriteControl* pMenuSprites = nullptr;
int bMouseDown = 0;
void (*pShowAbout)() = nullptr;

const MenuEntry kMenuEntries[] = {
    {{120, 100, 196, 128}, {0, 5, 76, 33}, OnNewGame},
    {{120, 140, 194, 168}, {0, 41, 74, 69}, OnExit},
    {{120, 180, 196, 207}, {0, 74, 76, 101}, OnAbout},
};
const int kMenuEntryCount = int(sizeof kMenuEntries / sizeof kMenuEntries[0]);

int MenuSpriteCount() { return kMenuEntryCount + 2; }

Menu_Option::Menu_Option(const NDX_Rect& screen, const NDX_Rect& source, int (*onClick)())
    : rcScreen(screen), rcSource(source), OnClick(onClick) {}

void Menu_Option::Update(double) {
    // All four bounds count, so the reacting area reaches one pixel past the
    // picture on the right and at the bottom.
    const bool inside = nMouseX >= rcScreen.left && nMouseX <= rcScreen.right && nMouseY >= rcScreen.top &&
                        nMouseY <= rcScreen.bottom;
    if (bOver) {
        if (!inside) bOver = 0;
    } else if (inside) {
        bOver = 1;
    }
    if (bOver && pInput && pInput->MouseLBPressed) {
        // Used up here, so one press acts on one entry at most.
        pInput->MouseLBPressed = 0;
        if (OnClick) OnClick();
    }
}

void Menu_Option::Draw() { NDX_Surface::StretchRect(pMenuSheet, pScreen->GetBack(), rcSource, rcScreen); }

void Menu_Header::Draw() { NDX_Surface::CopyRect(pMenuSheet, pScreen->GetBack(), kX, kY, kSource); }

void Menu_Cursor::Draw() {
    NDX_Surface::CopyRect(pMenuSheet, pScreen->GetBack(), nMouseX, nMouseY, bMouseDown ? kSourceDown : kSourceUp);
}

void FreeMenu() {
    if (!pMenuSprites) return;
    pMenuSprites->DestroyAll();
    delete pMenuSprites;
    pMenuSprites = nullptr;
}

int MenuInit() {
    if (pMenuSprites)
        pMenuSprites->DestroyAll();
    else
        pMenuSprites = new NDX_SpriteControl;
    for (const MenuEntry& o : kMenuEntries) pMenuSprites->Add(new Menu_Option(o.screen, o.source, o.onClick));
    pMenuSprites->Add(new Menu_Header);
    pMenuSprites->Add(new Menu_Cursor);
    bMouseDown = 0;
    nGameMode = MODE_MENU;
    return 1;
}

int MenuUpdate(double dt) {
    bMouseDown = pInput && pInput->MouseLB ? 1 : 0;
    pMenuSprites->UpdateAll(dt);
    if (pInput && pInput->Keys[MENU_RETURN_KEY]) NewGame();
    return 1;
}

void MenuDraw() { pMenuSprites->DrawAll(); }

int OnNewGame() { return NewGame(); }

int OnExit() {
    bRunning = 0;
    return 1;
}

int OnAbout() {
    if (pShowAbout) pShowAbout();
    return 1;
}
