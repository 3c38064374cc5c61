#include "solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <typeinfo>

#include "game_frame.h"
#include "game_control.h"
#include "game_object.h"
#include "game_snapshot.h"
#include "headless.h"
#include "key.h"
#include "key_set.h"
#include "open_queue.h"
#include "ndx_timer.h"
#include "player.h"
#include "search_key.h"
#include "solver_crew.h"

namespace solver {

// How much the guess of the way left counts against the frames spent: above
// 1 the search heads for the keys more eagerly than a shortest-way search.
constexpr double kGuessWeight = 2.0;
// The longest wait in one move, in seconds: longer than any pause of a lift
// or any time between two drops.
constexpr double kLongestWait = 5.0;

const uint8_t kActions[] = {
    0,
    HOLD_LEFT,
    HOLD_RIGHT,
    HOLD_UP,
    HOLD_DOWN,
    HOLD_UP | HOLD_LEFT,
    HOLD_UP | HOLD_RIGHT,
    HOLD_DOWN | HOLD_LEFT,
    HOLD_DOWN | HOLD_RIGHT,
};
const int kActionCount = int(sizeof kActions / sizeof kActions[0]);

void RunFrame(Game_Session& game, uint8_t keys) {
    uint8_t* held = game.pInput->ScriptKeys;
    held[KEY_LEFT] = keys & HOLD_LEFT ? 0x80 : 0;
    held[KEY_RIGHT] = keys & HOLD_RIGHT ? 0x80 : 0;
    held[KEY_UP] = keys & HOLD_UP ? 0x80 : 0;
    held[KEY_DOWN] = keys & HOLD_DOWN ? 0x80 : 0;
    DoFrameUndrawn(game);
}

// Two states are taken for the same when every object adds the same to the
// key: what each adds, and how near counts, is its class's own
// (AddToSearchKey; search_key.h says what is kept and why).
uint64_t StateKey(const Game_Session& game, bool* phased) {
    if (phased) *phased = false;
    const Game_Control* pGameControl = game.pGameControl;
    if (!pGameControl || !game.pPlayer) return 0;
    SearchKey key(*game.pPlayer);
    const int n = pGameControl->Count();
    for (int i = 0; i < n; ++i) static_cast<const Game_Object*>(pGameControl->At(i))->AddToSearchKey(key);
    if (phased) *phased = key.Phased();
    return key.Value();
}

namespace {

struct Node {
    int parent = -1;
    uint8_t keys = 0;
    int frames = 0;
};

Steps PathTo(const std::vector<Node>& nodes, int node) {
    Steps steps;
    for (int n = node; n > 0; n = nodes[size_t(n)].parent) steps.push_back({nodes[size_t(n)].keys, nodes[size_t(n)].frames});
    return Steps(steps.rbegin(), steps.rend());
}

// The processor time of this process: the bound of a search, so that a
// machine busy with other work does not cut it short.
double ProcessSeconds() { return NDX_ProcessSeconds(); }

// A guess of the pixels still to go: to the nearest key left, straight
// across and straight up or down. It only orders the search.
double PixelsToNearestKey(const Game_Session& game) {
    const GO_Player* p = game.pPlayer;
    const Game_Control* pGameControl = game.pGameControl;
    double best = 0;
    bool any = false;
    const int n = pGameControl->Count();
    for (int i = 0; i < n; ++i) {
        const auto* o = static_cast<const Game_Object*>(pGameControl->At(i));
        if (typeid(*o) != typeid(GO_Key)) continue;
        const double d = std::fabs(double(o->x) - p->x) + std::fabs(double(o->y) - p->y);
        if (!any || d < best) best = d;
        any = true;
    }
    return best;
}

// Whether a ladder tile lies within a tile of the player: elsewhere up and
// down do nothing, so their moves are not tried.
bool LadderNear(const Game_Session& game) {
    const GO_Player* p = game.pPlayer;
    if (!game.pLevel) return false;
    const CLevel& map = game.pLevel->level();
    const int step = std::max(1, std::min(map.tileWidth, map.tileHeight) / 2);
    const int x0 = Trunc(p->x) - map.tileWidth, x1 = Trunc(double(p->x) + p->width) + map.tileWidth;
    const int y0 = Trunc(p->y) - map.tileHeight, y1 = Trunc(double(p->y) + p->height) + map.tileHeight;
    for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; x += step)
            if (map.TileAt(x, y) == TILE_LADDER) return true;
    return false;
}

// Where the keys of the level lie at the start: the search tells which of
// them it ever took by which of these places are empty.
std::vector<std::pair<int, int>> KeyPlaces(const Game_Session& game) {
    std::vector<std::pair<int, int>> places;
    const int n = game.pGameControl->Count();
    for (int i = 0; i < n; ++i) {
        const auto* o = static_cast<const Game_Object*>(game.pGameControl->At(i));
        if (typeid(*o) == typeid(GO_Key)) places.push_back({Trunc(o->x), Trunc(o->y)});
    }
    return places;
}

uint64_t KeysLeft(const Game_Session& game, const std::vector<std::pair<int, int>>& places) {
    uint64_t left = 0;
    const int n = game.pGameControl->Count();
    for (int i = 0; i < n; ++i) {
        const auto* o = static_cast<const Game_Object*>(game.pGameControl->At(i));
        if (typeid(*o) != typeid(GO_Key)) continue;
        for (size_t k = 0; k < places.size() && k < 64; ++k)
            if (places[k].first == Trunc(o->x) && places[k].second == Trunc(o->y)) left |= uint64_t(1) << k;
    }
    return left;
}

}  // namespace

