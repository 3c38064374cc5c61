// The player on tiny levels, frame by frame with a scripted keyboard.
#include <gtest/gtest.h>

#include "collision.h"
#include "game_control.h"
#include "game_session.h"
#include "player.h"
#include "test_support.h"

using namespace testing_support;
using Log = std::vector<std::string>;

namespace {

// A closed room, floor top at y 80: a standing player has y 65.
TinyLevel Room(std::vector<std::string> rows = {"##########", "#........#", "#........#", "#........#", "#........#",
                                                 "##########"}) {
    TinyLevel t;
    t.rows = std::move(rows);
    return t;
}

class PlayerTest : public testing::Test {
protected:
    void Start(TinyLevel level, float x, float y) {
        level.Add(OBJ_PLAYER, 0, 0).Add(OBJ_KEY, 200, 200);  // the key is far away, outside the room
        h.Play(level);
        ASSERT_NE(h.game.pPlayer, nullptr);
        h.game.pPlayer->x = x;
        h.game.pPlayer->y = y;
        h.TakeLog();
    }
    GO_Player* P() { return h.game.pPlayer; }
    Headless h;
};

}  // namespace

TEST_F(PlayerTest, WalkingRightStopsOneFreeColumnShortOfTheWall) {
    Start(Room(), 100, 65);
    h.Hold(KEY_RIGHT);
    h.Frames(200);
    // The right probe stands at x + 11, so the box's last column (x + 10)
    // stays one free pixel column away from the wall at x 144.
    EXPECT_LE(Trunc(P()->x) + 11, 143);
    EXPECT_GE(Trunc(P()->x) + 11, 142);
    EXPECT_EQ(P()->state, PS_STAND);  // a refused move is no walk
    EXPECT_EQ(P()->vx, 0.0f);
}

TEST_F(PlayerTest, WalkingLeftMayTouchTheWall) {
    Start(Room(), 40, 65);
    h.Hold(KEY_LEFT);
    h.Frames(200);
    EXPECT_EQ(Trunc(P()->x), 16);  // the wall's last column is 15
}

TEST_F(PlayerTest, BothSideKeysCancelAndAWalkerStops) {
    Start(Room(), 60, 65);
    h.Hold(KEY_RIGHT);
    h.Frames(3);
    EXPECT_EQ(P()->state, PS_WALK);
    h.Hold(KEY_LEFT);
    const float x = P()->x;
    h.Frames(1);
    EXPECT_EQ(P()->x, x);
    EXPECT_EQ(P()->state, PS_STAND);
}

TEST_F(PlayerTest, LedgesDropTheWalkerOnlyWhenBothFootProbesAreClear) {
    // Platform over columns 3-5 (x 48..95), top at y 48.
    const auto level = Room({"##########", "#........#", "#........#", "#..###...#", "#........#", "##########"});
    struct Case {
        int key;
        float startX;
    };
    for (const Case c : {Case{KEY_RIGHT, 80}, Case{KEY_LEFT, 50}}) {
        SCOPED_TRACE(c.key == KEY_RIGHT ? "walking right" : "walking left");
        Start(level, c.startX, 33);
        h.Hold(c.key);
        int guard = 0;
        while (P()->state != PS_FALL && guard++ < 200) h.Frames(1);
        ASSERT_EQ(P()->state, PS_FALL);
        if (c.key == KEY_RIGHT)
            EXPECT_EQ(Trunc(P()->x), 96);  // the left edge has just left the ledge
        else
            EXPECT_EQ(Trunc(double(P()->x) + 11), 47);  // column x + 11 has just left it
        EXPECT_EQ(P()->vx, 0.0f);  // the frame a fall starts has no sideways move
        EXPECT_EQ(h.TakeLog(), Log{"Player Message: GM_NOGROUND"});
        h.ReleaseAll();
    }
}

