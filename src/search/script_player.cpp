#include "script_player.h"

#include <cstring>

#include "app.h"
#include "game_session.h"
#include "main_window.h"
#include "ndx_window.h"

namespace sim {

double HoldInput(TForm1& form, const ScriptSegment* s, double dt) {
    Game_Session& game = *form.pGame;
    NDX_Input& input = *game.pInput;
    std::memset(input.ScriptKeys, 0, sizeof input.ScriptKeys);
    if (s)
        for (int code : s->keys) input.ScriptKeys[code] = 0x80;
    input.ScriptButton = s && s->button ? 1 : 0;
    if (s && s->hasMouse) form.FormMouseMove(s->mouseX, s->mouseY);
    const double step = s && s->hasDt ? s->dt : dt;
    game.timer.SetFixedStep(step);
    return step;
}

double PlayFrame(TForm1& form, const ScriptSegment* s, double dt, bool draw) {
    const double step = HoldInput(form, s, dt);
    if (draw)
        DoFrame(*form.pGame);
    else
        DoFrameUndrawn(*form.pGame);
    // Key presses reach the window between frames.
    if (s && s->Holds(kScanEscape)) form.FormKeyDown(NDX_VK_ESCAPE);
    return step;
}

bool PlayScript(TForm1& form, const Script& script, double dt, const std::function<void(long long)>& afterFrame) {
    long long frame = 0;
    for (const ScriptSegment& s : script.segments)
        for (long long i = 0; i < s.count; ++i) {
            PlayFrame(form, &s, dt);
            if (afterFrame) afterFrame(frame);
            ++frame;
            if (form.pGame->bRunning != 1) return false;
        }
    return true;
}

}  // namespace sim
