// Per-frame cost of the game, headless, on the shipped data.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app.h"
#include "headless.h"
#include "game_control.h"
#include "game_globals.h"
#include "game_object.h"
#include "media_globals.h"
#include "menu.h"

namespace {

bool SetUp() {
    static bool ready = false;
    if (ready) return true;
    ResetProgram();
    if (chdir(MIRKVAULT_DATA_DIR) != 0 || !StartHeadless(0.01)) return false;
    ready = true;
    return true;
}

bool StartLevel(int level) {
    if (!SetUp()) return false;
    bLevelTest = 1;
    sLevelTestPath = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
    NewGame();
    fBannerTime = 0;
    return pPlayer != nullptr;
}

// A whole frame of play: update, check and draw passes, status line, clear and flip.
void BM_GameFrame(benchmark::State& state) {
    if (!StartLevel(int(state.range(0)))) return state.SkipWithError("no game data");
    for (auto _ : state) {
        DoFrame();
        // Keep the level in play: no pause, banner or game over.
        fPauseTime = fBannerTime = fGameOverTime = 0;
        nLives = 3;
    }
    state.SetLabel("level " + std::to_string(state.range(0)));
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(12)->Arg(19);

// The map as the level object draws it each frame (made once, then copied).
void BM_MapDraw(benchmark::State& state) {
    if (!StartLevel(19)) return state.SkipWithError("no game data");
    for (auto _ : state) pLevel->Draw();
}
BENCHMARK(BM_MapDraw);

// The same picture by the tile-by-tile cell walk, for comparison.
void BM_MapCellWalk(benchmark::State& state) {
    if (!StartLevel(19)) return state.SkipWithError("no game data");
    for (auto _ : state)
        pLevel->level.DrawMap(pScreen->GetBack(), 0, 0, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT}, pArtSheet);
}
BENCHMARK(BM_MapCellWalk);

void BM_MenuFrame(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no game data");
    bLevelTest = 0;
    MenuInit();
    for (auto _ : state) DoFrame();
}
BENCHMARK(BM_MenuFrame);

}  // namespace
