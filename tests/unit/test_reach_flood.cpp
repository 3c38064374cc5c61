// The reach flood: which keys no way can reach. Small levels built here,
// each reached or walled off by the one thing its name says; every shipped
// level with all its keys in reach; random small levels where no key the
// solver ever takes is one the flood leaves out (an unreachable verdict that
// is wrong would send a designer to mend a level that was fine).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "level.h"
#include "level_file.h"
#include "ndx_file.h"
#include "reach_flood.h"
#include "solver_script.h"
#include "test_support.h"

using namespace testing_support;

namespace {

struct Flooded {
    bool decides = false;
    std::vector<size_t> out;  // the key records left out
};

Flooded Flood(const std::vector<unsigned char>& bytes) {
    CLevel map;
    EXPECT_TRUE(map.LoadFromMemory(bytes.data(), bytes.size()));
    reach::ReachFlood flood(map, map.objects);
    // In small pieces, as a browser's frame runs it.
    while (!flood.Step(97)) {
    }
    return {flood.Decides(), flood.KeysOutOfReach()};
}

TinyLevel Rows(std::vector<std::string> rows) {
    TinyLevel t;
    t.rows = std::move(rows);
    return t;
}

struct Layout {
    const char* name;
    TinyLevel level;
    bool reached;  // the one key (the level's second record)
};

void PrintTo(const Layout& l, std::ostream* out) { *out << l.name; }

std::vector<Layout> Layouts() {
    // The upper floor holds the key; the player starts below it.
    const std::vector<std::string> ladder = {"############", "#..........#", "#..........#", "####H#######",
                                             "#...H......#", "#...H......#", "############"};
    std::vector<std::string> gap = ladder, solid = ladder;
    gap[3][4] = '.';
    solid[3][4] = '#';
    const std::vector<std::string> shaft = {"############", "#..........#", "#..........#", "#.....######",
                                            "#..........#", "#..........#", "############"};
    return {
        {"WalledBySolidTiles",
         Rows({"############", "#.....#....#", "#.....#....#", "############"}).Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 150, 40),
         false},
        {"OpenCorridor", Rows({"############", "#..........#", "#..........#", "############"}).Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 150, 40),
         true},
        {"DownADrop",
         Rows({"############", "#..........#", "#..........#", "#######....#", "#..........#", "#..........#",
               "############"})
             .Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 20, 88),
         true},
        // Over the player's head with nothing to climb: there is no jump.
        {"AboveAnUnclimbableGap", Rows(gap).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 140, 40), false},
        {"AboveAFloorWithNoWayUp", Rows(solid).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 140, 40), false},
        {"OnlyByLadder", Rows(ladder).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 140, 40), true},
        // Floating a little above the top of the ladder: climbing ends where
        // the ladder does.
        {"AboveTheLadderTop", Rows(ladder).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 66, 20), false},
        {"OnlyByLift",
         Rows(shaft).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 150, 40).Add(OBJ_LIFT, 78, 93, 1).Add(OBJ_LIFT_TARGET, 78, 45, 1),
         true},
        // One lift up to where a second one is met, which carries on up to
        // the key; the upper one alone is out of reach.
        {"OnlyByTwoLifts",
         Rows({"############", "#..........#", "#..........#", "#..........#", "#..........#", "#..........#",
               "#..........#", "############"})
             .Add(OBJ_PLAYER, 20, 97).Add(OBJ_KEY, 65, 22)
             .Add(OBJ_LIFT, 40, 109, 1).Add(OBJ_LIFT_TARGET, 40, 60, 1)
             .Add(OBJ_LIFT, 60, 60, 2).Add(OBJ_LIFT_TARGET, 60, 35, 2),
         true},
        {"TheLowerLiftAlone",
         Rows({"############", "#..........#", "#..........#", "#..........#", "#..........#", "#..........#",
               "#..........#", "############"})
             .Add(OBJ_PLAYER, 20, 97).Add(OBJ_KEY, 65, 22).Add(OBJ_LIFT, 40, 109, 1).Add(OBJ_LIFT_TARGET, 40, 60, 1),
         false},
        {"TheUpperLiftAlone",
         Rows({"############", "#..........#", "#..........#", "#..........#", "#..........#", "#..........#",
               "#..........#", "############"})
             .Add(OBJ_PLAYER, 20, 97).Add(OBJ_KEY, 65, 22).Add(OBJ_LIFT, 60, 60, 2).Add(OBJ_LIFT_TARGET, 60, 35, 2),
         false},
        {"TheShaftWithoutItsLift", Rows(shaft).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 150, 40), false},
        // A lift whose end point is missing vanishes before anyone rides it.
        {"ALiftWithoutItsTarget", Rows(shaft).Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 150, 40).Add(OBJ_LIFT, 78, 93, 1),
         false},
        // The lift goes up another shaft, walled off from the player.
        {"ALiftOutOfReach",
         Rows({"############", "#..........#", "#..........#", "#.....##...#", "#......#...#", "#......#...#",
               "############"})
             .Add(OBJ_PLAYER, 20, 81).Add(OBJ_KEY, 150, 40).Add(OBJ_LIFT, 140, 93, 1).Add(OBJ_LIFT_TARGET, 140, 45, 1),
         false},
    };
}

