#include "menu.h"

#include <cmath>

#include "controls.h"
#include "game_control.h"
#include "media_globals.h"
#include "ndx_font.h"
#include "ndx_input.h"
#include "ndx_platform.h"

const MenuEntry kMenuEntries[] = {
    {{120, 100, 196, 128}, {0, 5, 76, 33}, OnNewGame},
    {{120, 140, 194, 168}, {0, 41, 74, 69}, OnExit},
    {{120, 180, 196, 207}, {0, 74, 76, 101}, OnAbout},
};
const int kMenuEntryCount = int(sizeof kMenuEntries / sizeof kMenuEntries[0]);

int MenuSpriteCount(const Game_Session& s) { return MenuEntryCount(s) + 2; }

namespace {
// Colours of the menu's pictures (assets/art/palette.txt).
constexpr unsigned kInk = 0x16121E, kShadow = 0x2B2636, kBrick = 0x3B3547, kStone = 0x4D475C, kEdge = 0x9C97AB,
                   kBone = 0xE6E1D3, kGold = 0xF5CD4F;

void FillRect(NDX_Surface* target, int left, int top, int right, int bottom, unsigned color) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) target->SetPixel(x, y, color);
}

bool ContinueListed(const Game_Session& s) { return CanContinue(s); }
bool ReplaysListed(const Game_Session& s) { return bool(s.pShowReplays); }

// The first row's top and the rows' spacing of a column of four and of five
// (the pictures are 27 and 28 high; the light is drawn 2 to 3 pixels out).
constexpr int kFourRowsTop = 84, kFourRowsStep = 36;
constexpr int kFiveRowsTop = 76, kFiveRowsStep = 32;
}  // namespace

void DrawMenuButton(NDX_Surface* target, const NDX_Rect& r, const std::string& text, bool lit) {
    if (!target) return;
    // Ink frame, a light edge on the top and left, a shadow on the right and
    // bottom, stone above and brick below inside: as the pictures are drawn.
    FillRect(target, r.left, r.top, r.right, r.bottom, kInk);
    FillRect(target, r.left + 1, r.top + 1, r.right - 1, r.top + 2, kEdge);
    FillRect(target, r.left + 1, r.top + 1, r.left + 2, r.bottom - 1, kEdge);
    FillRect(target, r.right - 2, r.top + 2, r.right - 1, r.bottom - 1, kShadow);
    FillRect(target, r.left + 2, r.bottom - 2, r.right - 1, r.bottom - 1, kShadow);
    const int middle = (r.top + r.bottom) / 2;
    FillRect(target, r.left + 3, r.top + 3, r.right - 3, middle, kStone);
    FillRect(target, r.left + 3, middle, r.right - 3, r.bottom - 3, kBrick);
    int w = 0, h = 0;
    NDX_Surface::MeasureText(text.c_str(), &w, &h);
    target->DrawTextOutlined((r.left + r.right - w) / 2, (r.top + r.bottom - h) / 2, lit ? kGold : kBone, kInk, "%s",
                             text.c_str());
    if (lit) DrawMenuLight(target, r);
}

void DrawMenuLight(NDX_Surface* target, const NDX_Rect& r) {
    if (!target) return;
    // Two pixels out, so the picture itself is untouched.
    FillRect(target, r.left - 3, r.top - 3, r.right + 3, r.top - 2, kGold);
    FillRect(target, r.left - 3, r.bottom + 2, r.right + 3, r.bottom + 3, kGold);
    FillRect(target, r.left - 3, r.top - 3, r.left - 2, r.bottom + 3, kGold);
    FillRect(target, r.right + 2, r.top - 3, r.right + 3, r.bottom + 3, kGold);
}

Menu_Option::Menu_Option(Game_Session& s, const NDX_Rect& screen, const NDX_Rect& source,
                         int (*onClick)(Game_Session&), int index)
    : session(s), rcScreen(screen), rcSource(source), OnClick(onClick), nIndex(index) {}

Menu_Continue::Menu_Continue(Game_Session& s, const NDX_Rect& screen, int index)
    : Menu_Option(s, screen, kSource, OnContinue, index) {}

void Menu_Continue::Draw() {
    Menu_Option::Draw();
    if (session.pTarget)
        session.pTarget->DrawTextOutlined(rcScreen.left + kNumberX, rcScreen.top + kNumberY, kBone, kInk, "%d",
                                          session.progress.nFurthestLevel);
}

Menu_Replays::Menu_Replays(Game_Session& s, const NDX_Rect& screen, int index)
    : Menu_Option(s, screen, kSource, OnReplays, index) {}

int MenuRowCount(bool withContinue, bool withReplays) {
    return kMenuEntryCount + (withContinue ? 1 : 0) + (withReplays ? 1 : 0);
}

