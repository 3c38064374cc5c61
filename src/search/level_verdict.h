#pragma once
// The verdict on a level, as the editor shows it while the designer draws:
// whether the level can be finished (the solver, as `mirkvault-tool solve`
// runs it), the way it found, and the dead ends (the audit, as
// `mirkvault-tool audit` runs it). One object, run a bounded piece at a time
// (Step): on the desktop a thread calls Step until it is done, in the
// browser, which has no threads, the editor calls it once a frame.
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dead_end_audit.h"
#include "headless.h"
#include "level_file.h"
#include "reach_flood.h"
#include "solver_script.h"

class LevelVerdict {
public:
    enum class Answer {
        Working,        // not known yet
        Finishable,     // a way was found
        NotFinishable,  // every state the level allows was tried
        Undecided,      // the search's bounds ran out first
    };

    // `path`: where the level's bytes are written (in the first step) for
    // the headless game to read (the game plays files); the verdict owns the
    // file while it runs.
    // The level is checked first for what the game would refuse outright
    // (no player start, no key), which then is the whole verdict; then the
    // reach flood (reach_flood.h) looks for keys no way can reach, which
    // decide it at once, before any search.
    LevelVerdict(const std::vector<uint8_t>& bytes, const std::string& path, double dt = 0.01);
    ~LevelVerdict();
    LevelVerdict(const LevelVerdict&) = delete;
    LevelVerdict& operator=(const LevelVerdict&) = delete;

    // Runs at least `frames` game frames of the search unless it ends first;
    // true once the verdict is complete (the way and the audit too).
    bool Step(long long frames);
    bool Done() const { return done_; }
    // A verdict given up: frees up to `count` of the game states its
    // searches keep; true when the rest can go at once.
    bool Release(size_t count);

    // The bounds its searches share, the solver's and then the audit's
    // (never both at once: the solver's states are freed first): processor
    // time for the search, and the memory their states may hold, which a
    // desktop program keeps well under what the tools may take. Before the
    // first Step.
    static constexpr long long kMemoryBytes = 384LL << 20;
    void SetBounds(double searchSeconds, long long memoryBytes);

    // The audit's processor time after each change: a few seconds, not the
    // tool's ten minutes, so that a large level does not keep a core busy
    // while the designer draws. Its end pauses the audit (Paused, and the
    // bar says so); the same level again resumes it from there (ResumeOn).
    static constexpr double kAuditSeconds = 3;
    void SetAuditSeconds(double seconds) { auditOptions_.maxSeconds = seconds; }
    // Done, its audit paused at the end of its time with states left to
    // look at; the audit's samples are kept meanwhile (the solver's states
    // are long gone).
    bool Paused() const { return phase_ == Phase::Paused; }
    // When paused and these are the bytes it was made from (the level has
    // not changed), the audit goes on from where it stopped for another
    // kAuditSeconds: true, and Done() is false again. Else false: a level
    // changed needs a verdict of its own.
    bool ResumeOn(const std::vector<uint8_t>& bytes);
    // How far the audit has got (null before it starts and once it is in).
    const audit::Tally* AuditCounts() const { return audit_ ? &audit_->Counts() : nullptr; }

    // What the bar says; a verdict a bound cut short says which.
    std::string Text() const;
    Answer Verdict() const { return answer_; }
    // Finishable: the seconds of play of the way found (its frames after the
    // level's banner, times the frame time).
    double Seconds() const { return seconds_; }
    long long Frames() const { return frames_; }
    // NotFinishable: the key named, its top-left pixel.
    int KeyX() const { return keyX_; }
    int KeyY() const { return keyY_; }
    // NotFinishable: the keys to ring on the map (their top-left pixels):
    // every key the flood found out of reach, or the one the search names.
    const std::vector<std::pair<int, int>>& KeysOut() const { return keysOut_; }
    // The flood's reach, once it has decided: for each tile of the map, row
    // by row, whether the middle of the player's box can ever be in it.
    const std::vector<uint8_t>& TilesReached() const { return tilesReached_; }
    // The player's box's centre at the end of each frame of the way found.
    const std::vector<std::pair<int, int>>& Route() const { return route_; }
    // The audit's dead ends: the player's box in each, in pixels; and
    // whether the audit has ended.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const std::vector<Box>& DeadEnds() const { return deadEnds_; }
    bool Audited() const { return audited_; }

    // The memory its searches and what they work on still hold, as their
    // bounds count it (the states kept, the audit's samples, the game they
    // play, the level's bytes, the way's steps): 0 once the verdict is in,
    // all of it freed and given back to the system, what the bar shows kept.
    long long HeldBytes() const;

private:
    // Each phase runs in pieces of a millisecond or two, so that a frame
    // that runs a slice of the verdict never waits long for one to end.
    enum class Phase { Reach, Write, Start, Solve, Route, Audit, Paused, Free, Done };
    void Reach(long long work);
    void WriteLevel();
    void EndStart();
    void EndSolve();
    long long PlayRoute(long long frames);
    void StepAudit(long long frames);
    void Refuse(std::string why);
    std::string VerdictText() const;
    void LetGo();

    std::string path_;
    double dt_;
    std::string refused_;  // what the game would refuse, when it would
    Phase phase_ = Phase::Reach;
    std::unique_ptr<CLevel> reachMap_;
    std::unique_ptr<reach::ReachFlood> flood_;
    std::vector<LevelObjectRecord> reachObjects_;
    std::vector<std::pair<int, int>> keysOut_;
    std::vector<uint8_t> tilesReached_;
    Headless_Session game_;
    long long prefix_ = 0;
    solver::Options options_;
    std::unique_ptr<solver::Solver> solver_;
    std::unique_ptr<solver::Solver> spent_;  // ended, its states still being freed
    std::unique_ptr<solver::LevelStart> starting_;
    std::vector<uint8_t> bytes_;
    bool written_ = false;
    solver::Steps steps_;
    std::unique_ptr<Game_Snapshot> start_;
    audit::Options auditOptions_;
    std::unique_ptr<audit::DeadEndAudit> audit_;
    Answer answer_ = Answer::Working;
    double seconds_ = 0;
    long long frames_ = 0;
    int keyX_ = 0, keyY_ = 0;
    std::vector<std::pair<int, int>> route_;
    size_t routeStep_ = 0;  // where PlayRoute is in the way found
    int routeFrame_ = 0;
    std::vector<Box> deadEnds_;
    std::string cutBy_;      // Undecided: the bound that ran out
    std::string auditCut_;   // the audit stopped by a bound: how far it got
    bool audited_ = false;
    bool done_ = false;
};
