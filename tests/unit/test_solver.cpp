// Game snapshots, the solver and the dead-end audit on tiny levels: each
// level has one way through, and the way needs what its name says.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <queue>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "app.h"
#include "game_control.h"
#include "game_object.h"
#include "game_random.h"
#include "game_snapshot.h"
#include "key_set.h"
#include "open_queue.h"
#include "lift.h"
#include "media_globals.h"
#include "message_log.h"
#include "player.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Everything of the game that a frame can change, as text.
std::string FrameState(const Game_Session& g) {
    std::string s = std::to_string(g.nLives) + " " + std::to_string(g.nLevel) + " " + std::to_string(g.fPauseTime) + " " +
                    std::to_string(g.nLogLine) + " " + std::to_string(g.random.state) + " " +
                    std::to_string(g.pGameControl->nKeysTaken) + "|";
    for (int i = 0; i < g.pGameControl->Count(); ++i) {
        const auto* o = static_cast<const Game_Object*>(g.pGameControl->At(i));
        char text[256];
        std::snprintf(text, sizeof text, "%s %.9g %.9g %.9g %.9g %d %.9g;", o->ClassName(), double(o->x), double(o->y),
                      double(o->vx), double(o->vy), o->state, double(o->frame));
        s += text;
        if (o == g.pPlayer) {
            int lift = -1;
            for (int j = 0; j < g.pGameControl->Count(); ++j)
                if (g.pGameControl->At(j) == g.pPlayer->pLift) lift = j;
            s += "lift " + std::to_string(g.pPlayer->bLiftUse) + " " + std::to_string(lift) + ";";
        }
    }
    return s;
}

// Runs frames holding right and left in turns, one line of state a frame.
std::vector<std::string> Play(Headless& h, int frames) {
    std::vector<std::string> trace;
    for (int i = 0; i < frames; ++i) {
        h.ReleaseAll();
        h.Hold((i / 150) % 2 ? KEY_LEFT : KEY_RIGHT);
        h.Frames(1);
        trace.push_back(FrameState(h.game));
    }
    return trace;
}

// A busy room: a crawler, two drips, a lift the player starts beside, keys.
TinyLevel BusyRoom() {
    TinyLevel t;
    t.rows = {"####################", "#..................#", "#..................#", "#..................#",
              "#..................#", "#..................#", "#..................#", "#..................#",
              "####################"};
    t.Add(OBJ_PLAYER, 20, 113)
        .Add(OBJ_LIFT, 34, 125, 1)
        .Add(OBJ_LIFT_TARGET, 34, 45, 1)
        .Add(OBJ_ENEMY, 200, 114)
        .Add(OBJ_DRIP_EMITTER, 120, 16)
        .Add(OBJ_DRIP_EMITTER, 250, 16)
        .Add(OBJ_KEY, 280, 120)
        .Add(OBJ_KEY, 60, 20);
    return t;
}

struct RoundTrip {
    const char* name;
    int framesBefore;  // played before the snapshot
};

// Named in the test's output by the moment, not by its bytes.
void PrintTo(const RoundTrip& r, std::ostream* out) { *out << r.name; }

class SnapshotTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(SnapshotTest, RestoredGameRunsTheSameThousandFramesAgain) {
    Headless h;
    h.Play(BusyRoom());
    Play(h, GetParam().framesBefore);
    Game_Snapshot snapshot;
    ASSERT_TRUE(snapshot.Capture(h.game));
    const std::string before = FrameState(h.game);
    const std::vector<std::string> first = Play(h, 1000);
    snapshot.Restore(h.game);
    EXPECT_EQ(FrameState(h.game), before);
    const std::vector<std::string> second = Play(h, 1000);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
    // Links point into the list in play, never into the snapshot.
    bool levelListed = false, playerListed = false;
    for (int i = 0; i < h.game.pGameControl->Count(); ++i) {
        levelListed = levelListed || h.game.pGameControl->At(i) == h.game.pLevel;
        playerListed = playerListed || h.game.pGameControl->At(i) == h.game.pPlayer;
        for (const auto& copied : snapshot.Objects()) EXPECT_NE(h.game.pGameControl->At(i), copied.get());
    }
    EXPECT_TRUE(levelListed);
    EXPECT_TRUE(playerListed);
}

