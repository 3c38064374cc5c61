// Per-frame cost of the game, headless, on the shipped data.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app.h"
#include "headless.h"
#include "game_control.h"
#include "game_object.h"
#include "level_file.h"
#include "media_globals.h"
#include "menu.h"

namespace {

// A level in play after its banner: a headless session started as the
// tools start theirs, on the shipped data.
Headless_Session StartLevel(int level) {
    if (chdir(MIRKVAULT_DATA_DIR) != 0) return nullptr;
    const std::string path = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(level) + ".lev";
    Headless_Session game = StartLevelTest(path, 0.01);
    if (!game) return nullptr;
    NewGame(*game);
    game->fBannerTime = 0;
    if (!game->pPlayer) return nullptr;
    return game;
}

// A whole frame of play: update, check and draw passes, status line and flip.
void BM_GameFrame(benchmark::State& state) {
    Headless_Session game = StartLevel(int(state.range(0)));
    if (!game) return state.SkipWithError("no game data");
    for (auto _ : state) {
        DoFrame(*game);
        // Keep the level in play: no pause, banner or game over.
        game->fPauseTime = game->fBannerTime = game->fGameOverTime = 0;
        game->nLives = 3;
    }
    state.SetLabel("level " + std::to_string(state.range(0)));
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(12)->Arg(19);

// The floor a frame can hope for: one copy of the whole 320 x 240 view.
// A whole frame of a busy level (level 19 has the most objects, levels 15
// and 19 the most lifts) and that copy, taken in turns in the same run so
// both see the same machine, and the ratio between them. Goal: frame/copy
// at most 1.0.
void BM_FrameAgainstViewCopy(benchmark::State& state) {
    const int level = int(state.range(0));
    Headless_Session game = StartLevel(level);
    if (!game) return state.SkipWithError("no game data");
    std::vector<NDX_Color> from(size_t(NDX_VIEW_WIDTH) * NDX_VIEW_HEIGHT, 0x102030);
    std::vector<NDX_Color> into(from.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{}, copies{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        DoFrame(*game);
        const auto t1 = Clock::now();
        std::memcpy(into.data(), from.data(), from.size() * sizeof(NDX_Color));
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        frames += t1 - t0;
        copies += t2 - t1;
        game->fPauseTime = game->fBannerTime = game->fGameOverTime = 0;
        game->nLives = 3;
    }
    const double n = double(state.iterations());
    const double frameNs = std::chrono::duration<double, std::nano>(frames).count() / n;
    const double copyNs = std::chrono::duration<double, std::nano>(copies).count() / n;
    state.counters["frame_ns"] = frameNs;
    state.counters["copy_ns"] = copyNs;
    state.counters["frame/copy"] = copyNs > 0 ? frameNs / copyNs : 0;
    state.SetLabel("level " + std::to_string(level) + " frame against a 320x240 copy; goal frame/copy <= 1.0");
}
BENCHMARK(BM_FrameAgainstViewCopy)->Arg(19)->Arg(15);

// The map as the level object draws it each frame: made once, then only what
// the frame before drew over it is copied back (here: nothing).
void BM_MapDraw(benchmark::State& state) {
    Headless_Session game = StartLevel(19);
    if (!game) return state.SkipWithError("no game data");
    for (auto _ : state) game->pLevel->Draw();
}
BENCHMARK(BM_MapDraw);

// The same picture by the tile-by-tile cell walk, for comparison.
void BM_MapCellWalk(benchmark::State& state) {
    Headless_Session game = StartLevel(19);
    if (!game) return state.SkipWithError("no game data");
    for (auto _ : state)
        game->pLevel->level().DrawMap(game->pTarget, 0, 0, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT}, pArtSheet);
}
BENCHMARK(BM_MapCellWalk);

// Level 19's map with `count` drips, lifts and the lifts' end points (half
// drips, a quarter each lifts and end points), half of each in the view and
// half beyond the map's right edge, where they move and are drawn (and cut
// away) all the same; the player and one key.
std::string GrowthLevel(int count) {
    levelfile::Level level;
    std::ifstream in(std::string(MIRKVAULT_DATA_DIR) + "/levels/level19.lev", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!levelfile::DecodeLevel(bytes, level, error)) return "";
    level.objects = {{OBJ_PLAYER, 0, 18, 209}, {OBJ_KEY, 0, 293, 54}};
    const int drips = count / 2, lifts = count / 4;
    for (int i = 0; i < drips; ++i) {
        const int x = i % 2 ? 400 + (i / 2) * 3 : 80 + (i / 2) * 5 % 220;
        level.objects.push_back({OBJ_DRIP_EMITTER, 0, x, 16});
    }
    for (int i = 0; i < lifts; ++i) {
        const int x = i % 2 ? 400 + (i / 2) * 3 : 40 + (i / 2) * 7 % 240;
        level.objects.push_back({OBJ_LIFT, i + 1, x, 200});
        level.objects.push_back({OBJ_LIFT_TARGET, i + 1, x, 120 - i % 40});
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("mirkvault-bench-growth-" + std::to_string(::getpid()) + ".lev");
    const std::vector<uint8_t> encoded = levelfile::EncodeLevel(level);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
    return path.string();
}

// What a frame costs against the number of objects: 10, 100 and 1,000
// drips, lifts and end points (GrowthLevel), with the drops the drips let
// fall. The fit (`BigO`) and `ns/object` show whether any step is worse than
// linear.
void BM_FrameGrowth(benchmark::State& state) {
    const int count = int(state.range(0));
    if (chdir(MIRKVAULT_DATA_DIR) != 0) return state.SkipWithError("no game data");
    const std::string path = GrowthLevel(count);
    if (path.empty()) return state.SkipWithError("no level 19");
    Headless_Session game = StartLevelTest(path, 0.01);
    if (game) NewGame(*game);
    std::filesystem::remove(path);
    if (!game || !game->pPlayer) return state.SkipWithError("the level could not be started");
    game->fBannerTime = 0;
    // Past the lifts' first pause, with drops on their way down.
    for (int i = 0; i < 400; ++i) {
        DoFrame(*game);
        game->fPauseTime = game->fBannerTime = game->fGameOverTime = 0;
        game->nLives = 3;
    }
    if (game->nGameMode != MODE_GAME) return state.SkipWithError("the level is not in play");
    long long objects = 0;
    for (auto _ : state) {
        DoFrame(*game);
        game->fPauseTime = game->fBannerTime = game->fGameOverTime = 0;
        game->nLives = 3;
        objects += game->pGameControl ? game->pGameControl->Count() : 0;
    }
    state.SetComplexityN(count);
    state.counters["objects"] = double(objects) / double(std::max<long long>(1, state.iterations()));
    state.counters["ns/object"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(count) + " drips, lifts and end points");
}
BENCHMARK(BM_FrameGrowth)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_MenuFrame(benchmark::State& state) {
    if (chdir(MIRKVAULT_DATA_DIR) != 0) return state.SkipWithError("no game data");
    Headless_Session game = StartWholeGame(0.01);
    if (!game) return state.SkipWithError("no game data");
    MenuInit(*game);
    for (auto _ : state) DoFrame(*game);
}
BENCHMARK(BM_MenuFrame);

}  // namespace
