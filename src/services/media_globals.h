#pragma once
// The media objects every game of the program shares, made once by InitMedia,
// and the window that message boxes belong to. They stay globals because
// there is one of each per program: one window with its screen, one sound
// device with its samples, and the art sheets every game reads and none
// changes. What belongs to one game (its input, its clock, the picture it
// draws into) is the game session's (src/game/game_session.h).
#include <string>

#include "ndx_screen.h"
#include "ndx_sound.h"
#include "ndx_surface.h"

class NDX_Window;

extern NDX_Screen* pScreen;
extern NDX_Surface* pArtSheet;
extern NDX_Surface* pMenuSheet;
extern NDX_Sound* pSound;
extern NDX_Sample* pWav1;      // started by no event
extern NDX_Sample* pWav2;      // a key taken (not the level's last)
extern NDX_Sample* pWav3;      // the player loses a life
extern NDX_Sample* pWav4;      // the game is over
extern NDX_Sample* pWavEmpty;  // the fall
extern NDX_Sample* pWav6;      // a level is finished
extern NDX_Sample* pWavWin;    // started by no event

// Every sound the game loads: the one table of sound files. The data build
// makes sounds/NAME.wav from assets/sounds/NAME.snd for each row.
struct SoundFile {
    NDX_Sample** sample;
    const char* name;  // the file is sounds/NAME.wav (NAME.ogg in the page)
    int voices;        // how many copies may sound at once
};
// The sound device is opened in the format the sound recipes are made in
// (assets/sounds: "rate 22050", 16-bit mono), so no sample is resampled.
constexpr int kSoundRate = 22050;
constexpr int kSoundChannels = 1;
extern const SoundFile kSoundFiles[];
extern const int kSoundFileCount;

// The music: three loops, music/NAME.wav made from assets/music/NAME.snd,
// each played from its first level on (0: the menu's).
extern NDX_Sample* pMusicMenu;
extern NDX_Sample* pMusicVaults;
extern NDX_Sample* pMusicDeep;
struct MusicFile {
    NDX_Sample** sample;
    const char* name;  // the file is music/NAME.wav
    int firstLevel;    // 0: the menu's loop
};
extern const MusicFile kMusicFiles[];
extern const int kMusicFileCount;

// Creates the screen for the window (none: headless), loads the sheets and
// makes the seven samples. Headless, the sound starts here too; with a
// window the samples stay silent until StartSound. Returns 1, or 0 after
// showing why it cannot go on.
int InitMedia(NDX_Window* window);
// InitMedia a piece at a time (the screen, then one sheet a call, then the
// samples), for a start spread over a page's frames: 1 while pieces are
// left, 0 when all are done, -1 after showing why it cannot go on (the next
// call starts over).
int InitMediaPiece(NDX_Window* window);
// Opens the sound device and reads the seven samples into it (once; later
// calls do nothing). Looking for a device can take a tenth of a second on a
// machine that has none, so a game with a window calls this after it has
// shown its first picture.
void StartSound(NDX_Window* window);
// StartSound a piece at a time: the device first, then one sample a call.
// True while pieces are left. A sample not yet read stays silent.
bool StartSoundPiece(NDX_Window* window);
// Frees everything InitMedia made; harmless when some of it is missing.
void FreeMedia();

// The main window, set by the shell while it is open; null when headless.
// Message boxes belong to it.
extern NDX_Window* pMainWindow;
NDX_Window* MainWindowHandle();
// A plain modal message with the program's name as its caption.
void ShowMessage(const std::string& text);
