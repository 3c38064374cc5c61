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

void Fail(NDX_Window* window, int code) { NDX_MessageBox(window, NDX_ErrorText(code), "NDX error"); }

template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

// How far a start in pieces has got: the next piece of InitMediaPiece, and
// the next sample of StartSoundPiece once the device is open.
int g_mediaPiece = 0;
int g_soundNext = 0;

}  // namespace

int InitMediaPiece(NDX_Window* window) {
    // The sheets after the art sheet, which is the first look's.
    const int looks = kLevelLookCount - 1;
    const int piece = g_mediaPiece++;
    int rc = 0;
    if (piece == 0) {
        pScreen = new NDX_Screen;
        rc = pScreen->CreateDirectDraw();
        if (rc == 0) rc = pScreen->CreateWindowed(0, window, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
    } else if (piece == 1) {
        pArtSheet = new NDX_Surface;
        rc = pArtSheet->LoadBitmap(pScreen, 1, "pics/art.bmp", 0);
    } else if (piece == 2) {
        pMenuSheet = new NDX_Surface;
        rc = pMenuSheet->LoadBitmap(pScreen, 1, "pics/menu.bmp", 0);
    } else if (piece < 3 + looks) {
        LoadLookSheet(piece - 2);
    } else {
        // Silent until loaded: the game may play them from its first frame.
        for (const SoundFile& s : kSoundFiles) *s.sample = new NDX_Sample;
        for (const MusicFile& m : kMusicFiles) *m.sample = new NDX_Sample;
        if (!window) StartSound(window);
        g_mediaPiece = 0;
        return 0;
    }
    if (rc != 0) {
        g_mediaPiece = 0;
        Fail(window, rc);
        return -1;
    }
    return 1;
}

int InitMedia(NDX_Window* window) {
    int left = 0;
    while ((left = InitMediaPiece(window)) > 0) {
    }
    return left == 0 ? 1 : 0;
}

bool StartSoundPiece(NDX_Window* window) {
    const int samples = kSoundFileCount + kMusicFileCount;
    if (!pSound) {
        // Sound is taken as it comes: without a device the game runs silently.
        pSound = new NDX_Sound;
        pSound->Create(window, kSoundRate, kSoundChannels);
        g_soundNext = 0;
        return samples > 0;
    }
    if (g_soundNext >= samples) return false;
    // The page packs its sounds and music as Ogg Vorbis (a third of the
    // download), the desktop as WAV: whichever the data holds.
    auto load = [](NDX_Sample* sample, const std::string& path, int voices) {
        if (!sample->Load(pSound, (path + ".ogg").c_str(), voices)) sample->Load(pSound, (path + ".wav").c_str(), voices);
    };
    const int i = g_soundNext++;
    if (i < kSoundFileCount) {
        const SoundFile& s = kSoundFiles[i];
        if (*s.sample) load(*s.sample, std::string("sounds/") + s.name, s.voices);
    } else {
        const MusicFile& m = kMusicFiles[i - kSoundFileCount];
        if (*m.sample) load(*m.sample, std::string("music/") + m.name, 1);
    }
    return g_soundNext < samples;
}

void StartSound(NDX_Window* window) {
    while (StartSoundPiece(window)) {
    }
}

void FreeMedia() {
    // The samples go before the device they play on.
    for (const SoundFile& s : kSoundFiles) Free(*s.sample);
    for (const MusicFile& m : kMusicFiles) Free(*m.sample);
    Free(pSound);
    g_soundNext = 0;
    FreeLookSheets();
    Free(pArtSheet);
    Free(pMenuSheet);
    Free(pScreen);
}

NDX_Window* MainWindowHandle() { return pMainWindow && pMainWindow->IsOpen() ? pMainWindow : nullptr; }

void ShowMessage(const std::string& text) { NDX_MessageBox(MainWindowHandle(), text.c_str(), "Mirkvault"); }