class ReachLayout : public testing::TestWithParam<Layout> {};

TEST_P(ReachLayout, TheKeyIsInReachOnlyWhereAWayLeadsToIt) {
    const Flooded f = Flood(GetParam().level.Bytes());
    ASSERT_TRUE(f.decides);
    EXPECT_EQ(f.out.empty(), GetParam().reached);
    if (!GetParam().reached) {
        EXPECT_EQ(f.out, std::vector<size_t>{1});
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ReachLayout, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<Layout>& p) { return p.param.name; });

// What the flood does not follow it gives no answer on.
TEST(ReachFlood, GivesNoAnswerWhereTheGameWouldDoWhatItDoesNotFollow) {
    const std::vector<std::string> walled = {"############", "#.....#....#", "#.....#....#", "############"};
    // The player starts inside the wall: the game's fall pushes it up.
    EXPECT_FALSE(Flood(Rows(walled).Add(OBJ_PLAYER, 90, 33).Add(OBJ_KEY, 150, 40).Bytes()).decides);
    // No player at all.
    EXPECT_FALSE(Flood(Rows(walled).Add(OBJ_KEY, 150, 40).Bytes()).decides);
    // A map too large to flood quickly.
    TinyLevel big;
    big.rows.assign(260, std::string(260, '.'));
    big.Add(OBJ_PLAYER, 20, 20).Add(OBJ_KEY, 150, 40);
    EXPECT_FALSE(Flood(big.Bytes()).decides);
}

// The shipped levels are finished by their recorded ways: every key of every
// one is in reach.
TEST(ReachFlood, EveryKeyOfEveryShippedLevelIsInReach) {
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::vector<uint8_t> bytes;
        std::string error;
        const std::string path = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(n) + ".lev";
        ASSERT_TRUE(ndx_file::Read(path, ndx_file::kMaxLevelBytes, &bytes, &error)) << error;
        const Flooded f = Flood(bytes);
        EXPECT_TRUE(f.decides);
        EXPECT_TRUE(f.out.empty()) << "key record " << (f.out.empty() ? 0 : f.out[0]);
    }
}

// Random small levels of walls, floors, ladders and a lift: the solver plays
// them (without the flood), and every key it ever takes is one the flood
// reaches. Some keys are left out by the flood, some taken, or the test
// would show nothing.
TEST(ReachFlood, NoKeyTheSolverTakesIsOneTheFloodLeavesOut) {
    Headless media;
    std::mt19937 random(20270103);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int leftOut = 0, taken = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TinyLevel t;
        const int columns = 9, rows = 7;
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (int c = 0; c < columns; ++c) {
                const int p = pick(0, 9);
                line += r == 0 || c == 0 || r == rows - 1 || c == columns - 1 ? '#' : p < 2 ? '#' : p < 4 ? 'H' : '.';
            }
            t.rows.push_back(line);
        }
        // Clear places for the player and the keys, in the middle of tiles.
        auto clearCell = [&](int* cx, int* cy) {
            for (int tries = 0; tries < 100; ++tries) {
                *cx = pick(1, columns - 2);
                *cy = pick(1, rows - 2);
                if (t.rows[size_t(*cy)][size_t(*cx)] == '.') return true;
            }
            return false;
        };
        int cx = 0, cy = 0;
        if (!clearCell(&cx, &cy)) continue;
        // The player on the floor of its cell, or falling to one.
        t.Add(OBJ_PLAYER, cx * 16 + 2, cy * 16);
        for (int k = 0; k < 3; ++k)
            if (clearCell(&cx, &cy)) t.Add(OBJ_KEY, cx * 16 + 5, cy * 16 + 4);
        if (pick(0, 1) && clearCell(&cx, &cy)) {
            const int ty = pick(1, rows - 2) * 16 + 13;
            t.Add(OBJ_LIFT, cx * 16, cy * 16 + 13, 1).Add(OBJ_LIFT_TARGET, cx * 16, ty, 1);
        }
        const std::vector<unsigned char> bytes = t.Bytes();
        const Flooded f = Flood(bytes);
        if (!f.decides) continue;
        Headless_Session game;
        if (solver::StartLevel(&game, t.Write(), 0.01) < 0) continue;
        solver::Options options;
        options.trackKeys = true;
        options.maxSeconds = 2;
        const solver::Result r = solver::Search(*game, options);
        for (size_t k = 0; k < r.keyPlaces.size(); ++k) {
            if (!(r.keysEverTaken >> k & 1)) continue;
            ++taken;
            for (size_t i : f.out) {
                const LevelObjectRecord& key = t.objects[i];
                EXPECT_FALSE(key.x == r.keyPlaces[k].first && key.y == r.keyPlaces[k].second)
                    << "the solver took the key at " << key.x << "," << key.y << " the flood left out";
            }
        }
        leftOut += int(f.out.size());
    }
    EXPECT_GT(leftOut, 5);
    EXPECT_GT(taken, 5);
}

}  // namespace
