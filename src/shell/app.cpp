#include "app.h"

#include "about_box.h"

#include "game_control.h"
#include "menu.h"

int bStarted = 0;

namespace {
// The view as it was when play paused, dimmed, with the word over it.
void MakePausedView(Game_Session& s) {
    const NDX_Surface* back = s.pTarget;
    NDX_Surface& paused = s.pausedView;
    paused.Create(nullptr, back->Width(), back->Height());
    for (int y = 0; y < back->Height(); ++y)
        for (int x = 0; x < back->Width(); ++x) paused.SetPixel(x, y, (back->GetPixel(x, y) >> 1) & 0x7F7F7F);
    int w = 0, h = 0;
    NDX_Surface::MeasureText("PAUSED", &w, &h);
    // Outlined like the banner, so that it reads over any part of a level.
    paused.DrawTextOutlined((back->Width() - w) / 2, (back->Height() - h) / 2, 0xFFFFFF, 0x0C0A10, "PAUSED");
}
}  // namespace

bool SetPaused(Game_Session& s, bool paused) {
    if (paused && s.nGameMode != MODE_GAME) return s.bPaused != 0;
    if (paused == (s.bPaused != 0)) return paused;
    if (paused && s.pTarget) MakePausedView(s);
    s.bPaused = paused ? 1 : 0;
    // Nothing pressed before or during the pause counts after it, and the
    // time it lasted is not the next frame's.
    if (s.pInput) s.pInput->Forget();
    if (!paused) s.timer.Reset();
    return paused;
}

void PlayFrame(Game_Session& s) {
    if (!s.bPaused) {
        DoFrame(s);
        return;
    }
    NDX_Surface* back = s.pTarget;
    if (back) NDX_Surface::CopyRect(&s.pausedView, back, 0, 0, {0, 0, back->Width(), back->Height()});
}

void ResetProgram(Game_Session& s) {
    ResetGame(s);
    s.bPaused = 0;
    s.pShowAbout = [] { TForm2().ShowModal(); };
}

int ExitStatus(const Game_Session& s) {
    if (!bStarted) return kExitInitFailed;
    // Only a level that cannot be started asks the program to end.
    return s.bCloseRequested ? kExitLevelFailed : 0;
}

namespace {

// The frame's work; without drawing, only the game moves on (the solver and
// the level audit run millions of frames nobody looks at).
void RunFrame(Game_Session& s, bool draw) {
    const double dt = s.timer.GetElapsed(1.0);
    NDX_Surface* back = s.pTarget;
    if (!back) draw = false;
    if (s.pInput) s.pInput->Poll();
    // The branch is chosen once: a mode set during this frame counts from
    // the next one. Every frame starts from a black view; where the level's
    // map is drawn first it paints all of it, and a clear under it would
    // only be overwritten.
    switch (s.nGameMode) {
        case MODE_GAME:
            GameUpdate(s, dt);
            if (draw) {
                if (!MapCoversView(s)) back->Fill(0);
                GameDraw(s);
            }
            break;
        case MODE_MENU:
            MenuUpdate(s, dt);
            if (draw) {
                back->Fill(0);
                MenuDraw(s);
            }
            break;
        default:
            if (draw) back->Fill(0);
            if (s.bLevelTest)
                NewGame(s);
            else
                MenuInit(s);
            break;
    }
}

}  // namespace

void DoFrame(Game_Session& s) { RunFrame(s, true); }

void DoFrameUndrawn(Game_Session& s) { RunFrame(s, false); }
