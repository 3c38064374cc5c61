// Enemies, keys, drips and lifts on tiny levels.
#include <gtest/gtest.h>

#include <cmath>

#include "collision.h"
#include "drips.h"
#include "enemy.h"
#include "game_control.h"
#include "game_session.h"
#include "game_random.h"
#include "key.h"
#include "lift.h"
#include "media_globals.h"
#include "player.h"
#include "test_support.h"

using namespace testing_support;
using Log = std::vector<std::string>;

namespace {

class ObjectsTest : public testing::Test {
protected:
    // The player parks in the top-left corner unless a test moves it.
    void Start(TinyLevel level) {
        h.Play(level);
        ASSERT_NE(h.game.pPlayer, nullptr);
        h.TakeLog();
    }
    Headless h;
};

}  // namespace

TEST_F(ObjectsTest, EnemyTurnsAtAWallWithoutMovingInThatFrame) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 200, 20).Add(OBJ_ENEMY, 280, 114);
    Start(level);
    GO_Enemy1* e = ObjectsOf<GO_Enemy1>(h.game).at(0);
    float before = e->x;
    int guard = 0;
    while (e->vx >= 0 && guard++ < 1000) {
        before = e->x;
        h.Frames(1);
    }
    ASSERT_LT(e->vx, 0);
    EXPECT_EQ(e->x, before);  // the turn undoes the step
    EXPECT_FALSE(IsInsideSolid(e));
    EXPECT_LE(Trunc(double(e->x) + 12), 303);  // the right probe stays off the wall
    h.Frames(10);
    EXPECT_LT(e->x, before);
}

TEST_F(ObjectsTest, EnemyHangsOverALedgeByNearlyItsWidthBeforeTurning) {
    TinyLevel level = WideRoom();
    level.rows[5] = "#.....####.........#";  // platform columns 6-9: x 96..159, top 80
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 200, 20).Add(OBJ_ENEMY, 100, 66);
    Start(level);
    GO_Enemy1* e = ObjectsOf<GO_Enemy1>(h.game).at(0);
    float maxX = e->x;
    h.Frames(1);
    for (int i = 0; i < 600 && e->vx > 0; ++i) {
        h.Frames(1);
        maxX = std::max(maxX, e->x);
    }
    ASSERT_LT(e->vx, 0);
    // It turns only when its left corner would leave the last column.
    EXPECT_EQ(Trunc(maxX), 159);
    EXPECT_EQ(e->y, 66.0f);  // never falls
}

TEST_F(ObjectsTest, EnemyFrameRulesBothWays) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 200, 20).Add(OBJ_ENEMY, 100, 114);
    Start(level);
    GO_Enemy1* e = ObjectsOf<GO_Enemy1>(h.game).at(0);
    // 14 steps a second: with dt 1/28 the count grows by 0.5 per update.
    std::vector<float> right;
    for (int i = 0; i < 6; ++i) {
        e->Update(1.0 / 28);
        right.push_back(e->frame);
    }
    EXPECT_EQ(right, (std::vector<float>{0.5f, 1, 1.5f, 2, 0, 0.5f}));  // exactly 2 is kept
    e->vx = -14;
    e->frame = 3;
    std::vector<float> left;
    for (int i = 0; i < 4; ++i) {
        e->Update(1.0 / 28);
        left.push_back(e->frame);
    }
    EXPECT_EQ(left, (std::vector<float>{3.5f, 4, 2, 2.5f}));
    // At exactly 4 the first left-walking picture shows.
    e->frame = 4;
    h.game.pTarget->Fill(0);
    e->Draw();
    EXPECT_EQ(h.game.pTarget->GetPixel(Trunc(e->x), Trunc(e->y)), SheetColor(24, 81));
}

TEST_F(ObjectsTest, TouchingAnEnemyCostsALifeAndPausesTheGame) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 100, 113).Add(OBJ_KEY, 200, 20).Add(OBJ_ENEMY, 104, 114);
    Start(level);
    h.Frames(1);
    EXPECT_EQ(h.game.nLives, 2);
    EXPECT_DOUBLE_EQ(h.game.fPauseTime, 2.5);
    EXPECT_EQ(ObjectsOf<GO_Enemy1>(h.game).size(), 1u);  // the enemy stays
}

