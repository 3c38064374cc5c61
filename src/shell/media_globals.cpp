/*
 * Brings up and tears down the media objects shared through global pointers. InitMedia needs the
 * screen and both picture sheets, and returns 0 after a message box if one fails. Sound comes
 * after them and its results are not checked. FreeMedia deletes the screen, sound and input.
 */
#include "media_globals.h"

#include "ndx_dialog.h"
#include "ndx_error.h"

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
NDX_Timer* pTimer = nullptr;
NDX_Input* pInput = nullptr;

namespace {

struct SampleEntry {
    NDX_Sample** global;
    const char* path;
    int voices;
};

// Holds the addresses of the pointers, so the loop in InitMedia can fill each global; pWav2 asks
// for 3 voices, the others for 1.
const SampleEntry kSamples[] = {
    {&pWav1, "sounds/sound1.wav", 1},     {&pWav2, "sounds/sound2.wav", 3}, {&pWav3, "sounds/sound3.wav", 1},
    {&pWav4, "sounds/sound4.wav", 1},     {&pWavEmpty, "sounds/empty.wav", 1}, {&pWav6, "sounds/sound6.wav", 1},
    {&pWavWin, "sounds/win.wav", 1},
};

// The 0 is InitMedia's own failure result, so a failed step can report and leave in one return.
int Fail(NDX_Window* window, int code) {
    NDX_MessageBox(window, NDX_ErrorText(code), "NDX error");
    return 0;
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

    // Sound is taken as it comes: without a device the game runs silently.
    pSound = new NDX_Sound;
    pSound->Create(window);
    for (const SampleEntry& s : kSamples) {
        *s.global = new NDX_Sample;
        (*s.global)->Load(pSound, s.path, s.voices);
    }

    // Reached even when no sound device opened, so timer and input are still set up.
    pTimer = new NDX_Timer;
    pInput = new NDX_Input;
    pInput->SetDevices(true, true, false);
    pInput->Create(nullptr, window);
    return 1;
}

void FreeMedia() {
    // Each pointer is nulled after its delete, so a second call deletes only null pointers.
    delete pScreen;
    pScreen = nullptr;
    delete pSound;
    pSound = nullptr;
    delete pInput;
    pInput = nullptr;
}
