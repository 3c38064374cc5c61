/*
 * Keeps runs as replay files in one directory: a numbered row of the latest, 1 the newest, and a
 * best per level and campaign. Keep shifts the row, writes the new run, then weighs it against the
 * level's best. Both writes go through Write, which makes the directory first.
 */
#include "replay_store.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ndx_path.h"

Replay_Store::Replay_Store(std::string folder, std::string campaign)
    : folder_(std::move(folder)), campaign_(std::move(campaign)) {}

std::string Replay_Store::Dir() const { return NDX_PathText(NDX_Path(folder_) / "replays"); }

// Campaign "ab" and level 3 give pack-ab-best-level3.mvr; an empty campaign gives best-level3.mvr.
std::string Replay_Store::BestFile(int level) const {
    const std::string name = (campaign_.empty() ? std::string("best") : "pack-" + campaign_ + "-best") + "-level" +
                             std::to_string(level) + ".mvr";
    return NDX_PathText(NDX_Path(Dir()) / name);
}

std::string Replay_Store::LastFile(int n) const {
    return NDX_PathText(NDX_Path(Dir()) / ("last-" + std::to_string(n) + ".mvr"));
}

bool Replay_Store::Write(const std::string& file, const Replay& run) {
    std::error_code ignored;
    // An error here may be ignored: the write below then fails and tells why, once per store.
    std::filesystem::create_directories(NDX_Path(Dir()), ignored);
    std::string why;
    if (WriteReplay(file, run, &why)) return true;
    if (!reported_) std::fprintf(stderr, "mirkvault: cannot keep the replay (%s); the game goes on without it\n", why.c_str());
    reported_ = true;
    return false;
}

bool Replay_Store::Keep(const Replay& run, bool bestToo) {
    if (folder_.empty()) return true;
    // The earlier runs move down a place, as files: each keeps the time it
    // was written, which the list of kept replays shows. The oldest goes.
    std::error_code ignored;
    std::filesystem::remove(NDX_Path(LastFile(kLastRuns)), ignored);
    // From the oldest down, so 2 has moved to 3 before 1 takes its name; gaps are skipped.
    for (int n = kLastRuns - 1; n >= 1; --n)
        std::filesystem::rename(NDX_Path(LastFile(n)), NDX_Path(LastFile(n + 1)), ignored);
    bool ok = Write(LastFile(1), run);
    if (bestToo && run.header.outcome == Replay_Outcome::Finished) {
        Replay best;
        std::string why;
        const std::string file = BestFile(run.header.level);
        // An equal time leaves the older best; an unreadable one is replaced.
        const bool better = !ReadReplay(file, &best, &why) || best.header.outcome != Replay_Outcome::Finished ||
                            run.LevelTime() < best.LevelTime();
        if (better) ok = Write(file, run) && ok;
    }
    return ok;
}
