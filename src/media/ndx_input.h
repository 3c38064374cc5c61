#pragma once
// Keyboard and mouse state, refreshed once a frame by Poll.
//
// The keyboard table is indexed by the classic keyboard scan codes
// (1 Escape, 28 Return, 200 up, 203 left, 205 right, 208 down, ...):
// non-zero while the key is held. The game controllers' buttons and sticks
// have a table of their own, indexed by NDX_PadButton (ndx_gamepad.h).
//
// Keys are named to players (and to a bindings file) by their virtual-key
// code (NDX_VK_..., ndx_window.h): the code the window reports when the key
// goes down. One table in ndx_input.cpp holds, for every key, SDL's scancode,
// the classic scan code, the virtual-key code and the names.
#include <cstdint>
#include <string>
#include <vector>

#include "ndx_gamepad.h"

class NDX_Window;

enum NDX_ScanCode {
    NDX_KEY_ESCAPE = 1,
    NDX_KEY_P = 25,
    NDX_KEY_RETURN = 28,
    NDX_KEY_UP = 200,
    NDX_KEY_LEFT = 203,
    NDX_KEY_RIGHT = 205,
    NDX_KEY_DOWN = 208,
};

class NDX_Input {
public:
    NDX_Input();
    ~NDX_Input();
    NDX_Input(const NDX_Input&) = delete;
    NDX_Input& operator=(const NDX_Input&) = delete;
    // Which devices Create takes up; the joystick is every game controller
    // (ndx_gamepad.h), read into the same key table.
    void SetDevices(bool mouse, bool keyboard, bool joystick);
    // Starts reading the chosen devices. 0 on success.
    int Create(void* instance, NDX_Window* window);
    // Refreshes the keyboard table and the mouse buttons.
    void Poll();
    // Drops the key presses waiting for the next poll and clears the key
    // table: after a pause or a lost focus no key is left held from before.
    // (A click waiting for the poll stays: the click that brings the focus
    // back is meant.)
    void Forget();
    // Takes the devices up again; harmless at any time.
    void ReAcquire();

    // A key held by something other than the keyboard (the browser page's
    // on-screen pad), named by its virtual-key code as the bindings name it.
    // It acts as the keyboard's own key: going down it is a key press the
    // window hears and the next poll sees even when let go before it, and
    // while held the key table shows it. False for a code no key has.
    static bool HoldKey(int virtualKey, bool down);
    // A click the window reports itself, once it has moved the pointer to
    // where it happened (a tap on a touch screen): the next poll sees it.
    static void LatchClick();

    // Scripted input for headless runs: while on, Poll copies ScriptKeys and
    // ScriptButton instead of reading the real devices.
    void SetScripted(bool on) { scripted_ = on; }
    uint8_t ScriptKeys[256] = {};
    uint8_t ScriptButton = 0;

    uint8_t Keys[256] = {};
    // Non-zero while a button or stick direction is held on any controller.
    uint8_t Pad[NDX_PAD_COUNT] = {};
    uint8_t MouseLB = 0;         // left button held
    uint8_t MouseLBPressed = 0;  // left button went down in the last poll; users may clear it

    // The scan code for an SDL scancode (0 when the key has none).
    static int ScanCodeOf(int sdlScancode);
    // The keys that have a name for input scripts ("left", "return", ...),
    // and the scan code for such a name (0 when none has it).
    static int ScanCodeByName(const char* name);
    static std::vector<const char*> KeyNames();

    // The classic scan code of the key a virtual-key code names (NDX_VK_ALT
    // ignored); 0 when no key has it.
    static int ScanCodeOfKey(int virtualKey);
    // The virtual-key code of the key at an SDL scancode (0 when none).
    static int VirtualKeyOfScanCode(int sdlScancode);
    // A key's name for players ("Left", "Return", "F11", "Keypad 1",
    // "Alt+Return" with NDX_VK_ALT); empty for a code no key has.
    static std::string KeyName(int virtualKey);
    // The virtual-key code for such a name (0 when none has it).
    static int KeyByName(const std::string& name);
    // Every key the window reports, by virtual-key code (without modifiers),
    // in the table's order.
    static std::vector<int> VirtualKeys();
    // True for the Shift, Ctrl and Alt keys themselves (a virtual-key code
    // without modifiers).
    static bool IsModifierKey(int virtualKey);

private:
    bool useMouse_ = true;
    bool useKeyboard_ = true;
    bool useJoystick_ = false;
    bool gamepads_ = false;
    bool created_ = false;
    bool scripted_ = false;
    uint8_t lastButton_ = 0;
};
