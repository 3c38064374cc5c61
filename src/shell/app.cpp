#include "app.h"

#include "about_box.h"

#include "game_control.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"

int bStarted = 0;
int bPaused = 0;

namespace {
// The view as it was when play paused, dimmed, with the word over it.
NDX_Surface g_pausedView;

void MakePausedView() {
    const NDX_Surface* back = pScreen->GetBack();
    g_pausedView.Create(nullptr, back->Width(), back->Height());
    for (int y = 0; y < back->Height(); ++y)
        for (int x = 0; x < back->Width(); ++x) g_pausedView.SetPixel(x, y, (back->GetPixel(x, y) >> 1) & 0x7F7F7F);
    int w = 0, h = 0;
    NDX_Surface::MeasureText("PAUSED", &w, &h);
    // Outlined like the banner, so that it reads over any part of a level.
    g_pausedView.DrawTextOutlined((back->Width() - w) / 2, (back->Height() - h) / 2, 0xFFFFFF, 0x0C0A10, "PAUSED");
}
}  // namespace

bool SetPaused(bool paused) {
    if (paused && nGameMode != MODE_GAME) return bPaused != 0;
    if (paused == (bPaused != 0)) return paused;
    if (paused && pScreen) MakePausedView();
    bPaused = paused ? 1 : 0;
    // Nothing pressed before or during the pause counts after it, and the
    // time it lasted is not the next frame's.
    if (pInput) pInput->Forget();
    if (!paused && pTimer) pTimer->Reset();
    return paused;
}

void PlayFrame() {
    if (!bPaused) {
        DoFrame();
        return;
    }
    NDX_Surface* back = pScreen->GetBack();
    NDX_Surface::CopyRect(&g_pausedView, back, 0, 0, {0, 0, back->Width(), back->Height()});
    if (Form1) Form1->ShowLog();
    pScreen->Flip(0);
}

void ResetProgram() {
    ResetGame();
    bPaused = 0;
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
    NDX_Surface* back = pScreen->GetBack();
    pInput->Poll();
    // The branch is chosen once: a mode set during this frame counts from
    // the next one. Every frame starts from a black view; where the level's
    // map is drawn first it paints all of it, and a clear under it would
    // only be overwritten.
    switch (nGameMode) {
        case MODE_GAME:
            GameUpdate(dt);
            if (draw) {
                if (!MapCoversView()) back->Fill(0);
                GameDraw();
            }
            break;
        case MODE_MENU:
            MenuUpdate(dt);
            if (draw) {
                back->Fill(0);
                MenuDraw();
            }
            break;
        default:
            if (draw) back->Fill(0);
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
