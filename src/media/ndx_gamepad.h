#pragma once
// Game controllers, through SDL's controller support and its database of
// mappings: opened as they are plugged in, closed as they are pulled out,
// while the game runs. The d-pad and the left stick read as the arrow keys,
// A as Return and Start as P; Back asks for the end only when held for a
// second, so a brush of it does not end a game.
#include <cstdint>

namespace NDX_Gamepad {

// How long Back must be held, in milliseconds.
constexpr uint32_t kBackHoldMs = 1000;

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
// Marks in the scan-code key table (see ndx_input.h) the keys that the
// held buttons and directions of every open controller stand for.
void AddKeys(uint8_t keys[256]);
// The virtual key (ndx_window.h) a press of an SDL controller button stands
// for; 0 for none.
int VirtualKeyOfButton(int sdlButton);
// True once per hold, at the first call at least kBackHoldMs after Back went
// down on any controller; now is a millisecond clock.
bool BackHeldLong(uint32_t now);

}  // namespace NDX_Gamepad
