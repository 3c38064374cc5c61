#include "menu.h"

#include "controls.h"
#include "game_control.h"
#include "media_globals.h"

const MenuEntry kMenuEntries[] = {
    {{120, 100, 196, 128}, {0, 5, 76, 33}, OnNewGame},
    {{120, 140, 194, 168}, {0, 41, 74, 69}, OnExit},
    {{120, 180, 196, 207}, {0, 74, 76, 101}, OnAbout},
};
const int kMenuEntryCount = int(sizeof kMenuEntries / sizeof kMenuEntries[0]);

int MenuSpriteCount() { return kMenuEntryCount + 2; }

Menu_Option::Menu_Option(Game_Session& s, const NDX_Rect& screen, const NDX_Rect& source,
                         int (*onClick)(Game_Session&))
    : session(s), rcScreen(screen), rcSource(source), OnClick(onClick) {}

void Menu_Option::Update(double) {
    // All four bounds count, so the reacting area reaches one pixel past the
    // picture on the right and at the bottom.
    const int mx = session.nMouseX, my = session.nMouseY;
    const bool inside = mx >= rcScreen.left && mx <= rcScreen.right && my >= rcScreen.top && my <= rcScreen.bottom;
    if (bOver) {
        if (!inside) bOver = 0;
    } else if (inside) {
        bOver = 1;
    }
    NDX_Input* input = session.pInput;
    if (bOver && input && input->MouseLBPressed) {
        // Used up here, so one press acts on one entry at most.
        input->MouseLBPressed = 0;
        if (OnClick) OnClick(session);
    }
}

void Menu_Option::Draw() { NDX_Surface::StretchRect(pMenuSheet, session.pTarget, rcSource, rcScreen); }

void Menu_Header::Draw() { NDX_Surface::CopyRect(pMenuSheet, session.pTarget, kX, kY, kSource); }

void Menu_Cursor::Draw() {
    NDX_Surface::CopyRect(pMenuSheet, session.pTarget, session.nMouseX, session.nMouseY,
                          session.bMouseDown ? kSourceDown : kSourceUp);
}

void FreeMenu(Game_Session& s) {
    if (!s.pMenuSprites) return;
    s.pMenuSprites->DestroyAll();
    delete s.pMenuSprites;
    s.pMenuSprites = nullptr;
}

int MenuInit(Game_Session& s) {
    if (s.pMenuSprites)
        s.pMenuSprites->DestroyAll();
    else
        s.pMenuSprites = new NDX_SpriteControl;
    for (const MenuEntry& o : kMenuEntries) s.pMenuSprites->Add(new Menu_Option(s, o.screen, o.source, o.onClick));
    s.pMenuSprites->Add(new Menu_Header(s));
    s.pMenuSprites->Add(new Menu_Cursor(s));
    s.bMouseDown = 0;
    s.nGameMode = MODE_MENU;
    return 1;
}

int MenuUpdate(Game_Session& s, double dt) {
    s.bMouseDown = s.pInput && s.pInput->MouseLB ? 1 : 0;
    s.pMenuSprites->UpdateAll(dt);
    if (Held(s.pInput, Action::Confirm)) NewGame(s);
    return 1;
}

void MenuDraw(Game_Session& s) {
    if (s.pTarget) s.pMenuSprites->DrawAll();
}

int OnNewGame(Game_Session& s) { return NewGame(s); }

int OnExit(Game_Session& s) {
    s.bRunning = 0;
    return 1;
}

int OnAbout(Game_Session& s) {
    if (s.pShowAbout) s.pShowAbout();
    return 1;
}
