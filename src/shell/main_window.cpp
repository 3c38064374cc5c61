#include "main_window.h"

#include <algorithm>
#include <optional>

#include "app.h"
#include "game_control.h"
#include "menu.h"
#include "media_globals.h"
#include "ndx_dialog.h"
#include "ndx_font.h"
#include "ndx_gamepad.h"
#include "ndx_platform.h"
#include "ndx_system.h"
#include "pause_menu.h"
#include "progress.h"

TForm1* Form1 = nullptr;

int TForm1::MinLogHeight() { return kMinLogLines * NDX_Font::LineHeight() + 3; }

bool TForm1::Create() {
    settings = LoadSettings(SettingsFile(), &settingsWritable_);
    // The player's own keys, for the window's game alone; every other game
    // (headless runs, the tools, the editor's verdict) keeps the defaults.
    if (pGame) pGame->bindings = BindingsOf(settings);
    KeepProgress(ProgressFile(pGame->levelPack));
    NDX_WindowSetup setup;
    setup.width = settings.windowWidth;
    setup.height = settings.windowHeight;
    setup.fullscreen = settings.fullscreen;
    setup.hasPosition = settings.hasPosition;
    setup.x = settings.windowX;
    setup.y = settings.windowY;
    setup.maximized = settings.maximized;
    setup.rules.stripShown = settings.logShown;
    NDX_Sound::SetVolume(settings.volume, settings.muted);
    NDX_Sound::SetMusicVolume(settings.music);
    setup.rules.viewWidth = kClientWidth;
    setup.rules.viewHeight = kLogTop;
    setup.rules.minStripHeight = MinLogHeight();
    setup.usualStripHeight = kClientHeight - kLogTop;
    if (window.Open("             -= Mirkvault =-", setup) != 1) return false;
    pMainWindow = &window;
    // Until the pointer is seen in the window (the window says when it comes in).
    pGame->bPointerAway = 1;
    return true;
}

void TForm1::ShowIcon() {
    if (!window.IsOpen()) return;
    // The same icon the desktop's menu shows; black is its transparent
    // colour. A missing icon is no reason to stop: the desktop then shows its own.
    NDX_Surface icon;
    if (icon.LoadBitmap(nullptr, 1, "pics/icon.bmp", 0) == 0) window.SetIcon(icon, 0x000000);
}

void TForm1::FormCreate(const std::string& firstArgument) {
    Game_Session& game = *pGame;
    ResetProgram(game);
    game.sLevelTestPath = firstArgument;
    if (!firstArgument.empty()) game.bLevelTest = 1;
    game.pLogListener = [this](const std::string& line) { MessageMemo.Add(line); };
}

void TForm1::Start(std::vector<std::function<void()>> pieces, void (*afterClose)()) {
    afterClose_ = afterClose;
    startPieces_ = std::move(pieces);
    nextPiece_ = 0;
    // In a page the frames run the start, a piece each, and this returns.
    if (NDX_InPage()) {
        NDX_RunFrames(&TForm1::RunFrame, &TForm1::AfterLastFrame, this);
        return;
    }
    int left = 0;
    while ((left = StartPiece()) > 0) {
    }
    if (left == 0)
        NDX_RunFrames(&TForm1::RunFrame, &TForm1::AfterLastFrame, this);
    else
        AfterLastFrame(this);
}

int TForm1::StartPiece() {
    if (nextPiece_ < startPieces_.size()) {
        startPieces_[nextPiece_++]();
        return 1;
    }
    // The media once per program.
    if (bStarted) return -1;
    const int media = InitMediaPiece(&window);
    if (media > 0) return 1;
    if (media < 0) {
        NDX_MessageBox(MainWindowHandle(), "Error init application", "Error");
        return -1;
    }
    bStarted = 1;
    // The game draws into the screen's back buffer, hears its sounds and
    // reads the window's keyboard, mouse and pads.
    Game_Session& game = *pGame;
    game.pScreen = pScreen;
    game.pTarget = pScreen->GetBack();
    game.bSound = 1;
    game.ownInput = std::make_unique<NDX_Input>();
    game.ownInput->SetDevices(true, true, true);
    game.ownInput->Create(nullptr, &window);
    game.pInput = game.ownInput.get();
    // A player's own controller database (the community's file) for pads
    // the platform does not know by itself.
    if (const std::string folder = SettingsFolder(); !folder.empty())
        NDX_Gamepad::AddMappingFile((folder + "/gamecontrollerdb.txt").c_str());
    // A mode (the editor) is worked with the pointer.
    window.HideCursor(pMode == nullptr);
    game.bRunning = 1;
    MessageMemo.Touch();  // show the empty strip from the first frame
    game.timer.Reset();
    starting_ = false;
    return 0;
}

