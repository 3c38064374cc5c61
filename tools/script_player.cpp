/*
 * Plays a parsed script on the running game through its globals: for each frame the segment's
 * keys, button, pointer and time step are set, then one frame runs, until the script ends or the
 * game stops.
 */
#include "script_player.h"

#include <cstring>

#include "app.h"
#include "game_globals.h"
#include "main_window.h"
#include "media_globals.h"
#include "ndx_window.h"

namespace sim {

double HoldInput(const ScriptSegment* s, double dt) {
    // Cleared first, so keys of the segment before are let go; a null segment holds none.
    std::memset(pInput->ScriptKeys, 0, sizeof pInput->ScriptKeys);
    if (s)
        for (int code : s->keys) pInput->ScriptKeys[code] = 0x80;
    pInput->ScriptButton = s && s->button ? 1 : 0;
    if (s && s->hasMouse && Form1) Form1->FormMouseMove(s->mouseX, s->mouseY);
    const double step = s && s->hasDt ? s->dt : dt;
    pTimer->SetFixedStep(step);
    return step;
}

double PlayFrame(const ScriptSegment* s, double dt) {
    const double step = HoldInput(s, dt);
    DoFrame();
    // Key presses reach the window between frames.
    if (s && s->Holds(kScanEscape) && Form1) Form1->FormKeyDown(NDX_VK_ESCAPE);
    return step;
}

bool PlayScript(const Script& script, double dt, const std::function<void(long long)>& afterFrame) {
    long long frame = 0;
    for (const ScriptSegment& s : script.segments)
        for (long long i = 0; i < s.count; ++i) {
            PlayFrame(&s, dt);
            if (afterFrame) afterFrame(frame);
            ++frame;
            // Tested after the callback, so the frame that stops the game is still reported.
            if (bRunning != 1) return false;
        }
    return true;
}

}  // namespace sim