TEST_F(PlayerTest, FallsAtSeventyAndLandsWithTwoLogLines) {
    Start(Room(), 50, 20);
    h.Frames(1);
    EXPECT_EQ(P()->state, PS_FALL);
    EXPECT_FLOAT_EQ(P()->y, 20.7f);
    EXPECT_EQ(P()->frame, 3.0f);
    h.Frames(100);
    EXPECT_EQ(P()->state, PS_STAND);
    EXPECT_EQ(Trunc(double(P()->y) + 15), 80);
    EXPECT_EQ(P()->frame, 0.0f);
    EXPECT_EQ(h.TakeLog(), (Log{"Player Message: GM_NOGROUND", "Player Message: GM_GROUND"}));
}

TEST_F(PlayerTest, SidewaysWhileFallingIsSlow) {
    Start(Room(), 50, 20);
    h.Frames(1);  // the fall starts: no sideways step in this frame
    h.Hold(KEY_RIGHT);
    h.Frames(10);
    EXPECT_NEAR(P()->x, 51.0, 1e-4);  // 10 px/s for 0.1 s
    EXPECT_EQ(P()->state, PS_FALL);
}

TEST_F(PlayerTest, AStepIntoTheFloorIsUndoneAndTheFallStartsAgain) {
    Start(Room(), 50, 33);
    // 7-pixel steps: 33, 40, 47, 54, 61, then 68 would sink into the floor.
    h.Frames(4, 0.1);
    EXPECT_FLOAT_EQ(P()->y, 61);
    EXPECT_EQ(P()->state, PS_FALL);
    h.Frames(1, 0.1);
    EXPECT_FLOAT_EQ(P()->y, 61);
    EXPECT_EQ(P()->state, PS_STAND);
    EXPECT_EQ(h.TakeLog(), (Log{"Player Message: GM_NOGROUND", "Player Message: GM_INTOGROUND"}));
    h.Frames(1, 0.01);  // standing in the air: a new fall at once
    EXPECT_EQ(h.TakeLog(), Log{"Player Message: GM_NOGROUND"});
    h.Frames(50, 0.01);
    EXPECT_EQ(h.TakeLog(), Log{"Player Message: GM_GROUND"});
}

TEST_F(PlayerTest, APlayerSunkIntoTheFloorIsPushedUp) {
    Start(Room(), 50, 70);
    P()->state = PS_FALL;
    P()->vy = 70;
    h.Frames(1);
    EXPECT_FLOAT_EQ(P()->y, 65.7f);  // pushed up to row 65, then its fall step
    EXPECT_TRUE(h.TakeLog().empty());
}

TEST_F(PlayerTest, PushUpWithNoClearRowLeavesThePlayerWhereItIs) {
    // A solid column from the floor to the map's top: no row is clear.
    Start(Room({"##########", "#...#....#", "#...#....#", "#...#....#", "#...#....#", "##########"}), 62, 40);
    P()->state = PS_FALL;
    h.Frames(1);  // returns: the search is bounded by the map's top
    EXPECT_EQ(P()->x, 62.0f);
    EXPECT_EQ(Trunc(P()->y), 40);
}

namespace {
// A two-wide ladder in columns 2-3 from row 2 down to the floor row 4.
TinyLevel LadderRoom() {
    return Room({"##########", "#........#", "#.HH.....#", "#.HH.....#", "#.HH.....#", "##########"});
}
}  // namespace

TEST_F(PlayerTest, StartingToClimbSnapsToTheNearestColumnEdge) {
    const struct {
        float x, expect;
    } cases[] = {{37.6f, 32.6f}, {40.0f, 32.0f}, {41.0f, 48.0f}, {32.0f, 32.0f}};
    for (const auto& c : cases) {
        Start(LadderRoom(), c.x, 65);
        h.Hold(KEY_UP);
        h.Frames(1);
        EXPECT_FLOAT_EQ(P()->x, c.expect) << "from " << c.x;
        EXPECT_EQ(P()->state, PS_CLIMB);
        EXPECT_FLOAT_EQ(P()->y, 65 - 0.4f);
        h.ReleaseAll();
    }
}

