// The main menu: hover and click bounds, the pressed edge, Return,
// rebuilding the menu, and its light moved by keys, pads and the pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "game_control.h"
#include "media_globals.h"
#include "main_window.h"
#include "menu.h"
#include "ndx_gamepad.h"
#include "ndx_window.h"
#include "test_support.h"

using namespace testing_support;

namespace {

int g_clicks = 0;
int CountClick(Game_Session&) {
    ++g_clicks;
    return 1;
}

void Frame(Headless& h, int mouseX, int mouseY, bool button) {
    h.game.nMouseX = mouseX;
    h.game.nMouseY = mouseY;
    h.game.pInput->ScriptButton = button ? 1 : 0;
    DoFrame(h.game);
}

}  // namespace

TEST(Menu, BuildsFiveSpritesInOrderAndRebuildsCleanly) {
    Headless h;
    MenuInit(h.game);
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
    MenuInit(h.game);
    ASSERT_EQ(h.game.pMenuSprites->Count(), 5);
    for (int i = 0; i < 3; ++i) EXPECT_NE(dynamic_cast<Menu_Option*>(h.game.pMenuSprites->At(i)), nullptr);
    EXPECT_NE(dynamic_cast<Menu_Header*>(h.game.pMenuSprites->At(3)), nullptr);
    EXPECT_NE(dynamic_cast<Menu_Cursor*>(h.game.pMenuSprites->At(4)), nullptr);
    const auto* first = static_cast<Menu_Option*>(h.game.pMenuSprites->At(0));
    EXPECT_EQ(first->rcScreen.right, 196);
    EXPECT_EQ(first->rcSource.top, 5);
    EXPECT_EQ(first->OnClick, &OnNewGame);
}

TEST(Menu, HoverAndClickIncludeTheRightAndBottomBounds) {
    Headless h;
    MenuInit(h.game);
    auto* entry = static_cast<Menu_Option*>(h.game.pMenuSprites->At(2));
    entry->OnClick = CountClick;
    const struct {
        int x, y;
        bool acts;
    } cases[] = {{196, 207, true}, {120, 180, true}, {197, 190, false}, {150, 208, false}, {119, 190, false}};
    for (const auto& c : cases) {
        g_clicks = 0;
        Frame(h, c.x, c.y, false);
        Frame(h, c.x, c.y, true);
        Frame(h, c.x, c.y, false);
        EXPECT_EQ(g_clicks, c.acts ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(entry->bOver, c.acts ? 1 : 0);
    }
}

int g_otherClicks = 0;
int CountOtherClick(Game_Session&) {
    ++g_otherClicks;
    return 1;
}

// The first entry under the pointer uses the press up: an entry later in the
// list, under the same pointer, does not act on it.
TEST(Menu, OnePressIsUsedUpByTheFirstEntryUnderThePointer) {
    Headless h;
    MenuInit(h.game);
    auto* first = static_cast<Menu_Option*>(h.game.pMenuSprites->At(0));
    auto* second = static_cast<Menu_Option*>(h.game.pMenuSprites->At(1));
    first->OnClick = CountClick;
    second->OnClick = CountOtherClick;
    second->rcScreen = first->rcScreen;  // both under the pointer
    g_clicks = g_otherClicks = 0;
    Frame(h, 150, 110, false);
    Frame(h, 150, 110, true);
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_otherClicks, 0);
    EXPECT_EQ(second->bOver, 1);  // it is hovered, the press is gone
    EXPECT_EQ(h.game.pInput->MouseLBPressed, 0);
}

TEST(Menu, AButtonHeldBeforeMovingOntoAnEntryDoesNotAct) {
    Headless h;
    MenuInit(h.game);
    auto* entry = static_cast<Menu_Option*>(h.game.pMenuSprites->At(0));
    entry->OnClick = CountClick;
    g_clicks = 0;
    Frame(h, 10, 10, true);
    Frame(h, 150, 110, true);
    Frame(h, 150, 110, true);
    EXPECT_EQ(g_clicks, 0);
    Frame(h, 150, 110, false);
    Frame(h, 150, 110, true);
    EXPECT_EQ(g_clicks, 1);
}

TEST(Menu, ClickOnNewGameAndReturnInOneFrameStartTwoGames) {
    Headless h;
    TinyLevel t;
    t.rows = {"#####", "#...#", "#####"};
    t.Add(OBJ_PLAYER, 16, 1).Add(OBJ_KEY, 40, 10);
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = t.Write();
    MenuInit(h.game);
    Frame(h, 150, 110, false);
    h.Hold(MENU_RETURN_KEY);
    Frame(h, 150, 110, true);
    EXPECT_EQ(h.game.nGameMode, MODE_GAME);
    // The second NewGame replaced the first one's list: one level, one player, one key.
    ASSERT_NE(h.game.pGameControl, nullptr);
    EXPECT_EQ(h.game.pGameControl->Count(), 3);
}

