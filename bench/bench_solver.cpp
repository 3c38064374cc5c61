// What the solver is made of: game snapshots taken and put back, and the
// frames its search runs, on the shipped levels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "app.h"
#include "game_control.h"
#include "game_snapshot.h"
#include "headless.h"
#include "solver.h"

namespace {

std::string LevelPath(int level) {
    return std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
}

// The level in play after its banner, as the solver starts it.
Headless_Session StartSolverLevel(int level) {
    Headless_Session game;
    if (chdir(MIRKVAULT_DATA_DIR) != 0 || solver::StartLevel(&game, LevelPath(level), 0.01) <= 0) return nullptr;
    return game;
}

// A snapshot taken and put back, a few frames on each time (so that the
// objects in play have moved on, as in the search). Level 19 is the busiest.
void BM_SnapshotAndRestore(benchmark::State& state) {
    Headless_Session game = StartSolverLevel(int(state.range(0)));
    if (!game) return state.SkipWithError("no game data");
    for (int i = 0; i < 300; ++i) solver::RunFrame(*game, solver::HOLD_RIGHT);
    Game_Snapshot snapshot;
    for (auto _ : state) {
        snapshot.Capture(*game);
        snapshot.Restore(*game);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("level " + std::to_string(state.range(0)) + ", snapshot + restore");
}
BENCHMARK(BM_SnapshotAndRestore)->Arg(1)->Arg(19);

// The search itself: game frames explored per second (items), each level
// solved from its start.
void BM_SolveLevel(benchmark::State& state) {
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Headless_Session game = StartSolverLevel(int(state.range(0)));
        if (!game) return state.SkipWithError("no game data");
        state.ResumeTiming();
        const solver::Result r = solver::Search(*game, solver::Options());
        frames += r.frames;
        state.PauseTiming();
        game.reset();
        if (!r.Found()) return state.SkipWithError("not solved");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(frames);
    state.SetLabel("level " + std::to_string(state.range(0)) + ", items = frames explored");
}
BENCHMARK(BM_SolveLevel)->Arg(4)->Arg(13)->Arg(19)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