namespace {

// One move tried from one state, worked out on some session: how it ended,
// the merged state it reached and, when that state was not known before the
// round, a snapshot of it. A round tries each move of its states as a task
// of its own, so that at the round's end a thread waits for one move of the
// other's (eight frames) and not for a whole state (up to nine moves, a wait
// among them as long as kLongestWait).
// Each on a cache line of its own: neighbouring moves are tried by
// different threads at the same time.
struct alignas(64) Move {
    uint8_t keys = 0;
    int ran = 0;
    Outcome ended = Outcome::Exhausted;  // Exhausted: the level goes on
    uint64_t key = 0;
    int taken = 0;
    double guess = 0;       // frames still to go, as the search guesses them
    uint64_t keysLeft = 0;  // (keys tracked) the start's keys still there
    bool ladder = false;    // (with a snapshot) a ladder near the state reached
    int job = 0;            // the job that tried it, and so made its snapshot
    std::unique_ptr<Game_Snapshot> snapshot;
    size_t bytes = 0;       // what the snapshot holds: the merge reads no snapshot
    // The round whose move the fields above are once they are final, for the
    // moves of the same state that come after it in kActions (see TryMove).
    // A round number and not a flag: the main thread need not write every
    // move's line, last written by the thread that tried it, to set it up.
    std::atomic<long long> doneRound{0};
};

// What every move of one search reads and nothing changes while a round
// runs.
struct SearchSetup {
    const Options* options = nullptr;
    const KeySet* seen = nullptr;
    int startLevel = 0, startLives = 0;
    double framesPerPixel = 0;
    const std::vector<std::pair<int, int>>* keyPlaces = nullptr;  // only when the keys are tracked
    long long round = 0;  // the round running, counted from 1
};

// Whether a move is tried at all: up and down only near a ladder.
bool Tried(uint8_t keys, bool ladder) { return ladder || !(keys & (HOLD_UP | HOLD_DOWN)); }

// Tries the move kActions[action] from one state on the session. Pure: the
// same state gives the same move on any session, so moves may run anywhere.
// `moves` are the moves of the same state, by action. A state reached that
// an earlier move of it (in the order of kActions) has already kept a
// snapshot of gets none: the merge takes the earlier one. One still running
// elsewhere cannot be asked, so the same state may be copied twice; the
// merge drops the later copy, and the answer is the same either way. A new
// snapshot is taken into one of `spare` where there is one.
void TryMove(Game_Session& game, const SearchSetup& setup, const Game_Snapshot& from, uint64_t fromKey, int action,
             Move* moves, std::vector<std::unique_ptr<Game_Snapshot>>& spare) {
    const Options& options = *setup.options;
    // One frame with `keys` held: a life lost in it, the level finished,
    // or neither (Exhausted).
    auto frameEnds = [&](uint8_t keys) {
        RunFrame(game, keys);
        if (game.nLives < setup.startLives) return Outcome::LifeLost;
        if (game.nLevel != setup.startLevel) return Outcome::Finished;
        return Outcome::Exhausted;
    };
    from.Restore(game);
    const uint8_t keys = kActions[action];
    const int length = options.stepFrames;
    Move& move = moves[action];
    move.keys = keys;
    move.ran = 0;
    move.ended = Outcome::Exhausted;
    move.key = 0;
    move.snapshot.reset();
    while (move.ran < length && move.ended == Outcome::Exhausted) {
        move.ended = frameEnds(keys);
        ++move.ran;
    }
    if (move.ended == Outcome::Exhausted) {
        bool phased = false;
        move.key = StateKey(game, &phased);
        // Holding nothing waits: on while only the phases near the player
        // are still in the same buckets, so that a wait always gets
        // somewhere (with nothing near moving it is a state seen before).
        if (keys == 0 && move.key == fromKey && phased) {
            const int most = std::max(length, int(std::lround(kLongestWait / options.dt)));
            while (move.ran < most && move.key == fromKey) {
                move.ended = frameEnds(keys);
                ++move.ran;
                if (move.ended != Outcome::Exhausted) break;
                move.key = StateKey(game);
            }
        }
    }
    auto keptEarlier = [&] {
        for (int a = 0; a < action; ++a) {
            const Move& m = moves[a];
            if (m.doneRound.load(std::memory_order_acquire) == setup.round && m.snapshot && m.key == move.key)
                return true;
        }
        return false;
    };
    if (move.ended == Outcome::Exhausted && !setup.seen->contains(move.key) && !keptEarlier()) {
        move.taken = game.pGameControl->nKeysTaken;
        move.guess = PixelsToNearestKey(game) * setup.framesPerPixel * kGuessWeight;
        if (setup.keyPlaces) move.keysLeft = KeysLeft(game, *setup.keyPlaces);
        move.ladder = LadderNear(game);
        if (spare.empty()) {
            move.snapshot = std::make_unique<Game_Snapshot>();
        } else {
            move.snapshot = std::move(spare.back());
            spare.pop_back();
        }
        move.snapshot->Capture(game);
        move.bytes = move.snapshot->Bytes();
    }
    move.doneRound.store(setup.round, std::memory_order_release);
}

}  // namespace