INSTANTIATE_TEST_SUITE_P(Moments, SnapshotTest,
                         testing::Values(RoundTrip{"AtTheStart", 0},
                                         // mounted on the lift: its link must be mended
                                         RoundTrip{"RidingTheLift", 40},
                                         // drops falling: the list is longer than at the start
                                         RoundTrip{"DropsInFlight", 260},
                                         // after a death the level starts over in the restored run too
                                         RoundTrip{"NearTheCrawler", 500}),
                         [](const testing::TestParamInfo<RoundTrip>& p) { return p.param.name; });

// The solver takes its snapshots again into ones it is done with: the
// copies already held are written over in place where the class at a place
// matches. Taken over a moment with other objects (drops in flight, none yet,
// a key taken), the snapshot must still restore exactly the later moment and
// hold nothing of the earlier one.
TEST(Snapshot, TakenAgainOverAnotherMomentItRestoresOnlyTheNewOne) {
    for (const int earlier : {0, 260, 700}) {
        for (const int later : {0, 260, 700}) {
            if (earlier == later) continue;
            Headless before, now;
            before.Play(BusyRoom());
            now.Play(BusyRoom());
            Play(before, earlier);
            Play(now, later);
            Game_Snapshot snapshot, fresh;
            ASSERT_TRUE(snapshot.Capture(before.game));
            ASSERT_TRUE(snapshot.Capture(now.game));
            ASSERT_TRUE(fresh.Capture(now.game));
            ASSERT_EQ(snapshot.Objects().size(), fresh.Objects().size()) << earlier << " then " << later;
            for (size_t i = 0; i < fresh.Objects().size(); ++i)
                EXPECT_STREQ(snapshot.Objects()[i]->ClassName(), fresh.Objects()[i]->ClassName()) << i;
            // The same counted, but for the slots a longer list taken before
            // leaves unused.
            EXPECT_GE(snapshot.Bytes(), fresh.Bytes()) << earlier << " then " << later;
            EXPECT_LE(snapshot.Bytes(), fresh.Bytes() + 16 * sizeof(void*)) << earlier << " then " << later;
            // Restored into a third game, it goes on as the game it was taken
            // from does.
            Headless into;
            into.Play(BusyRoom());
            Play(into, 100);
            snapshot.Restore(into.game);
            EXPECT_EQ(FrameState(into.game), FrameState(now.game)) << earlier << " then " << later;
            const std::vector<std::string> a = Play(into, 300), b = Play(now, 300);
            for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << earlier << " then " << later << ", frame " << i;
        }
    }
    // Over another level's game, where most places hold another class: the
    // key after the player where the busy room has its lift.
    Headless busy, corridor;
    busy.Play(BusyRoom());
    TinyLevel t;
    t.rows = {"##########", "#........#", "#........#", "##########"};
    t.Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 60, 40).Add(OBJ_KEY, 120, 40);
    corridor.Play(t);
    Play(corridor, 30);
    Game_Snapshot snapshot;
    ASSERT_TRUE(snapshot.Capture(busy.game));
    ASSERT_TRUE(snapshot.Capture(corridor.game));
    ASSERT_EQ(snapshot.Objects().size(), size_t(corridor.game.pGameControl->Count()));
    Headless into;
    into.Play(t);
    snapshot.Restore(into.game);
    EXPECT_EQ(FrameState(into.game), FrameState(corridor.game));
    EXPECT_EQ(Play(into, 200), Play(corridor, 200));
}

