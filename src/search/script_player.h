#pragma once
// Plays input scripts (sim_script.h) into the game: the one way the tools
// hand the game scripted input, shared by `sim`, `solve` (its --from script
// and the check of every way it finds), the audit's replays and the soak's
// random play. Whatever a script line can say (keys, Escape, the pointer, the
// button, the frame time) reaches the game the same way in all of them.
#include <functional>

#include "game_session.h"
#include "sim_script.h"

namespace sim {

// Hands the game what a segment holds for its next frame: the keys, the
// button, the pointer (where the window puts a real mouse move) and the
// frame time. Null holds nothing, leaves the pointer where it
// is and takes `dt`. Returns the frame time.
double HoldInput(Game_Session& game, const ScriptSegment* segment, double dt);

// The game's whole frame with a segment's input. A held Escape is pressed
// after the frame (GameKeyDown), as a key press reaches the game between
// frames in the real window. Returns the frame time. Without `draw` the frame
// moves the game on and draws nothing (what a frame draws changes nothing of
// the game): the view stays as the last drawn frame left it.
double PlayFrame(Game_Session& game, const ScriptSegment* segment, double dt, bool draw = true);

// Walks a script frame by frame; past its end nothing is held.
class ScriptCursor {
public:
    explicit ScriptCursor(const Script* script) : script_(script) {
        left_ = script_ && !script_->segments.empty() ? script_->segments[0].count : 0;
    }
    // The segment of the next frame, or null past the end.
    const ScriptSegment* Current() const {
        return script_ && segment_ < script_->segments.size() ? &script_->segments[segment_] : nullptr;
    }
    // One frame of it was played.
    void Advance() {
        if (!Current()) return;
        if (--left_ == 0 && ++segment_ < script_->segments.size()) left_ = script_->segments[segment_].count;
    }

private:
    const Script* script_;
    size_t segment_ = 0;
    long long left_ = 0;
};

// Plays a whole script from the game as it is, calling afterFrame(n) after
// frame n (counted from 0). Returns false when the game stopped running
// before the script's end (it stops there).
bool PlayScript(Game_Session& game, const Script& script, double dt,
                const std::function<void(long long)>& afterFrame = {});

}  // namespace sim
