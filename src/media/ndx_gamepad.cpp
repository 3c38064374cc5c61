/*
 * Merges the buttons and left stick of all open SDL controllers into one bit mask, numbered by
 * NDX_PadButton. Until Start succeeds, AddMappingFile and Refresh do nothing; Refresh then keeps
 * the list of open handles in step with what is plugged in, adding a pad's mappings before asking
 * SDL whether it is a controller. AddHeld and LongHolds both read that mask, and LongHolds also
 * remembers hold times between calls, so it has to be called regularly. The name functions need no
 * controller.
 */
#include "ndx_gamepad.h"

#include <SDL.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ndx_file.h"

namespace {

// Owns the handles: Refresh opens them, and each is closed once, by Refresh when its pad is gone
// or by Stop.
std::vector<SDL_GameController*> g_open;
bool g_started = false;
// Per button: held at the last LongHolds, since when, and already reported.
uint32_t g_holdDown = 0;
uint32_t g_holdReported = 0;
// Meaningful only while the button's bit is set in g_holdDown, so Stop need not clear it.
uint32_t g_holdSince[NDX_PAD_COUNT] = {};

// Half the stick's travel: a resting stick that drifts a little is still.
constexpr int kStickDeadZone = 16384;

// The mapping file's lines for this platform, kept until a pad with their
// GUID is plugged in: only those are handed to SDL, whose loading of a whole
// file takes time that grows with the square of its lines (seconds for the
// large community files, with the window frozen).
std::string g_mappingText;
// Must be emptied whenever g_mappingText is about to change, or the views would dangle.
std::vector<std::string_view> g_mappings;  // lines of g_mappingText
std::set<std::string> g_mappedGuids;

// A GUID is recorded even when no line matches it, so the lines are searched once per GUID until
// the set is cleared. The comma after the GUID makes the match cover the whole first field, and
// the copy gives SDL the terminating zero a view lacks.
void AddMappingsFor(const std::string& guid) {
    if (!g_mappedGuids.insert(guid).second) return;
    for (std::string_view line : g_mappings)
        if (line.size() > guid.size() && line.compare(0, guid.size(), guid) == 0 && line[guid.size()] == ',')
            SDL_GameControllerAddMapping(std::string(line).c_str());
}

// SDL's button for each of ours up to the d-pad; the stick's directions
// come from its axes.
const SDL_GameControllerButton kSdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,           SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,   SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
constexpr int kSdlButtonCount = int(sizeof kSdlButtons / sizeof kSdlButtons[0]);
// Checks the number of entries only; their order must follow the enum by hand.
static_assert(kSdlButtonCount == NDX_PAD_STICK_UP, "one SDL button for each button before the stick's directions");

// Indexed by NDX_PadButton, so the order must match the enum; ButtonName and ButtonByName both
// rely on it.
const char* const kNames[NDX_PAD_COUNT] = {
    "A",          "B",           "X",          "Y",          "Back",        "Guide",     "Start",
    "Left stick", "Right stick", "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left",
    "D-pad right", "Stick up",   "Stick down", "Stick left", "Stick right",
};
const char kLongPrefix[] = "hold ";

// What is held on one controller, a bit for each NDX_PadButton.
uint32_t HeldOn(SDL_GameController* c) {
    uint32_t held = 0;
    for (int b = 0; b < kSdlButtonCount; ++b)
        if (SDL_GameControllerGetButton(c, kSdlButtons[b])) held |= 1u << b;
    const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    // SDL's y axis is negative upwards. A diagonal such as x = 20000, y = -20000 sets both right
    // and up.
    if (y <= -kStickDeadZone) held |= 1u << NDX_PAD_STICK_UP;
    if (y >= kStickDeadZone) held |= 1u << NDX_PAD_STICK_DOWN;
    if (x <= -kStickDeadZone) held |= 1u << NDX_PAD_STICK_LEFT;
    if (x >= kStickDeadZone) held |= 1u << NDX_PAD_STICK_RIGHT;
    return held;
}

uint32_t HeldOnAny() {
    uint32_t held = 0;
    for (SDL_GameController* c : g_open) held |= HeldOn(c);
    return held;
}

}  // namespace

