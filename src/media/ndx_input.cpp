#include "ndx_input.h"

#include <SDL.h>

#include <cstring>

#include "ndx_gamepad.h"
#include "ndx_window.h"

namespace {

// The one table of keys: SDL's scancode, the classic scan code the game
// reads, the virtual-key code the window reports for it (ndx_window.h; 0 for
// none), the name shown to players, and for the keys an input script may
// hold, the script's name.
struct KeyRow {
    SDL_Scancode sdl;
    uint8_t code;
    int virtualKey;
    const char* name;
    const char* script = nullptr;
};

const KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, NDX_KEY_ESCAPE, NDX_VK_ESCAPE, "Escape", "escape"},
    {SDL_SCANCODE_1, 2, '1', "1"},
    {SDL_SCANCODE_2, 3, '2', "2"},
    {SDL_SCANCODE_3, 4, '3', "3"},
    {SDL_SCANCODE_4, 5, '4', "4"},
    {SDL_SCANCODE_5, 6, '5', "5"},
    {SDL_SCANCODE_6, 7, '6', "6"},
    {SDL_SCANCODE_7, 8, '7', "7"},
    {SDL_SCANCODE_8, 9, '8', "8"},
    {SDL_SCANCODE_9, 10, '9', "9"},
    {SDL_SCANCODE_0, 11, '0', "0"},
    {SDL_SCANCODE_MINUS, 12, NDX_VK_MINUS, "-"},
    {SDL_SCANCODE_EQUALS, 13, NDX_VK_PLUS, "+"},
    {SDL_SCANCODE_BACKSPACE, 14, NDX_VK_BACK, "Backspace"},
    {SDL_SCANCODE_TAB, 15, 0x09, "Tab"},
    {SDL_SCANCODE_Q, 16, 'Q', "Q"},
    {SDL_SCANCODE_W, 17, 'W', "W"},
    {SDL_SCANCODE_E, 18, 'E', "E"},
    {SDL_SCANCODE_R, 19, 'R', "R"},
    {SDL_SCANCODE_T, 20, 'T', "T"},
    {SDL_SCANCODE_Y, 21, 'Y', "Y"},
    {SDL_SCANCODE_U, 22, 'U', "U"},
    {SDL_SCANCODE_I, 23, 'I', "I"},
    {SDL_SCANCODE_O, 24, 'O', "O"},
    {SDL_SCANCODE_P, NDX_KEY_P, 'P', "P"},
    {SDL_SCANCODE_LEFTBRACKET, 26, 0xDB, "["},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 0xDD, "]"},
    {SDL_SCANCODE_RETURN, NDX_KEY_RETURN, NDX_VK_RETURN, "Return", "return"},
    {SDL_SCANCODE_LCTRL, 29, 0xA2, "Left Ctrl"},
    {SDL_SCANCODE_A, 30, 'A', "A"},
    {SDL_SCANCODE_S, 31, 'S', "S"},
    {SDL_SCANCODE_D, 32, 'D', "D"},
    {SDL_SCANCODE_F, 33, 'F', "F"},
    {SDL_SCANCODE_G, 34, 'G', "G"},
    {SDL_SCANCODE_H, 35, 'H', "H"},
    {SDL_SCANCODE_J, 36, 'J', "J"},
    {SDL_SCANCODE_K, 37, 'K', "K"},
    {SDL_SCANCODE_L, 38, 'L', "L"},
    {SDL_SCANCODE_SEMICOLON, 39, 0xBA, ";"},
    {SDL_SCANCODE_APOSTROPHE, 40, 0xDE, "'"},
    {SDL_SCANCODE_GRAVE, 41, 0xC0, "`"},
    {SDL_SCANCODE_LSHIFT, 42, 0xA0, "Left Shift"},
    {SDL_SCANCODE_BACKSLASH, 43, 0xDC, "\\"},
    {SDL_SCANCODE_Z, 44, 'Z', "Z"},
    {SDL_SCANCODE_X, 45, 'X', "X"},
    {SDL_SCANCODE_C, 46, 'C', "C"},
    {SDL_SCANCODE_V, 47, 'V', "V"},
    {SDL_SCANCODE_B, 48, 'B', "B"},
    {SDL_SCANCODE_N, 49, 'N', "N"},
    {SDL_SCANCODE_M, 50, 'M', "M"},
    {SDL_SCANCODE_COMMA, 51, 0xBC, ","},
    {SDL_SCANCODE_PERIOD, 52, 0xBE, "."},
    {SDL_SCANCODE_SLASH, 53, 0xBF, "/"},
    {SDL_SCANCODE_RSHIFT, 54, 0xA1, "Right Shift"},
    {SDL_SCANCODE_KP_MULTIPLY, 55, 0x6A, "Keypad *"},
    {SDL_SCANCODE_LALT, 56, NDX_VK_LEFT_ALT, "Left Alt"},
    {SDL_SCANCODE_SPACE, 57, 0x20, "Space"},
    {SDL_SCANCODE_CAPSLOCK, 58, 0x14, "Caps Lock"},
    {SDL_SCANCODE_F1, 59, 0x70, "F1"},
    {SDL_SCANCODE_F2, 60, 0x71, "F2"},
    {SDL_SCANCODE_F3, 61, 0x72, "F3"},
    {SDL_SCANCODE_F4, 62, 0x73, "F4"},
    {SDL_SCANCODE_F5, 63, 0x74, "F5"},
    {SDL_SCANCODE_F6, 64, 0x75, "F6"},
    {SDL_SCANCODE_F7, 65, 0x76, "F7"},
    {SDL_SCANCODE_F8, 66, 0x77, "F8"},
    {SDL_SCANCODE_F9, 67, 0x78, "F9"},
    {SDL_SCANCODE_F10, 68, 0x79, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, 0x90, "Num Lock"},
    {SDL_SCANCODE_SCROLLLOCK, 70, 0x91, "Scroll Lock"},
    {SDL_SCANCODE_KP_7, 71, 0x67, "Keypad 7"},
    {SDL_SCANCODE_KP_8, 72, 0x68, "Keypad 8"},
    {SDL_SCANCODE_KP_9, 73, 0x69, "Keypad 9"},
    {SDL_SCANCODE_KP_MINUS, 74, NDX_VK_SUBTRACT, "Keypad -"},
    {SDL_SCANCODE_KP_4, 75, 0x64, "Keypad 4"},
    {SDL_SCANCODE_KP_5, 76, 0x65, "Keypad 5"},
    {SDL_SCANCODE_KP_6, 77, 0x66, "Keypad 6"},
    {SDL_SCANCODE_KP_PLUS, 78, NDX_VK_ADD, "Keypad +"},
    {SDL_SCANCODE_KP_1, 79, NDX_VK_NUMPAD1, "Keypad 1"},
    {SDL_SCANCODE_KP_2, 80, 0x62, "Keypad 2"},
    {SDL_SCANCODE_KP_3, 81, 0x63, "Keypad 3"},
    {SDL_SCANCODE_KP_0, 82, 0x60, "Keypad 0"},
    {SDL_SCANCODE_KP_PERIOD, 83, 0x6E, "Keypad ."},
    {SDL_SCANCODE_F11, 87, NDX_VK_F11, "F11"},
    {SDL_SCANCODE_F12, 88, 0x7B, "F12"},
    {SDL_SCANCODE_KP_ENTER, 156, 0, "Keypad Enter"},
    {SDL_SCANCODE_RCTRL, 157, 0xA3, "Right Ctrl"},
    {SDL_SCANCODE_KP_DIVIDE, 181, 0x6F, "Keypad /"},
    {SDL_SCANCODE_RALT, 184, NDX_VK_RIGHT_ALT, "Right Alt"},
    {SDL_SCANCODE_HOME, 199, 0x24, "Home"},
    {SDL_SCANCODE_UP, NDX_KEY_UP, NDX_VK_UP, "Up", "up"},
    {SDL_SCANCODE_PAGEUP, 201, 0x21, "Page Up"},
    {SDL_SCANCODE_LEFT, NDX_KEY_LEFT, NDX_VK_LEFT, "Left", "left"},
    {SDL_SCANCODE_RIGHT, NDX_KEY_RIGHT, NDX_VK_RIGHT, "Right", "right"},
    {SDL_SCANCODE_END, 207, NDX_VK_END, "End"},
    {SDL_SCANCODE_DOWN, NDX_KEY_DOWN, NDX_VK_DOWN, "Down", "down"},
    {SDL_SCANCODE_PAGEDOWN, 209, 0x22, "Page Down"},
    {SDL_SCANCODE_INSERT, 210, 0x2D, "Insert"},
    {SDL_SCANCODE_DELETE, 211, 0x2E, "Delete"},
};