TEST_F(ObjectsTest, TwoKeysInOnePassFollowTheRemovalOrder) {
    // [level, player, keyA, keyB, keyC]: taking keyA moves keyC into its
    // place, so keyC waits for the next pass while keyB is taken now.
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 100, 113).Add(OBJ_KEY, 102, 118).Add(OBJ_KEY, 300, 20).Add(OBJ_KEY, 104, 118);
    Start(level);
    h.Frames(1);
    EXPECT_EQ(h.game.pGameControl->nKeysTaken, 1);
    EXPECT_EQ(ObjectsOf<GO_Key>(h.game).size(), 2u);
    h.Frames(1);
    EXPECT_EQ(h.game.pGameControl->nKeysTaken, 2);
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:3  keys:2/3");
    EXPECT_DOUBLE_EQ(h.game.fPauseTime, 0);

    // Both keys taken in one pass when the second is not the moved one.
    auto level2 = WideRoom();
    level2.Add(OBJ_PLAYER, 100, 113).Add(OBJ_KEY, 102, 118).Add(OBJ_KEY, 104, 118).Add(OBJ_KEY, 300, 20);
    Start(level2);
    h.Frames(1);
    EXPECT_EQ(h.game.pGameControl->nKeysTaken, 2);
}

TEST_F(ObjectsTest, LastKeyAndADeathInOnePassBothCount) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 100, 113).Add(OBJ_ENEMY, 104, 114).Add(OBJ_KEY, 102, 118);
    Start(level);
    h.Frames(1);
    EXPECT_EQ(h.game.nLevel, 2);
    EXPECT_EQ(h.game.nLives, 2);
    EXPECT_DOUBLE_EQ(h.game.fPauseTime, 3.0);  // the key came last in the list
    // When the pause ends with lives left, the next level is loaded.
    h.Frames(301);
    EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:2  lives:2  keys:0/1");
}

TEST_F(ObjectsTest, DropFallsTenDtNSquaredHalvesAndDiesInTheFloor) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_DRIP_EMITTER, 200, 16);
    Start(level);
    GO_Kaplya_Emiter* emitter = ObjectsOf<GO_Kaplya_Emiter>(h.game).at(0);
    emitter->fDropTime = 0.005f;
    h.Frames(1);
    auto drops = ObjectsOf<GO_Kaplya>(h.game);
    ASSERT_EQ(drops.size(), 1u);
    GO_Kaplya* drop = drops[0];
    EXPECT_EQ(drop->kind, KIND_DROP);
    // Updated in the pass that made it: one update of dt 0.01 already.
    const double dt = 0.01;
    h.Frames(9);
    const int n = 10;
    EXPECT_NEAR(drop->y - 16, 10 * dt * n * (n + 1) / 2, 1e-4);
    EXPECT_EQ(drop->x, 200.0f);
    // On to the floor: removed in the check of the frame it enters it.
    int guard = 0;
    while (!ObjectsOf<GO_Kaplya>(h.game).empty() && guard++ < 500) h.Frames(1);
    EXPECT_TRUE(ObjectsOf<GO_Kaplya>(h.game).empty());
}

// The drop's speed counts pixels per update: half a second at 100 frames a
// second carries it about twice as far as at 50.
TEST_F(ObjectsTest, DropsFallFurtherInTheSameTimeAtAHigherFrameRate) {
    Game_Object emitter;
    emitter.y = 16;
    const struct {
        double dt;
        int updates;
        double fallen;  // 10 dt n (n + 1) / 2
    } cases[] = {{0.02, 25, 65}, {0.01, 50, 127.5}, {0.005, 100, 252.5}};
    for (const auto& c : cases) {
        GO_Kaplya drop(&emitter);
        for (int i = 0; i < c.updates; ++i) drop.Update(c.dt);
        EXPECT_NEAR(double(drop.y) - 16, c.fallen, 0.01) << "dt " << c.dt;
    }
}

TEST_F(ObjectsTest, DropsDuringThePauseFallThroughFloorsAndOutOfTheMap) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_DRIP_EMITTER, 200, 16);
    Start(level);
    ObjectsOf<GO_Kaplya_Emiter>(h.game).at(0)->fDropTime = 0.005f;
    h.Frames(1);
    h.game.fPauseTime = 100;  // as after a death: no check pass
    h.Frames(60);
    auto drops = ObjectsOf<GO_Kaplya>(h.game);
    ASSERT_FALSE(drops.empty());
    EXPECT_GT(drops[0]->y, 144);  // below the map's last row
    h.game.fPauseTime = 0;
    h.Frames(1);
    EXPECT_TRUE(ObjectsOf<GO_Kaplya>(h.game).empty());  // the check finds it outside the map
}

