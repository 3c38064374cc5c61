#include "headless.h"

#include <mutex>

#include "media_globals.h"
#include "ndx_system.h"

namespace {

// The media every headless session shares (the sheets, the silent
// samples): started with the first session, freed with the last. The
// sessions may be started and ended on different threads.
std::mutex g_mediaLock;
int g_sessions = 0;
bool g_ownMedia = false;

bool TakeMedia() {
    std::lock_guard<std::mutex> lock(g_mediaLock);
    if (g_sessions == 0 && !pArtSheet) {
        NDX_UseHeadlessDrivers();
        if (!InitMedia(nullptr)) {
            FreeMedia();
            NDX_StopPlatform();
            return false;
        }
        g_ownMedia = true;
    }
    ++g_sessions;
    return true;
}

void ReleaseMedia() {
    std::lock_guard<std::mutex> lock(g_mediaLock);
    if (--g_sessions > 0 || !g_ownMedia) return;
    FreeMedia();
    NDX_StopPlatform();
    g_ownMedia = false;
}

Headless_Session Start(double dt) {
    if (!TakeMedia()) return nullptr;
    Headless_Session s(new Game_Session);
    // The About box is the program's: a tool that shows it fills the hook.
    ResetGame(*s);
    AttachHeadless(*s, dt);
    return s;
}

}  // namespace

void HeadlessSessionEnd::operator()(Game_Session* s) const {
    delete s;
    ReleaseMedia();
}

void AttachHeadless(Game_Session& s, double dt) {
    s.ownInput = std::make_unique<NDX_Input>();
    s.ownInput->SetScripted(true);
    s.pInput = s.ownInput.get();
    s.ownView = std::make_unique<NDX_Surface>();
    s.ownView->Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
    s.pTarget = s.ownView.get();
    s.pScreen = nullptr;
    s.bSound = 0;
    s.timer.SetFixedStep(dt);
    s.bRunning = 1;
}

Headless_Session StartLevelTest(const std::string& path, double dt) {
    Headless_Session s = Start(dt);
    if (s) {
        s->bLevelTest = 1;
        s->sLevelTestPath = path;
    }
    return s;
}

Headless_Session StartWholeGame(double dt) { return Start(dt); }
