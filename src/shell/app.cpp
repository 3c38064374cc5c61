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

namespace {

// The frame's work; without drawing, only the game moves on (the solver and
// the level audit run millions of frames nobody looks at).
void RunFrame(bool draw) {
    const double dt = pTimer->GetElapsed(1.0);
    if (draw) pScreen->GetBack()->Fill(0);
    pInput->Poll();
    // The branch is chosen once: a mode set during this frame counts from
    // the next one.
    switch (nGameMode) {
        case MODE_GAME:
            GameUpdate(dt);
            if (draw) GameDraw();
            break;
        case MODE_MENU:
            MenuUpdate(dt);
            if (draw) MenuDraw();
            break;
        default:
            if (bLevelTest)
                NewGame();
            else
                MenuInit();
            break;
    }
    if (!draw) return;
    if (Form1) Form1->ShowLog();
    pScreen->Flip(0);
}

}  // namespace

void DoFrame() { RunFrame(true); }

void DoFrameUndrawn() { RunFrame(false); }