TEST_F(ObjectsTest, ADropThatTouchesThePlayerKillsAndAWallEndsIt) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 198, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_DRIP_EMITTER, 200, 120);  // emitter right over the player
    Start(level);
    ObjectsOf<GO_Kaplya_Emiter>(h.game).at(0)->fDropTime = 0.005f;
    h.Frames(1);
    EXPECT_EQ(h.game.nLives, 2);
}

TEST(DropTimes, OneToFourPointNineInTenthsFromTheGameGenerator) {
    Game_Random random;
    std::vector<double> first;
    for (int i = 0; i < 400; ++i) {
        const double t = NextDropTime(random);
        EXPECT_GE(t, 1.0);
        EXPECT_LE(t, 4.9 + 1e-9);
        EXPECT_NEAR(t * 10, std::round(t * 10), 1e-9);
        if (i < 5) first.push_back(t);
    }
    // The same start state gives the same sequence; the state can be put back.
    Game_Random again;
    for (double t : first) EXPECT_EQ(NextDropTime(again), t);
    const Game_Random saved = again;
    const int a = again.Next();
    again = saved;
    EXPECT_EQ(again.Next(), a);
}

namespace {

class LiftTest : public ObjectsTest {
protected:
    GO_Lift* LiftOf() { return ObjectsOf<GO_Lift>(h.game).at(0); }
};

}  // namespace

TEST_F(LiftTest, WaitsThreeSecondsThenStopsExactlyAtBothEnds) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 100, 100, 4).Add(OBJ_LIFT_TARGET, 100, 40, 4);
    Start(level);
    h.Frames(300);  // 3.0 s
    EXPECT_EQ(LiftOf()->y, 100.0f);
    h.Frames(2);
    EXPECT_LT(LiftOf()->y, 100.0f);
    h.Frames(150);  // 60 px at 50 px/s takes 1.2 s
    EXPECT_EQ(LiftOf()->y, 40.0f);
    EXPECT_EQ(LiftOf()->state, -1);
    EXPECT_GT(LiftOf()->fWait, 0.0f);
    h.Frames(300);
    EXPECT_EQ(LiftOf()->y, 100.0f);
    EXPECT_EQ(LiftOf()->state, 1);
    EXPECT_EQ(LiftOf()->x, 100.0f);
}

TEST_F(LiftTest, TheLastOfTwoTargetsWinsAndSpeedIsFiftyAlongThePath) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT_TARGET, 100, 40, 4).Add(OBJ_LIFT, 100, 100, 4).Add(OBJ_LIFT_TARGET, 160, 20, 4);
    Start(level);
    h.Frames(310);  // 3 s wait, then 0.1 s of travel along a diagonal
    GO_Lift* lift = LiftOf();
    EXPECT_FLOAT_EQ(lift->fTargetX, 160);
    EXPECT_FLOAT_EQ(lift->fTargetY, 20);
    const double moved = std::hypot(lift->x - 100.0, lift->y - 100.0);
    EXPECT_NEAR(moved, 5.0, 0.51);
}

TEST_F(LiftTest, MissingTargetIsLoggedAndTheMovedEntrySkipsItsUpdate) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 100, 100, 7).Add(OBJ_ENEMY, 40, 114);
    Start(level);
    GO_Enemy1* enemy = ObjectsOf<GO_Enemy1>(h.game).at(0);
    h.Frames(1);
    EXPECT_EQ(h.TakeLog(), Log{"Level Error: Lift 7 without target!"});
    EXPECT_TRUE(ObjectsOf<GO_Lift>(h.game).empty());
    EXPECT_EQ(enemy->vx, 0.0f);  // moved into the lift's place: not updated this frame
    h.Frames(1);
    EXPECT_GT(enemy->vx, 0.0f);
}

TEST_F(LiftTest, ATargetOnTheStartPointMakesALiftThatStandsStill) {
    auto level = WideRoom();
    level.Add(OBJ_PLAYER, 16, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 100, 100, 2).Add(OBJ_LIFT_TARGET, 100, 100, 2);
    Start(level);
    h.Frames(1000);
    EXPECT_EQ(LiftOf()->x, 100.0f);
    EXPECT_EQ(LiftOf()->y, 100.0f);
    EXPECT_FALSE(std::isnan(LiftOf()->fDirX));
}

