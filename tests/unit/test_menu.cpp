// The main menu: hover and click bounds, the pressed edge, Return,
// rebuilding the menu, and its light moved by keys, pads and the pointer.
#include <gtest/gtest.h>

#include <filesystem>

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
