#include "media_globals.h"

#include "level_looks.h"
#include "ndx_dialog.h"
#include "ndx_error.h"
#include "ndx_window.h"

NDX_Screen* pScreen = nullptr;
NDX_Surface* pArtSheet = nullptr;
NDX_Surface* pMenuSheet = nullptr;
NDX_Sound* pSound = nullptr;
NDX_Sample* pWav1 = nullptr;
NDX_Sample* pWav2 = nullptr;
NDX_Sample* pWav3 = nullptr;
NDX_Sample* pWav4 = nullptr;
NDX_Sample* pWavEmpty = nullptr;
NDX_Sample* pWav6 = nullptr;
NDX_Sample* pWavWin = nullptr;
NDX_Sample* pMusicMenu = nullptr;
NDX_Sample* pMusicVaults = nullptr;
NDX_Sample* pMusicDeep = nullptr;
NDX_Window* pMainWindow = nullptr;

// pWav1 and pWavWin are loaded though no event plays them: the sound folder
// of a finished game holds all seven, and a missing one is reported alike.
const SoundFile kSoundFiles[] = {
    {&pWav1, "sound1", 1}, {&pWav2, "sound2", 3},     {&pWav3, "sound3", 1}, {&pWav4, "sound4", 1},
    {&pWavEmpty, "empty", 1}, {&pWav6, "sound6", 1}, {&pWavWin, "win", 1},
};
const int kSoundFileCount = int(sizeof kSoundFiles / sizeof kSoundFiles[0]);

// The vaults' loop from the first level, the deep's with the last look.
const MusicFile kMusicFiles[] = {
    {&pMusicMenu, "menu", 0},
    {&pMusicVaults, "vaults", 1},
    {&pMusicDeep, "deep", 16},
};
const int kMusicFileCount = int(sizeof kMusicFiles / sizeof kMusicFiles[0]);

namespace {

int Fail(NDX_Window* window, int code) {
    NDX_MessageBox(window, NDX_ErrorText(code), "NDX error");
    return 0;
}

template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

}  // namespace

int InitMedia(NDX_Window* window) {
    pScreen = new NDX_Screen;
    if (int rc = pScreen->CreateDirectDraw()) return Fail(window, rc);
    if (int rc = pScreen->CreateWindowed(0, window, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT)) return Fail(window, rc);

    pArtSheet = new NDX_Surface;
    if (int rc = pArtSheet->LoadBitmap(pScreen, 1, "pics/art.bmp", 0)) return Fail(window, rc);
    pMenuSheet = new NDX_Surface;
    if (int rc = pMenuSheet->LoadBitmap(pScreen, 1, "pics/menu.bmp", 0)) return Fail(window, rc);
    LoadLookSheets();

    // Silent until loaded: the game may play them from its first frame.
    for (const SoundFile& s : kSoundFiles) *s.sample = new NDX_Sample;
    for (const MusicFile& m : kMusicFiles) *m.sample = new NDX_Sample;
    if (!window) StartSound(window);
    return 1;
}

void StartSound(NDX_Window* window) {
    if (pSound) return;
    // Sound is taken as it comes: without a device the game runs silently.
    pSound = new NDX_Sound;
    pSound->Create(window, kSoundRate, kSoundChannels);
    // The page packs its sounds and music as Ogg Vorbis (a third of the
    // download), the desktop as WAV: whichever the data holds.
    auto load = [](NDX_Sample* sample, const std::string& path, int voices) {
        if (!sample->Load(pSound, (path + ".ogg").c_str(), voices)) sample->Load(pSound, (path + ".wav").c_str(), voices);
    };
    for (const SoundFile& s : kSoundFiles)
        if (*s.sample) load(*s.sample, std::string("sounds/") + s.name, s.voices);
    for (const MusicFile& m : kMusicFiles)
        if (*m.sample) load(*m.sample, std::string("music/") + m.name, 1);
}

void FreeMedia() {
    // The samples go before the device they play on.
    for (const SoundFile& s : kSoundFiles) Free(*s.sample);
    for (const MusicFile& m : kMusicFiles) Free(*m.sample);
    Free(pSound);
    FreeLookSheets();
    Free(pArtSheet);
    Free(pMenuSheet);
    Free(pScreen);
}

NDX_Window* MainWindowHandle() { return pMainWindow && pMainWindow->IsOpen() ? pMainWindow : nullptr; }

void ShowMessage(const std::string& text) { NDX_MessageBox(MainWindowHandle(), text.c_str(), "Mirkvault"); }
