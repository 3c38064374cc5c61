#pragma once
// Runs the verdict on the level being drawn (level_verdict.h) beside the
// editor without ever holding up its frame: on a thread of its own where
// there are threads, else a slice of a few milliseconds in each frame. A
// change of the level cancels the verdict under way and starts another; a
// cancelled thread ends (and frees its searches) on its own, and is joined
// once it has. A verdict whose audit paused at the end of its time
// (LevelVerdict::Paused) is kept, its thread waiting, and the same level
// started again resumes it instead of starting over; the latest one is kept
// aside through a change, so that the change undone resumes it too.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "level_verdict.h"
#include "ndx_timer.h"

class VerdictRunner {
public:
    // What the editor shows of the latest verdict.
    struct View {
        std::string text;
        LevelVerdict::Answer answer = LevelVerdict::Answer::Working;
        bool done = false;
        std::vector<std::pair<int, int>> route;
        std::vector<LevelVerdict::Box> deadEnds;
        std::vector<std::pair<int, int>> keysOut;  // LevelVerdict::KeysOut
        std::vector<uint8_t> tilesReached;          // LevelVerdict::TilesReached
    };

    explicit VerdictRunner(bool threaded);
    ~VerdictRunner();
    VerdictRunner(const VerdictRunner&) = delete;
    VerdictRunner& operator=(const VerdictRunner&) = delete;

    // A verdict on these bytes (written to `path` for the game to read) in
    // place of the one under way; or, when the current one or the one set
    // aside paused and was made from the same bytes, that one resumed.
    void Start(const std::vector<uint8_t>& bytes, const std::string& path);
    // Once a frame: without threads, a slice of the search; with them, the
    // threads of cancelled verdicts that have ended are joined.
    void Frame();
    // Works the current verdict out to its end, or its pause, before
    // returning (on this thread, or waiting for its own).
    void Finish();
    // The latest view; true when it changed since the last call.
    bool Take(View* view);
    bool Threaded() const { return threaded_; }
    // Shorter bounds for the verdicts started from now on, the search's and
    // the audit's processor seconds (the tests'); 0 keeps LevelVerdict's.
    void SetBounds(double searchSeconds, double auditSeconds) {
        searchSeconds_ = searchSeconds;
        auditSeconds_ = auditSeconds;
    }
    // Without threads: the wall-clock seconds of search in a frame.
    static constexpr double kSliceSeconds = 0.006;

private:
    struct Job;
    void Publish(Job& job);
    void Run(std::shared_ptr<Job> job);
    bool Resume(Job& job, const std::vector<uint8_t>& bytes, View* view);
    static void Wake(Job& job);
    long long HeldWhilePaused(Job& job);
    void Retire(std::shared_ptr<Job> job);
    static void Cancel(Job& job);
    // The most a paused verdict set aside may hold.
    static constexpr long long kMostShelved = LevelVerdict::kMemoryBytes / 4;

    bool threaded_;
    double searchSeconds_ = 0, auditSeconds_ = 0;
    std::shared_ptr<Job> current_;
    // The latest verdict paused at the end of its audit's time, set aside
    // by a change: the change undone resumes it. What it holds, kept out of
    // the bound of the verdicts after it.
    std::shared_ptr<Job> shelved_;
    long long shelvedBytes_ = 0;
    std::vector<std::shared_ptr<Job>> retiring_;
    mutable std::mutex lock_;
    View view_;
    bool changed_ = false;
    NDX_Timer clock_;
};
