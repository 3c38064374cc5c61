#include "ndx_input.h"

#include <SDL.h>

#include <cstring>

#include "ndx_gamepad.h"

namespace {

// The one table of keys: SDL's scancode, the classic scan code the game
// reads, and for the keys an input script may hold, the script's name.
struct KeyPair {
    SDL_Scancode sdl;
    uint8_t code;
    const char* name = nullptr;
};

const KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, NDX_KEY_ESCAPE, "escape"},    {SDL_SCANCODE_1, 2},         {SDL_SCANCODE_2, 3},          {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},         {SDL_SCANCODE_5, 6},         {SDL_SCANCODE_6, 7},          {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},         {SDL_SCANCODE_9, 10},        {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},   {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},      {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},        {SDL_SCANCODE_E, 18},        {SDL_SCANCODE_R, 19},         {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},        {SDL_SCANCODE_U, 22},        {SDL_SCANCODE_I, 23},         {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},        {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, NDX_KEY_RETURN, "return"},
    {SDL_SCANCODE_LCTRL, 29},    {SDL_SCANCODE_A, 30},        {SDL_SCANCODE_S, 31},         {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},        {SDL_SCANCODE_G, 34},        {SDL_SCANCODE_H, 35},         {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},        {SDL_SCANCODE_L, 38},        {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},    {SDL_SCANCODE_LSHIFT, 42},   {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},        {SDL_SCANCODE_C, 46},        {SDL_SCANCODE_V, 47},         {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},        {SDL_SCANCODE_M, 50},        {SDL_SCANCODE_COMMA, 51},     {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},    {SDL_SCANCODE_RSHIFT, 54},   {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},    {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},       {SDL_SCANCODE_F4, 62},       {SDL_SCANCODE_F5, 63},        {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},       {SDL_SCANCODE_F9, 67},        {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},     {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},     {SDL_SCANCODE_KP_PLUS, 78},  {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},     {SDL_SCANCODE_KP_0, 82},     {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},      {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},   {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_RALT, 184},    {SDL_SCANCODE_HOME, 199},    {SDL_SCANCODE_UP, NDX_KEY_UP, "up"},       {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, NDX_KEY_LEFT, "left"},    {SDL_SCANCODE_RIGHT, NDX_KEY_RIGHT, "right"},   {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, NDX_KEY_DOWN, "down"},
    {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211},
};

// Presses that begin and end between two polls would be lost to a plain
// state read; an event watch remembers them until the next poll.
uint8_t g_keyLatch[256];
uint8_t g_buttonLatch = 0;
bool g_watching = false;
// Return went down with Alt held (the fullscreen switch): it does not count
// as Return until it is let go, even when Alt is let go first.
bool g_returnWithAlt = false;

int SDLCALL WatchPresses(void*, SDL_Event* e) {
    if (e->type == SDL_KEYDOWN && e->key.keysym.scancode == SDL_SCANCODE_RETURN && (e->key.keysym.mod & KMOD_ALT)) {
        g_returnWithAlt = true;
    } else if (e->type == SDL_KEYUP && e->key.keysym.scancode == SDL_SCANCODE_RETURN) {
        g_returnWithAlt = false;
    } else if (e->type == SDL_KEYDOWN && !e->key.repeat) {
        if (int code = NDX_Input::ScanCodeOf(e->key.keysym.scancode)) g_keyLatch[code] = 1;
    } else if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT) {
        g_buttonLatch = 1;
    }
    return 1;
}

}  // namespace

NDX_Input::NDX_Input() = default;

NDX_Input::~NDX_Input() {
    if (gamepads_) NDX_Gamepad::Stop();
}

int NDX_Input::ScanCodeOf(int sdlScancode) {
    for (const KeyPair& k : kKeys)
        if (k.sdl == sdlScancode) return k.code;
    return 0;
}

int NDX_Input::ScanCodeByName(const char* name) {
    for (const KeyPair& k : kKeys)
        if (k.name && name && std::strcmp(k.name, name) == 0) return k.code;
    return 0;
}

std::vector<const char*> NDX_Input::KeyNames() {
    std::vector<const char*> names;
    for (const KeyPair& k : kKeys)
        if (k.name) names.push_back(k.name);
    return names;
}

void NDX_Input::SetDevices(bool mouse, bool keyboard, bool joystick) {
    useMouse_ = mouse;
    useKeyboard_ = keyboard;
    useJoystick_ = joystick;
}

int NDX_Input::Create(void*, NDX_Window*) {
    created_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (created_ && !g_watching) {
        SDL_AddEventWatch(WatchPresses, nullptr);
        g_watching = true;
    }
    // Without controller support the game is played on the keyboard.
    if (created_ && useJoystick_ && !gamepads_) gamepads_ = NDX_Gamepad::Start();
    return created_ ? 0 : -1;
}

void NDX_Input::ReAcquire() {
    // SDL hands keyboard and mouse back as soon as the window has the focus
    // again, so there is nothing to take up: the next poll reads them.
}

void NDX_Input::Forget() {
    std::memset(g_keyLatch, 0, sizeof g_keyLatch);
    std::memset(Keys, 0, sizeof Keys);
}

void NDX_Input::Poll() {
    uint8_t button = 0;
    if (scripted_) {
        std::memcpy(Keys, ScriptKeys, sizeof Keys);
        button = ScriptButton ? 1 : 0;
    } else {
        std::memset(Keys, 0, sizeof Keys);
        if (created_ && useKeyboard_) {
            int count = 0;
            const Uint8* state = SDL_GetKeyboardState(&count);
            for (const KeyPair& k : kKeys)
                if ((k.sdl < count && state[k.sdl]) || g_keyLatch[k.code]) Keys[k.code] = 0x80;
            if (g_returnWithAlt) Keys[NDX_KEY_RETURN] = 0;
        }
        if (created_ && gamepads_) NDX_Gamepad::AddKeys(Keys);
        if (created_ && useMouse_)
            button = ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) || g_buttonLatch) ? 1 : 0;
        std::memset(g_keyLatch, 0, sizeof g_keyLatch);
        g_buttonLatch = 0;
    }
    MouseLB = button;
    MouseLBPressed = (button && !lastButton_) ? 1 : 0;
    lastButton_ = button;
}