TEST_F(PlayerTest, UpAndDownTogetherClimbDown) {
    Start(LadderRoom(), 32, 33);  // on the ladder, ladder below too
    h.Hold(KEY_UP);
    h.Hold(KEY_DOWN);
    h.Frames(1);
    EXPECT_EQ(P()->state, PS_CLIMB);
    EXPECT_FLOAT_EQ(P()->y, 33.4f);
    h.ReleaseAll();
    h.Frames(1);
    EXPECT_EQ(P()->state, PS_STAND);  // ladder tiles carry: it just stands
    EXPECT_FLOAT_EQ(P()->y, 33.4f);
}

TEST_F(PlayerTest, SidewaysAndClimbingTogetherStayOnTheLadder) {
    Start(LadderRoom(), 32, 65);
    h.Hold(KEY_UP);
    h.Hold(KEY_RIGHT);
    h.Frames(40);
    EXPECT_LT(P()->y, 60);
    EXPECT_NEAR(P()->x, 32, 2);  // every frame's walk snaps back to the grid
}

TEST_F(PlayerTest, ClimbingUpPastTheTopEndsOnTheLadderTop) {
    Start(LadderRoom(), 32, 65);
    h.Hold(KEY_UP);
    h.Frames(200);
    // Once the box's bottom row leaves the ladder, up no longer works; the
    // ladder's top tile carries the player.
    EXPECT_EQ(P()->state, PS_STAND);
    EXPECT_LE(Trunc(double(P()->y) + 14), 31);
    EXPECT_GE(Trunc(double(P()->y) + 15), 32);
}

TEST_F(PlayerTest, AnimationShowsOnlyTheTwoBoundFrames) {
    Start(Room(), 20, 65);
    h.Frames(3, 0.03);
    EXPECT_EQ(P()->frame, 0.0f);  // standing stays on 0
    h.Hold(KEY_RIGHT);
    std::vector<float> seen;
    for (int i = 0; i < 7; ++i) {
        h.Frames(1, 0.03);
        seen.push_back(P()->frame);
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 1, 2, 2, 1, 1, 2}));
    h.ReleaseAll();
    h.Hold(KEY_LEFT);
    h.Frames(1, 0.03);
    EXPECT_EQ(P()->frame, 4.0f);
}

// The frame time is used whole: one long frame is one long step, and only the
// place the step ends in is tested, so it can carry a walker past a wall.
TEST_F(PlayerTest, ALongFrameIsTakenWholeEvenThroughAWall) {
    // A one-tile wall in column 5 (x 80..95), floor to ceiling.
    const auto walled = Room({"##########", "#....#...#", "#....#...#", "#....#...#", "#....#...#", "##########"});
    Start(walled, 64, 65);
    h.Hold(KEY_RIGHT);
    h.Frames(1, 0.5);  // 70 px/s for half a second
    EXPECT_FLOAT_EQ(P()->x, 99);
    EXPECT_FALSE(IsInsideSolid(P()));
    // In short frames the same walk stops at the wall.
    Start(walled, 64, 65);
    h.Hold(KEY_RIGHT);
    h.Frames(50, 0.01);
    EXPECT_LT(double(P()->x) + 11, 80);
}

// No pictures of its own: a climb shows the walk-right frame and the fall
// frame in turn.
TEST_F(PlayerTest, ClimbingAlternatesTheWalkAndFallPictures) {
    Start(LadderRoom(), 32, 65);
    h.Hold(KEY_UP);
    std::vector<float> seen;
    for (int i = 0; i < 7; ++i) {
        h.Frames(1, 0.03);
        ASSERT_EQ(P()->state, PS_CLIMB);
        seen.push_back(P()->frame);
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 1, 3, 3, 1, 1, 3}));
}

TEST_F(PlayerTest, FrozenDuringThePause) {
    Start(Room(), 50, 20);
    h.game.fPauseTime = 5;
    h.Hold(KEY_RIGHT);
    P()->Update(0.01);
    EXPECT_EQ(P()->x, 50.0f);
    EXPECT_EQ(P()->y, 20.0f);
    GameMessage m{GM_NOGROUND, 0, P()};
    P()->HandleMessage(&m);
    EXPECT_EQ(P()->state, PS_STAND);
    EXPECT_TRUE(h.TakeLog().empty());
    h.game.fPauseTime = 0;
}