int MenuRowTop(int row, int rows) {
    if (rows <= kMenuEntryCount) return kMenuEntries[row].screen.top;
    if (rows == kMenuEntryCount + 1) return kFourRowsTop + row * kFourRowsStep;
    return kFiveRowsTop + row * kFiveRowsStep;
}

namespace {
NDX_Rect RowScreen(int left, const NDX_Rect& source, int row, int rows) {
    const int top = MenuRowTop(row, rows);
    return {left, top, left + (source.right - source.left), top + (source.bottom - source.top)};
}
}  // namespace

NDX_Rect MenuEntryScreen(int entry, bool withContinue, bool withReplays) {
    const MenuEntry& e = kMenuEntries[entry];
    const int rows = MenuRowCount(withContinue, withReplays);
    if (rows == kMenuEntryCount) return e.screen;
    return RowScreen(e.screen.left, e.source, withContinue && entry > 0 ? entry + 1 : entry, rows);
}

NDX_Rect MenuContinueScreen(bool withReplays) {
    return RowScreen(Menu_Continue::kLeft, Menu_Continue::kSource, 1, MenuRowCount(true, withReplays));
}

NDX_Rect MenuReplaysScreen(bool withContinue) {
    const int rows = MenuRowCount(withContinue, true);
    return RowScreen(Menu_Replays::kLeft, Menu_Replays::kSource, rows - 1, rows);
}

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
    // A pointer that moves over the entry takes the highlight; one that only
    // rests there (where the last game left it) does not.
    if (bOver && (mx != session.nMenuPointerX || my != session.nMenuPointerY)) {
        session.nMenuFocus = nIndex;
        session.bMenuLitByKeys = 0;
    }
    NDX_Input* input = session.pInput;
    if (bOver && input && input->MouseLBPressed) {
        // Used up here, so one press acts on one entry at most.
        input->MouseLBPressed = 0;
        if (OnClick) OnClick(session);
    }
}

void Menu_Option::Draw() {
    NDX_Surface::StretchRect(pMenuSheet, session.pTarget, rcSource, rcScreen);
    if (session.nMenuFocus == nIndex) DrawMenuLight(session.pTarget, rcScreen);
}

void Menu_Header::Draw() { NDX_Surface::CopyRect(pMenuSheet, session.pTarget, kX, kY, kSource); }

void Menu_Cursor::Draw() {
    // A finger points at nothing between taps: no arrow left where the last one was.
    if (NDX_TouchOnly()) return;
    if (session.bPointerAway) return;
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
    // Listed as before (the classic three, then Continue, then Replays); the
    // highlight walks them in the order they are drawn, top to bottom.
    const bool withContinue = ContinueListed(s), withReplays = ReplaysListed(s);
    for (int i = 0; i < kMenuEntryCount; ++i)
        s.pMenuSprites->Add(new Menu_Option(s, MenuEntryScreen(i, withContinue, withReplays), kMenuEntries[i].source,
                                            kMenuEntries[i].onClick, withContinue && i > 0 ? i + 1 : i));
    if (withContinue) s.pMenuSprites->Add(new Menu_Continue(s, MenuContinueScreen(withReplays), 1));
    if (withReplays) s.pMenuSprites->Add(new Menu_Replays(s, MenuReplaysScreen(withContinue), MenuEntryCount(s) - 1));
    s.pMenuSprites->Add(new Menu_Header(s));
    s.pMenuSprites->Add(new Menu_Cursor(s));
    s.bMouseDown = 0;
    s.nMenuFocus = 0;
    s.bMenuLitByKeys = 0;
    s.bMenuConfirmHeld = 0;
    s.nMenuPointerX = s.nMouseX;
    s.nMenuPointerY = s.nMouseY;
    s.nGameMode = MODE_MENU;
    return 1;
}

int MenuEntryCount(const Game_Session& s) { return MenuRowCount(ContinueListed(s), ReplaysListed(s)); }

void MenuMoveFocus(Game_Session& s, int delta) {
    const int count = MenuEntryCount(s);
    s.nMenuFocus = ((s.nMenuFocus + delta) % count + count) % count;
    s.bMenuLitByKeys = 1;
}

int MenuConfirmTarget(const Game_Session& s) { return s.bMenuLitByKeys ? s.nMenuFocus : 0; }

int MenuActivateFocus(Game_Session& s) {
    const int entry = MenuConfirmTarget(s);
    if (ReplaysListed(s) && entry == MenuEntryCount(s) - 1) return OnReplays(s);
    if (ContinueListed(s)) {
        if (entry == 1) return OnContinue(s);
        if (entry > 1 && entry <= kMenuEntryCount) return kMenuEntries[entry - 1].onClick(s);
    } else if (entry >= 0 && entry < kMenuEntryCount) {
        return kMenuEntries[entry].onClick(s);
    }
    return NewGame(s);
}