TEST(Menu, ReturnHeldWhileTheMenuIsBuiltStartsAGameInItsFirstFrame) {
    Headless h;
    TinyLevel t;
    t.rows = {"#####", "#...#", "#####"};
    t.Add(OBJ_PLAYER, 16, 1).Add(OBJ_KEY, 40, 10);
    h.game.sLevelTestPath = t.Write();
    h.game.bLevelTest = 0;
    h.game.nGameMode = MODE_NONE;
    h.Hold(MENU_RETURN_KEY);
    DoFrame(h.game);  // builds the menu
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
    h.game.bLevelTest = 1;  // read the tiny level
    DoFrame(h.game);
    EXPECT_EQ(h.game.nGameMode, MODE_GAME);
}

TEST(Menu, ExitEndsTheLoopAfterTheFrame) {
    Headless h;
    MenuInit(h.game);
    Frame(h, 150, 150, false);
    Frame(h, 150, 150, true);
    EXPECT_EQ(h.game.bRunning, 0);
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
}

TEST(Menu, AboutOpensTheModalBox) {
    Headless h;
    MenuInit(h.game);
    Frame(h, 150, 190, false);
    Frame(h, 150, 190, true);
    ASSERT_EQ(h.boxes.size(), 1u);
    EXPECT_EQ(h.boxes[0].first, "About Mirkvault");
}

TEST(Menu, PointerFollowsTheMouseWithTwoPicturesAndIsClippedAtTheEdge) {
    Headless h;
    MenuInit(h.game);
    Frame(h, 316, 230, false);
    NDX_Surface* back = h.game.pTarget;
    EXPECT_EQ(back->GetPixel(316, 230), SheetColor(0, 120));
    EXPECT_EQ(back->GetPixel(319, 239), SheetColor(3, 129));  // the rest is cut off at the view's edge
    Frame(h, 316, 230, true);
    EXPECT_EQ(back->GetPixel(316, 230), SheetColor(8, 120));
    // Entries, title: opaque copies at their places.
    EXPECT_EQ(back->GetPixel(120, 100), SheetColor(0, 5));
    EXPECT_EQ(back->GetPixel(195, 206), SheetColor(75, 100));
    EXPECT_EQ(back->GetPixel(40, 30), SheetColor(0, 220));
    EXPECT_EQ(back->GetPixel(282, 63), SheetColor(242, 253));
}

