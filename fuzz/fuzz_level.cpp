// The binary level loader followed by a few frames of play: the file is
// played in level-test mode as `mirkvault FILE` would, headless, with keys
// taken from the input itself so that play differs from file to file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "fuzz_support.h"
#include "game_control.h"
#include "headless.h"
#include "media_globals.h"
#include "message_log.h"
#include "ndx_dialog.h"
#include "player.h"
#include "world.h"

namespace {
constexpr int kFrames = 40;
constexpr int kKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterDataDir();
    NDX_SetDialogHook([](const char*, const char*, bool) {});
    SetLogListener([](const std::string&) {});
    ResetProgram();
    if (!StartHeadless(0.02)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, ".lev");
    bLevelTest = 1;
    sLevelTestPath = path;
    bRunning = 1;
    bCloseRequested = 0;
    NewGame();
    fBannerTime = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::memset(pInput->ScriptKeys, 0, sizeof pInput->ScriptKeys);
        const uint8_t bits = size ? data[(size_t(frame) * 131) % size] : 0;
        for (int k = 0; k < 4; ++k)
            if (bits & (1 << k)) pInput->ScriptKeys[kKeys[k]] = 0x80;
        DoFrame();
        // While a level is played there is exactly one player, and it is listed.
        if (pLevel && pGameControl) {
            int players = 0;
            for (int i = 0; i < pGameControl->Count(); ++i)
                if (pGameControl->At(i) == pPlayer) ++players;
            if (pPlayer && players != 1) std::abort();
        }
    }
    FreeGame();
    nGameMode = MODE_NONE;
    return 0;
}