// The loop's test follows the message handling, so the frame in which the
// flag drops is completed, flip included.
bool TForm1::RunFrame(void* self) {
    TForm1* form = static_cast<TForm1*>(self);
    Game_Session& game = *form->pGame;
    // A page's start, one piece a frame (natively it is over before the
    // first frame).
    if (form->starting_) return form->StartPiece() >= 0;
    ++form->frames_;
    // What came in during the pause since the last frame is this frame's: a
    // key pressed then is read now, not after one more frame and pause.
    if (form->frames_ > 1) form->window.ProcessMessages(form);
    if (form->pMode)
        form->pMode->Frame();
    else
        PlayFrame(game);
    form->FollowMusic();
    // The log strip first: with the strip hidden, a notice is drawn over
    // the view, and the flip shows it.
    form->ShowLog();
    if (game.pScreen) game.pScreen->Flip(0);
    // The first frame only clears the view and sets the mode; the second
    // shows the menu or the level. Only then the sound, so that a slow
    // search for a device never keeps the window empty; the time it took
    // is no frame's. A page opens it a piece a frame, and only once the
    // visitor has pressed or touched something (NDX_Sound::MayOpen).
    if (form->frames_ >= 2 && !form->soundStarted_) {
        if (!NDX_InPage()) {
            StartSound(&form->window);
            form->soundStarted_ = true;
            game.timer.Reset();
        } else if (NDX_Sound::MayOpen()) {
            form->soundStarted_ = !StartSoundPiece(&form->window);
            game.timer.Reset();
        }
    }
    form->window.ProcessMessages(form);
    // A logout, kill or Ctrl+C closes the game as its close button does.
    if (NDX_StopSignalled()) form->OnCloseRequest();
    return game.bRunning == 1;
}

void TForm1::AfterLastFrame(void* self) {
    TForm1* form = static_cast<TForm1*>(self);
    form->Close();
    if (form->afterClose_) form->afterClose_();
}

void TForm1::KeepProgress(const std::string& file) {
    Game_Session& game = *pGame;
    progressFile_ = file;
    game.progress = LoadProgress(file, &progressWritable_, LastLevel(game));
    game.bKeepProgress = 1;
    // Saved as it is made: a quit by Escape or a closed window loses nothing.
    game.pOnProgress = [this] {
        if (progressWritable_) SaveProgress(progressFile_, pGame->progress);
    };
}

void TForm1::FormKeyDown(int key) {
    if (pMode) {
        pMode->OnKeyDown(key);
        return;
    }
    if (const std::optional<Action> action = GameKeyDown(*pGame, key)) RunWindowCommand(*action);
}

void TForm1::FormPadButton(int button) {
    if (pMode) {
        pMode->OnPadButton(button);
        return;
    }
    if (const std::optional<Action> action = GamePadButton(*pGame, button)) RunWindowCommand(*action);
}

void TForm1::Perform(Action action) {
    if (!RunWindowCommand(action)) RunGameCommand(*pGame, action);
}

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
        // The game's (RunGameCommand), and the editor's own (src/editor).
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
        case Action::EditRoute: return false;
    }
    return false;
}

void TForm1::ApplySound() {
    NDX_Sound::SetVolume(settings.volume, settings.muted);
    ShowNotice(settings.muted ? std::string("Sound off") : "Volume " + std::to_string(settings.volume) + "%");
}

std::string TForm1::TimerText() const {
    const Game_Session& game = *pGame;
    if (!settings.timerShown || game.nGameMode != MODE_GAME) return "";
    // Hundredths, as they change on screen; the game's whole time only for
    // a game begun at level 1.
    std::string text = "level " + FormatTime(game.fLevelTime);
    if (game.bGameFromStart) text += "  game " + FormatTime(game.fGameTime);
    return text;
}

