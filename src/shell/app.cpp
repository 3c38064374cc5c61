#include "app.h"

#include "about_box.h"

#include "game_control.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"

int bStarted = 0;

void ResetProgram() {
    ResetGame();
    pShowAbout = [] { Form2->ShowModal(); };
}

int ExitStatus() {
    if (!bStarted) return kExitInitFailed;
    // Only a level that cannot be started asks the program to end.
    return bCloseRequested ? kExitLevelFailed : 0;
}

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
