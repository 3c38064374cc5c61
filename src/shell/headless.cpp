#include "headless.h"

#include "app.h"
#include "controls.h"
#include "game_control.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_system.h"

int StartHeadless(double dt) {
    NDX_UseHeadlessDrivers();
    if (!InitMedia(nullptr)) return 0;
    pTimer->SetFixedStep(dt);
    pInput->SetScripted(true);
    // Scripts hold keys by their scan codes, meant with the default controls.
    Bindings() = Control_Bindings();
    bStarted = 1;
    bRunning = 1;
    return 1;
}

void StopHeadless() {
    FreeGame();
    FreeMenu();
    FreeMedia();
    bStarted = 0;
    NDX_StopPlatform();
}