// Presses that begin and end between two polls would be lost to a plain
// state read; an event watch remembers them until the next poll.
uint8_t g_keyLatch[256];
uint8_t g_buttonLatch = 0;
// Keys held through HoldKey, by classic scan code.
uint8_t g_heldElsewhere[256];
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
    for (const KeyRow& k : kKeys)
        if (k.sdl == sdlScancode) return k.code;
    return 0;
}

int NDX_Input::ScanCodeByName(const char* name) {
    for (const KeyRow& k : kKeys)
        if (k.script && name && std::strcmp(k.script, name) == 0) return k.code;
    return 0;
}

std::vector<const char*> NDX_Input::KeyNames() {
    std::vector<const char*> names;
    for (const KeyRow& k : kKeys)
        if (k.script) names.push_back(k.script);
    return names;
}

int NDX_Input::ScanCodeOfKey(int virtualKey) {
    virtualKey &= ~NDX_VK_MODIFIERS;
    if (virtualKey == 0) return 0;
    for (const KeyRow& k : kKeys)
        if (k.virtualKey == virtualKey) return k.code;
    return 0;
}

int NDX_Input::VirtualKeyOfScanCode(int sdlScancode) {
    for (const KeyRow& k : kKeys)
        if (k.sdl == sdlScancode) return k.virtualKey;
    return 0;
}

