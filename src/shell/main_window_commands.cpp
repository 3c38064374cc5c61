// What the window's events do: keys and buttons handed to the mode or the
// game, the window's own half of the commands, the pointer, the focus, a
// close asked for.
#include "main_window.h"

#include <algorithm>
#include <optional>
#include "game_commands.h"
#include "ndx_sound.h"
#include "pause_menu.h"

void TForm1::FormKeyDown(int key) {
    if (pMode) {
        pMode->OnKeyDown(key);
        return;
    }
    const std::optional<Action> action = GameKeyDown(*pGame, key);
    if (pGame) recorder_.Pressed(*pGame, action.value_or(Action::Reacquire));
    if (action) RunWindowCommand(*action);
}

void TForm1::FormPadButton(int button) {
    if (pMode) {
        pMode->OnPadButton(button);
        return;
    }
    const std::optional<Action> action = GamePadButton(*pGame, button);
    if (pGame) recorder_.Pressed(*pGame, action.value_or(Action::Reacquire));
    if (action) RunWindowCommand(*action);
}

void TForm1::Perform(Action action) {
    if (!RunWindowCommand(action)) {
        RunGameCommand(*pGame, action);
        recorder_.Pressed(*pGame, action);
    }
}

// Long because: every action of the table is listed, without a default, so
// that a new one is not built before it says whose it is.
bool TForm1::RunWindowCommand(Action action) {
    // Every action is listed: a new one is not built before it says whose
    // it is.
    switch (action) {
        case Action::Fullscreen: window.SetFullscreen(!window.Fullscreen()); return true;
        case Action::Log: window.ShowStrip(!window.StripShown()); return true;
        case Action::Timer:
            settings.timerShown = !settings.timerShown;
            ShowNotice(settings.timerShown ? "Timer on" : "Timer off");
            return true;
        case Action::Ghost:
            settings.ghostShown = !settings.ghostShown;
            if (pRacer) pRacer->SetShown(settings.ghostShown);
            ShowNotice(settings.ghostShown ? "Ghost on" : "Ghost off");
            return true;
        case Action::Mute:
            settings.muted = !settings.muted;
            ApplySound();
            return true;
        case Action::VolumeDown:
        case Action::VolumeUp:
            settings.volume = std::clamp(
                settings.volume + (action == Action::VolumeDown ? -Settings::kVolumeStep : Settings::kVolumeStep), 0, 100);
            // A change of volume is meant to be heard.
            settings.muted = false;
            ApplySound();
            return true;
        case Action::MusicDown:
        case Action::MusicUp:
            settings.music = std::clamp(
                settings.music + (action == Action::MusicDown ? -Settings::kVolumeStep : Settings::kVolumeStep), 0, 100);
            // Heard at once, as a change of the sound's volume is.
            settings.muted = false;
            NDX_Sound::SetVolume(settings.volume, settings.muted);
            NDX_Sound::SetMusicVolume(settings.music);
            ShowNotice("Music " + std::to_string(settings.music) + "%");
            return true;
        // The game's (RunGameCommand), the editor's own (src/editor) and a
        // replay's, watched (src/watch).
        case Action::WalkLeft:
        case Action::WalkRight:
        case Action::ClimbUp:
        case Action::ClimbDown:
        case Action::Confirm:
        case Action::MenuUp:
        case Action::MenuDown:
        case Action::Pause:
        case Action::Help:
        case Action::GiveUp:
        case Action::Quit:
        case Action::Reacquire:
        case Action::Click:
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
        case Action::EditRoute:
        case Action::WatchPlay:
        case Action::WatchStep:
        case Action::WatchStepBack:
        case Action::WatchSlower:
        case Action::WatchFaster:
        case Action::WatchBack:
        case Action::WatchForward:
        case Action::WatchStart:
        case Action::WatchEnd:
        case Action::WatchSeek:
        case Action::WatchBest: return false;
    }
    return false;
}

void TForm1::ApplySound() {
    NDX_Sound::SetVolume(settings.volume, settings.muted);
    ShowNotice(settings.muted ? std::string("Sound off") : "Volume " + std::to_string(settings.volume) + "%");
}

void TForm1::FormFocusChange(bool focused) {
    if (pMode) pMode->OnFocusChange(focused);
    // Play does not run on behind another window; what was held when the
    // focus went is let go.
    if (focused) return;
    SetPaused(*pGame, true);
    if (pGame->pInput) pGame->pInput->Forget();
}

void TForm1::FormCloseQuery() { pGame->bRunning = 0; }

void TForm1::FormMouseMove(int x, int y) {
    pGame->bPointerAway = 0;
    pGame->nMouseX = x;
    pGame->nMouseY = y;
    if (pMode) pMode->OnMouseMove(x, y);
}

void TForm1::FormPointerPlaced(int x, int y) {
    FormMouseMove(x, y);
    pGame->nMenuPointerX = x;
    pGame->nMenuPointerY = y;
}

void TForm1::Close() {
    FormCloseQuery();
    closed_ = true;
}

void TForm1::OnCloseRequest() {
    // A mode may ask first (unsaved changes); it ends the program itself.
    if (pMode && pGame->bRunning)
        pMode->OnCloseRequest();
    else
        Close();
}
