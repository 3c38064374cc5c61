// Game controllers: SDL's virtual controller plugged in, its buttons and
// stick read as the actions they are bound to, long holds, and pulled out
// again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <vector>

#include "controls.h"
#include "ndx_gamepad.h"
#include "ndx_input.h"
#include "ndx_platform.h"
#include "ndx_window.h"

namespace {

// A virtual controller with every button and axis SDL names.
struct VirtualPad {
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Mirkvault test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) joystick = SDL_JoystickOpen(device);
    }
    ~VirtualPad() { Unplug(); }
    void Unplug() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
    }
    void Button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    void Axis(int a, int value) { SDL_JoystickSetVirtualAxis(joystick, a, Sint16(value)); }
};

// The video and event systems without a window, as the game starts them.
struct Video {
    Video() {
        NDX_SetEnv("SDL_VIDEODRIVER", "dummy");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~Video() { SDL_Quit(); }
    bool ok = false;
};

// Reads the real devices (the controller alone) once.
void Read(NDX_Input& input) {
    SDL_JoystickUpdate();
    input.Poll();
}

// The video and event systems, the input object reading the game
// controllers alone, and one virtual pad plugged in.
class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video.ok) << SDL_GetError();
        input.SetDevices(false, false, true);
        ASSERT_EQ(input.Create(nullptr, nullptr), 0);
        ASSERT_GE(pad.device, 0) << SDL_GetError();
        NDX_Gamepad::Refresh();
    }
    Video video;
    NDX_Input input;
    VirtualPad pad;
};

}  // namespace

// Every action held by a pad, by the game's bindings: the d-pad and the
// stick walk and climb, A confirms; the keyboard table stays untouched.
TEST_F(Gamepad, DpadStickAndAHoldTheirActions) {
    ASSERT_EQ(NDX_Gamepad::Count(), 1);
    const Control_Bindings defaults;

    const struct {
        const char* what;
        int button;  // -1: an axis instead
        int axis, value;
        int held;  // the NDX_PadButton held; -1 for none
        std::optional<Action> action;
    } cases[] = {
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, NDX_PAD_DPAD_LEFT, Action::WalkLeft},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, NDX_PAD_DPAD_RIGHT, Action::WalkRight},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, NDX_PAD_DPAD_UP, Action::ClimbUp},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, NDX_PAD_DPAD_DOWN, Action::ClimbDown},
        {"A", SDL_CONTROLLER_BUTTON_A, 0, 0, NDX_PAD_A, Action::Confirm},
        {"Start", SDL_CONTROLLER_BUTTON_START, 0, 0, NDX_PAD_START, Action::Pause},
        {"B", SDL_CONTROLLER_BUTTON_B, 0, 0, NDX_PAD_B, std::nullopt},
        // Back is bound only as a long hold: held, it holds nothing.
        {"Back", SDL_CONTROLLER_BUTTON_BACK, 0, 0, NDX_PAD_BACK, std::nullopt},
        {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, NDX_PAD_STICK_LEFT, Action::WalkLeft},
        {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, NDX_PAD_STICK_RIGHT, Action::WalkRight},
        {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, NDX_PAD_STICK_UP, Action::ClimbUp},
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, NDX_PAD_STICK_DOWN, Action::ClimbDown},
        {"stick drifting", -1, SDL_CONTROLLER_AXIS_LEFTX, -9000, -1, std::nullopt},
        {"right stick", -1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.button >= 0)
            pad.Button(c.button, true);
        else
            pad.Axis(c.axis, c.value);
        Read(input);
        for (int b = 0; b < NDX_PAD_COUNT; ++b) EXPECT_EQ(input.Pad[b] != 0, b == c.held) << c.what << ", button " << b;
        for (int k = 0; k < 256; ++k) ASSERT_EQ(input.Keys[k], 0) << c.what;
        for (int a = 0; a < kActionCount; ++a) {
            // The d-pad is the player's in play and the menus' in a menu:
            // only where both count must a button hold one action alone.
            const Control_Scope scope = Controls()[size_t(a)].scope;
            if (c.action && scope != Control_Scope::Anywhere && ControlOf(*c.action).scope != Control_Scope::Anywhere &&
                scope != ControlOf(*c.action).scope)
                continue;
            EXPECT_EQ(defaults.Held(input, Action(a)), c.action == Action(a)) << c.what << ", " << Controls()[a].name;
        }
        if (c.button >= 0)
            pad.Button(c.button, false);
        else
            pad.Axis(c.axis, 0);
        Read(input);
        for (int b = 0; b < NDX_PAD_COUNT; ++b) ASSERT_EQ(input.Pad[b], 0) << c.what << " let go";
    }

    // Pulled out while held: nothing stays held.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Read(input);
    EXPECT_TRUE(defaults.Held(input, Action::WalkLeft));
    pad.Unplug();
    NDX_Gamepad::Refresh();
    EXPECT_EQ(NDX_Gamepad::Count(), 0);
    Read(input);
    EXPECT_FALSE(defaults.Held(input, Action::WalkLeft));
    // And a new one plugged in is taken up.
    VirtualPad second;
    NDX_Gamepad::Refresh();
    EXPECT_EQ(NDX_Gamepad::Count(), 1);
}