// The memory the states hold: each kept snapshot (until its state is tried),
// and for every state found its node, key, frame count, place in the list of
// snapshots, of their jobs and of their sizes, whether a ladder is near, slots
// in the set of states seen (at most four: the table is kept at most half full
// and grows by doubling) and place in the queue.
namespace {
constexpr long long kBytesPerState =
    static_cast<long long>(sizeof(Node) + sizeof(uint64_t) + sizeof(double) + sizeof(void*) + sizeof(int) +
                           sizeof(size_t) + sizeof(uint8_t) + 4 * sizeof(uint64_t) + sizeof(Open));

}  // namespace

struct Solver::State {
    std::vector<Node> nodes{1};
    std::vector<uint64_t> nodeKeys;
    std::vector<double> nodeFrames{0.0};
    std::vector<uint8_t> nodeLadder;  // whether a ladder is near: up and down are tried only then
    std::vector<std::unique_ptr<Game_Snapshot>> snapshots;
    std::vector<int> snapshotJob;  // the job whose thread made each snapshot
    std::vector<size_t> snapshotBytes;  // what each holds
    KeySet seen;
    OpenQueue open;
    long long bytes = 0;
    long long expanded = 0;
    SearchSetup setup;
    std::vector<std::unique_ptr<Game_Session>> helpers;
    std::vector<Game_Session*> sessions;
    std::vector<Open> batch;
    // The moves of the batch's states: kActionCount for each, by action.
    std::vector<Move> moves;
    std::vector<Share> shares;
    // Snapshots done with (of states tried, or copies the merge dropped),
    // by the job whose thread made them: that thread takes them again for
    // the states it finds, the objects they hold copied into in place, and
    // frees the few a round leaves over at the start of the next, in
    // parallel. A snapshot stays with the thread that made it, so its memory
    // stays with that core and allocator arena: freeing memory another
    // thread allocated takes that thread's arena lock, against the thread
    // allocating there at the same time. Not counted in the states' memory:
    // what a round can take (spareMost) for each job, and what one merge
    // gives back.
    std::vector<std::vector<std::unique_ptr<Game_Snapshot>>> spare;
    size_t spareMost = 0;
    std::unique_ptr<Crew> crew;
    std::vector<std::pair<int, int>> keyPlaces;
    uint64_t everTaken = 0, leftAtBest = 0;
};

