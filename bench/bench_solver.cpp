// What the solver is made of: game snapshots taken and put back, and the
// frames its search runs, on the shipped levels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "app.h"
#include "game_control.h"
#include "game_globals.h"
#include "game_snapshot.h"
#include "headless.h"
#include "main_window.h"
#include "solver.h"

namespace {

// The level in play after its banner, as the solver starts it.
bool StartSolverLevel(TForm1& form, int level) {
    if (chdir(MIRKVAULT_DATA_DIR) != 0) return false;
    const std::string path = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
    return solver::StartLevel(form, path, 0.01) > 0;
}

// A snapshot taken and put back, a few frames on each time (so that the
// objects in play have moved on, as in the search). Level 19 is the busiest.
void BM_SnapshotAndRestore(benchmark::State& state) {
    TForm1 form;
    if (!StartSolverLevel(form, int(state.range(0)))) return state.SkipWithError("no game data");
    for (int i = 0; i < 300; ++i) solver::RunFrame(solver::HOLD_RIGHT);
    Game_Snapshot snapshot;
    for (auto _ : state) {
        snapshot.Capture();
        snapshot.Restore();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("level " + std::to_string(state.range(0)) + ", snapshot + restore");
    solver::StopLevel();
}
BENCHMARK(BM_SnapshotAndRestore)->Arg(1)->Arg(19);

// The search itself: game frames explored per second (items), each level
// solved from its start.
void BM_SolveLevel(benchmark::State& state) {
    TForm1 form;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartSolverLevel(form, int(state.range(0)))) return state.SkipWithError("no game data");
        state.ResumeTiming();
        const solver::Result r = solver::Search(solver::Options());
        frames += r.frames;
        state.PauseTiming();
        solver::StopLevel();
        if (!r.Found()) return state.SkipWithError("not solved");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(frames);
    state.SetLabel("level " + std::to_string(state.range(0)) + ", items = frames explored");
}
BENCHMARK(BM_SolveLevel)->Arg(4)->Arg(13)->Arg(19)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
