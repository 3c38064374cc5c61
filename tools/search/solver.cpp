#include "solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <thread>
#include <typeinfo>

#include "app.h"
#include "game_control.h"
#include "game_object.h"
#include "game_snapshot.h"
#include "key.h"
#include "key_set.h"
#include "main_window.h"
#include "ndx_timer.h"
#include "player.h"
#include "script_player.h"
#include "search_key.h"
#include "sim_watch.h"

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

// A state waiting to be tried. Kept small: the queue holds one for every
// state found and not tried yet, and the merge between rounds walks it on
// one thread.
struct Open {
    double cost = 0;  // frames from the start plus the guess of frames to go
    int keysTaken = 0;
    int node = 0;  // nodes are numbered as they are found: the lower, the older
    // The best first: more keys taken, then the lower cost, then the older.
    bool operator<(const Open& o) const {
        if (keysTaken != o.keysTaken) return keysTaken < o.keysTaken;
        if (cost != o.cost) return cost > o.cost;
        return node > o.node;
    }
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

}  // namespace

namespace {

// One move tried from one state, worked out on some session: how it ended,
// the merged state it reached and, when that state was not known before the
// round, a snapshot of it. A round tries each move of its states as a task
// of its own, so that at the round's end a thread waits for one move of the
// other's (eight frames) and not for a whole state (up to nine moves, a wait
// among them as long as kLongestWait).
struct Move {
    uint8_t keys = 0;
    int ran = 0;
    Outcome ended = Outcome::Exhausted;  // Exhausted: the level goes on
    uint64_t key = 0;
    int taken = 0;
    double guess = 0;    // frames still to go, as the search guesses them
    bool ladder = false;  // (with a snapshot) a ladder near the state reached
    int job = 0;          // the job that tried it, and so made its snapshot
    std::unique_ptr<Game_Snapshot> snapshot;
    // Set when the fields above are final, for the moves of the same state
    // that come after it in kActions (see TryMove).
    std::atomic<bool> done{false};
};

// What every move of one search reads and nothing changes while a round
// runs.
struct SearchSetup {
    const Options* options = nullptr;
    const KeySet* seen = nullptr;
    int startLevel = 0, startLives = 0;
    double framesPerPixel = 0;
};

// Whether a move is tried at all: up and down only near a ladder.
bool Tried(uint8_t keys, bool ladder) { return ladder || !(keys & (HOLD_UP | HOLD_DOWN)); }

// Tries the move kActions[action] from one state on the session. Pure: the
// same state gives the same move on any session, so moves may run anywhere.
// `moves` are the moves of the same state, by action. A state reached that
// an earlier move of it (in the order of kActions) has already kept a
// snapshot of gets none: the merge takes the earlier one. One still running
// elsewhere cannot be asked, so the same state may be copied twice; the
// merge drops the later copy, and the answer is the same either way.
void TryMove(Game_Session& game, const SearchSetup& setup, const Game_Snapshot& from, uint64_t fromKey, int action,
             Move* moves) {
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
            if (m.done.load(std::memory_order_acquire) && m.snapshot && m.key == move.key) return true;
        }
        return false;
    };
    if (move.ended == Outcome::Exhausted && !setup.seen->contains(move.key) && !keptEarlier()) {
        move.taken = game.pGameControl->nKeysTaken;
        move.guess = PixelsToNearestKey(game) * setup.framesPerPixel * kGuessWeight;
        move.ladder = LadderNear(game);
        move.snapshot = std::make_unique<Game_Snapshot>();
        move.snapshot->Capture(game);
    }
    move.done.store(true, std::memory_order_release);
}

// A job's tasks of a round: the moves of the states whose snapshots its own
// thread made (their memory is in its core's cache). The job takes them from
// the front; a job done with its own takes the others' from the back, away
// from where their owner works.
struct Share {
    struct Task {
        int item;    // index into the batch
        int action;  // index into kActions
    };
    std::vector<Task> tasks;
    // The next task to take from the front in the low half, one past the
    // last in the high half.
    std::atomic<uint64_t> range{0};

