#pragma once
// Game controllers, through SDL's controller support and its database of
// mappings: opened as they are plugged in, closed as they are pulled out,
// while the game runs. Buttons and the left stick's four directions are
// named by NDX_PadButton; what each one does is the game's business (its
// table of controls). A button held down for a second is reported once more,
// as a long hold, so that a brush of a button can mean nothing.
#include <cstdint>
#include <string>

// The buttons of a controller in SDL's standard layout (A at the bottom of
// the four, Back and Start in the middle), and the left stick's directions.
enum NDX_PadButton {
    NDX_PAD_A,
    NDX_PAD_B,
    NDX_PAD_X,
    NDX_PAD_Y,
    NDX_PAD_BACK,
    NDX_PAD_GUIDE,
    NDX_PAD_START,
    NDX_PAD_LEFT_STICK,
    NDX_PAD_RIGHT_STICK,
    NDX_PAD_LEFT_SHOULDER,
    NDX_PAD_RIGHT_SHOULDER,
    NDX_PAD_DPAD_UP,
    NDX_PAD_DPAD_DOWN,
    NDX_PAD_DPAD_LEFT,
    NDX_PAD_DPAD_RIGHT,
    NDX_PAD_STICK_UP,
    NDX_PAD_STICK_DOWN,
    NDX_PAD_STICK_LEFT,
    NDX_PAD_STICK_RIGHT,
    NDX_PAD_COUNT
};
// Added to a button for its long hold (kHoldMs).
constexpr int NDX_PAD_HELD_LONG = 0x100;

namespace NDX_Gamepad {

// How long a button must be held to be a long hold, in milliseconds.
constexpr uint32_t kHoldMs = 1000;

// Starts the controller system and opens what is plugged in. False when
// there is no controller support.
bool Start();
// Closes the controllers and stops the system.
void Stop();
// Reads a database file of mappings (the community's, for controllers SDL
// does not know) when it exists, capped at 8 MB, and hands SDL the mappings
// of the pads plugged in, now and later. Returns how many this platform's
// lines it holds.
int AddMappingFile(const char* path);
// Opens every controller plugged in since the last call and closes those
// pulled out.
void Refresh();
// How many controllers are open.
int Count();
// Marks in a table indexed by NDX_PadButton what is held on any open
// controller (the stick past half its travel counts as a direction held).
void AddHeld(uint8_t pad[NDX_PAD_COUNT]);
// The NDX_PadButton of an SDL controller button; -1 for none.
int ButtonOfSdl(int sdlButton);
// The buttons whose long hold is reached: a bit (1 << NDX_PadButton) for
// each, once per hold, at the first call at least kHoldMs after it went down
// on any controller; now is a millisecond clock.
uint32_t LongHolds(uint32_t now);

// A button's name for players ("A", "Start", "D-pad left", "Stick left"),
// "hold Back" for a long hold; empty for no button.
std::string ButtonName(int button);
// The button (with NDX_PAD_HELD_LONG) for such a name; -1 for none.
int ButtonByName(const std::string& name);

}  // namespace NDX_Gamepad
