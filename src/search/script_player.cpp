/*
 * Turns script segments into the session's input and runs frames on it. PlayScript repeats each
 * segment for its count through PlayFrame, which has HoldInput set the input before the frame
 * runs.
 */
#include "script_player.h"

#include <cstring>

#include "game_commands.h"
#include "game_frame.h"
#include "ndx_window.h"

namespace sim {

double HoldInput(Game_Session& game, const ScriptSegment* s, double dt) {
    NDX_Input& input = *game.pInput;
    // Clearing the whole table first releases keys the previous segment held and this one doesn't
    // name.
    std::memset(input.ScriptKeys, 0, sizeof input.ScriptKeys);
    if (s)
        for (int code : s->keys) input.ScriptKeys[code] = 0x80;
    input.ScriptButton = s && s->button ? 1 : 0;
    if (s && s->hasMouse) {
        game.nMouseX = s->mouseX;
        game.nMouseY = s->mouseY;
    }
    const double step = s && s->hasDt ? s->dt : dt;
    // Set again for each frame, so a segment's own dt ends with that segment.
    game.timer.SetFixedStep(step);
    return step;
}

double PlayFrame(Game_Session& game, const ScriptSegment* s, double dt, bool draw) {
    const double step = HoldInput(game, s, dt);
    if (draw)
        DoFrame(game);
    else
        DoFrameUndrawn(game);
    // Key presses reach the game between frames.
    if (s && s->Holds(kScanEscape)) GameKeyDown(game, NDX_VK_ESCAPE);
    return step;
}

bool PlayScript(Game_Session& game, const Script& script, double dt, const std::function<void(long long)>& afterFrame) {
    long long frame = 0;
    for (const ScriptSegment& s : script.segments)
        for (long long i = 0; i < s.count; ++i) {
            PlayFrame(game, &s, dt);
            if (afterFrame) afterFrame(frame);
            ++frame;
            // Checked after the callback, so afterFrame has already seen the frame that stopped
            // the game.
            if (game.bRunning != 1) return false;
        }
    return true;
}

}  // namespace sim