TEST(Snapshot, RestoreTakesBackALostLifeAndATakenKey) {
    Headless h;
    TinyLevel t;
    t.rows = {"##########", "#........#", "#........#", "##########"};
    t.Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 60, 40).Add(OBJ_KEY, 120, 40);
    h.Play(t);
    Game_Snapshot snapshot;
    snapshot.Capture(h.game);
    const int logLine = h.game.nLogLine;
    h.Hold(KEY_RIGHT);
    h.Frames(80);
    ASSERT_EQ(h.game.pGameControl->nKeysTaken, 1);
    snapshot.Restore(h.game);
    EXPECT_EQ(h.game.pGameControl->nKeysTaken, 0);
    EXPECT_EQ(h.game.pGameControl->Count(), 4);
    EXPECT_EQ(h.game.nLogLine, logLine);
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:3  keys:0/2");
}

// The largest map allowed, a field of ladders the player can climb
// anywhere, with a key sealed in stone near the top right corner: a search
// on it never ends by itself, and every state is a new place.
TinyLevel SealedLadderField() {
    constexpr int kSide = LEVEL_MAX_MAP_TILES;
    TinyLevel t;
    const std::string wall(kSide, '#');
    std::string inside = "#" + std::string(kSide - 2, 'H') + "#";
    t.rows.assign(kSide, inside);
    t.rows.front() = t.rows.back() = wall;
    for (int r = 3; r <= 5; ++r) t.rows[size_t(r)].replace(kSide - 5, 3, r == 4 ? "#.#" : "###");
    t.Add(OBJ_PLAYER, 20, 16 * (kSide - 1) - 15).Add(OBJ_KEY, 16 * (kSide - 4) + 5, 16 * 4 + 4);
    return t;
}

