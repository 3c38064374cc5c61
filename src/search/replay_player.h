#pragma once
// Plays replays (replay_file.h) into headless sessions through the script
// player, the one input path of every scripted run: each frame's actions on
// the default keys, its pointer, its button and its exact frame time, and
// Escape or give up pressed after it as the window presses them.
#include <functional>
#include <string>

#include "headless.h"
#include "ndx_grid_clock.h"
#include "replay_file.h"
#include "sim_script.h"

namespace sim {

// A replay's frame as a script segment of one frame on the default keys.
// Give up has no name in scripts: it is left out (see PlayReplayFrame).
ScriptSegment ReplaySegment(const Replay_Frame& frame);

// A session for the replay: the level file played alone, its first frame
// (the game's start) played with the replay's first frame time, then the
// run's start put in place (level number, lives, score, the random
// numbers, the game's time, the log's numbering). Null with *error when
// the level cannot be started.
Headless_Session StartReplay(const Replay& replay, const std::string& levelFile, std::string* error);

// One frame of the replay, as PlayFrame plays a segment, with give up
// pressed after it when the frame says so.
void PlayReplayFrame(Game_Session& game, const Replay_Frame& frame, bool draw = false);

// Plays every frame, calling afterFrame(n, dt) after frame n (from 0).
// Returns the frames played (fewer when the game stopped running).
unsigned long long PlayReplay(Game_Session& game, const Replay& replay,
                              const std::function<void(unsigned long long, double)>& afterFrame = {});

// The run as a `sim` script of the same level: the start frame, then one
// line a run of frames (dt at 17 significant digits). *warnings gets a line
// for what a script cannot say (a start other than a fresh game's, give up).
std::string ReplayScript(const Replay& replay, std::vector<std::string>* warnings);

// Plays a script into the session with a recorder attached, each frame and
// then the Escape after it as the window hands them over, until the first
// run the recorder sees has ended (or the script's end, which leaves it).
// With `clock`, each frame's time is taken as the time the frame really took
// and handed to the game as the window's timer reads it, in whole steps of
// its clock (ndx_grid_clock.h). False when no run began.
bool RecordScript(Game_Session& game, const Script& script, double dt, Replay* out, NDX_GridClock* clock = nullptr);

// How a replay's run came out when played: its outcome, the level's time.
struct Replay_Check {
    bool started = false;
    std::string error;
    unsigned long long frames = 0;
    Replay_Outcome outcome = Replay_Outcome::Left;
    double levelTime = 0;
};
// What a check shows as it plays: the session once the run's start is in
// place, and each frame of the run after it is played (from 0, its time).
struct Replay_Watch {
    std::function<void(Game_Session&)> started;
    std::function<void(const Game_Session&, unsigned long long, double)> afterFrame;
};
Replay_Check CheckReplay(const Replay& replay, const std::string& levelFile, const Replay_Watch& watch = {});

}  // namespace sim