namespace {
// The modifiers in the order their names come before a key's ("Ctrl+Shift+Z").
const struct {
    int flag;
    const char* prefix;
} kModifierNames[] = {{NDX_VK_CTRL, "Ctrl+"}, {NDX_VK_SHIFT, "Shift+"}, {NDX_VK_ALT, "Alt+"}};
}  // namespace

std::string NDX_Input::KeyName(int virtualKey) {
    const int bare = virtualKey & ~NDX_VK_MODIFIERS;
    if (bare == 0 || (virtualKey & ~(NDX_VK_MODIFIERS | 0xFFFF))) return std::string();
    for (const KeyRow& k : kKeys)
        if (k.virtualKey == bare) {
            std::string name;
            for (const auto& m : kModifierNames)
                if (virtualKey & m.flag) name += m.prefix;
            return name + k.name;
        }
    return std::string();
}

int NDX_Input::KeyByName(const std::string& name) {
    int flags = 0;
    size_t at = 0;
    for (const auto& m : kModifierNames) {
        const size_t length = std::strlen(m.prefix);
        if (name.compare(at, length, m.prefix) == 0 && name.size() > at + length) {
            flags |= m.flag;
            at += length;
        }
    }
    const std::string bare = name.substr(at);
    for (const KeyRow& k : kKeys)
        if (k.virtualKey != 0 && bare == k.name) return k.virtualKey | flags;
    return 0;
}

std::vector<int> NDX_Input::VirtualKeys() {
    std::vector<int> keys;
    for (const KeyRow& k : kKeys)
        if (k.virtualKey != 0) keys.push_back(k.virtualKey);
    return keys;
}

