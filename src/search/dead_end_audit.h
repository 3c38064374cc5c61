#pragma once
// The dead-end audit: plays a level many times with seeded random input,
// keeps states from all over the level, and asks the solver of each whether
// the level can still be finished, or else a life can still be lost (which
// restarts the level: a way out too). A state with neither is a dead end.
// `mirkvault-tool audit` prints what it finds; the level editor marks it on
// the map. Like the solver it runs a bounded piece at a time (Step).
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "game_snapshot.h"
#include "solver_script.h"

namespace audit {

// The whole audit's processor time, and each question's, by default.
constexpr double kDefaultSeconds = 600;
constexpr double kDefaultQuestionSeconds = 10;

struct Options {
    solver::Options search;  // lifeLostIsWayOut is set by the audit itself
    unsigned seed = 1;
    int samplesWanted = 200;
    double maxSeconds = kDefaultSeconds;
    double questionSeconds = kDefaultQuestionSeconds;
    // At the end of maxSeconds the audit pauses (Paused) instead of
    // ending, the question under way kept, and Resume gives it more time:
    // the editor's, a few seconds after each change. Its questions get
    // their whole questionSeconds then, counted over the pauses.
    bool resumable = false;
};

// A state met in random play.
struct Sample {
    std::unique_ptr<Game_Snapshot> snapshot;
    int run = 0;
    size_t steps = 0;  // the run's steps that lead here
    long long frame = 0;  // frames of the run so far
    int area = 0;
    int keysTaken = 0;
    int x = 0, y = 0;
};

// One state the solver could not find a way out of.
struct Finding {
    bool deadEnd = false;  // else undecided: no answer within the question's time
    int number = 0;        // (dead ends) counted from 1
    int keysTaken = 0, keys = 0;
    int x = 0, y = 0;      // the player's pixel
    int width = 0, height = 0;  // the player's box
    int playerState = 0;
    double seconds = 0;    // of play in its run
    long long states = 0;  // states the question tried
    double questionSeconds = 0;
    std::string script;    // (dead ends) the way there, a script for `sim`
};

// Why the audit stopped before it asked about every state it chose.
enum class Stop { None, Memory, Time };

struct Tally {
    int asked = 0;  // states settled, one way or another
    int deadEnds = 0, undecided = 0, finishes = 0, deaths = 0, known = 0;
    std::map<int, bool> areas;  // the areas of the states settled
    size_t runs = 0, chosen = 0;
    size_t candidates = 0;  // the states kept from the random play
    Stop stop = Stop::None;
    // The random play stopped before it had the states it wanted: those kept
    // filled their half of the memory bound. The questions are still asked,
    // of fewer states than a whole audit would have.
    bool samplesCut = false;
    // How far it got: game frames run, in the random play and the
    // questions; and (resumable) the processor seconds of its stretches of
    // time so far.
    long long frames = 0;
    double seconds = 0;
};

class DeadEndAudit {
public:
    // game: a session in play at the level's start (solver::StartLevel);
    // prefix: the frames that took, for the scripts of the dead ends.
    // `started`: the processor time the audit's bound counts from.
    DeadEndAudit(Game_Session& game, const Options& options, long long prefix, double started);
    ~DeadEndAudit();
    DeadEndAudit(const DeadEndAudit&) = delete;
    DeadEndAudit& operator=(const DeadEndAudit&) = delete;

    // Told of each finding as soon as it is found.
    std::function<void(const Finding&)> onFinding;

    // Runs at least `frames` game frames of the audit unless it ends (or
    // pauses) first; true once it has ended or paused.
    bool Step(long long frames);
    bool Done() const { return phase_ == Phase::Done; }
    // Resumable: paused at the end of its time, with work left (Counts()
    // says Stop::Time meanwhile). Resume: goes on from there, for `seconds`
    // more of processor time.
    bool Paused() const { return paused_; }
    void Resume(double seconds);
    // Still in the random play, choosing the states to ask about.
    bool Playing() const { return phase_ == Phase::Play; }
    // Frees up to `count` of the states kept; true when none is left.
    bool Release(size_t count);
    const Tally& Counts() const { return tally_; }
    // The memory its kept states and its question's search hold.
    long long HeldBytes() const;

private:
    enum class Phase { Play, Ask, Done };
    long long PlayPiece();
    void ChooseSamples();
    long long AskPiece(long long frames);
    bool TimeLeft();
    void Pause();

    Game_Session& game_;
    Options o_;
    long long prefix_;
    double deadline_;
    double stretchStarted_;  // the processor time the latest stretch of time began
    bool paused_ = false;
    long long maxBytes_;
    int keys_ = 0;
    int startLives_ = 0, startLevel_ = 0;
    Game_Snapshot start_;
    std::mt19937 random_;
    Phase phase_ = Phase::Play;
    Tally tally_;
    // Random play.
    std::vector<solver::Steps> runs_;
    std::vector<Sample> candidates_;
    long long bytes_ = 0;  // the candidates' snapshots
    int run_ = 0;
    bool inRun_ = false, full_ = false, over_ = false;
    solver::Steps steps_;
    uint8_t keysHeld_ = 0;
    long long frame_ = 0, nextSample_ = 0;
    // The questions.
    std::vector<size_t> chosen_;
    size_t next_ = 0;
    std::unordered_set<uint64_t> knownGood_;
    int goodRun_ = -1;
    solver::Options question_;
    std::unique_ptr<solver::Solver> solver_;
};

}  // namespace audit
