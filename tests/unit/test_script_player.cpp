// The one script player of the tools: every word of a script line reaches
// the game the same way for sim, solve and the soak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_session.h"
#include "media_globals.h"
#include "player.h"
#include "script_player.h"
#include "sim_script.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// What the per-frame callback copies out of the game. The pointer starts at -1, which no script
// position gives, so a value never filled in can't pass for a real one.
struct Seen {
    bool right = false, button = false;
    int mouseX = -1, mouseY = -1;
    int running = 0;
};

}  // namespace

TEST(ScriptPlayer, KeysPointerButtonFrameTimeAndEscapeAllReachTheGame) {
    Headless h;
    TinyLevel level;
    level.rows = {"########", "#......#", "########"};
    level.Add(OBJ_PLAYER, 20, 1).Add(OBJ_KEY, 90, 8);
    h.Play(level);

    sim::Script script;
    std::string error;
    // Three lines make 2 + 1 + 5 = 8 frames, but Escape is held on the third, so the last five
    // must never be played.
    ASSERT_TRUE(sim::ParseScript("2 right mouse=10,200 button dt=0.02\n1 escape\n5 -\n", "s", &script, &error)) << error;
    std::vector<Seen> seen;
    std::vector<double> steps;
    // The callback gets a frame number counted from 0 and runs after the frame's Escape has been
    // handled, so the ending frame is still recorded, with its changed running state.
    const bool whole = sim::PlayScript(h.game, script, 0.01, [&](long long frame) {
        EXPECT_EQ(frame, static_cast<long long>(seen.size()));
        seen.push_back({h.game.pInput->ScriptKeys[KEY_RIGHT] != 0, h.game.pInput->ScriptButton != 0, h.game.nMouseX,
                        h.game.nMouseY, h.game.bRunning});
    });

    EXPECT_FALSE(whole) << "Escape ends the run";
    ASSERT_EQ(seen.size(), 3u) << "nothing is played after the frame Escape ended";
    EXPECT_TRUE(seen[0].right);
    EXPECT_TRUE(seen[0].button);
    EXPECT_EQ(seen[0].mouseX, 10);
    EXPECT_EQ(seen[0].mouseY, 200);
    EXPECT_EQ(seen[1].running, 1);
    EXPECT_FALSE(seen[2].right);
    EXPECT_FALSE(seen[2].button);
    EXPECT_EQ(seen[2].mouseX, 10) << "the pointer stays where the last mouse= put it";
    EXPECT_NE(seen[2].running, 1);
}

TEST(ScriptPlayer, FrameTimeIsTheLinesOrElseTheRunsAndPastTheEndNothingIsHeld) {
    sim::Script script;
    std::string error;
    ASSERT_TRUE(sim::ParseScript("1 left dt=0.05\n2 up\n", "s", &script, &error)) << error;
    sim::ScriptCursor cursor(&script);
    std::vector<const sim::ScriptSegment*> segments;
    // Five steps over a script of 1 + 2 frames: the first line once, the second twice, then null
    // twice, so advancing past the end must stay harmless.
    for (int i = 0; i < 5; ++i) {
        segments.push_back(cursor.Current());
        cursor.Advance();
    }
    // Addresses are compared, not contents: the cursor hands out pointers into the script's own
    // segments, so the script has to outlive them.
    EXPECT_EQ(segments[0], &script.segments[0]);
    EXPECT_EQ(segments[1], &script.segments[1]);
    EXPECT_EQ(segments[2], &script.segments[1]);
    EXPECT_EQ(segments[3], nullptr);
    EXPECT_EQ(segments[4], nullptr);

    Headless h;
    EXPECT_EQ(sim::HoldInput(h.game, segments[0], 0.01), 0.05);
    // The second line has no dt=, so the fallback passed in comes back. Its keys replace those
    // held before: up goes down and left is released.
    EXPECT_EQ(sim::HoldInput(h.game, segments[1], 0.01), 0.01);
    EXPECT_NE(h.game.pInput->ScriptKeys[KEY_UP], 0);
    EXPECT_EQ(h.game.pInput->ScriptKeys[KEY_LEFT], 0);
    EXPECT_EQ(sim::HoldInput(h.game, nullptr, 0.02), 0.02);
    EXPECT_EQ(h.game.pInput->ScriptKeys[KEY_UP], 0);
}