namespace {

bool AnythingHeld(const NDX_Input* input) {
    if (!input) return false;
    if (input->MouseLB) return true;
    for (uint8_t key : input->Keys)
        if (key) return true;
    for (uint8_t button : input->Pad)
        if (button) return true;
    return false;
}

// The ending card takes the frame: nothing under it runs, and the press that
// hides it does nothing else (Return must be let go before it counts).
bool EndingCardUpdate(Game_Session& s) {
    if (!s.nEndingCard) return false;
    const bool held = AnythingHeld(s.pInput);
    if (s.nEndingCard == 1 && !held) s.nEndingCard = 2;
    if (s.nEndingCard == 2 && held) {
        s.nEndingCard = 0;
        s.bMenuConfirmBlocked = 1;
    }
    s.bMouseDown = s.pInput && s.pInput->MouseLB ? 1 : 0;
    s.nMenuPointerX = s.nMouseX;
    s.nMenuPointerY = s.nMouseY;
    if (s.pInput) s.pInput->MouseLBPressed = 0;
    return true;
}

void DrawEndingCard(const Game_Session& s) {
    NDX_Surface* target = s.pTarget;
    const NDX_Rect r{40, 70, 280, 190};
    FillRect(target, r.left, r.top, r.right, r.bottom, kInk);
    FillRect(target, r.left + 1, r.top + 1, r.right - 1, r.top + 2, kEdge);
    FillRect(target, r.left + 1, r.top + 1, r.left + 2, r.bottom - 1, kEdge);
    FillRect(target, r.right - 2, r.top + 2, r.right - 1, r.bottom - 1, kShadow);
    FillRect(target, r.left + 2, r.bottom - 2, r.right - 1, r.bottom - 1, kShadow);
    FillRect(target, r.left + 3, r.top + 3, r.right - 3, r.bottom - 3, kBrick);
    auto centred = [&](int y, unsigned color, const std::string& text) {
        int w = 0, h = 0;
        NDX_Surface::MeasureText(text.c_str(), &w, &h);
        target->DrawTextOutlined((r.left + r.right - w) / 2, y, color, kInk, "%s", text.c_str());
    };
    const int lh = NDX_Font::LineHeight();
    int y = r.top + 10;
    centred(y, kGold, s.levelPack.empty() ? "EVERY VAULT IS OPEN" : "THE PACK IS DONE");
    y += lh * 2;
    centred(y, kBone, (s.bEndingFromStart ? "Your time: " : "Time since you went on: ") + FormatTime(s.fEndingTime));
    y += lh + 2;
    const double best = s.progress.fBestGame;
    const bool thisOne = s.bEndingFromStart && std::fabs(best - s.fEndingTime) < 0.001;
    centred(y, thisOne ? kGold : kBone,
            best <= 0 ? std::string("From level 1 the whole game is timed")
                      : "Best whole game: " + FormatTime(best) + (thisOne ? ", this one!" : ""));
    y += lh * 2;
    centred(y, kGold, "Thank you for playing Mirkvault!");
    centred(r.bottom - lh - 8, kEdge, "press any key");
}

}  // namespace

int MenuUpdate(Game_Session& s, double dt) {
    if (EndingCardUpdate(s)) return 1;
    s.bMouseDown = s.pInput && s.pInput->MouseLB ? 1 : 0;
    s.pMenuSprites->UpdateAll(dt);
    s.nMenuPointerX = s.nMouseX;
    s.nMenuPointerY = s.nMouseY;
    const bool held = Held(s.bindings, s.pInput, Action::Confirm);
    const bool pressed = held && !s.bMenuConfirmHeld;
    s.bMenuConfirmHeld = held ? 1 : 0;
    if (s.bMenuConfirmBlocked) {
        // Left over from the pause menu's Quit to menu: let go first.
        if (!held) s.bMenuConfirmBlocked = 0;
        return 1;
    }
    // On New game, confirm is read as held, as it always was (held while
    // the menu is built, it starts a game at once); any other entry takes a
    // press, so that holding it does not run the entry again and again.
    if (MenuConfirmTarget(s) == 0 ? held : pressed) MenuActivateFocus(s);
    return 1;
}

void MenuDraw(Game_Session& s) {
    if (!s.pTarget) return;
    s.pMenuSprites->DrawAll();
    if (s.nEndingCard) DrawEndingCard(s);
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

int OnContinue(Game_Session& s) { return ContinueGame(s); }

int OnReplays(Game_Session& s) {
    if (s.pShowReplays) s.pShowReplays();
    return 1;
}