// The menu by keys and by a pad, as the window hands them over: the light
// walks the entries and goes round at the ends, Return or A runs the lit
// entry; with nothing pressed it rests on New game.
TEST(MenuKeys, ArrowsTabAndTheDpadMoveTheLightAndConfirmRunsIt) {
    enum Source { Key, Pad };
    const struct {
        const char* what;
        Source source;
        int code;
        int focus;  // after one press from New game
    } moves[] = {
        {"Down", Key, NDX_VK_DOWN, 1},        {"Tab", Key, NDX_VK_TAB, 1},
        {"Up", Key, NDX_VK_UP, 2},            {"d-pad down", Pad, NDX_PAD_DPAD_DOWN, 1},
        {"d-pad up", Pad, NDX_PAD_DPAD_UP, 2}, {"stick down", Pad, NDX_PAD_STICK_DOWN, 1},
        {"Left: nothing", Key, NDX_VK_LEFT, 0}, {"pad B: nothing", Pad, NDX_PAD_B, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        Headless h;
        TForm1 form;
        form.pGame = &h.game;
        MenuInit(h.game);
        EXPECT_EQ(h.game.nMenuFocus, 0);
        if (m.source == Key)
            form.FormKeyDown(m.code);
        else
            form.FormPadButton(m.code);
        EXPECT_EQ(h.game.nMenuFocus, m.focus);
        EXPECT_EQ(h.game.nGameMode, MODE_MENU);
    }
    // Down twice to About, then A on a virtual pad opens the box once,
    // however long it is held.
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    int abouts = 0;
    h.game.pShowAbout = [&abouts] { ++abouts; };
    MenuInit(h.game);
    form.FormPadButton(NDX_PAD_DPAD_DOWN);
    form.FormPadButton(NDX_PAD_DPAD_DOWN);
    EXPECT_EQ(h.game.nMenuFocus, 2);
    for (int i = 0; i < 5; ++i) {
        h.game.pInput->Pad[NDX_PAD_A] = 1;
        MenuUpdate(h.game, 0.01);
    }
    EXPECT_EQ(abouts, 1);
    // Back up to Exit with the keyboard, Return ends the loop.
    h.game.pInput->Pad[NDX_PAD_A] = 0;
    MenuUpdate(h.game, 0.01);
    form.FormKeyDown(NDX_VK_UP);
    h.Hold(MENU_RETURN_KEY);
    h.Frames(1);
    EXPECT_EQ(h.game.bRunning, 0);
}

// The pointer lights the entry it moves onto; one resting over an entry
// when the menu is built leaves the light on New game, so Return starts a
// game as it always did.
TEST(MenuKeys, ThePointerLightsTheEntryItMovesOnto) {
    Headless h;
    h.game.nMouseX = 150;
    h.game.nMouseY = 150;  // over Exit
    MenuInit(h.game);
    Frame(h, 150, 150, false);
    EXPECT_EQ(h.game.nMenuFocus, 0);
    Frame(h, 151, 190, false);  // onto About
    EXPECT_EQ(h.game.nMenuFocus, 2);
    // Drawn: a gold light round About and none round New game.
    auto gold = [&](const NDX_Rect& r) {
        int n = 0;
        for (int x = r.left - 3; x < r.right + 3; ++x) n += h.game.pTarget->GetPixel(x, r.top - 3) == 0xF5CD4F;
        return n;
    };
    EXPECT_GT(gold(kMenuEntries[2].screen), 60);
    EXPECT_EQ(gold(kMenuEntries[0].screen), 0);
    Frame(h, 10, 10, false);  // off every entry: the light stays
    EXPECT_EQ(h.game.nMenuFocus, 2);
}

// Return runs the lit entry only when keys or a pad lit it; after the
// pointer's light (or none) it starts a new game, so a pointer over Exit
// never turns a player's Return into a quit. A click still runs what the
// pointer is on.
TEST(MenuKeys, ReturnStartsANewGameUnlessKeysLitTheEntry) {
    enum Step { PointerOnExit, PointerOnAbout, KeysDown, KeysUp, PointerOff };
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool quits;
    } cases[] = {
        {"the pointer moved onto Exit", {PointerOnExit}, false},
        {"Down onto Exit", {KeysDown}, true},
        {"Down onto Exit, then the pointer onto About", {KeysDown, PointerOnAbout}, false},
        {"the pointer onto About, then Up to Exit", {PointerOnAbout, PointerOff, KeysUp}, true},
    };
    // The new game loads the shipped level 1.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(MIRKVAULT_DATA_DIR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        TForm1 form;
        form.pGame = &h.game;
        int abouts = 0;
        h.game.pShowAbout = [&abouts] { ++abouts; };
        MenuInit(h.game);
        Frame(h, 10, 10, false);
        for (Step step : c.steps) {
            if (step == PointerOnExit) Frame(h, 150, 150, false);
            if (step == PointerOnAbout) Frame(h, 150, 190, false);
            if (step == PointerOff) Frame(h, 300, 10, false);
            if (step == KeysDown) form.FormKeyDown(NDX_VK_DOWN);
            if (step == KeysUp) form.FormKeyDown(NDX_VK_UP);
        }
        h.Hold(MENU_RETURN_KEY);
        h.Frames(1);
        EXPECT_EQ(h.game.bRunning, c.quits ? 0 : 1);
        EXPECT_EQ(h.game.nGameMode, c.quits ? MODE_MENU : MODE_GAME);
        EXPECT_EQ(abouts, 0);
    }
    // A click on Exit ends the game as it always did.
    Headless h;
    MenuInit(h.game);
    Frame(h, 150, 150, false);
    Frame(h, 150, 150, true);
    EXPECT_EQ(h.game.bRunning, 0);
    std::filesystem::current_path(before);
}

// A motion the player did not make (the window appearing under the
// pointer, the focus coming back) tells where the pointer is and lights
// nothing; the player's next move does.
TEST(MenuKeys, APointerPlacedByTheWindowLightsNothing) {
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    MenuInit(h.game);
    DoFrame(h.game);
    form.FormPointerPlaced(150, 150);  // over Exit
    DoFrame(h.game);
    EXPECT_EQ(h.game.nMenuFocus, 0);
    EXPECT_EQ(h.game.nMouseX, 150);
    form.FormMouseMove(151, 150);
    DoFrame(h.game);
    EXPECT_EQ(h.game.nMenuFocus, 1);
}

