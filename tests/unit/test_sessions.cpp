// Games as values: two sessions in one process, run frame by frame in
// turns, each give the very trace they give alone and the simulator writes;
// a snapshot taken in one session plays on in another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "game_control.h"
#include "game_snapshot.h"
#include "headless.h"
#include "player.h"
#include "sim_script.h"
#include "sim_trace.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// One level played by its solution script, a frame at a time, the way
// `mirkvault-tool sim` plays it, with the simulator's trace of every frame.
class ScriptedRun {
public:
    explicit ScriptedRun(int level) {
        std::string error;
        const std::string solution =
            std::string(MIRKVAULT_SOURCE_DIR) + "/assets/levels/level" + std::to_string(level) + ".solution";
        if (!sim::ParseScript(Slurp(solution), solution, &script_, &error)) ADD_FAILURE() << error;
        game_ = StartLevelTest(ShippedLevelPath(level), kDt);
        if (!game_) {
            ADD_FAILURE() << "no game for level " << level;
            return;
        }
        game_->pLogListener = [this](const std::string& line) { news_.log.push_back(line); };
        left_ = script_.segments.empty() ? 0 : script_.segments[0].count;
    }

    bool Done() const { return !game_ || segment_ >= script_.segments.size() || game_->bRunning != 1; }

    void Step() {
        const sim::ScriptSegment& s = script_.segments[segment_];
        NDX_Input& input = *game_->pInput;
        std::memset(input.ScriptKeys, 0, sizeof input.ScriptKeys);
        for (int code : s.keys) input.ScriptKeys[code] = 0x80;
        input.ScriptButton = s.button ? 1 : 0;
        if (s.hasMouse) {
            game_->nMouseX = s.mouseX;
            game_->nMouseY = s.mouseY;
        }
        const double dt = s.hasDt ? s.dt : kDt;
        game_->timer.SetFixedStep(dt);
        DoFrame(*game_);
        if (s.Holds(sim::kScanEscape)) game_->bRunning = 0;
        sim::AppendTraceLine(trace, *game_, news_, frame_++, dt);
        news_ = {};
        if (--left_ == 0 && ++segment_ < script_.segments.size()) left_ = script_.segments[segment_].count;
    }

    std::string trace;

private:
    static constexpr double kDt = 0.01;
    sim::Script script_;
    Headless_Session game_;
    sim::FrameNews news_;
    size_t segment_ = 0;
    long long left_ = 0;
    long long frame_ = 0;
};

std::string Solo(int level) {
    ScriptedRun run(level);
    while (!run.Done()) run.Step();
    return run.trace;
}

}  // namespace

// Levels 16 and 10 both have drips and crawlers, 16 a lift too: every kind
// of state a session keeps moves in both, the random numbers too.
TEST(Sessions, TwoLevelsInTurnsGiveEachItsOwnSoloTrace) {
    InDataFolder data;
    const std::string solo16 = Solo(16), solo10 = Solo(10);
    ASSERT_FALSE(solo16.empty());
    ASSERT_NE(solo16, solo10);

    ScriptedRun a(16), b(10);
    while (!a.Done() || !b.Done()) {
        if (!a.Done()) a.Step();
        if (!b.Done()) b.Step();
    }
    EXPECT_TRUE(a.trace == solo16) << "level 16 run beside level 10 differs from its solo run";
    EXPECT_TRUE(b.trace == solo10) << "level 10 run beside level 16 differs from its solo run";

    // And the solo run is what the simulator writes.
    TempDir dir("sessions");
    const std::string traceFile = (dir.path / "trace.jsonl").string();
    ASSERT_EQ(RunTool(std::string(MIRKVAULT_TOOL) + " sim --data " + MIRKVAULT_DATA_DIR + " --script " +
                      MIRKVAULT_SOURCE_DIR + "/assets/levels/level16.solution --trace " + traceFile + " " +
                      ShippedLevelPath(16) + " > /dev/null"),
              0);
    EXPECT_TRUE(Slurp(traceFile) == solo16) << "the in-process trace differs from the simulator's";
}

// A snapshot carries a game into another session: both go on alike, and
// neither touches the other.
TEST(Sessions, ASnapshotPlaysOnInAnotherSession) {
    InDataFolder data;
    Headless_Session first = StartLevelTest(ShippedLevelPath(17), 0.01);
    Headless_Session second = StartLevelTest(ShippedLevelPath(5), 0.01);
    ASSERT_TRUE(first && second);
    for (int i = 0; i < 300; ++i) {
        first->pInput->ScriptKeys[KEY_RIGHT] = uint8_t(i > 150 ? 0x80 : 0);
        DoFrame(*first);
    }
    DoFrame(*second);
    Game_Snapshot snapshot;
    ASSERT_TRUE(snapshot.Capture(*first));
    snapshot.Restore(*second);
    for (int i = 0; i < 400; ++i) {
        for (Game_Session* g : {first.get(), second.get()}) {
            std::memset(g->pInput->ScriptKeys, 0, sizeof g->pInput->ScriptKeys);
            g->pInput->ScriptKeys[KEY_LEFT] = uint8_t((i / 50) % 2 ? 0x80 : 0);
            DoFrame(*g);
        }
        std::string one, two;
        sim::AppendTraceLine(one, *first, {}, i, 0.01);
        sim::AppendTraceLine(two, *second, {}, i, 0.01);
        ASSERT_EQ(one, two) << "frame " << i;
    }
    for (int i = 0; i < second->pGameControl->Count(); ++i)
        EXPECT_EQ(static_cast<Game_Object*>(second->pGameControl->At(i))->world, second.get());
}
