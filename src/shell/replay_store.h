#pragma once
// The runs the window keeps without being asked, in the settings folder
// beside the progress (folder "replays"): the best run of each level of each
// campaign, and the last few runs of any. Written through the atomic writer;
// a write that fails is said once on standard error and costs only that
// file, never the game.
#include <string>

#include "replay_file.h"

class Replay_Store {
public:
    static constexpr int kLastRuns = 5;

    // folder: the settings folder ("" keeps nothing); campaign: "" for the
    // nineteen, else the pack's digest.
    Replay_Store(std::string folder, std::string campaign);

    // Keeps a run that ended: as the newest of the last runs, and as its
    // level's best when it finished the level in less time than the best
    // kept (or none is). `bestToo` false keeps it only among the last (a
    // level file played alone belongs to no campaign). False when a file
    // could not be written.
    bool Keep(const Replay& run, bool bestToo = true);

    std::string BestFile(int level) const;
    // 1 is the newest.
    std::string LastFile(int n) const;

private:
    std::string Dir() const;
    bool Write(const std::string& file, const Replay& run);

    std::string folder_, campaign_;
    bool reported_ = false;
};