TEST(Snapshot, CopiesShareTheMapInsteadOfHoldingItsMegabyte) {
    Headless h;
    h.Play(SealedLadderField());
    const CLevel* map = &h.game.pLevel->level();
    ASSERT_EQ(map->tiles.size(), size_t(LEVEL_MAX_MAP_TILES) * LEVEL_MAX_MAP_TILES);
    Game_Snapshot snapshot;
    ASSERT_TRUE(snapshot.Capture(h.game));
    // The level object, the player and the key, with their frame lists.
    EXPECT_LT(snapshot.Bytes(), 4096u);
    EXPECT_GT(snapshot.Bytes(), 3 * sizeof(Game_Object));
    const auto* copied = dynamic_cast<const GO_Level*>(snapshot.Objects()[0].get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(&copied->level(), map);
    h.Hold(KEY_UP);
    h.Frames(30);
    snapshot.Restore(h.game);
    EXPECT_EQ(&h.game.pLevel->level(), map);
}

// ---------------------------------------------------------------- the tool

std::string Tool() { return std::string(MIRKVAULT_TOOL) + " "; }
std::string Data() { return std::string("--data ") + MIRKVAULT_DATA_DIR + " "; }

struct OneWay {
    const char* name;
    TinyLevel level;
    // The straight way, without what the level asks for: it must fail.
    const char* naive;
};

void PrintTo(const OneWay& w, std::ostream* out) { *out << w.name; }

TinyLevel Level(std::vector<std::string> rows) {
    TinyLevel t;
    t.rows = std::move(rows);
    return t;
}

std::vector<OneWay> OneWayLevels() {
    std::vector<OneWay> levels;
    // The key is on the upper floor; only the ladder leads there.
    levels.push_back({"Ladder",
                      Level({"############", "#..........#", "#..........#", "####H#######", "#...H......#",
                             "#...H......#", "############"})
                          .Add(OBJ_PLAYER, 20, 81)
                          .Add(OBJ_KEY, 140, 40),
                      "101 -\n400 right\n"});
    // The key is on a floor only the lift reaches.
    levels.push_back({"Lift",
                      Level({"############", "#..........#", "#..........#", "#.....######", "#..........#",
                             "#..........#", "############"})
                          .Add(OBJ_PLAYER, 20, 81)
                          .Add(OBJ_LIFT, 78, 93, 1)
                          .Add(OBJ_LIFT_TARGET, 78, 45, 1)
                          .Add(OBJ_KEY, 150, 40),
                      "101 -\n600 right\n"});
    // The crawler walks to the wall under the key first: drop down only
    // once it has turned and gone.
    levels.push_back({"CrawlerTurns",
                      Level({"############", "#..........#", "#..........#", "#........###", "#..........#",
                             "#..........#", "############"})
                          .Add(OBJ_PLAYER, 162, 33)
                          .Add(OBJ_ENEMY, 150, 82)
                          .Add(OBJ_KEY, 165, 88),
                      "101 -\n40 left\n100 -\n60 right\n"});
    // A drip over the corridor: the key is behind it.
    levels.push_back({"UnderADrip",
                      Level({"############", "#..........#", "#..........#", "############"})
                          .Add(OBJ_PLAYER, 20, 33)
                          .Add(OBJ_DRIP_EMITTER, 112, 16)
                          .Add(OBJ_KEY, 165, 40),
                      "101 -\n300 right\n"});
    return levels;
}

class SolveTest : public testing::TestWithParam<OneWay> {};

TEST_P(SolveTest, FindsTheOneWayAndItReplays) {
    TempDir dir(std::string("solve-") + GetParam().name);
    const std::string level = GetParam().level.Write();
    const std::string found = (dir.path / "found.script").string(), naive = (dir.path / "naive.script").string();
    std::ofstream(naive) << GetParam().naive;
    ASSERT_NE(RunTool(Tool() + "sim " + Data() + "--script " + naive + " --expect finish " + level + " 2>/dev/null"), 0)
        << "the straight way must not work";
    ASSERT_EQ(RunTool(Tool() + "solve " + Data() + "--max-seconds 20 --out " + found + " " + level + " 2>/dev/null"), 0);
    EXPECT_EQ(RunTool(Tool() + "sim " + Data() + "--script " + found + " --expect finish " + level), 0);
}

// Two threads, each on a session of its own: the way found does not depend
// on which thread got which state first, and it holds up in the replay.
TEST_P(SolveTest, WithTwoJobsTheSameWayEveryTimeAndItReplays) {
    TempDir dir(std::string("solve-jobs-") + GetParam().name);
    const std::string level = GetParam().level.Write();
    std::string ways[2];
    for (int run = 0; run < 2; ++run) {
        const std::string found = (dir.path / ("found" + std::to_string(run) + ".script")).string();
        ASSERT_EQ(RunTool(Tool() + "solve " + Data() + "--jobs 2 --max-seconds 20 --out " + found + " " + level +
                          " 2>/dev/null"),
                  0);
        ways[run] = Slurp(found);
    }
    EXPECT_EQ(ways[0], ways[1]);
    EXPECT_EQ(RunTool(Tool() + "sim " + Data() + "--script " + (dir.path / "found0.script").string() +
                      " --expect finish " + level),
              0);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolveTest, testing::ValuesIn(OneWayLevels()),
                         [](const testing::TestParamInfo<OneWay>& p) { return p.param.name; });

TEST(Solve, AWalledOffKeyIsReportedUnsolvable) {
    TempDir dir("walled");
    const std::string level = Level({"############", "#.....#....#", "#.....#....#", "############"})
                                  .Add(OBJ_PLAYER, 20, 33)
                                  .Add(OBJ_KEY, 60, 40)
                                  .Add(OBJ_KEY, 150, 40)
                                  .Write();
    const std::string err = (dir.path / "err.txt").string(), out = (dir.path / "out.script").string();
    EXPECT_EQ(RunTool(Tool() + "solve " + Data() + "--out " + out + " " + level + " 2> " + err), 1);
    const std::string text = Slurp(err);
    EXPECT_NE(text.find("no way found"), std::string::npos) << text;
    EXPECT_NE(text.find("at most 1 of 2 keys"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(Solve, FromAScriptStartsWhereItLeavesTheGame) {
    TempDir dir("from");
    const std::string level = Level({"############", "#..........#", "#..........#", "############"})
                                  .Add(OBJ_PLAYER, 20, 33)
                                  .Add(OBJ_KEY, 100, 40)
                                  .Add(OBJ_KEY, 20 + 150, 40)
                                  .Write();
    const std::string from = (dir.path / "from.script").string(), found = (dir.path / "found.script").string();
    std::ofstream(from) << "101 -\n120 right\n";
    ASSERT_EQ(RunTool(Tool() + "solve " + Data() + "--from " + from + " --out " + found + " " + level + " 2>/dev/null"), 0);
    const std::string text = Slurp(found);
    EXPECT_EQ(text.find("101 -\n120 right\n"), text.find("101 -")) << text;
    EXPECT_NE(text.find("101 -\n120 right\n"), std::string::npos) << text;
    EXPECT_EQ(RunTool(Tool() + "sim " + Data() + "--script " + found + " --expect finish " + level), 0);
}

// A script that already finishes the level is the answer itself (a search
// from the finished level would find nothing left to take).
TEST(Solve, FromAScriptThatFinishesTheLevelAnswersWithIt) {
    TempDir dir("from-finished");
    const std::string level = Level({"############", "#..........#", "#..........#", "############"})
                                  .Add(OBJ_PLAYER, 20, 33)
                                  .Add(OBJ_KEY, 100, 40)
                                  .Write();
    const std::string from = (dir.path / "from.script").string(), found = (dir.path / "found.script").string();
    std::ofstream(from) << "101 -\n150 right\n60 -\n";
    ASSERT_EQ(RunTool(Tool() + "sim " + Data() + "--script " + from + " --expect finish " + level + " >/dev/null"), 0);
    ASSERT_EQ(RunTool(Tool() + "solve " + Data() + "--from " + from + " --out " + found + " " + level + " 2>/dev/null"), 0);
    const std::string text = Slurp(found);
    EXPECT_NE(text.find("101 -\n150 right\n"), std::string::npos) << text;
    EXPECT_EQ(RunTool(Tool() + "sim " + Data() + "--script " + found + " --expect finish " + level + " >/dev/null"), 0);
}

// The player starts on a ledge, right of a key; right of the ledge is a
// drop to the floor below, which holds the other key. With `ladderBack` a
// ladder leads from the floor up to the ledge again.
std::string LedgeLevel(bool ladderBack) {
    const char* ledge = ladderBack ? "#####H#....#" : "#######....#";
    const char* below = ladderBack ? "#....H.....#" : "#..........#";
    return Level({"############", "#..........#", "#..........#", ledge, below, below, "############"})
        .Add(OBJ_PLAYER, 60, 33)
        .Add(OBJ_KEY, 20, 40)
        .Add(OBJ_KEY, 150, 88)
        .Write();
}

TEST(Audit, AOneWayDropThatStrandsAKeyIsADeadEndWithItsScript) {
    TempDir dir("audit");
    // Walking right drops to the floor below for good, and the key on the
    // ledge is lost.
    const std::string level = LedgeLevel(false);
    const std::string out = (dir.path / "out.txt").string();
    EXPECT_EQ(RunTool(Tool() + "audit " + Data() + "--samples 60 --out-dir " + dir.path.string() + " " + level + " > " +
                      out),
              1);
    const std::string text = Slurp(out);
    EXPECT_NE(text.find("dead end 1: "), std::string::npos) << text;
    EXPECT_NE(text.find("The way there"), std::string::npos) << text;
    // The printed way leads onto the lower floor with the ledge's key left.
    const std::string script = (dir.path / "dead-end-1.script").string();
    ASSERT_TRUE(std::filesystem::exists(script));
    const std::string trace = (dir.path / "trace.jsonl").string();
    ASSERT_EQ(RunTool(Tool() + "sim " + Data() + "--script " + script + " --trace " + trace + " " + level), 0);
    const std::string lines = Slurp(trace);
    const std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
    EXPECT_NE(last.find("{\"class\":\"GO_Key\",\"x\":20,\"y\":40,"), std::string::npos) << "the ledge's key was taken: " << last;
    const size_t player = last.find("{\"class\":\"GO_Player\"");
    ASSERT_NE(player, std::string::npos);
    EXPECT_NE(last.find("\"y\":81", player), std::string::npos) << "not on the floor below: " << last;
}

TEST(Audit, AScriptThatCannotBeWrittenFailsTheRunButKeepsTheFinding) {
    TempDir dir("audit-full");
    const std::string out = (dir.path / "out.txt").string();
    EXPECT_EQ(RunTool("MIRKVAULT_FAIL_WRITES_AFTER=0 " + Tool() + "audit " + Data() + "--samples 60 --out-dir " +
                      dir.path.string() + " " + LedgeLevel(false) + " > " + out + " 2>&1"),
              4);
    const std::string text = Slurp(out);
    EXPECT_NE(text.find("dead end 1: "), std::string::npos) << text;
    EXPECT_NE(text.find("dead-end-1.script: cannot write"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "dead-end-1.script"));
}

TEST(Audit, ALevelWithAWayBackHasNoDeadEnd) {
    TempDir dir("audit-clean");
    const std::string level = LedgeLevel(true);
    const std::string out = (dir.path / "out.txt").string();
    EXPECT_EQ(RunTool(Tool() + "audit " + Data() + "--samples 60 " + level + " > " + out), 0) << Slurp(out);
    EXPECT_NE(Slurp(out).find("0 dead ends, 0 undecided"), std::string::npos) << Slurp(out);
}

// The bounds of a search: each stops the command with its own status and
// a line naming the option, well before the bound that would stop it else
// (--max-seconds 60 for solve, --question-seconds 1000 for audit).
TEST(SearchBounds, EachBoundStopsASearchThatNeverEndsWithItsStatusAndItsMessage) {
    TempDir dir("bounds");
    const std::string level = " " + SealedLadderField().Write();
    const struct {
        std::string command, args;
        int status;
        const char* says;
    } cases[] = {
        {"solve", "--max-memory 2 --max-seconds 60" + level, 5,
         "mirkvault-tool solve: stopped: the states kept hold more than 2 MB (--max-memory); at most 0 of 1 keys taken"},
        {"audit", "--max-memory 2 --question-seconds 1000" + level, 5,
         "the states kept hold more than 2 MB (--max-memory)"},
        {"audit", "--max-seconds 1 --question-seconds 1000" + level, 6, "s of processor time spent (--max-seconds)"},
        {"solve", "--max-states 40 --max-seconds 60" + level, 1, " states tried (--max-states)"},
        {"solve", "--max-seconds 0.3" + level, 1, "0.3 s of processor time spent (--max-seconds)"},
        {"audit", "--samples 2 --question-seconds 0.3" + level, 1, "no answer within 0.3 s (--question-seconds"},
        // A level whose questions end at once: the random play's half of
        // the bound is what stops it.
        {"audit", "--max-memory 1 " + LedgeLevel(true), 5, "the random play ended after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.args);
        const std::string out = (dir.path / "out.txt").string(), err = (dir.path / "err.txt").string();
        EXPECT_EQ(RunTool(Tool() + c.command + " " + Data() + c.args + " > " + out + " 2> " + err), c.status)
            << Slurp(err);
        EXPECT_NE((Slurp(err) + Slurp(out)).find(c.says), std::string::npos) << Slurp(err) << Slurp(out);
        // The audit's summary of what it got through is printed all the same.
        if (c.command == "audit") {
            EXPECT_NE(Slurp(out).find(" dead ends, "), std::string::npos) << Slurp(out);
        }
    }
}

}  // namespace

namespace {

// The solver's set of seen states against the standard set: keys that
// collide in the table, the zero key, repeats, and growth well past the
// first size (checked while each outgrown table is still being moved), all
// answered the same.
TEST(SolverKeySet, AnswersAsTheStandardSetThroughGrowth) {
    solver::KeySet set(4);
    std::unordered_set<uint64_t> expected;
    uint64_t x = 88172645463325252ULL;
    std::vector<uint64_t> keys = {0, 0, 1, 1ULL << 63, ~0ULL};
    for (int i = 0; i < 5000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Few distinct values, so that repeats are common; some multiples
        // of the table's sizes, so that homes collide.
        keys.push_back(i % 3 == 0 ? (x % 2000) << 16 : x % 4000);
    }
    size_t inserted = 0;
    for (uint64_t key : keys) {
        const bool fresh = expected.insert(key).second;
        ASSERT_EQ(set.insert(key), fresh) << key;
        ASSERT_TRUE(set.contains(key));
        // An outgrown table is moved a piece at a time: every key stays
        // found, and none is taken for new, while it is being moved.
        if (++inserted % 61 == 0) {
            for (uint64_t old : expected) ASSERT_TRUE(set.contains(old)) << old << " after " << inserted;
            ASSERT_FALSE(set.contains(5000 + inserted));
        }
    }
    EXPECT_EQ(set.size(), expected.size());
    for (uint64_t key = 0; key < 5000; ++key) EXPECT_EQ(set.contains(key), expected.count(key) != 0) << key;
}

// The solver's queue of states to try, a heap for each count of keys taken,
// against one standard heap: pushes and pops mixed, counts going up and down
// (a count left empty and filled again, the best count emptied), many equal
// costs so that the node decides, all popped in the same order.
TEST(SolverOpenQueue, PopsInTheOrderOfOneHeap) {
    solver::OpenQueue queue;
    std::priority_queue<solver::Open> expected;
    uint64_t x = 0x9e3779b97f4a7c15ULL;
    auto next = [&](uint64_t n) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return int(x % n);
    };
    int node = 0;
    for (int i = 0; i < 20000; ++i) {
        if (next(3) != 0 || expected.empty()) {
            // The counts drift up as a search's do, with some far below.
            const int keys = std::max(0, i / 2000 - next(4)) + (next(10) == 0 ? 3 : 0);
            const solver::Open o{double(next(50)) / 4, keys, node++};
            queue.push(o);
            expected.push(o);
        } else {
            ASSERT_FALSE(queue.empty());
            const solver::Open& got = queue.top();
            const solver::Open& want = expected.top();
            ASSERT_EQ(got.node, want.node) << "pop " << i;
            ASSERT_EQ(got.keysTaken, want.keysTaken);
            ASSERT_EQ(got.cost, want.cost);
            queue.pop();
            expected.pop();
        }
        ASSERT_EQ(queue.size(), expected.size());
    }
    while (!expected.empty()) {
        ASSERT_FALSE(queue.empty());
        ASSERT_EQ(queue.top().node, expected.top().node);
        queue.pop();
        expected.pop();
    }
    EXPECT_TRUE(queue.empty());
    // Emptied from a high count, it starts again from a low one.
    queue.push({1.0, 5, node});
    queue.pop();
    ASSERT_TRUE(queue.empty());
    queue.push({9.0, 1, node + 1});
    EXPECT_EQ(queue.top().node, node + 1);
    queue.push({2.0, 0, node + 2});
    EXPECT_EQ(queue.top().node, node + 1);
    queue.pop();
    EXPECT_EQ(queue.top().node, node + 2);
    queue.pop();
    EXPECT_TRUE(queue.empty());
}

}  // namespace
