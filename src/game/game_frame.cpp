#include "game_frame.h"

#include "game_control.h"
#include "menu.h"
#include "pause_menu.h"

void PlayFrame(Game_Session& s) {
    if (!s.bPaused && !s.bHelpShown) {
        DoFrame(s);
        return;
    }
    // Nothing of the game runs: the input is read for the pointer alone.
    if (s.pInput) s.pInput->Poll();
    s.bMouseDown = s.pInput && s.pInput->MouseLB ? 1 : 0;
    if (!s.bHelpShown) PausePointer(s);
    NDX_Surface* back = s.pTarget;
    if (!back) return;
    // The pointer's press may have resumed play or left for the menu.
    if (!s.bPaused && !s.bHelpShown) return;
    NDX_Surface::CopyRect(&s.pausedView, back, 0, 0, {0, 0, back->Width(), back->Height()});
    if (s.bHelpShown)
        DrawHelp(s, back);
    else
        DrawPauseMenu(s, back);
}

namespace {

// The frame's work; without drawing, only the game moves on (the solver and
// the level audit run millions of frames nobody looks at).
void RunFrame(Game_Session& s, bool draw) {
    const double dt = s.timer.GetElapsed(1.0);
    s.fFrameDt = dt;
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
