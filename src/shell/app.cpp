#include "app.h"

#include "about_box.h"

#include "game_control.h"
#include "menu.h"
#include "pause_menu.h"

int bStarted = 0;

namespace {
// The view as it was when play paused, dimmed to a third so that the pause
// menu's words read over any part of a level.
void MakePausedView(Game_Session& s) {
    const NDX_Surface* back = s.pTarget;
    NDX_Surface& paused = s.pausedView;
    paused.Create(nullptr, back->Width(), back->Height());
    for (int y = 0; y < back->Height(); ++y)
        for (int x = 0; x < back->Width(); ++x) {
            const NDX_Color c = back->GetPixel(x, y);
            paused.SetPixel(x, y, (((c >> 16 & 0xFF) / 3) << 16) | (((c >> 8 & 0xFF) / 3) << 8) | ((c & 0xFF) / 3));
        }
}
}  // namespace

bool SetPaused(Game_Session& s, bool paused) {
    if (paused && s.nGameMode != MODE_GAME) return s.bPaused != 0;
    if (paused == (s.bPaused != 0)) return paused;
    if (paused && s.pTarget) MakePausedView(s);
    s.bPaused = paused ? 1 : 0;
    s.nPauseFocus = 0;
    s.bHelpShown = 0;
    s.nMenuPointerX = s.nMouseX;
    s.nMenuPointerY = s.nMouseY;
    // Nothing pressed before or during the pause counts after it, and the
    // time it lasted is not the next frame's.
    if (s.pInput) s.pInput->Forget();
    if (!paused) s.timer.Reset();
    return paused;
}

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

void RunGameCommand(Game_Session& s, Action action) {
    // Every action is listed: a new one is not built before it says what
    // the game does with it.
    switch (action) {
        case Action::Quit: s.bRunning = 0; break;
        case Action::Reacquire:
            if (s.pInput) s.pInput->ReAcquire();
            break;
        case Action::Pause: SetPaused(s, !s.bPaused); break;
        case Action::Help: ShowHelp(s, !s.bHelpShown); break;
        case Action::MenuUp:
        case Action::MenuDown: {
            const int delta = action == Action::MenuUp ? -1 : 1;
            if (s.bPaused)
                PauseMoveFocus(s, delta);
            else if (s.nGameMode == MODE_MENU)
                MenuMoveFocus(s, delta);
            break;
        }
        // The main menu reads confirm as held, frame by frame (MenuUpdate);
        // the pause menu takes it as a press.
        case Action::Confirm:
            if (s.bPaused) PauseActivate(s, s.nPauseFocus);
            break;
        case Action::GiveUp:
            if (!s.bPaused) GiveUp(s);
            break;
        // Read frame by frame as they are held (Held), or by the menu itself.
        case Action::WalkLeft:
        case Action::WalkRight:
        case Action::ClimbUp:
        case Action::ClimbDown:
        case Action::Click: break;
        // The window's (TForm1::RunWindowCommand).
        case Action::Fullscreen:
        case Action::Log:
        case Action::Timer:
        case Action::Mute:
        case Action::VolumeDown:
        case Action::VolumeUp:
        case Action::MusicDown:
        case Action::MusicUp: break;
        // The level editor's own (src/editor).
        case Action::EditPaint:
        case Action::EditErase:
        case Action::EditNextTool:
        case Action::EditPreviousTool:
        case Action::EditUndo:
        case Action::EditRedo:
        case Action::EditSave:
        case Action::EditSaveWithSource:
        case Action::EditOpen:
        case Action::EditNew:
        case Action::EditTitle:
        case Action::EditGrid:
        case Action::EditBoxes:
        case Action::EditPlayTest:
        case Action::EditRoute: break;
    }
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