bool NDX_Input::IsModifierKey(int virtualKey) {
    // Left and Right Shift, Ctrl, Alt.
    return virtualKey >= 0xA0 && virtualKey <= NDX_VK_RIGHT_ALT;
}

void NDX_Input::SetDevices(bool mouse, bool keyboard, bool joystick) {
    useMouse_ = mouse;
    useKeyboard_ = keyboard;
    useJoystick_ = joystick;
}

int NDX_Input::Create(void*, NDX_Window*) {
    created_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // Taken off and put on again: SDL drops its watches when its events stop,
    // so one put on before a restart of SDL would be gone.
    if (created_) {
        SDL_DelEventWatch(WatchPresses, nullptr);
        SDL_AddEventWatch(WatchPresses, nullptr);
    }
    // Nothing pressed yet: a press latched as a game before ended (a page's
    // Escape, then "Play again") is not this one's.
    std::memset(g_keyLatch, 0, sizeof g_keyLatch);
    std::memset(g_heldElsewhere, 0, sizeof g_heldElsewhere);
    g_buttonLatch = 0;
    g_returnWithAlt = false;
    // Without controller support the game is played on the keyboard.
    if (created_ && useJoystick_ && !gamepads_) gamepads_ = NDX_Gamepad::Start();
    return created_ ? 0 : -1;
}

bool NDX_Input::HoldKey(int virtualKey, bool down) {
    const int bare = virtualKey & ~NDX_VK_ALT;
    for (const KeyRow& k : kKeys) {
        if (bare == 0 || k.virtualKey != bare) continue;
        if (bool(g_heldElsewhere[k.code]) == down) return true;
        g_heldElsewhere[k.code] = down ? 1 : 0;
        // Through SDL's queue, as the keyboard's own events come: the watch
        // latches the press and the window hears it in its turn.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = k.sdl;
        e.key.keysym.sym = SDL_GetKeyFromScancode(k.sdl);
        if (SDL_Window* focus = SDL_GetKeyboardFocus()) e.key.windowID = SDL_GetWindowID(focus);
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&e);
        return true;
    }
    return false;
}

void NDX_Input::LatchClick() { g_buttonLatch = 1; }

void NDX_Input::ReAcquire() {
    // SDL hands keyboard and mouse back as soon as the window has the focus
    // again; what is left to take up is what the game itself holds: a key
    // or button latched, or held from elsewhere (a page's on-screen button
    // whose finger was lost). The next poll reads the devices afresh.
    Forget();
}

void NDX_Input::Forget() {
    std::memset(g_keyLatch, 0, sizeof g_keyLatch);
    std::memset(g_heldElsewhere, 0, sizeof g_heldElsewhere);
    std::memset(Keys, 0, sizeof Keys);
    std::memset(Pad, 0, sizeof Pad);
}

void NDX_Input::Poll() {
    uint8_t button = 0;
    std::memset(Pad, 0, sizeof Pad);
    if (scripted_) {
        std::memcpy(Keys, ScriptKeys, sizeof Keys);
        button = ScriptButton ? 1 : 0;
    } else {
        std::memset(Keys, 0, sizeof Keys);
        if (created_ && useKeyboard_) {
            int count = 0;
            const Uint8* state = SDL_GetKeyboardState(&count);
            for (const KeyRow& k : kKeys)
                if ((k.sdl < count && state[k.sdl]) || g_keyLatch[k.code] || g_heldElsewhere[k.code]) Keys[k.code] = 0x80;
            if (g_returnWithAlt) Keys[NDX_KEY_RETURN] = 0;
        }
        if (created_ && gamepads_) NDX_Gamepad::AddHeld(Pad);
        if (created_ && useMouse_)
            button = ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) || g_buttonLatch) ? 1 : 0;
        std::memset(g_keyLatch, 0, sizeof g_keyLatch);
        g_buttonLatch = 0;
    }
    MouseLB = button;
    MouseLBPressed = (button && !lastButton_) ? 1 : 0;
    lastButton_ = button;
}
