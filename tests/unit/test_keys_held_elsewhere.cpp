// Keys held by something other than the keyboard (the browser page's
// on-screen pad): read as the keyboard's own, pressed, held and let go, and
// heard by the window as key presses.
#include <gtest/gtest.h>

#include <SDL.h>

#include "controls.h"
#include "ndx_input.h"
#include "ndx_window.h"

namespace {
// The table's own keys, as a headless game has them.
const Control_Bindings& Defaults() {
    static const Control_Bindings defaults;
    return defaults;
}

struct Video {
    Video() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~Video() { SDL_Quit(); }
    bool ok = false;
};

// The key presses waiting in SDL's queue, as the window would hear them.
std::vector<int> KeyDownsQueued() {
    std::vector<int> keys;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1) keys.push_back(e.key.keysym.scancode);
    return keys;
}

class KeysHeldElsewhere : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video.ok) << SDL_GetError();
        input.SetDevices(false, true, false);
        ASSERT_EQ(input.Create(nullptr, nullptr), 0);
        KeyDownsQueued();
    }
    void TearDown() override { input.Forget(); }
    Video video;
    NDX_Input input;
};

}  // namespace

TEST_F(KeysHeldElsewhere, HeldReadsAsTheKeyboardsKeyUntilLetGo) {
    ASSERT_TRUE(NDX_Input::HoldKey(NDX_VK_RIGHT, true));
    EXPECT_EQ(KeyDownsQueued(), std::vector<int>{SDL_SCANCODE_RIGHT}) << "the window hears the press";
    for (int frame = 0; frame < 3; ++frame) {
        input.Poll();
        EXPECT_TRUE(Held(Defaults(), &input, Action::WalkRight)) << frame;
        EXPECT_FALSE(Held(Defaults(), &input, Action::WalkLeft)) << frame;
    }
    // A second press of a key still held is no new press.
    EXPECT_TRUE(NDX_Input::HoldKey(NDX_VK_RIGHT, true));
    EXPECT_TRUE(KeyDownsQueued().empty());
    EXPECT_TRUE(NDX_Input::HoldKey(NDX_VK_RIGHT, false));
    input.Poll();
    EXPECT_FALSE(Held(Defaults(), &input, Action::WalkRight));
}

// Two fingers: walking and climbing at once.
TEST_F(KeysHeldElsewhere, TwoHeldAtOnce) {
    NDX_Input::HoldKey(NDX_VK_LEFT, true);
    NDX_Input::HoldKey(NDX_VK_UP, true);
    input.Poll();
    EXPECT_TRUE(Held(Defaults(), &input, Action::WalkLeft));
    EXPECT_TRUE(Held(Defaults(), &input, Action::ClimbUp));
    NDX_Input::HoldKey(NDX_VK_LEFT, false);
    input.Poll();
    EXPECT_FALSE(Held(Defaults(), &input, Action::WalkLeft));
    EXPECT_TRUE(Held(Defaults(), &input, Action::ClimbUp));
}

// A tap shorter than a frame still counts once, as a quick key press does.
TEST_F(KeysHeldElsewhere, APressLetGoBeforeThePollIsSeenOnce) {
    NDX_Input::HoldKey('P', true);
    NDX_Input::HoldKey('P', false);
    input.Poll();
    EXPECT_TRUE(Held(Defaults(), &input, Action::Pause));
    input.Poll();
    EXPECT_FALSE(Held(Defaults(), &input, Action::Pause));
}

// Losing the focus lets go of them too; a code no key has is refused.
TEST_F(KeysHeldElsewhere, ForgottenWithTheKeyboardAndUnknownKeysRefused) {
    NDX_Input::HoldKey(NDX_VK_DOWN, true);
    input.Forget();
    input.Poll();
    EXPECT_FALSE(Held(Defaults(), &input, Action::ClimbDown));
    EXPECT_FALSE(NDX_Input::HoldKey(0, true));
    EXPECT_FALSE(NDX_Input::HoldKey(0x7FFF, true));
}

// Keypad 1 (ReAcquire) lets go of a key held from elsewhere whose letting
// go never came; the next hold counts again as a press.
TEST_F(KeysHeldElsewhere, ReacquireLetsGoOfAKeyLeftHeld) {
    NDX_Input::HoldKey(NDX_VK_RIGHT, true);
    input.Poll();
    ASSERT_TRUE(Held(Defaults(), &input, Action::WalkRight));
    KeyDownsQueued();
    input.ReAcquire();
    input.Poll();
    EXPECT_FALSE(Held(Defaults(), &input, Action::WalkRight));
    NDX_Input::HoldKey(NDX_VK_RIGHT, true);
    EXPECT_EQ(KeyDownsQueued(), std::vector<int>{SDL_SCANCODE_RIGHT});
}
