// The ghost to race: the level's kept best run played beside a live game,
// frame for frame where the recorded run was, drawn only: the live game's
// trace is the same with the ghost on, off or never made; no best run is
// no ghost and nothing said, and a best run that cannot be raced is said
// once and never stops the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game_control.h"
#include "game_frame.h"
#include "ghost_picture.h"
#include "headless.h"
#include "media_globals.h"
#include "object_kinds.h"
#include "player.h"
#include "race_ghost.h"
#include "replay_file.h"
#include "replay_recorder.h"
#include "replay_store.h"
#include "script_player.h"
#include "sim_trace.h"
#include "test_support.h"

namespace {

using testing_support::InDataFolder;
using testing_support::ShippedLevelPath;

struct TempFolder {
    TempFolder() : path(std::filesystem::temp_directory_path() / ("mirkvault-ghost-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

struct Where {
    float x = 0, y = 0, frame = 0;
    bool operator==(const Where& o) const { return x == o.x && y == o.y && frame == o.frame; }
};
Where At(const GO_Player& p) { return {p.x, p.y, p.frame}; }

// What a played game showed after each of its frames.
struct Played {
    std::vector<std::string> trace;
    std::vector<Where> player;
    std::vector<bool> ghostShown;
    std::vector<Where> ghost;
    std::vector<long long> loads;
    std::vector<uint64_t> pictures;  // a digest of the view
    std::vector<Replay> runs;
    long begin = -1;  // the frame after which the first run began
};

uint64_t PictureDigest(const NDX_Surface& view) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < view.Width() * view.Height(); ++i) h = (h ^ view.Pixels()[i]) * 1099511628211ull;
    return h;
}

// The level's file as a level pack of its own: its level 1.
std::vector<std::string> Pack(int level) {
    return {ShippedLevelPath(level)};
}

// Where that pack's best runs are kept.
Replay_Store StoreOf(const std::string& folder, int level) { return Replay_Store(folder, PackDigest(Pack(level))); }

struct Options {
    int level = 1;
    unsigned seed = 1;
    long frames = 700;
    Race_Ghost* ghost = nullptr;
    long showAt = -1;    // the ghost's setting turned on after this frame
    long giveUpAt = -1;  // a life given up after this frame (and every 150 after)
    bool idle = false;   // no keys held
};

// A whole game from the menu into `level`, on random keys and frame times
// drawn from the seed, played as the window plays it: the ghost's turn, the
// frame drawn, then the recorder and the ghost after it.
Played Play(const Options& o) {
    Played out;
    Headless_Session game = StartWholeGame(0.01);
    if (!game) {
        ADD_FAILURE() << "no game";
        return out;
    }
    // The level as a pack of its own, so that the game starts it from the
    // menu, in a frame, as the window's does.
    game->levelPack = Pack(o.level);
    if (o.ghost) o.ghost->Attach(game.get());
    Replay_Recorder recorder;
    recorder.onRunEnd = [&](const Replay& r) { out.runs.push_back(r); };
    std::mt19937 rng(o.seed);
    sim::ScriptSegment s;
    long left = 0;
    for (long n = 0; n < o.frames && game->bRunning == 1; ++n) {
        if (n < 10) {
            // The menu, then Return held for a few frames: a new game.
            s = sim::ScriptSegment();
            if (n >= 5) s.keys.push_back(NDX_Input::ScanCodeByName("return"));
            left = 0;
        } else if (left-- <= 0) {
            s = sim::ScriptSegment();
            left = 1 + long(rng() % 30);
            for (const char* k : {"left", "right", "up", "down"})
                if (rng() % 3 == 0 && !o.idle) s.keys.push_back(NDX_Input::ScanCodeByName(k));
            s.hasDt = true;
            s.dt = rng() % 2 ? 0.01 : 1.0 / 60 + double(rng() % 1000) * 1e-5;
        }
        if (o.ghost) o.ghost->BeforeFrame(true);
        const double dt = sim::HoldInput(*game, &s, 0.01);
        DoFrame(*game);
        const bool was = recorder.Recording();
        recorder.AfterFrame(*game, dt);
        if (!was && recorder.Recording() && out.begin < 0) out.begin = n;
        if (o.ghost) o.ghost->AfterFrame(true);
        std::string line;
        sim::AppendTraceLine(line, *game, sim::FrameNews{}, 0, dt);
        out.trace.push_back(line);
        out.player.push_back(game->pPlayer ? At(*game->pPlayer) : Where{});
        const GO_Player* ghost = o.ghost ? o.ghost->Player() : nullptr;
        out.ghostShown.push_back(ghost != nullptr);
        out.ghost.push_back(ghost ? At(*ghost) : Where{});
        out.loads.push_back(game->nLevelLoads);
        out.pictures.push_back(PictureDigest(*game->pTarget));
        // Between frames, as the window hands presses over.
        if (n == o.showAt && o.ghost) o.ghost->SetShown(true);
        if (o.giveUpAt >= 0 && n >= o.giveUpAt && (n - o.giveUpAt) % 150 == 0 && GiveUp(*game))
            recorder.Pressed(*game, Action::GiveUp);
    }
    recorder.Stop(*game);
    if (o.ghost) o.ghost->Attach(nullptr);
    return out;
}

// The first run of a game on the level, kept as the level's best in the
// store of its pack in `folder`.
Played KeepBest(const std::string& folder, int level, unsigned seed) {
    Options o;
    o.level = level;
    o.seed = seed;
    Played best = Play(o);
    EXPECT_FALSE(best.runs.empty());
    EXPECT_GE(best.begin, 0);
    std::string error;
    std::filesystem::create_directories(std::filesystem::path(folder) / "replays");
    if (!best.runs.empty()) {
        EXPECT_TRUE(WriteReplay(StoreOf(folder, level).BestFile(1), best.runs[0], &error)) << error;
    }
    return best;
}

TEST(RaceGhost, TheLiveGameIsTheSameWithTheGhostOnOffOrNone) {
    InDataFolder here;
    TempFolder dir;
    for (int level : {1, 6, 13}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Replay_Store store = StoreOf(dir.path.u8string(), level);
        KeepBest(dir.path.u8string(), level, 100u + unsigned(level));
        Options o;
        o.level = level;
        o.seed = 7u + unsigned(level);
        o.giveUpAt = 250;
        const Played none = Play(o);
        Race_Ghost off;
        off.UseStore(&store);
        o.ghost = &off;
        const Played hidden = Play(o);
        Race_Ghost on;
        on.UseStore(&store);
        on.SetShown(true);
        o.ghost = &on;
        const Played raced = Play(o);
        ASSERT_EQ(none.trace.size(), raced.trace.size());
        for (size_t i = 0; i < none.trace.size(); ++i) {
            ASSERT_EQ(none.trace[i], hidden.trace[i]) << "frame " << i;
            ASSERT_EQ(none.trace[i], raced.trace[i]) << "frame " << i;
        }
        // It was there, and it showed: only the pictures differ.
        size_t shown = 0, drawnOver = 0;
        for (size_t i = 0; i < raced.trace.size(); ++i) {
            shown += raced.ghostShown[i];
            drawnOver += raced.pictures[i] != none.pictures[i];
            EXPECT_FALSE(hidden.ghostShown[i]);
            ASSERT_EQ(hidden.pictures[i], none.pictures[i]) << "frame " << i;
        }
        EXPECT_GT(shown, 100u);
        EXPECT_GT(drawnOver, 0u);
    }
}

// Where the ghost is after each live frame is where the recorded run was
// after as many frames of its own, to the end of the run, and there it
// stays; shown in the middle of a run, it starts as many frames in.
TEST(RaceGhost, TheGhostIsWhereTheRecordedRunWasFrameForFrame) {
    InDataFolder here;
    TempFolder dir;
    long stood = 0;
    for (int level : {2, 9}) {
        const Replay_Store store = StoreOf(dir.path.u8string(), level);
        for (long showAt : {-1L, 150L}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", shown after frame " + std::to_string(showAt));
            const Played best = KeepBest(dir.path.u8string(), level, 40u + unsigned(level));
            ASSERT_FALSE(best.runs.empty());
            const uint64_t frames = best.runs[0].FrameCount();
            Race_Ghost ghost;
            ghost.UseStore(&store);
            ghost.SetShown(showAt < 0);
            Options o;
            o.level = level;
            o.seed = 900u + unsigned(level);
            o.frames = long(frames) + 300;
            o.showAt = showAt;
            o.idle = true;  // a live run that outlasts the best one
            o.ghost = &ghost;
            const Played live = Play(o);
            ASSERT_GE(live.begin, 0);
            long compared = 0;
            // Until the live run ends (a death loads the level anew).
            for (long j = 1; live.begin + j < long(live.trace.size()); ++j) {
                const size_t i = size_t(live.begin + j);
                if (live.loads[i] != live.loads[size_t(live.begin)]) break;
                if (showAt >= 0 && long(i) <= showAt) {
                    ASSERT_FALSE(live.ghostShown[i]) << "frame " << i;
                    continue;
                }
                ASSERT_TRUE(live.ghostShown[i]) << "frame " << i;
                const uint64_t k = std::min<uint64_t>(uint64_t(j), frames);
                ASSERT_EQ(live.ghost[i], best.player[size_t(best.begin) + k]) << "frame " << j << " of the run";
                ++compared;
                stood += uint64_t(j) > frames;
            }
            EXPECT_GT(compared, 100);
        }
    }
    EXPECT_GT(stood, 0);
}

TEST(RaceGhost, NoBestRunIsNoGhostAndNothingSaid) {
    InDataFolder here;
    TempFolder dir;
    const Replay_Store store = StoreOf(dir.path.u8string(), 3);
    Race_Ghost ghost;
    ghost.UseStore(&store);
    ghost.SetShown(true);
    Options o;
    o.level = 3;
    o.frames = 400;
    o.giveUpAt = 200;
    o.ghost = &ghost;
    testing::internal::CaptureStderr();
    const Played live = Play(o);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (bool shown : live.ghostShown) ASSERT_FALSE(shown);
}

// A best run that cannot be raced is said once on standard error, however
// often the level starts again, and the game goes on without a ghost.
TEST(RaceGhost, ABestRunThatCannotBeRacedIsSaidOnceAndNoGhostRaces) {
    InDataFolder here;
    TempFolder dir;
    const std::string folder = dir.path.u8string();
    const int level = 4;
    const Replay_Store store = StoreOf(folder, level);
    KeepBest(folder, level, 5);
    Replay good;
    std::string error;
    ASSERT_TRUE(ReadReplay(store.BestFile(1), &good, &error)) << error;
    const std::vector<uint8_t> bytes = EncodeReplay(good);
    Replay otherLevel = good, otherVersion = good;
    otherLevel.header.level = 2;
    otherVersion.header.levelDigest ^= 1;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* said;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size()) / 2), ""},
        {"not a replay", {'M', 'V', 'R', 'X', 1, 2, 3}, ""},
        {"empty", {}, ""},
        {"of another level", EncodeReplay(otherLevel), "is a run of level 2"},
        {"of another version of the level", EncodeReplay(otherVersion), "was run on another version of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream f(std::filesystem::path(store.BestFile(1)), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        Race_Ghost ghost;
        ghost.UseStore(&store);
        ghost.SetShown(true);
        Options o;
        o.level = level;
        o.frames = 500;
        o.giveUpAt = 150;  // the level starts again, and again
        o.ghost = &ghost;
        testing::internal::CaptureStderr();
        const Played live = Play(o);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_GT(live.loads.back(), live.loads.front());
        for (bool shown : live.ghostShown) ASSERT_FALSE(shown);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(said.rfind("mirkvault: no ghost for level 1: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// The ghost's frames are the player's figure, its outline whole and half of
// the inside left out, the rest in pale blue; a frame number is the same
// figure in both.
TEST(RaceGhost, ItsPictureIsThePlayersOutlineAndHalfItsInsideInPale) {
    InDataFolder here;
    Headless_Session game = StartWholeGame(0.01);  // the art sheet
    ASSERT_TRUE(game && pArtSheet);
    const ObjectFrames& f = FindObjectKindNamed("player")->frames;
    NDX_Surface picture;
    NDX_FrameList frames;
    ASSERT_TRUE(MakeGhostFrames(*pArtSheet, f, &picture, &frames));
    ASSERT_EQ(frames.Count(), f.Count());
    int inside = 0, insideKept = 0, outline = 0;
    for (int n = 0; n < f.Count(); ++n) {
        const NDX_Frame& frame = frames.At(n);
        const int sx = f.x + (n % f.perRow) * f.w, sy = f.y + (n / f.perRow) * f.h;
        auto player = [&](int x, int y) {
            return x < 0 || y < 0 || x >= f.w || y >= f.h ? 0u : pArtSheet->GetPixel(sx + x, sy + y);
        };
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const NDX_Color ghost = picture.GetPixel(frame.rect.left + x, frame.rect.top + y);
                if (player(x, y) == 0) {
                    ASSERT_EQ(ghost, 0u) << "frame " << n << " at " << x << "," << y;
                    continue;
                }
                if (ghost != 0) {
                    ASSERT_EQ(ghost, GhostColor(player(x, y)));
                }
                if (!player(x - 1, y) || !player(x + 1, y) || !player(x, y - 1) || !player(x, y + 1)) {
                    ASSERT_NE(ghost, 0u) << "the outline, frame " << n << " at " << x << "," << y;
                    ++outline;
                } else {
                    ++inside;
                    insideKept += ghost != 0;
                }
            }
    }
    EXPECT_GT(outline, 0);
    EXPECT_GT(inside, 0);
    EXPECT_GT(insideKept, inside / 3);
    EXPECT_LT(insideKept, inside * 2 / 3);
    // Never black where it keeps a pixel, and blue over red and green.
    for (NDX_Color c : {0x010101u, 0xFF0000u, 0x00FF00u, 0xFFFFFFu, 0x808080u}) {
        const NDX_Color g = GhostColor(c);
        EXPECT_NE(g, 0u);
        EXPECT_GE(g & 0xFF, (g >> 16) & 0xFF);
    }
    // Frames off the sheet make nothing.
    ObjectFrames off = f;
    off.x = pArtSheet->Width() - 1;
    EXPECT_FALSE(MakeGhostFrames(*pArtSheet, off, &picture, &frames));
}

}  // namespace
