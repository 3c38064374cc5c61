// The object base: drawing by frame, placing, the collision helpers and the
// check pass's removal rule.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "collision.h"
#include "game_control.h"
#include "game_session.h"
#include "game_object.h"
#include "media_globals.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// A map of 16 x 16 tiles, the session's level for the duration of a test.
struct MapFixture {
    MapFixture(Game_Session& g, std::vector<std::string> rows) : game(g) {
        TinyLevel t;
        t.rows = std::move(rows);
        level = std::make_unique<GO_Level>(t.Write().c_str());
        game.pLevel = level.get();
    }
    ~MapFixture() { game.pLevel = nullptr; }
    Game_Session& game;
    std::unique_ptr<GO_Level> level;
};

// A box in the world of the session, if one is given.
Game_Object Box(float x, float y, int w, int h, Game_World* world = nullptr) {
    Game_Object o;
    o.world = world;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

}  // namespace

TEST(Truncation, TowardZeroOnTheFinishedSum) {
    EXPECT_EQ(Trunc(-0.5), 0);
    EXPECT_EQ(Trunc(-0.7), 0);
    EXPECT_EQ(Trunc(15.9), 15);
    EXPECT_EQ(Trunc(-1.5), -1);
    Game_Object o = Box(-0.5f, 0.4f, 16, 16);
    const NDX_Rect b = BoxOf(&o);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 15);  // trunc(-0.5 + 16), not trunc(-0.5) + 16
    EXPECT_EQ(Trunc(1e30), INT_MAX);
    EXPECT_EQ(Trunc(-1e30), INT_MIN);
}

TEST(Overlap, StrictOnEveryEdge) {
    const struct {
        NDX_Rect a, b;
        bool overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // edge to edge on the right
        {{0, 0, 10, 10}, {9, 0, 20, 10}, true},    // one pixel in
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},  // edge to edge below
        {{0, 0, 10, 10}, {0, 9, 10, 20}, true},
        {{5, 5, 6, 6}, {0, 0, 10, 10}, true},      // inside
        {{0, 0, 10, 10}, {-10, -10, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap);
    }
    Game_Object player = Box(10, 10, 11, 15), key = Box(21, 10, 5, 8);
    EXPECT_FALSE(TouchesPlayer(&key, &player));  // x 21 is the player's exclusive right
    key.x = 20.9f;
    EXPECT_TRUE(TouchesPlayer(&key, &player));
    EXPECT_FALSE(TouchesPlayer(&key, nullptr));
}

TEST(Blocking, RightProbeStandsOnePixelPastTheBox) {
    Headless h;
    MapFixture map(h.game, {".#..", "....", "#...", "...."});
    const struct {
        const char* what;
        int px, py, w, h;
        bool blocked;
    } cases[] = {
        {"16 wide at x 0 next to the wall in column 1", 0, 32 - 16 + 0, 16, 16, false},
        {"16 wide at x 0, wall to the right in the same rows", 0, 0, 16, 16, true},
        {"touching a wall on the left is fine", 16, 32, 16, 16, false},
        {"inside the left wall", 15, 32, 16, 16, true},
        {"16 high above a floor: lower probes on the last row", 32, 0, 16, 16, false},
        {"outside the map is a wall", 48, 48, 16, 16, true},
        {"outside on the left", -1, 16, 4, 4, true},
    };
    for (const auto& c : cases) {
        Game_Object o = Box(0, 0, c.w, c.h, &h.game);
        EXPECT_EQ(IsBlockedAt(&o, c.px, c.py), c.blocked) << c.what;
    }
}

TEST(Ground, ProbesTheRowBelowAtBothCorners) {
    Headless h;
    MapFixture map(h.game, {"....", "#...", "....", ".H.."});
    const struct {
        float x, y;
        bool noGround;
    } cases[] = {
        {0, 0, false},      // floor right below (y + 16 = 16)
        {15.9f, 0, false},  // left corner still over column 0
        {16, 0, true},      // left corner on column 1, right corner at x 32: no floor
        {-16, 0, false},    // right probe at x 0 finds the floor
        {-16.5f, 0, false}, // right probe at trunc(-16.5 + 16) = 0: the floor
        {-17, 0, true},     // right probe at -1: outside, nothing to stand on
        {16, 32, false},    // ladder tiles carry
        {0, 16, true},      // sunk into the floor: the row below it is empty
    };
    for (const auto& c : cases) {
        Game_Object o = Box(c.x, c.y, 16, 16, &h.game);
        EXPECT_EQ(HasNoGround(&o), c.noGround) << c.x << "," << c.y;
    }
}

TEST(DrawByFrame, MinusOneHidesFractionsTruncate) {
    Headless h;
    Game_Object o;
    o.world = &h.game;
    o.frames.AddFrames(pArtSheet, 0, 48, 16, 16, 3, 1);
    o.x = 10.7f;
    o.y = -0.5f;
    const struct {
        float frame;
        int expectFrame;  // -1: nothing drawn
    } cases[] = {{-1, -1}, {-0.5f, 0}, {2.9f, 2}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        h.game.pTarget->Fill(0);
        o.frame = c.frame;
        o.Draw();
        const uint32_t at = h.game.pTarget->GetPixel(10, 0);
        if (c.expectFrame < 0)
            EXPECT_EQ(at, 0u);
        else
            EXPECT_EQ(at, SheetColor(c.expectFrame * 16, 48)) << "frame " << c.frame;
    }
    LevelObjectRecord r{OBJ_LIFT, 9, -4, 77};
    o.Place(&r);
    EXPECT_EQ(o.x, -4.0f);
    EXPECT_EQ(o.y, 77.0f);
    EXPECT_EQ(o.linkId, 9);
}

namespace {

struct Recorder : Game_Object {
    Recorder(std::vector<Recorder*>* seenOut, bool leavesNow) : seen(seenOut), leaves(leavesNow) {}
    void Check() override {
        seen->push_back(this);
        if (leaves) world->Objects()->Remove(this);
    }
    std::vector<Recorder*>* seen;
    bool leaves;
};

}  // namespace

TEST(CheckPass, SelfRemovalSkipsTheEntryMovedIntoItsPlace) {
    Headless h;
    std::vector<Recorder*> seen;
    h.game.pGameControl = new Game_Control;
    Recorder level(&seen, false), a(&seen, true), b(&seen, false), c(&seen, false);
    for (Recorder* r : {&level, &a, &b, &c}) {
        r->world = &h.game;
        h.game.pGameControl->Add(r);
    }
    CheckObjects(h.game.pGameControl);
    EXPECT_EQ(seen, (std::vector<Recorder*>{&level, &a, &b}));
    ASSERT_EQ(h.game.pGameControl->Count(), 3);
    EXPECT_EQ(h.game.pGameControl->At(1), &c);
    EXPECT_EQ(h.game.pGameControl->At(2), &b);
    while (h.game.pGameControl->Count()) h.game.pGameControl->Remove(h.game.pGameControl->At(0));  // stack objects
}

TEST(Messages, IgnoredByClassesWithoutAHandler) {
    Headless h;
    Game_Object plain = Box(3, 4, 5, 6);
    GameMessage m{GM_LIFTMOVED, 0, &plain};
    plain.HandleMessage(&m);
    EXPECT_EQ(plain.x, 3.0f);
    EXPECT_EQ(plain.state, 100);
}