// While the real pointer is outside the window the menu draws no pointer of
// its own; it comes back as the pointer comes in or moves.
TEST(Menu, NoPointerIsDrawnWhileTheRealOneIsOutsideTheWindow) {
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    NDX_WindowListener& window = form;  // what the window tells the form
    MenuInit(h.game);
    auto pointerPixels = [&] {
        DoFrame(h.game);
        int n = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) n += h.game.pTarget->GetPixel(x, y) != 0;
        return n;
    };
    h.game.nMouseX = h.game.nMouseY = 0;
    EXPECT_GT(pointerPixels(), 10);
    window.OnPointerInside(false);
    EXPECT_EQ(pointerPixels(), 0);
    window.OnPointerInside(true);
    EXPECT_GT(pointerPixels(), 10);
    window.OnPointerInside(false);
    form.FormMouseMove(0, 0);
    EXPECT_GT(pointerPixels(), 10);
}

// However many entries are listed (Continue with progress, Replays where the
// game keeps replays), they stand in one column under the title: each drawn
// whole from its picture on the menu sheet, centred on the same middle, top
// to bottom in the order the keys walk them, the light round one clear of
// the next picture, the last light inside the view; the pointer lights the
// row it moves onto, where it is drawn. Three rows keep their classic places.
TEST(MenuColumn, EveryListIsOneColumnDrawnInTheOrderTheLightWalks) {
    const struct {
        bool withContinue, withReplays;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.withContinue ? "Continue" : "no Continue") + (c.withReplays ? ", Replays" : ""));
        Headless h;
        TForm1 form;
        form.pGame = &h.game;
        if (c.withContinue) {
            h.game.bKeepProgress = 1;
            h.game.progress.nFurthestLevel = 7;
        }
        if (c.withReplays) h.game.pShowReplays = [] {};
        MenuInit(h.game);
        const int rows = 3 + c.withContinue + c.withReplays;
        ASSERT_EQ(MenuEntryCount(h.game), rows);
        ASSERT_EQ(h.game.pMenuSprites->Count(), MenuSpriteCount(h.game));
        std::vector<const Menu_Option*> column(size_t(rows), nullptr);
        for (int i = 0; i < h.game.pMenuSprites->Count(); ++i)
            if (const auto* e = dynamic_cast<const Menu_Option*>(h.game.pMenuSprites->At(i))) {
                ASSERT_GE(e->nIndex, 0);
                ASSERT_LT(e->nIndex, rows);
                EXPECT_EQ(column[size_t(e->nIndex)], nullptr) << "two entries at " << e->nIndex;
                column[size_t(e->nIndex)] = e;
            }
        std::vector<int (*)(Game_Session&)> roles{OnNewGame, OnExit, OnAbout};
        if (c.withContinue) roles.insert(roles.begin() + 1, OnContinue);
        if (c.withReplays) roles.push_back(OnReplays);
        const int titleBottom = Menu_Header::kY + (Menu_Header::kSource.bottom - Menu_Header::kSource.top);
        h.game.bPointerAway = 1;
        Frame(h, 0, 0, false);
        for (int i = 0; i < rows; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(column[size_t(i)], nullptr);
            const NDX_Rect r = column[size_t(i)]->rcScreen, src = column[size_t(i)]->rcSource;
            EXPECT_EQ(column[size_t(i)]->OnClick, roles[size_t(i)]);
            EXPECT_EQ(r.right - r.left, src.right - src.left);
            EXPECT_EQ(r.bottom - r.top, src.bottom - src.top);
            EXPECT_NEAR((r.left + r.right) / 2.0, 158, 1);
            if (rows == 3) {
                EXPECT_EQ(r.top, kMenuEntries[i].screen.top);
            }
            if (i == 0) {
                EXPECT_GT(r.top - 3, titleBottom);
            } else {
                EXPECT_GE(r.top - column[size_t(i) - 1]->rcScreen.bottom, 4);
            }
            if (i == rows - 1) {
                EXPECT_LE(r.bottom + 3, 240);
            }
            // Drawn from its picture: both corners of the sheet's rectangle.
            EXPECT_EQ(h.game.pTarget->GetPixel(r.left, r.top), SheetColor(src.left, src.top));
            EXPECT_EQ(h.game.pTarget->GetPixel(r.right - 1, r.bottom - 1), SheetColor(src.right - 1, src.bottom - 1));
        }
        // The pointer onto each row lights it, top to bottom.
        for (int i = 0; i < rows; ++i) {
            const NDX_Rect r = column[size_t(i)]->rcScreen;
            Frame(h, (r.left + r.right) / 2 + i % 2, (r.top + r.bottom) / 2, false);
            EXPECT_EQ(h.game.nMenuFocus, i);
        }
        // Down from New game walks the rows top to bottom and goes round.
        MenuInit(h.game);
        for (int i = 1; i <= rows; ++i) {
            form.FormKeyDown(NDX_VK_DOWN);
            EXPECT_EQ(h.game.nMenuFocus, i % rows);
        }
    }
}
