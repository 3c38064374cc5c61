// The editor's frame while the verdict on the level is worked out beside it,
// on level 19 (the largest shipped level, the longest search): the longest
// frame against the 20 ms a frame may take, as a ratio (below 1 is good).
// Slices: the search in each frame, as the browser runs it; thread: the
// search on a thread of its own, as the desktop runs it. Halfway through the
// search a tile is painted, which cancels it and starts another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "headless.h"
#include "level_editor.h"
#include "ndx_input.h"
#include "tool_paths.h"

namespace {

constexpr double kFrameFloorMs = 20.0;

void BM_EditorFrameWhileChecking(benchmark::State& state) {
    const bool threaded = state.range(0) == 1;
    std::string why;
    if (!tool_paths::EnterFolder(MIRKVAULT_DATA_DIR, &why)) return state.SkipWithError("no game data");
    const std::string level = std::string(MIRKVAULT_DATA_DIR) + "/levels/level19.lev";
    std::error_code ec;
    const std::filesystem::path work = std::filesystem::temp_directory_path(ec) / "mirkvault-bench-verdict";
    double longest = 0;
    long long frames = 0, longestAt = 0;
    for (auto _ : state) {
        Headless_Session host = StartWholeGame(0.01);
        if (!host) return state.SkipWithError("no game");
        Level_Editor editor(host.get());
        editor.workFolder = work.string();
        editor.fixedStep = 0.01;
        editor.verdictInBackground = true;
        editor.verdictSliced = !threaded;
        editor.Open(level);
        bool changed = false;
        for (int i = 0; i < 20000; ++i) {
            const auto start = std::chrono::steady_clock::now();
            editor.Frame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > longest) longest = ms, longestAt = frames;
            ++frames;
            if (editor.Verdict().done && changed) break;
            if (!changed && i == 50) {
                // A solid tile painted in the empty hall over the start.
                editor.OnMouseMove(40, 200);
                editor.OnMouseButton(NDX_MOUSE_LEFT, true, 40, 200);
                editor.OnMouseButton(NDX_MOUSE_LEFT, false, 40, 200);
                changed = true;
            }
            // The window's loop sleeps between frames too.
            if (threaded) std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        state.SetLabel(editor.Verdict().text);
    }
    std::filesystem::remove_all(work, ec);
    state.counters["frames"] = double(frames);
    state.counters["longest_ms"] = longest;
    state.counters["longest_vs_20ms"] = longest / kFrameFloorMs;
    std::printf("editor frame with the verdict %s: longest %.2f ms (frame %lld of %lld; the tile painted in 51) = %.2f "
                "of the %.0f ms floor\n",
                threaded ? "on a thread" : "in slices", longest, longestAt, frames, longest / kFrameFloorMs,
                kFrameFloorMs);
}
BENCHMARK(BM_EditorFrameWhileChecking)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
