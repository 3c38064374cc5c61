#include "game_commands.h"

#include "game_control.h"
#include "menu.h"
#include "pause_menu.h"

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
        // The run waits, paused, while the best one is watched.
        case Action::WatchBest:
            if (s.nGameMode == MODE_GAME && !s.bPaused && s.pWatchBest && s.pWatchBest()) SetPaused(s, true);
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
        case Action::Ghost:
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
        case Action::EditPaletteGroup:
        case Action::EditUndo:
        case Action::EditRedo:
        case Action::EditSave:
        case Action::EditSaveWithSource:
        case Action::EditSaveAs:
        case Action::EditOpen:
        case Action::EditNew:
        case Action::EditTitle:
        case Action::EditGrid:
        case Action::EditBoxes:
        case Action::EditPlayTest:
        case Action::EditRoute: break;
        // A replay's, watched in a mode of its own (src/watch).
        case Action::WatchPlay:
        case Action::WatchStep:
        case Action::WatchStepBack:
        case Action::WatchSlower:
        case Action::WatchFaster:
        case Action::WatchBack:
        case Action::WatchForward:
        case Action::WatchStart:
        case Action::WatchEnd:
        case Action::WatchSeek: break;
    }
}

Control_Scope GameScope(const Game_Session& s) {
    return s.bPaused || s.nGameMode != MODE_GAME ? Control_Scope::Menu : Control_Scope::Play;
}

namespace {
std::optional<Action> Pressed(Game_Session& s, std::optional<Action> action) {
    // While the controls show, what works in every mode still does what it
    // does, Down and Up turn their pages where they have more than one, and
    // anything else hides them.
    if (s.bHelpShown && action && (*action == Action::MenuDown || *action == Action::MenuUp) &&
        TurnHelpPage(s, *action == Action::MenuDown ? 1 : -1))
        return std::nullopt;
    if (s.bHelpShown && !(action && RunsInEveryMode(*action))) {
        ShowHelp(s, false);
        return std::nullopt;
    }
    if (action) RunGameCommand(s, *action);
    return action;
}
}  // namespace

std::optional<Action> GameKeyDown(Game_Session& s, int key) {
    if (s.bHelpShown && s.nHelpRow >= 0 && RemapKey(s, key)) return std::nullopt;
    return Pressed(s, s.bindings.ForKey(key, GameScope(s)));
}

std::optional<Action> GamePadButton(Game_Session& s, int button) {
    if (s.bHelpShown && s.nHelpRow >= 0 && RemapPadButton(s, button)) return std::nullopt;
    return Pressed(s, s.bindings.ForPadButton(button, GameScope(s)));
}