Solver::Solver(Game_Session& game, const Options& options, const std::unordered_set<uint64_t>* knownGood)
    : options_(options), knownGood_(knownGood), st_(std::make_unique<State>()) {
    started_ = ProcessSeconds();
    jobs_ = std::max(1, options_.jobs);
    if (!game.pGameControl || !game.pPlayer || game.nGameMode != MODE_GAME) {
        result_.outcome = Outcome::Exhausted;
        done_ = true;
        return;
    }
    State& st = *st_;
    std::memset(game.pInput->ScriptKeys, 0, sizeof game.pInput->ScriptKeys);
    game.pInput->ScriptButton = 0;
    game.timer.SetFixedStep(options_.dt);

    st.setup.options = &options_;
    st.setup.seen = &st.seen;
    st.setup.startLevel = game.nLevel;
    st.setup.startLives = game.nLives;
    // Frames to walk a pixel.
    st.setup.framesPerPixel = 1.0 / (PLAYER_WALK_SPEED * options_.dt);
    result_.keys = game.pGameControl->nKeys;
    result_.keysAtStart = result_.bestKeys = game.pGameControl->nKeysTaken;
    if (options_.trackKeys) {
        st.keyPlaces = KeyPlaces(game);
        st.setup.keyPlaces = &st.keyPlaces;
        st.leftAtBest = KeysLeft(game, st.keyPlaces);
    }

    const uint64_t rootKey = StateKey(game);
    st.seen.insert(rootKey);
    st.nodeKeys.push_back(rootKey);
    st.snapshots.push_back(std::make_unique<Game_Snapshot>());
    st.snapshots.back()->Capture(game);
    Account(kBytesPerState + static_cast<long long>(st.snapshots.back()->Bytes()));
    st.snapshotJob.push_back(0);
    st.snapshotBytes.push_back(st.snapshots.back()->Bytes());
    st.nodeLadder.push_back(LadderNear(game) ? 1 : 0);

    if (knownGood_ && knownGood_->count(rootKey)) {
        Finish(Outcome::KnownGood, 0, {});
        return;
    }
    st.open.push({PixelsToNearestKey(game) * st.setup.framesPerPixel * kGuessWeight, game.pGameControl->nKeysTaken, 0});

    // With more than one job: a session for each helper, on the same media
    // and the same game (a snapshot carries the game into it).
    const int batchSize = jobs_ == 1 ? 1 : jobs_ * kBatchPerJob;
    for (int j = 1; j < jobs_; ++j) {
        st.helpers.push_back(std::make_unique<Game_Session>());
        Game_Session& h = *st.helpers.back();
        h.bLevelTest = game.bLevelTest;
        h.sLevelTestPath = game.sLevelTestPath;
        AttachHeadless(h, options_.dt);
    }
    st.sessions.push_back(&game);
    for (auto& h : st.helpers) st.sessions.push_back(h.get());
    st.moves = std::vector<Move>(static_cast<size_t>(batchSize * kActionCount));
    st.shares = std::vector<Share>(static_cast<size_t>(jobs_));
    st.spare.resize(static_cast<size_t>(jobs_));
    // As many as a round can take.
    st.spareMost = size_t(batchSize * kActionCount);
    if (jobs_ > 1) st.crew = std::make_unique<Crew>(jobs_ - 1, [this](int job) { Work(job); });
}

