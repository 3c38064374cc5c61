#pragma once
// Records every run of a session as a replay (replay_file.h) while it is
// played, from a level's banner to the run's end (the level finished, a
// death, giving up, leaving the game or the program). It only looks: the
// session plays exactly as it would without it.
#include <functional>

#include "controls.h"
#include "game_session.h"
#include "replay_file.h"

class Replay_Recorder {
public:
    // Told of each run as it ends, whatever its outcome.
    std::function<void(const Replay&)> onRunEnd;
    // Written into every replay's header.
    std::string gameVersion;
    std::string campaign;

    // After a frame of the session: `ran` when the game's frame ran (not
    // while paused or the controls show), with the frame time it took.
    void AfterFrame(const Game_Session& s, double dt, bool ran = true);
    // A key or button pressed after the last frame, with the command it ran
    // (any, when none ran): Escape's quit and a life given up (by its key
    // or the pause menu's restart) are kept; nothing else between frames
    // changes a run.
    void Pressed(const Game_Session& s, Action action);
    // The session goes (the window closes): a run still going ends as
    // left, as does one left through the pause menu.
    void Stop(const Game_Session& s);

    bool Recording() const { return active_; }

private:
    void Begin(const Game_Session& s);
    void Commit();
    void End(const Game_Session& s, Replay_Outcome outcome);

    Replay replay_;
    Replay_Frame pending_;
    bool hasPending_ = false;
    bool active_ = false;
    long long seenLoads_ = 0;
};