namespace NDX_Gamepad {

bool Start() {
    if (g_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    // Set before Refresh, which returns at once while this is false.
    g_started = true;
    Refresh();
    return true;
}

void Stop() {
    if (!g_started) return;
    for (SDL_GameController* c : g_open) SDL_GameControllerClose(c);
    g_open.clear();
    g_holdDown = g_holdReported = 0;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_mappings.clear();
    g_mappingText.clear();
    g_mappedGuids.clear();
    g_started = false;
}

int AddMappingFile(const char* path) {
    if (!g_started || !path) return 0;
    std::string& text = g_mappingText;
    std::string error;
    g_mappings.clear();
    if (!ndx_file::ReadText(path, ndx_file::kMaxMappingBytes, &text, &error)) {
        if (ndx_file::WhatIs(path) != "missing") std::fprintf(stderr, "gamepad: mappings refused: %s\n", error.c_str());
        return 0;
    }
    // The closing comma keeps a platform name from matching a longer one that begins with it.
    const std::string platform = std::string("platform:") + SDL_GetPlatform() + ",";
    int kept = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Files with Windows line ends leave a carriage return here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line.find(',') == std::string_view::npos) continue;
        const size_t named = line.find("platform:");
        // A line that names no platform is kept for every platform.
        if (named != std::string_view::npos && line.find(platform, named) == std::string_view::npos) continue;
        g_mappings.push_back(line);
        ++kept;
    }
    // Pads seen before must be looked up again in the new lines.
    g_mappedGuids.clear();
    Refresh();
    return kept;
}

void Refresh() {
    if (!g_started) return;
    // Pulled out: SDL keeps the handle, no longer attached.
    for (auto it = g_open.begin(); it != g_open.end();) {
        if (SDL_GameControllerGetAttached(*it)) {
            ++it;
        } else {
            SDL_GameControllerClose(*it);
            it = g_open.erase(it);
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!g_mappings.empty()) {
            char guid[64];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), guid, sizeof guid);
            AddMappingsFor(guid);
        }
        if (!SDL_IsGameController(i)) continue;
        // The index i can shift as pads come and go; the instance id stays with a pad while it is
        // plugged in, so it tells which are already open.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = false;
        for (SDL_GameController* c : g_open)
            known = known || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        if (known) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) g_open.push_back(c);
    }
}

int Count() { return int(g_open.size()); }

// Only sets entries and never clears them, so the caller zeroes the table first, as
// NDX_Input::Poll does.
void AddHeld(uint8_t pad[NDX_PAD_COUNT]) {
    const uint32_t held = HeldOnAny();
    for (int b = 0; b < NDX_PAD_COUNT; ++b)
        if (held & (1u << b)) pad[b] = 1;
}

int ButtonOfSdl(int sdlButton) {
    for (int b = 0; b < kSdlButtonCount; ++b)
        if (kSdlButtons[b] == sdlButton) return b;
    return -1;
}

uint32_t LongHolds(uint32_t now) {
    const uint32_t held = HeldOnAny();
    uint32_t reached = 0;
    for (int b = 0; b < NDX_PAD_COUNT; ++b) {
        const uint32_t bit = 1u << b;
        if (!(held & bit)) continue;
        if (!(g_holdDown & bit)) g_holdSince[b] = now;
        // Unsigned subtraction stays right when the clock wraps. A button first seen down at 5000
        // is reported by the first call at 6000 or later.
        if (!(g_holdReported & bit) && now - g_holdSince[b] >= kHoldMs) reached |= bit;
    }
    g_holdDown = held;
    // Masking with held forgets released buttons, so the next press can be reported again.
    g_holdReported = (g_holdReported | reached) & held;
    return reached;
}

std::string ButtonName(int button) {
    // For 0x104 this leaves 4, Back, and the result is "hold Back".
    const int bare = button & ~NDX_PAD_HELD_LONG;
    if (bare < 0 || bare >= NDX_PAD_COUNT) return std::string();
    return (button & NDX_PAD_HELD_LONG) ? kLongPrefix + std::string(kNames[bare]) : std::string(kNames[bare]);
}

// The reverse of ButtonName, case-sensitive: "hold Back" gives 4 | 0x100.
int ButtonByName(const std::string& name) {
    const std::string prefix = kLongPrefix;
    const bool held = name.compare(0, prefix.size(), prefix) == 0;
    const std::string bare = held ? name.substr(prefix.size()) : name;
    for (int b = 0; b < NDX_PAD_COUNT; ++b)
        if (bare == kNames[b]) return held ? b | NDX_PAD_HELD_LONG : b;
    return -1;
}

}  // namespace NDX_Gamepad
