#pragma once
// Keyboard and mouse state, refreshed once a frame by Poll.
//
// The keyboard table is indexed by the classic keyboard scan codes
// (1 Escape, 28 Return, 200 up, 203 left, 205 right, 208 down, ...):
// non-zero while the key is held.
#include <cstdint>
#include <vector>

class NDX_Window;

enum NDX_ScanCode {
    NDX_KEY_ESCAPE = 1,
    NDX_KEY_RETURN = 28,
    NDX_KEY_UP = 200,
    NDX_KEY_LEFT = 203,
    NDX_KEY_RIGHT = 205,
    NDX_KEY_DOWN = 208,
};

class NDX_Input {
public:
    NDX_Input();
    void SetDevices(bool mouse, bool keyboard, bool joystick);
    // Starts reading the chosen devices. 0 on success.
    int Create(void* instance, NDX_Window* window);
    // Refreshes the keyboard table and the mouse buttons.
    void Poll();
    // Drops the presses waiting for the next poll and clears the tables:
    // after a pause or a lost focus no key is left held from before.
    void Forget();
    // Takes the devices up again; harmless at any time.
    void ReAcquire();

    // Scripted input for headless runs: while on, Poll copies ScriptKeys and
    // ScriptButton instead of reading the real devices.
    void SetScripted(bool on) { scripted_ = on; }
    uint8_t ScriptKeys[256] = {};
    uint8_t ScriptButton = 0;

    uint8_t Keys[256] = {};
    uint8_t MouseLB = 0;         // left button held
    uint8_t MouseLBPressed = 0;  // left button went down in the last poll; users may clear it

    // The scan code for an SDL scancode (0 when the key has none).
    static int ScanCodeOf(int sdlScancode);
    // The keys that have a name for input scripts ("left", "return", ...),
    // and the scan code for such a name (0 when none has it).
    static int ScanCodeByName(const char* name);
    static std::vector<const char*> KeyNames();

private:
    bool useMouse_ = true;
    bool useKeyboard_ = true;
    bool created_ = false;
    bool scripted_ = false;
    uint8_t lastButton_ = 0;
};
