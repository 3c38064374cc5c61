#include "ndx_gamepad.h"

#include <SDL.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ndx_file.h"
#include "ndx_input.h"
#include "ndx_window.h"

namespace {

std::vector<SDL_GameController*> g_open;
bool g_started = false;
bool g_backDown = false;
bool g_backReported = false;
uint32_t g_backSince = 0;

// Half the stick's travel: a resting stick that drifts a little is still.
constexpr int kStickDeadZone = 16384;

// The mapping file's lines for this platform, kept until a pad with their
// GUID is plugged in: only those are handed to SDL, whose loading of a whole
// file takes time that grows with the square of its lines (seconds for the
// large community files, with the window frozen).
std::string g_mappingText;
std::vector<std::string_view> g_mappings;  // lines of g_mappingText
std::set<std::string> g_mappedGuids;

void AddMappingsFor(const std::string& guid) {
    if (!g_mappedGuids.insert(guid).second) return;
    for (std::string_view line : g_mappings)
        if (line.size() > guid.size() && line.compare(0, guid.size(), guid) == 0 && line[guid.size()] == ',')
            SDL_GameControllerAddMapping(std::string(line).c_str());
}

bool Held(SDL_GameController* c, SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; }

}  // namespace

namespace NDX_Gamepad {

bool Start() {
    if (g_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    g_started = true;
    Refresh();
    return true;
}

void Stop() {
    if (!g_started) return;
    for (SDL_GameController* c : g_open) SDL_GameControllerClose(c);
    g_open.clear();
    g_backDown = g_backReported = false;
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
    const std::string platform = std::string("platform:") + SDL_GetPlatform() + ",";
    int kept = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line.find(',') == std::string_view::npos) continue;
        const size_t named = line.find("platform:");
        if (named != std::string_view::npos && line.find(platform, named) == std::string_view::npos) continue;
        g_mappings.push_back(line);
        ++kept;
    }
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
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = false;
        for (SDL_GameController* c : g_open)
            known = known || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        if (known) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) g_open.push_back(c);
    }
}

int Count() { return int(g_open.size()); }

void AddKeys(uint8_t keys[256]) {
    for (SDL_GameController* c : g_open) {
        const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        const int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (Held(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x <= -kStickDeadZone) keys[NDX_KEY_LEFT] = 0x80;
        if (Held(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x >= kStickDeadZone) keys[NDX_KEY_RIGHT] = 0x80;
        if (Held(c, SDL_CONTROLLER_BUTTON_DPAD_UP) || y <= -kStickDeadZone) keys[NDX_KEY_UP] = 0x80;
        if (Held(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y >= kStickDeadZone) keys[NDX_KEY_DOWN] = 0x80;
        if (Held(c, SDL_CONTROLLER_BUTTON_A)) keys[NDX_KEY_RETURN] = 0x80;
        if (Held(c, SDL_CONTROLLER_BUTTON_START)) keys[NDX_KEY_P] = 0x80;
    }
}

int VirtualKeyOfButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return NDX_VK_RETURN;
        case SDL_CONTROLLER_BUTTON_START: return 'P';
        default: return 0;
    }
}

bool BackHeldLong(uint32_t now) {
    bool down = false;
    for (SDL_GameController* c : g_open) down = down || Held(c, SDL_CONTROLLER_BUTTON_BACK);
    if (!down) {
        g_backDown = g_backReported = false;
        return false;
    }
    if (!g_backDown) {
        g_backDown = true;
        g_backSince = now;
    }
    if (g_backReported || now - g_backSince < kBackHoldMs) return false;
    g_backReported = true;
    return true;
}

}  // namespace NDX_Gamepad
