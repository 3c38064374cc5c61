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
#include "ndx_dialog.h"
#include "player.h"

namespace {
constexpr int kFrames = 40;
constexpr int kKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterDataDir();
    NDX_SetDialogHook([](const char*, const char*, bool) {});
    // Held for the whole run, so that the shared media are read once and
    // not again for every input.
    static Headless_Session keeper = StartWholeGame(0.02);
    if (!keeper) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, ".lev");
    Headless_Session game = StartLevelTest(path, 0.02);
    if (!game) std::abort();
    NewGame(*game);
    game->fBannerTime = 0;
    uint8_t* held = game->pInput->ScriptKeys;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::memset(held, 0, sizeof game->pInput->ScriptKeys);
        const uint8_t bits = size ? data[(size_t(frame) * 131) % size] : 0;
        for (int k = 0; k < 4; ++k)
            if (bits & (1 << k)) held[kKeys[k]] = 0x80;
        DoFrame(*game);
        // While a level is played there is exactly one player, and it is listed.
        if (game->pLevel && game->pGameControl) {
            int players = 0;
            for (int i = 0; i < game->pGameControl->Count(); ++i)
                if (game->pGameControl->At(i) == game->pPlayer) ++players;
            if (game->pPlayer && players != 1) std::abort();
        }
    }
    return 0;
}