TEST_F(Gamepad, AButtonHeldASecondIsReportedOncePerHold) {
    const uint32_t back = 1u << NDX_PAD_BACK, start = 1u << NDX_PAD_START;
    const struct {
        bool back, start;
        uint32_t now;
        uint32_t reached;
    } steps[] = {
        {false, false, 500, 0}, {true, false, 1000, 0}, {true, false, 1999, 0}, {true, false, 2000, back},  // a second
        {true, true, 2500, 0},                                                    // once per hold; Start joins
        {false, true, 2600, 0}, {true, true, 3000, 0}, {false, true, 3500, start},  // a brush of Back; Start's second
        {true, false, 4000, 0}, {true, false, 4999, 0}, {true, false, 5000, back},
    };
    for (const auto& s : steps) {
        pad.Button(SDL_CONTROLLER_BUTTON_BACK, s.back);
        pad.Button(SDL_CONTROLLER_BUTTON_START, s.start);
        SDL_JoystickUpdate();
        EXPECT_EQ(NDX_Gamepad::LongHolds(s.now), s.reached) << "at " << s.now;
    }
    // The buttons the window reports presses of, by SDL's numbers.
    EXPECT_EQ(NDX_Gamepad::ButtonOfSdl(SDL_CONTROLLER_BUTTON_START), NDX_PAD_START);
    EXPECT_EQ(NDX_Gamepad::ButtonOfSdl(SDL_CONTROLLER_BUTTON_A), NDX_PAD_A);
    EXPECT_EQ(NDX_Gamepad::ButtonOfSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), NDX_PAD_DPAD_RIGHT);
    EXPECT_EQ(NDX_Gamepad::ButtonOfSdl(SDL_CONTROLLER_BUTTON_INVALID), -1);
}

// The window hands button presses to its listener as they come, and a
// press and release between two frames still counts.
TEST_F(Gamepad, TheWindowReportsButtonPresses) {
    struct Recorder : NDX_WindowListener {
        std::vector<int> buttons;
        void OnKeyDown(int) override {}
        void OnMouseMove(int, int) override {}
        void OnCloseRequest() override {}
        void OnPadButton(int button) override { buttons.push_back(button); }
    } recorder;
    NDX_Window window;
    window.ProcessMessages(&recorder);
    recorder.buttons.clear();
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    SDL_JoystickUpdate();
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    SDL_JoystickUpdate();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    SDL_JoystickUpdate();
    window.ProcessMessages(&recorder);
    EXPECT_EQ(recorder.buttons, (std::vector<int>{NDX_PAD_START, NDX_PAD_A}));
}
