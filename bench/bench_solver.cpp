// What the solver is made of: game snapshots taken and put back, and the
// frames its search runs, on the shipped levels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app.h"
#include "game_control.h"
#include "game_snapshot.h"
#include "headless.h"
#include "solver.h"
#include "solver_script.h"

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

namespace {

// The search on one core and on two, in turns in the same run so that both
// see the same machine: the wall-clock time of each over a few levels, their
// ratio, and the load average the run saw (other work on the machine takes
// the second core away). Goal: jobs1/jobs2 at least 1.7 on a quiet two-core
// machine, with ways found as short or shorter. The processor time both
// spent tells what the wall clock cannot on a busy machine: two threads that
// spend about what one does will take half the time where a core is free.
void BM_SolveOnTwoCores(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int levels[] = {13, 16, 19};
    double seconds[3] = {0, 0, 0}, processor[3] = {0, 0, 0};
    long long wayFrames[3] = {0, 0, 0};
    double pairSeconds = 0;
    double loadBefore[1] = {0}, loadAfter[1] = {0};
    getloadavg(loadBefore, 1);
    for (auto _ : state) {
        for (int level : levels) {
            // The peer: two searches of one job each, side by side on two
            // threads, as two separate programs would run. What they gain
            // together over one alone is all that the machine's second core
            // can give; a second job cannot do better than that.
            {
                Headless_Session a = StartSolverLevel(level), b = StartSolverLevel(level);
                if (!a || !b) return state.SkipWithError("no game data");
                solver::Options options;
                options.maxSeconds = 60;
                const auto t0 = Clock::now();
                bool found[2] = {false, false};
                std::thread other([&] { found[1] = solver::Search(*b, options).Found(); });
                found[0] = solver::Search(*a, options).Found();
                other.join();
                pairSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
                if (!found[0] || !found[1]) return state.SkipWithError("not solved");
            }
            for (int jobs : {1, 2}) {
                Headless_Session game = StartSolverLevel(level);
                if (!game) return state.SkipWithError("no game data");
                solver::Options options;
                options.jobs = jobs;
                options.maxSeconds = 60;
                const auto t0 = Clock::now();
                const solver::Result r = solver::Search(*game, options);
                seconds[jobs] += std::chrono::duration<double>(Clock::now() - t0).count();
                processor[jobs] += r.seconds;
                if (!r.Found()) return state.SkipWithError("not solved");
                for (const solver::Step& s : r.steps) wayFrames[jobs] += s.frames;
            }
        }
    }
    getloadavg(loadAfter, 1);
    state.counters["jobs1_s"] = seconds[1];
    state.counters["jobs2_s"] = seconds[2];
    state.counters["jobs1/jobs2"] = seconds[2] > 0 ? seconds[1] / seconds[2] : 0;
    // Two searches done in the time of pairSeconds against 2 x jobs1_s: the
    // most a second core gives on this machine; jobs2/peer is how much of it
    // the jobs take (1 = all of it).
    const double peerGain = pairSeconds > 0 ? 2 * seconds[1] / pairSeconds : 0;
    state.counters["peer_gain"] = peerGain;
    state.counters["jobs2/peer"] = seconds[2] > 0 && peerGain > 0 ? seconds[1] / seconds[2] / peerGain : 0;
    // Processor time of all threads: what the second thread costs on top.
    state.counters["jobs1_cpu_s"] = processor[1];
    state.counters["jobs2_cpu_s"] = processor[2];
    state.counters["way1_frames"] = double(wayFrames[1]);
    state.counters["way2_frames"] = double(wayFrames[2]);
    state.counters["load_before"] = loadBefore[0];
    state.counters["load_after"] = loadAfter[0];
    state.SetLabel("levels 13, 16, 19 with --jobs 1 and 2; goal jobs1/jobs2 >= 1.7 where two single searches "
                   "side by side (peer_gain) reach 2");
}
BENCHMARK(BM_SolveOnTwoCores)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