    void Reset() { range.store(uint64_t(tasks.size()) << 32, std::memory_order_relaxed); }
    int TakeFront() {
        uint64_t r = range.load(std::memory_order_relaxed);
        for (;;) {
            if (uint32_t(r) >= uint32_t(r >> 32)) return -1;
            if (range.compare_exchange_weak(r, r + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
                return int(uint32_t(r));
        }
    }
    int TakeBack() {
        uint64_t r = range.load(std::memory_order_relaxed);
        for (;;) {
            const uint32_t front = uint32_t(r), end = uint32_t(r >> 32);
            if (front >= end) return -1;
            if (range.compare_exchange_weak(r, (uint64_t(end - 1) << 32) | front, std::memory_order_acq_rel,
                                            std::memory_order_relaxed))
                return int(end - 1);
        }
    }
};

// The helpers of a search with more than one job: each runs its share of a
// round's moves on a session of its own, then waits for the next round.
// A round lasts well under a millisecond, so the waits spin (yielding the
// core) instead of sleeping on a condition variable: waking a sleeping thread
// costs a system call and a context switch each round, and on a virtual
// machine that alone ate more than the second core brought.
class Crew {
public:
    Crew(int helpers, std::function<void(int)> work) : work_(std::move(work)) {
        for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
    }
    ~Crew() {
        stop_.store(true, std::memory_order_release);
        for (std::thread& t : threads_) t.join();
    }
    // Runs the work on every helper and on this thread (as job 0), and
    // returns when all are done.
    void Round() {
        busy_.store(int(threads_.size()), std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        work_(0);
        while (busy_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }

private:
    void Serve(int job) {
        long long seenRound = 0;
        for (;;) {
            long long now;
            while ((now = round_.load(std::memory_order_acquire)) == seenRound) {
                if (stop_.load(std::memory_order_acquire)) return;
                std::this_thread::yield();
            }
            seenRound = now;
            work_(job);
            busy_.fetch_sub(1, std::memory_order_release);
        }
    }

    std::function<void(int)> work_;
    std::vector<std::thread> threads_;
    std::atomic<long long> round_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> stop_{false};
};

}  // namespace

Result Search(Game_Session& game, const Options& options, const std::unordered_set<uint64_t>* knownGood) {
    const double started = ProcessSeconds();
    const int jobs = std::max(1, options.jobs);
    // The bound counts for each job.
    auto spent = [&] { return (ProcessSeconds() - started) / jobs; };
    Result result;
    if (!game.pGameControl || !game.pPlayer || game.nGameMode != MODE_GAME) {
        result.outcome = Outcome::Exhausted;
        return result;
    }
    std::memset(game.pInput->ScriptKeys, 0, sizeof game.pInput->ScriptKeys);
    game.pInput->ScriptButton = 0;
    game.timer.SetFixedStep(options.dt);

    // The memory the states hold: each kept snapshot (until its state is
    // tried), and for every state found its node, key, frame count, place in
    // the list of snapshots and of their jobs, whether a ladder is near, slots in the set of states
    // seen (at most four: the table is kept at most half full and grows by
    // doubling) and place in the queue.
    constexpr long long kBytesPerState = static_cast<long long>(sizeof(Node) + sizeof(uint64_t) + sizeof(double) +
                                                                sizeof(void*) + sizeof(int) + sizeof(uint8_t) +
                                                                4 * sizeof(uint64_t) +
                                                                sizeof(Open));
    long long bytes = 0;
    auto account = [&](long long change) {
        bytes += change;
        result.memoryBytes = std::max(result.memoryBytes, bytes);
    };

    std::vector<Node> nodes(1);
    std::vector<uint64_t> nodeKeys;
    std::vector<double> nodeFrames(1, 0.0);
    std::vector<uint8_t> nodeLadder;  // whether a ladder is near: up and down are tried only then
    std::vector<std::unique_ptr<Game_Snapshot>> snapshots;
    std::vector<int> snapshotJob;  // the job whose thread made each snapshot
    KeySet seen;
    std::priority_queue<Open> open;

    SearchSetup setup;
    setup.options = &options;
    setup.seen = &seen;
    setup.startLevel = game.nLevel;
    setup.startLives = game.nLives;
    // Frames to walk a pixel.
    setup.framesPerPixel = 1.0 / (PLAYER_WALK_SPEED * options.dt);
    result.keys = game.pGameControl->nKeys;
    result.keysAtStart = result.bestKeys = game.pGameControl->nKeysTaken;

    const uint64_t rootKey = StateKey(game);
    seen.insert(rootKey);
    nodeKeys.push_back(rootKey);
    snapshots.push_back(std::make_unique<Game_Snapshot>());
    snapshots.back()->Capture(game);
    account(kBytesPerState + static_cast<long long>(snapshots.back()->Bytes()));
    snapshotJob.push_back(0);
    nodeLadder.push_back(LadderNear(game) ? 1 : 0);

    auto finish = [&](Outcome outcome, int node, Steps extra) {
        result.outcome = outcome;
        result.steps = PathTo(nodes, node);
        for (const Step& s : extra) result.steps.push_back(s);
        for (int n = node; n >= 0; n = nodes[size_t(n)].parent) result.pathKeys.push_back(nodeKeys[size_t(n)]);
        std::reverse(result.pathKeys.begin(), result.pathKeys.end());
        result.states = static_cast<long long>(seen.size());
        result.seconds = ProcessSeconds() - started;
        return result;
    };

    if (knownGood && knownGood->count(rootKey)) return finish(Outcome::KnownGood, 0, {});
    open.push({PixelsToNearestKey(game) * setup.framesPerPixel * kGuessWeight, game.pGameControl->nKeysTaken, 0});

    // With more than one job: a session for each helper, on the same media
    // and the same game (a snapshot carries the game into it).
    const int batchSize = jobs == 1 ? 1 : jobs * kBatchPerJob;
    std::vector<std::unique_ptr<Game_Session>> helpers;
    for (int j = 1; j < jobs; ++j) {
        helpers.push_back(std::make_unique<Game_Session>());
        Game_Session& h = *helpers.back();
        h.bLevelTest = game.bLevelTest;
        h.sLevelTestPath = game.sLevelTestPath;
        AttachHeadless(h, options.dt);
    }
    std::vector<Game_Session*> sessions{&game};
    for (auto& h : helpers) sessions.push_back(h.get());

    std::vector<Open> batch;
    // The moves of the batch's states: kActionCount for each, by action.
    std::vector<Move> moves(static_cast<size_t>(batchSize * kActionCount));
    std::vector<Share> shares(static_cast<size_t>(jobs));
    // Snapshots done with (of states tried, or copies the merge dropped),
    // by the job whose thread made them: that thread frees them at the start
    // of the next round, in parallel, and into its own allocator arena
    // (freeing memory another thread allocated takes that thread's arena
    // lock, against the thread allocating there at the same time).
    std::vector<std::vector<std::unique_ptr<Game_Snapshot>>> doneWith(static_cast<size_t>(jobs));
    auto work = [&](int job) {
        doneWith[size_t(job)].clear();
        Game_Session& session = *sessions[size_t(job)];
        auto run = [&](int t, const Share& share) {
            const Share::Task& task = share.tasks[size_t(t)];
            const size_t node = size_t(batch[size_t(task.item)].node);
            Move* stateMoves = &moves[size_t(task.item) * size_t(kActionCount)];
            stateMoves[task.action].job = job;
            TryMove(session, setup, *snapshots[node], nodeKeys[node], task.action, stateMoves);
        };
        Share& mine = shares[size_t(job)];
        for (int t; (t = mine.TakeFront()) >= 0;) run(t, mine);
        for (int j = 1; j < jobs; ++j) {
            Share& other = shares[size_t((job + j) % jobs)];
            for (int t; (t = other.TakeBack()) >= 0;) run(t, other);
        }
    };
    std::unique_ptr<Crew> crew;
    if (jobs > 1) crew = std::make_unique<Crew>(jobs - 1, work);

    long long expanded = 0;
    while (!open.empty()) {
        batch.clear();
        while (!open.empty() && int(batch.size()) < batchSize) {
            batch.push_back(open.top());
            open.pop();
            if ((++expanded & 63) == 0) {
                const double elapsed = spent();
                if (elapsed > options.maxSeconds || static_cast<long long>(seen.size()) > options.maxStates) {
                    result.outcome = Outcome::OutOfBounds;
                    result.states = static_cast<long long>(seen.size());
                    result.seconds = ProcessSeconds() - started;
                    return result;
                }
            }
        }
        for (Share& share : shares) share.tasks.clear();
        for (size_t i = 0; i < batch.size(); ++i) {
            const size_t node = size_t(batch[i].node);
            Share& share = shares[size_t(snapshotJob[node])];
            for (int a = 0; a < kActionCount; ++a) {
                moves[i * size_t(kActionCount) + size_t(a)].done.store(false, std::memory_order_relaxed);
                if (Tried(kActions[a], nodeLadder[node] != 0)) share.tasks.push_back({int(i), a});
            }
        }
        for (Share& share : shares) share.Reset();
        if (crew)
            crew->Round();
        else
            work(0);
        // The results in one fixed order: the batch's, then the moves'.
        for (size_t b = 0; b < batch.size(); ++b) {
            const int parent = batch[b].node;
            std::unique_ptr<Game_Snapshot>& tried = snapshots[size_t(parent)];
            account(-static_cast<long long>(tried->Bytes()));
            // Nothing goes back to a state tried.
            doneWith[size_t(snapshotJob[size_t(parent)])].push_back(std::move(tried));
            const bool ladder = nodeLadder[size_t(parent)] != 0;
            for (int a = 0; a < kActionCount; ++a) {
                if (!Tried(kActions[a], ladder)) continue;
                Move& m = moves[b * size_t(kActionCount) + size_t(a)];
                result.frames += m.ran;
                if (m.ended == Outcome::Finished) return finish(Outcome::Finished, parent, {{m.keys, m.ran}});
                if (m.ended == Outcome::LifeLost) {
                    if (options.lifeLostIsWayOut) return finish(Outcome::LifeLost, parent, {{m.keys, m.ran}});
                    continue;
                }
                if (!m.snapshot) continue;
                if (!seen.insert(m.key)) {
                    doneWith[size_t(m.job)].push_back(std::move(m.snapshot));
                    continue;
                }
                nodes.push_back({parent, m.keys, m.ran});
                nodeKeys.push_back(m.key);
                const double frames = nodeFrames[size_t(parent)] + m.ran;
                nodeFrames.push_back(frames);
                nodeLadder.push_back(m.ladder ? 1 : 0);
                const int id = int(nodes.size()) - 1;
                if (knownGood && knownGood->count(m.key)) return finish(Outcome::KnownGood, id, {});
                if (m.taken > result.bestKeys) result.bestKeys = m.taken;
                account(kBytesPerState + static_cast<long long>(m.snapshot->Bytes()));
                snapshots.push_back(std::move(m.snapshot));
                snapshotJob.push_back(m.job);
                open.push({frames + m.guess, m.taken, id});
            }
        }
        if (bytes > options.maxMemoryBytes) {
            result.outcome = Outcome::OutOfMemory;
            result.states = static_cast<long long>(seen.size());
            result.seconds = ProcessSeconds() - started;
            return result;
        }
    }
    result.outcome = Outcome::Exhausted;
    result.states = static_cast<long long>(seen.size());
    result.seconds = ProcessSeconds() - started;
    return result;
}

long long StartLevel(Headless_Session* game, const std::string& levelPath, double dt) {
    *game = StartLevelTest(levelPath, dt);
    if (!*game) return -1;
    Game_Session& g = **game;
    std::memset(g.pInput->ScriptKeys, 0, sizeof g.pInput->ScriptKeys);
    long long frames = 0;
    // The first frame starts the game; the banner then counts down.
    while (g.bRunning == 1 && frames < 100000) {
        DoFrame(g);
        ++frames;
        if (g.nGameMode == MODE_GAME && g.fBannerTime == 0 && g.pPlayer) return frames;
    }
    return -1;
}

bool RunScript(Game_Session& game, const sim::Script& script, double dt) {
    // The window's own handlers for the pointer and Escape, without a window.
    TForm1 form;
    form.pGame = &game;
    if (!sim::PlayScript(form, script, dt)) return false;
    game.timer.SetFixedStep(dt);
    return true;
}

namespace {

std::string KeyNames(uint8_t keys) {
    std::string names;
    auto add = [&](uint8_t bit, const char* name) {
        if (!(keys & bit)) return;
        if (!names.empty()) names += '+';
        names += name;
    };
    add(HOLD_LEFT, "left");
    add(HOLD_RIGHT, "right");
    add(HOLD_UP, "up");
    add(HOLD_DOWN, "down");
    return names.empty() ? "-" : names;
}

std::string DtWord(double dt) {
    if (dt == 0.01) return "";
    char text[64];
    std::snprintf(text, sizeof text, " dt=%.17g", dt);
    return text;
}

void AppendSteps(std::string& out, const Steps& steps, double dt) {
    size_t i = 0;
    while (i < steps.size()) {
        long long count = 0;
        size_t j = i;
        while (j < steps.size() && steps[j].keys == steps[i].keys) count += steps[j++].frames;
        out += std::to_string(count) + " " + KeyNames(steps[i].keys) + DtWord(dt) + "\n";
        i = j;
    }
}

}  // namespace

std::string ScriptText(long long prefixFrames, const Steps& steps, double dt, const std::string& title) {
    std::string out = "# " + title + "\n# the level's banner\n";
    out += std::to_string(prefixFrames) + " -" + DtWord(dt) + "\n";
    AppendSteps(out, steps, dt);
    return out;
}

std::string ScriptText(const sim::Script& prefix, const Steps& steps, double dt) {
    std::string out = "# found by mirkvault-tool solve, after the given script\n";
    for (const sim::ScriptSegment& s : prefix.segments) {
        std::string keys;
        for (int code : s.keys) {
            if (!keys.empty()) keys += '+';
            for (const char* name : NDX_Input::KeyNames())
                if (NDX_Input::ScanCodeByName(name) == code) keys += name;
        }
        out += std::to_string(s.count) + " " + (keys.empty() ? "-" : keys) + DtWord(s.hasDt ? s.dt : dt);
        if (s.hasMouse) out += " mouse=" + std::to_string(s.mouseX) + "," + std::to_string(s.mouseY);
        if (s.button) out += " button";
        out += "\n";
    }
    out += "# found from here\n";
    AppendSteps(out, steps, dt);
    return out;
}

bool CheckScript(const std::string& levelPath, double dt, const std::string& scriptText, std::string* why) {
    sim::Script script;
    if (!sim::ParseScript(scriptText, "found", &script, why)) return false;
    Headless_Session game = StartLevelTest(levelPath, dt);
    if (!game) {
        *why = "the game's media could not be started";
        return false;
    }
    // Every word of the script counts, the pointer, the button and Escape
    // too, as in `sim`.
    TForm1 form;
    form.pGame = game.get();
    sim::Watch watch;
    sim::PlayScript(form, script, dt, [&](long long frame) { watch.Observe(*game, frame); });
    *why = sim::CheckExpectation(*game, sim::Expect::Finish, watch);
    return why->empty();
}

}  // namespace solver
