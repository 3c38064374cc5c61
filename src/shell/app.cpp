#include "app.h"

#include "game_control.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_dialog.h"

int bStarted = 0;
int bRunning = 0;
int nGameMode = MODE_NONE;
int bLevelTest = 0;
int nMouseX = 0;
int nMouseY = 0;
std::string sLevelTestPath;
int bCloseRequested = 0;

void DoFrame() {
    const double dt = pTimer->GetElapsed(1.0);
    NDX_Surface* back = pScreen->GetBack();
    back->Fill(0);
    pInput->Poll();
    // The branch is chosen once: a mode set during this frame counts from
    // the next one.
    switch (nGameMode) {
        case MODE_GAME:
            GameUpdate(dt);
            GameDraw();
            break;
        case MODE_MENU:
            MenuUpdate(dt);
            MenuDraw();
            break;
        default:
            if (bLevelTest)
                NewGame();
            else
                MenuInit();
            break;
    }
    if (Form1) Form1->ShowLog();
    pScreen->Flip(0);
}

void RequestMainWindowClose() {
    bCloseRequested = 1;
    if (Form1)
        Form1->Close();
    else
        bRunning = 0;
}

void ShowMessage(const std::string& text) { NDX_MessageBox(MainWindowHandle(), text.c_str(), "Mirkvault"); }
