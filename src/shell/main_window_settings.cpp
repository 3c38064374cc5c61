// What the main window keeps between runs: the settings read as it opens
// (its size and place, the sound, the player's keys) and written as it
// closes, and the progress saved as it is made.
#include "main_window.h"

#include "game_control.h"
#include "ndx_sound.h"
#include "command_line.h"
#include "progress.h"

NDX_WindowSetup TForm1::ReadSettings() {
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
    if (pRacer) pRacer->SetShown(settings.ghostShown);
    return setup;
}

void TForm1::SaveWindowSettings() {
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
    // The runs, beside the progress, kept by the same campaign.
    const std::string campaign = game.levelPack.empty() ? "" : PackDigest(game.levelPack);
    replays_ = std::make_unique<Replay_Store>(SettingsFolder(), campaign);
    recorder_.campaign = campaign;
    recorder_.gameVersion = MirkvaultVersion();
    if (pRacer) pRacer->UseStore(replays_.get());
    recorder_.onRunEnd = [this](const Replay& run) {
        if (replays_) replays_->Keep(run, !pGame->bLevelTest);
    };
}
