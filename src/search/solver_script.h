#pragma once
// The solver's scripts: the level's start a found way plays from (the
// script's first segment), the text of a way found, and the replay that
// plays a script with the game's whole frames and checks what it does.
#include <string>
#include <utility>

#include "headless.h"
#include "sim_script.h"
#include "solver.h"

namespace solver {

// A headless session on a level file in level-test mode, as the simulator
// starts it, run until the level's banner is gone and play begins. Returns
// the frames that took (the script's first segment), or -1 when the level
// cannot be played (*game may then be null). The data folder is the current
// folder.
long long StartLevel(Headless_Session* game, const std::string& levelPath, double dt);

// StartLevel a piece at a time, for a caller with a few milliseconds a
// frame: the session is made in the first Step, and each Step after runs at
// most `frames` of the level's start. True once the start has ended;
// Frames() is then what StartLevel returns.
class LevelStart {
public:
    LevelStart(Headless_Session* game, std::string levelPath, double dt)
        : game_(game), path_(std::move(levelPath)), dt_(dt) {}
    bool Step(long long frames);
    long long Frames() const { return result_; }

private:
    Headless_Session* game_;
    std::string path_;
    double dt_;
    long long frames_ = 0, result_ = -1;
    bool made_ = false, done_ = false;
};

// Runs a script's frames with the game's whole frame (as `sim` does).
// Returns false when the game stopped before the script's end.
bool RunScript(Game_Session& game, const sim::Script& script, double dt);

// The script that waits `prefixFrames` frames and then holds the steps.
std::string ScriptText(long long prefixFrames, const Steps& steps, double dt,
                       const std::string& title = "found by mirkvault-tool solve");
// The same after the segments of an existing script.
std::string ScriptText(const sim::Script& prefix, const Steps& steps, double dt);

// Replays a script from the program's start on the level, with the game's
// whole frames, and tells whether it finishes the level without losing a
// life; *why says what went wrong.
bool CheckScript(const std::string& levelPath, double dt, const std::string& scriptText, std::string* why);

}  // namespace solver
