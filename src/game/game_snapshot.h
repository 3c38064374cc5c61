#pragma once
// A copy of the whole game in play that can be put back any number of times:
// every entry of the object list with all its fields, the key counts, the
// game's counters and countdowns, the log line counter and the gameplay
// random numbers. Restoring it and running the same input again gives the
// very same frames, which is what the solver and the level audit build on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_object.h"

class Game_Snapshot {
public:
    Game_Snapshot() = default;
    Game_Snapshot(Game_Snapshot&&) noexcept = default;
    Game_Snapshot& operator=(Game_Snapshot&&) noexcept = default;
    Game_Snapshot(const Game_Snapshot&) = delete;
    Game_Snapshot& operator=(const Game_Snapshot&) = delete;
    ~Game_Snapshot();

    // Copies the game in play; false (and empty) when no game was started.
    bool Capture();
    // Puts the copied game back in place of the one in play. The objects in
    // play are destroyed, the list gets fresh copies, and the links between
    // them (the map, the player, the player's lift) point into the new list.
    void Restore() const;
    bool Empty() const { return objects_.empty(); }
    // The copied objects, in list order, for looking at without restoring.
    const std::vector<std::unique_ptr<Game_Object>>& Objects() const { return objects_; }

private:
    // Calls each(kept, live) for every plain value the snapshot keeps, with
    // the snapshot's copy and the game's own: one list for both ways.
    template <class Self, class Each>
    static void PlainValues(Self& self, Each&& each);

    std::vector<std::unique_ptr<Game_Object>> objects_;
    int levelIndex_ = -1;
    int playerIndex_ = -1;
    int liftIndex_ = -1;  // the lift the player rides, in the list
    int nKeys_ = 0, nKeysTaken_ = 0;
    std::string statusText_;
    int gameMode_ = 0, level_ = 0, lives_ = 0, score_ = 0;
    int running_ = 0, closeRequested_ = 0;
    double gameOverTime_ = 0, bannerTime_ = 0, pauseTime_ = 0;
    bool deathBlink_ = false;
    int logLine_ = 0;
    uint32_t random_ = 0;
};
