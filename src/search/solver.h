#pragma once
// The solver: a search over the real game for inputs that finish a level.
// Every frame it runs is the game's own frame (without drawing); between
// frames it only chooses which arrow keys are held, and it keeps and puts
// back whole game snapshots to try other keys from the same moment.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game_session.h"

namespace solver {

// Held arrow keys as bits.
constexpr uint8_t HOLD_LEFT = 1;
constexpr uint8_t HOLD_RIGHT = 2;
constexpr uint8_t HOLD_UP = 4;
constexpr uint8_t HOLD_DOWN = 8;

// What the search may hold: nothing, one arrow, or an up/down arrow with a
// sideways one (to step off a ladder's end or onto one in a single move).
extern const uint8_t kActions[];
extern const int kActionCount;

struct Step {
    uint8_t keys = 0;
    int frames = 0;
};
using Steps = std::vector<Step>;

// Holds the keys and runs one frame of the session without drawing it.
void RunFrame(Game_Session& game, uint8_t keys);

constexpr long long kDefaultMaxMemoryBytes = 1024LL << 20;

struct Options {
    double dt = 0.01;
    int stepFrames = 8;          // frames a choice of keys is held
    double maxSeconds = 10;      // bound in seconds of processor time
    long long maxStates = 4000000;  // distinct states bound
    // Bound on the memory the search's states hold (their snapshots and
    // bookkeeping, as counted by the search itself), in bytes.
    long long maxMemoryBytes = kDefaultMaxMemoryBytes;
    bool lifeLostIsWayOut = false;  // the audit: a lost life also ends the search well
    // Threads, each on a session of its own. With more than one, the search
    // expands a batch of the best states at a time (kBatchPerJob for each
    // job), all of them in parallel, and takes their results in one fixed
    // order: the answer depends on the number of jobs, never on timing.
    int jobs = 1;
    // Tell which of the level's keys were ever taken (Result::keysEverTaken):
    // what the editor's verdict names when there is no way.
    bool trackKeys = false;
};
constexpr int kBatchPerJob = 16;

enum class Outcome {
    Finished,     // every key taken without losing a life
    LifeLost,     // (lifeLostIsWayOut only) a life was lost
    KnownGood,    // reached a state already known to lead out
    Exhausted,    // every state reachable under merging was tried: no way
    OutOfBounds,  // time or states ran out first
    OutOfMemory,  // the states held passed maxMemoryBytes first
};

struct Result {
    Outcome outcome = Outcome::Exhausted;
    Steps steps;                      // from the start state to the end
    std::vector<uint64_t> pathKeys;   // merged states along the way, the start's first
    long long states = 0;             // distinct merged states found
    long long frames = 0;             // game frames run
    int bestKeys = 0;                 // most keys taken in any state found
    int keysAtStart = 0;
    int keys = 0;                     // keys in the level
    double seconds = 0;               // processor time spent, by all jobs together
    long long memoryBytes = 0;        // most memory the states held at once
    // With Options::trackKeys: the places of the start's keys (the first 64),
    // and as bits over them, the keys taken in some state found and the keys
    // left in the first state found with the most keys taken.
    std::vector<std::pair<int, int>> keyPlaces;
    uint64_t keysEverTaken = 0;
    uint64_t keysLeftAtBest = 0;
    bool Found() const { return outcome == Outcome::Finished || outcome == Outcome::LifeLost || outcome == Outcome::KnownGood; }
};

// The merged state of the game in play: which states the search takes for
// the same (see StateKey in solver.cpp for what is kept and why).
// *phased (when given) tells whether the phase of anything near the player
// went into it.
uint64_t StateKey(const Game_Session& game, bool* phased = nullptr);

// One search, run a bounded piece at a time: the editor's verdict runs it on
// a thread of its own, or a piece in each frame where there are no threads.
// Each Step runs at least `frames` game frames of the search, unless it ends
// first; it returns true once the search has ended (the result is then
// final). The way found and the states tried do not depend on how the
// search was cut into steps.
class Solver {
public:
    // Searches from the session's game in play (which it leaves in some later
    // state). States whose key is in knownGood count as a way out. The
    // session, the options and knownGood must outlive the search.
    Solver(Game_Session& game, const Options& options, const std::unordered_set<uint64_t>* knownGood = nullptr);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    bool Step(long long frames);
    bool Done() const { return done_; }
    // Frees up to `count` of the states kept, the newest first; true when
    // none is left (what remains then is freed at once). Lets a search that
    // is given up be freed a piece at a time too.
    bool Release(size_t count);
    const Result& Current() const { return result_; }
    Result TakeResult() { return std::move(result_); }
    // The search was set aside for this many seconds of the process's
    // processor time (the audit it asks for paused): its own bound does not
    // count them.
    void Held(double seconds) { started_ += seconds; }

private:
    struct State;
    void Account(long long change);
    void Finish(Outcome outcome, int node, Steps extra);
    void Stop(Outcome outcome);
    void Work(int job);
    // A round of Step: the best states taken from the queue (false when the
    // search has ended, out of states or of bounds), every move of theirs
    // tried, and the moves' results merged (true when the search has ended).
    bool TakeBatch();
    void RunRound();
    bool MergeRound();

    Options options_;
    const std::unordered_set<uint64_t>* knownGood_;
    std::unique_ptr<State> st_;
    Result result_;
    double started_ = 0;
    int jobs_ = 1;
    bool done_ = false;
};

// Searches from the session's game in play (which it leaves in some later
// state) to the end. States whose key is in knownGood count as a way out. The
// bound on processor time counts for each job: N jobs may spend N times as much.
Result Search(Game_Session& game, const Options& options, const std::unordered_set<uint64_t>* knownGood = nullptr);

}  // namespace solver