// The loop for where the game is, started once the sound is there and
// changed only when the place changes.
void TForm1::FollowMusic() {
    NDX_Sample* wanted = MusicFor(*pGame);
    if (wanted == music_) return;
    if (music_) music_->StopLoop();
    music_ = nullptr;
    if (wanted && wanted->PlayLoop() == 0) music_ = wanted;
}

void TForm1::ShowNotice(const std::string& text) {
    notice_ = text;
    noticeUntil_ = NDX_Ticks() + kNoticeMs;
    noticeChanged_ = true;
}

void TForm1::DrawNotice(NDX_Surface& target, int right, int top) const {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(notice_.c_str(), &w, &h);
    const int left = right - w - 6;
    for (int y = top; y < top + h + 2; ++y)
        for (int x = left; x < right; ++x) target.SetPixel(x, y, 0x3A4450);
    target.DrawText(left + 3, top + 1, 0xFFE080, "%s", notice_.c_str());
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

void TForm1::FormDestroy() {
    if (window.IsOpen() && settingsWritable_) {
        settings.fullscreen = window.Fullscreen();
        // A size the environment forced is this run's, not the player's.
        if (!window.SizeForced()) window.WindowedSize(&settings.windowWidth, &settings.windowHeight);
        settings.hasPosition = window.WindowedPosition(&settings.windowX, &settings.windowY);
        settings.maximized = window.Maximized();
        TakeBindings(pGame->bindings, &settings);
        settings.logShown = window.StripShown();
        SaveSettings(SettingsFile(), settings);
    }
    Game_Session& game = *pGame;
    FreeGame(game);
    FreeMenu(game);
    // The input and the picture go with the media they belong to.
    game.pInput = nullptr;
    game.ownInput.reset();
    game.pTarget = nullptr;
    game.pScreen = nullptr;
    FreeMedia();
    if (pMainWindow == &window) pMainWindow = nullptr;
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

void TForm1::ShowLog() {
    if (!window.IsOpen()) return;
    if (!notice_.empty() && int(NDX_Ticks() - noticeUntil_) >= 0) {
        notice_.clear();
        noticeChanged_ = true;
    }
    // The strip's picture follows the window's size; hidden, it waits (and
    // keeps the news of new lines for when it shows again).
    const NDX_Layout layout = window.Layout();
    const int width = layout.StripPictureWidth(), height = layout.StripPictureHeight();
    if (width <= 0 || height <= 0) {
        if (!notice_.empty() && pScreen) DrawNotice(*pScreen->GetBack(), NDX_VIEW_WIDTH - 2, NDX_VIEW_HEIGHT - 16);
        return;
    }
    const bool resized = logStrip_.Width() != width || logStrip_.Height() != height;
    const std::string timer = TimerText();
    const bool timerChanged = timer != timerShown_;
    timerShown_ = timer;
    if (resized) logStrip_.Create(nullptr, width, height);
    if (pMode) {
        if (pMode->DrawStrip(logStrip_, resized) || resized || noticeChanged_) {
            if (!notice_.empty()) DrawNotice(logStrip_, width - 2, 3);
            window.SetPicture(NDX_PICTURE_STRIP, logStrip_);
            noticeChanged_ = false;
        }
        return;
    }
    if (!resized && !MessageMemo.Changed() && !noticeChanged_ && !timerChanged) return;
    logStrip_.Fill(0x101418);
    for (int x = 0; x < width; ++x) logStrip_.SetPixel(x, 0, 0x3A4450);
    // Under the rule at the top, above two rows at the bottom.
    MessageMemo.DrawLines(logStrip_, 2, height - 2, 0xB8C4CC);
    int noticeTop = 3;
    if (!timer.empty()) {
        int w = 0, h = 0;
        NDX_Surface::MeasureText(timer.c_str(), &w, &h);
        for (int row = 2; row < 4 + h; ++row)
            for (int x = width - w - 8; x < width - 2; ++x) logStrip_.SetPixel(x, row, 0x3A4450);
        logStrip_.DrawText(width - w - 5, 3, 0xFFFFFF, "%s", timer.c_str());
        noticeTop += h + 3;
    }
    if (!notice_.empty()) DrawNotice(logStrip_, width - 2, noticeTop);
    window.SetPicture(NDX_PICTURE_STRIP, logStrip_);
    MessageMemo.MarkShown();
    noticeChanged_ = false;
}
