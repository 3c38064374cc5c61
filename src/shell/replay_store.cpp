#include "replay_store.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ndx_path.h"

Replay_Store::Replay_Store(std::string folder, std::string campaign)
    : folder_(std::move(folder)), campaign_(std::move(campaign)) {}

std::string Replay_Store::Dir() const { return NDX_PathText(NDX_Path(folder_) / "replays"); }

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
    std::filesystem::create_directories(NDX_Path(Dir()), ignored);
    std::string why;
    if (WriteReplay(file, run, &why)) return true;
    if (!reported_) std::fprintf(stderr, "mirkvault: cannot keep the replay (%s); the game goes on without it\n", why.c_str());
    reported_ = true;
    return false;
}

bool Replay_Store::Keep(const Replay& run, bool bestToo) {
    if (folder_.empty()) return true;
    if (!lastRead_) {
        // The last runs of earlier sessions move down with this one.
        lastRead_ = true;
        for (int n = 1; n < kLastRuns; ++n) {
            Replay r;
            std::string why;
            if (!ReadReplay(LastFile(n), &r, &why)) break;
            last_.push_back(std::move(r));
        }
    }
    last_.push_front(run);
    while (last_.size() > size_t(kLastRuns)) last_.pop_back();
    bool ok = true;
    for (size_t i = 0; i < last_.size(); ++i) ok = Write(LastFile(int(i) + 1), last_[i]) && ok;
    if (bestToo && run.header.outcome == Replay_Outcome::Finished) {
        Replay best;
        std::string why;
        const std::string file = BestFile(run.header.level);
        const bool better = !ReadReplay(file, &best, &why) || best.header.outcome != Replay_Outcome::Finished ||
                            run.LevelTime() < best.LevelTime();
        if (better) ok = Write(file, run) && ok;
    }
    return ok;
}