Solver::~Solver() = default;

void Solver::Account(long long change) {
    st_->bytes += change;
    result_.memoryBytes = std::max(result_.memoryBytes, st_->bytes);
}

void Solver::Finish(Outcome outcome, int node, Steps extra) {
    State& st = *st_;
    result_.outcome = outcome;
    result_.steps = PathTo(st.nodes, node);
    for (const solver::Step& s : extra) result_.steps.push_back(s);
    for (int n = node; n >= 0; n = st.nodes[size_t(n)].parent) result_.pathKeys.push_back(st.nodeKeys[size_t(n)]);
    std::reverse(result_.pathKeys.begin(), result_.pathKeys.end());
    Stop(outcome);
}

void Solver::Stop(Outcome outcome) {
    result_.outcome = outcome;
    result_.states = static_cast<long long>(st_->seen.size());
    result_.seconds = ProcessSeconds() - started_;
    if (options_.trackKeys) {
        result_.keyPlaces = st_->keyPlaces;
        result_.keysEverTaken = st_->everTaken;
        result_.keysLeftAtBest = st_->leftAtBest;
    }
    st_->crew.reset();
    done_ = true;
}

void Solver::Work(int job) {
    State& st = *st_;
    std::vector<std::unique_ptr<Game_Snapshot>>& spare = st.spare[size_t(job)];
    while (spare.size() > st.spareMost) spare.pop_back();
    Game_Session& session = *st.sessions[size_t(job)];
    auto run = [&](int t, const Share& share) {
        const Share::Task& task = share.tasks[size_t(t)];
        const size_t node = size_t(st.batch[size_t(task.item)].node);
        Move* stateMoves = &st.moves[size_t(task.item) * size_t(kActionCount)];
        stateMoves[task.action].job = job;
        TryMove(session, st.setup, *st.snapshots[node], st.nodeKeys[node], task.action, stateMoves, spare);
    };
    Share& mine = st.shares[size_t(job)];
    for (int t; (t = mine.TakeFront()) >= 0;) run(t, mine);
    for (int j = 1; j < jobs_; ++j) {
        Share& other = st.shares[size_t((job + j) % jobs_)];
        for (int t; (t = other.TakeBack()) >= 0;) run(t, other);
    }
}

bool Solver::Step(long long frames) {
    if (done_) return true;
    const long long until = result_.frames + std::max(1LL, frames);
    while (result_.frames < until) {
        if (!TakeBatch()) return true;
        RunRound();
        if (MergeRound()) return true;
        if (st_->bytes > options_.maxMemoryBytes) {
            Stop(Outcome::OutOfMemory);
            return true;
        }
    }
    return false;
}

bool Solver::TakeBatch() {
    State& st = *st_;
    const int batchSize = jobs_ == 1 ? 1 : jobs_ * kBatchPerJob;
    // The bound counts for each job.
    auto spent = [&] { return (ProcessSeconds() - started_) / jobs_; };
    if (st.open.empty()) {
        Stop(Outcome::Exhausted);
        return false;
    }
    st.batch.clear();
    while (!st.open.empty() && int(st.batch.size()) < batchSize) {
        st.batch.push_back(st.open.top());
        st.open.pop();
        if ((++st.expanded & 63) == 0) {
            const double elapsed = spent();
            if (elapsed > options_.maxSeconds || static_cast<long long>(st.seen.size()) > options_.maxStates) {
                Stop(Outcome::OutOfBounds);
                return false;
            }
        }
    }
    return true;
}

