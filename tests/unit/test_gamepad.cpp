// Game controllers: SDL's virtual controller plugged in, its buttons and
// stick read into the keyboard table, Back held, and pulled out again.
#include <gtest/gtest.h>

#include <SDL.h>

#include "ndx_gamepad.h"
#include "ndx_input.h"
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
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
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

TEST_F(Gamepad, DpadStickAAndStartReadAsTheirKeys) {
    ASSERT_EQ(NDX_Gamepad::Count(), 1);

    const struct {
        const char* what;
        int button;  // -1: an axis instead
        int axis, value;
        int key;  // 0: no key at all
    } cases[] = {
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, NDX_KEY_LEFT},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, NDX_KEY_RIGHT},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, NDX_KEY_UP},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, NDX_KEY_DOWN},
        {"A", SDL_CONTROLLER_BUTTON_A, 0, 0, NDX_KEY_RETURN},
        {"Start", SDL_CONTROLLER_BUTTON_START, 0, 0, NDX_KEY_P},
        {"B", SDL_CONTROLLER_BUTTON_B, 0, 0, 0},
        {"Back", SDL_CONTROLLER_BUTTON_BACK, 0, 0, 0},
        {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, NDX_KEY_LEFT},
        {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, NDX_KEY_RIGHT},
        {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, NDX_KEY_UP},
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, NDX_KEY_DOWN},
        {"stick drifting", -1, SDL_CONTROLLER_AXIS_LEFTX, -9000, 0},
        {"right stick", -1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},
    };
    for (const auto& c : cases) {
        if (c.button >= 0)
            pad.Button(c.button, true);
        else
            pad.Axis(c.axis, c.value);
        Read(input);
        int held = 0;
        for (int k = 0; k < 256; ++k) held += input.Keys[k] != 0;
        if (c.key) {
            EXPECT_NE(input.Keys[c.key], 0) << c.what;
            EXPECT_EQ(held, 1) << c.what;
        } else {
            EXPECT_EQ(held, 0) << c.what;
        }
        if (c.button >= 0)
            pad.Button(c.button, false);
        else
            pad.Axis(c.axis, 0);
        Read(input);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(input.Keys[k], 0) << c.what << " let go";
    }

    // Pulled out while held: nothing stays held.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Read(input);
    EXPECT_NE(input.Keys[NDX_KEY_LEFT], 0);
    pad.Unplug();
    NDX_Gamepad::Refresh();
    EXPECT_EQ(NDX_Gamepad::Count(), 0);
    Read(input);
    EXPECT_EQ(input.Keys[NDX_KEY_LEFT], 0);
    // And a new one plugged in is taken up.
    VirtualPad second;
    NDX_Gamepad::Refresh();
    EXPECT_EQ(NDX_Gamepad::Count(), 1);
}

TEST_F(Gamepad, BackEndsTheGameOnlyWhenHeldForASecond) {
    const struct {
        bool down;
        uint32_t now;
        bool ends;
    } steps[] = {
        {false, 500, false}, {true, 1000, false}, {true, 1999, false}, {true, 2000, true},  // held a second
        {true, 2500, false},                                                                 // once per hold
        {false, 2600, false}, {true, 3000, false}, {false, 3900, false},                     // a brush of it
        {true, 4000, false}, {true, 4999, false}, {true, 5000, true},
    };
    for (const auto& s : steps) {
        pad.Button(SDL_CONTROLLER_BUTTON_BACK, s.down);
        SDL_JoystickUpdate();
        EXPECT_EQ(NDX_Gamepad::BackHeldLong(s.now), s.ends) << "at " << s.now;
    }
    // The presses the window reports for buttons.
    EXPECT_EQ(NDX_Gamepad::VirtualKeyOfButton(SDL_CONTROLLER_BUTTON_START), 'P');
    EXPECT_EQ(NDX_Gamepad::VirtualKeyOfButton(SDL_CONTROLLER_BUTTON_A), NDX_VK_RETURN);
    EXPECT_EQ(NDX_Gamepad::VirtualKeyOfButton(SDL_CONTROLLER_BUTTON_X), 0);
}
