#pragma once
// A copy of a whole game in play that can be put back any number of times,
// into the same session or another: every entry of the object list with all
// its fields, the key counts and the session's plain values (Game_State: the
// counters, countdowns, mode, log line counter and the gameplay random
// numbers). Restoring it and running the same input again gives the very
// same frames, which is what the solver and the level audit build on.
#include <memory>
#include <string>
#include <vector>

#include "game_object.h"
#include "game_session.h"

class Game_Snapshot {
public:
    Game_Snapshot() = default;
    Game_Snapshot(Game_Snapshot&&) noexcept = default;
    Game_Snapshot& operator=(Game_Snapshot&&) noexcept = default;
    Game_Snapshot(const Game_Snapshot&) = delete;
    Game_Snapshot& operator=(const Game_Snapshot&) = delete;
    ~Game_Snapshot();

    // Copies the session's game, into the copies it holds already where the
    // class at the same place is the same; false (and empty) when no game
    // was started.
    bool Capture(const Game_Session& s);
    // Puts the copied game in place of the session's. The objects in play
    // are destroyed, the list gets fresh copies attached to the session, and
    // the links between them (the map, the player, the player's lift) point
    // into the new list.
    void Restore(Game_Session& s) const;
    bool Empty() const { return objects_.empty(); }
    // The memory the snapshot holds: itself, its copies of the objects and
    // their frame lists (the map the level object shares is not its own).
    size_t Bytes() const { return bytes_; }
    // The copied objects, in list order, for looking at without restoring.
    const std::vector<std::unique_ptr<Game_Object>>& Objects() const { return objects_; }

private:
    std::vector<std::unique_ptr<Game_Object>> objects_;
    int levelIndex_ = -1;
    int playerIndex_ = -1;
    int liftIndex_ = -1;  // the lift the player rides, in the list
    int nKeys_ = 0, nKeysTaken_ = 0;
    std::string statusText_;
    Game_State state_;
    size_t bytes_ = sizeof(Game_Snapshot);
};