TEST_F(LiftTest, CarriesThePlayerDownWithoutAFall) {
    auto level = WideRoom();
    // Lift from y 60 down to y 120 over open space; the player stands on it.
    // Its feet reach into the lift's rows while it starts to fall.
    level.Add(OBJ_PLAYER, 100, 46).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 97, 60, 1).Add(OBJ_LIFT_TARGET, 97, 120, 1);
    Start(level);
    h.Frames(1);
    EXPECT_EQ(h.game.pPlayer->bLiftUse, 1);
    EXPECT_EQ(h.game.pPlayer->y, 45.0f);
    EXPECT_EQ(h.TakeLog(), (Log{"Player Message: GM_NOGROUND", "bLiftUse=true"}));
    h.Frames(300 + 60);
    GO_Lift* lift = LiftOf();
    EXPECT_GT(lift->y, 60.0f);
    EXPECT_EQ(h.game.pPlayer->y, float(double(lift->y) - 15));
    EXPECT_NE(h.game.pPlayer->state, PS_FALL);
    EXPECT_TRUE(h.TakeLog().empty());
}

// The rider test compares floats exactly: the smallest step off the deck's
// top lets the player off, and the next check takes it on again.
TEST_F(LiftTest, ARiderOffTheDeckByTheSmallestStepIsLetOff) {
    for (float toward : {1e9f, -1e9f}) {
        auto level = WideRoom();
        level.Add(OBJ_PLAYER, 100, 46).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 97, 60, 1).Add(OBJ_LIFT_TARGET, 97, 120, 1);
        Start(level);
        h.Frames(1);
        ASSERT_EQ(h.game.pPlayer->bLiftUse, 1);
        h.Frames(5);  // riding while the lift waits: still on
        EXPECT_EQ(h.game.pPlayer->bLiftUse, 1);
        h.TakeLog();
        h.game.pPlayer->y = std::nextafter(h.game.pPlayer->y, toward);
        h.Frames(1);
        EXPECT_EQ(h.game.pPlayer->bLiftUse, 0) << toward;
        EXPECT_EQ(h.TakeLog(), Log{"Player is out of lift"});
    }
}

TEST_F(LiftTest, ARisingLiftStopsWhenTheRidersHeadMeetsTheCeiling) {
    auto level = WideRoom();
    level.rows[2] = "#.....##############";  // ceiling row 2: y 32..47 from x 96
    level.Add(OBJ_PLAYER, 100, 86).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 97, 100, 1).Add(OBJ_LIFT_TARGET, 97, 20, 1);
    Start(level);
    h.Frames(1);
    ASSERT_EQ(h.game.pPlayer->bLiftUse, 1);
    h.Frames(300 + 200);
    EXPECT_GE(Trunc(h.game.pPlayer->y), 48);  // the head stays below the ceiling
    EXPECT_EQ(h.game.pPlayer->y, float(double(LiftOf()->y) - 15));
    const Log log = h.TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Player can't move with lift");
}

TEST_F(LiftTest, WalkingOffEitherEndLeavesTheLiftAndFalls) {
    for (int key : {KEY_RIGHT, KEY_LEFT}) {
        auto level = WideRoom();
        level.Add(OBJ_PLAYER, 100, 46).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 97, 60, 1).Add(OBJ_LIFT_TARGET, 97, 61, 1);
        Start(level);
        h.Frames(1);
        ASSERT_EQ(h.game.pPlayer->bLiftUse, 1);
        h.TakeLog();
        h.Hold(key);
        float lastOnX = h.game.pPlayer->x;
        int guard = 0;
        while (h.game.pPlayer->bLiftUse && guard++ < 200) {
            lastOnX = h.game.pPlayer->x;
            h.Frames(1);
        }
        ASSERT_EQ(h.game.pPlayer->bLiftUse, 0);
        // Touching edges still count as on: the frame before, the box reached the lift.
        if (key == KEY_RIGHT)
            EXPECT_LE(double(lastOnX), 97 + 17);
        else
            EXPECT_GE(double(lastOnX) + 11, 97);
        EXPECT_EQ(h.TakeLog(), Log{"Player is out of lift"});
        h.Frames(1);
        EXPECT_EQ(h.TakeLog(), Log{"Player Message: GM_NOGROUND"});
        h.ReleaseAll();
    }
}

TEST_F(LiftTest, ALiftSweepingFromTheSideScoopsThePlayerUp) {
    auto level = WideRoom();
    // A horizontal lift at the height of the standing player's feet.
    level.Add(OBJ_PLAYER, 150, 113).Add(OBJ_KEY, 300, 20).Add(OBJ_LIFT, 60, 125, 3).Add(OBJ_LIFT_TARGET, 250, 125, 3);
    Start(level);
    int guard = 0;
    while (!h.game.pPlayer->bLiftUse && guard++ < 1000) h.Frames(1);
    ASSERT_EQ(h.game.pPlayer->bLiftUse, 1);
    EXPECT_EQ(h.game.pPlayer->y, float(double(LiftOf()->y) - 15));
}