void Solver::RunRound() {
    State& st = *st_;
    for (Share& share : st.shares) share.tasks.clear();
    for (size_t i = 0; i < st.batch.size(); ++i) {
        const size_t node = size_t(st.batch[i].node);
        Share& share = st.shares[size_t(st.snapshotJob[node])];
        for (int a = 0; a < kActionCount; ++a)
            if (Tried(kActions[a], st.nodeLadder[node] != 0)) share.tasks.push_back({int(i), a});
    }
    for (Share& share : st.shares) share.Reset();
    ++st.setup.round;
    if (st.crew)
        st.crew->Round();
    else
        Work(0);
}

bool Solver::MergeRound() {
    State& st = *st_;
    // The results in one fixed order: the batch's, then the moves'.
    for (size_t b = 0; b < st.batch.size(); ++b) {
        const int parent = st.batch[b].node;
        std::unique_ptr<Game_Snapshot>& tried = st.snapshots[size_t(parent)];
        Account(-static_cast<long long>(st.snapshotBytes[size_t(parent)]));
        // Nothing goes back to a state tried.
        st.spare[size_t(st.snapshotJob[size_t(parent)])].push_back(std::move(tried));
        const bool ladder = st.nodeLadder[size_t(parent)] != 0;
        for (int a = 0; a < kActionCount; ++a) {
            if (!Tried(kActions[a], ladder)) continue;
            Move& m = st.moves[b * size_t(kActionCount) + size_t(a)];
            result_.frames += m.ran;
            if (m.ended == Outcome::Finished) {
                Finish(Outcome::Finished, parent, {{m.keys, m.ran}});
                return true;
            }
            if (m.ended == Outcome::LifeLost) {
                if (options_.lifeLostIsWayOut) {
                    Finish(Outcome::LifeLost, parent, {{m.keys, m.ran}});
                    return true;
                }
                continue;
            }
            if (!m.snapshot) continue;
            if (!st.seen.insert(m.key)) {
                st.spare[size_t(m.job)].push_back(std::move(m.snapshot));
                continue;
            }
            st.nodes.push_back({parent, m.keys, m.ran});
            st.nodeKeys.push_back(m.key);
            const double nodeFrames = st.nodeFrames[size_t(parent)] + m.ran;
            st.nodeFrames.push_back(nodeFrames);
            st.nodeLadder.push_back(m.ladder ? 1 : 0);
            const int id = int(st.nodes.size()) - 1;
            if (knownGood_ && knownGood_->count(m.key)) {
                Finish(Outcome::KnownGood, id, {});
                return true;
            }
            if (options_.trackKeys) {
                st.everTaken |= ~m.keysLeft;
                if (m.taken > result_.bestKeys) st.leftAtBest = m.keysLeft;
            }
            if (m.taken > result_.bestKeys) result_.bestKeys = m.taken;
            Account(kBytesPerState + static_cast<long long>(m.bytes));
            st.snapshots.push_back(std::move(m.snapshot));
            st.snapshotJob.push_back(m.job);
            st.snapshotBytes.push_back(m.bytes);
            st.open.push({nodeFrames + m.guess, m.taken, id});
        }
    }
    return false;
}

bool Solver::Release(size_t count) {
    for (std::vector<std::unique_ptr<Game_Snapshot>>& spare : st_->spare)
        while (count > 0 && !spare.empty()) {
            spare.pop_back();
            --count;
        }
    std::vector<std::unique_ptr<Game_Snapshot>>& kept = st_->snapshots;
    while (count > 0 && !kept.empty()) {
        if (kept.back()) --count;
        kept.pop_back();
    }
    return kept.empty();
}

Result Search(Game_Session& game, const Options& options, const std::unordered_set<uint64_t>* knownGood) {
    Solver search(game, options, knownGood);
    while (!search.Step(std::numeric_limits<long long>::max() / 2)) {
    }
    return search.TakeResult();
}

}  // namespace solver
