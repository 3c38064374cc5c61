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

struct Open {
    int keysTaken = 0;
    double cost = 0;  // frames from the start plus the guess of frames to go
    long long order = 0;
    int node = 0;
    // The best first: more keys taken, then the lower cost, then the older.
    bool operator<(const Open& o) const {
        if (keysTaken != o.keysTaken) return keysTaken < o.keysTaken;
        if (cost != o.cost) return cost > o.cost;
        return order > o.order;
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

// One state's moves, worked out on some session: for each move tried, in
// the order of kActions, how it ended, the merged state it reached and,
// when that state was not known before the round, a snapshot of it.
struct Move {
    uint8_t keys = 0;
    int ran = 0;
    Outcome ended = Outcome::Exhausted;  // Exhausted: the level goes on
    uint64_t key = 0;
    int taken = 0;
    double guess = 0;  // frames still to go, as the search guesses them
    std::unique_ptr<Game_Snapshot> snapshot;
};

struct Expansion {
    std::vector<Move> moves;
    long long frames = 0;
    int job = 0;  // the job that ran it, and so made its snapshots
    size_t freedBytes = 0;  // what the snapshot of the state expanded held
};

// What every expansion of one search reads and nothing changes while a
// round runs.
struct SearchSetup {
    const Options* options = nullptr;
    const KeySet* seen = nullptr;
    int startLevel = 0, startLives = 0;
    double framesPerPixel = 0;
};

// Tries every move from one state on the session. Pure: the same state
// gives the same moves on any session, so expansions may run anywhere.
void Expand(Game_Session& game, const SearchSetup& setup, const Game_Snapshot& from, uint64_t fromKey,
            Expansion* out) {
    const Options& options = *setup.options;
    out->moves.clear();
    out->frames = 0;
    // One frame with `keys` held: a life lost in it, the level finished,
    // or neither (Exhausted).
    auto frameEnds = [&](uint8_t keys) {
        RunFrame(game, keys);
        if (game.nLives < setup.startLives) return Outcome::LifeLost;
        if (game.nLevel != setup.startLevel) return Outcome::Finished;
        return Outcome::Exhausted;
    };
    from.Restore(game);
    const bool ladder = LadderNear(game);
    // The states this expansion reached already (one per move at most).
    uint64_t mine[sizeof kActions / sizeof kActions[0]];
    int mineCount = 0;
    auto firstTime = [&](uint64_t key) {
        for (int i = 0; i < mineCount; ++i)
            if (mine[i] == key) return false;
        mine[mineCount++] = key;
        return true;
    };
    for (int a = 0; a < kActionCount; ++a) {
        const uint8_t keys = kActions[a];
        const int length = options.stepFrames;
        if (!ladder && (keys & (HOLD_UP | HOLD_DOWN))) continue;
        if (a > 0) from.Restore(game);
        Move move;
        move.keys = keys;
        while (move.ran < length && move.ended == Outcome::Exhausted) {
            move.ended = frameEnds(keys);
            ++move.ran;
        }
        out->frames += move.ran;
        if (move.ended == Outcome::Exhausted) {
            bool phased = false;
            move.key = StateKey(game, &phased);
            // Holding nothing waits: on while only the phases near the
            // player are still in the same buckets, so that a wait always
            // gets somewhere (with nothing near moving it is a state seen
            // before).
            if (keys == 0 && move.key == fromKey && phased) {
                const int most = std::max(length, int(std::lround(kLongestWait / options.dt)));
                while (move.ran < most && move.key == fromKey) {
                    move.ended = frameEnds(keys);
                    ++move.ran;
                    ++out->frames;
                    if (move.ended != Outcome::Exhausted) break;
                    move.key = StateKey(game);
                }
            }
        }
        const Outcome ended = move.ended;
        if (ended == Outcome::Exhausted && !setup.seen->contains(move.key) && firstTime(move.key)) {
            move.taken = game.pGameControl->nKeysTaken;
            move.guess = PixelsToNearestKey(game) * setup.framesPerPixel * kGuessWeight;
            move.snapshot = std::make_unique<Game_Snapshot>();
            move.snapshot->Capture(game);
        }
        out->moves.push_back(std::move(move));
        // Whatever comes after these is never looked at.
        if (ended == Outcome::Finished || (ended == Outcome::LifeLost && options.lifeLostIsWayOut)) break;
    }
}

// The helpers of a search with more than one job: each runs its share of a
// round's expansions on a session of its own, then waits for the next round.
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
    // the list of snapshots and of their jobs, slots in the set of states
    // seen (at most four: the table is kept at most half full and grows by
    // doubling) and place in the queue.
    constexpr long long kBytesPerState = static_cast<long long>(sizeof(Node) + sizeof(uint64_t) + sizeof(double) +
                                                                sizeof(void*) + sizeof(int) + 4 * sizeof(uint64_t) +
                                                                sizeof(Open));
    long long bytes = 0;
    auto account = [&](long long change) {
        bytes += change;
        result.memoryBytes = std::max(result.memoryBytes, bytes);
    };

    std::vector<Node> nodes(1);
    std::vector<uint64_t> nodeKeys;
    std::vector<double> nodeFrames(1, 0.0);
    std::vector<std::unique_ptr<Game_Snapshot>> snapshots;
    std::vector<int> snapshotJob;  // the job whose thread made each snapshot
    KeySet seen;
    std::priority_queue<Open> open;
    long long order = 0;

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
    open.push({game.pGameControl->nKeysTaken, PixelsToNearestKey(game) * setup.framesPerPixel * kGuessWeight, order++, 0});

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
    std::vector<Expansion> expansions(static_cast<size_t>(batchSize));
    // Each job first expands the states whose snapshots its own thread made
    // (their memory is in its core's cache and its allocator's arena; freeing
    // memory another thread allocated takes that thread's arena lock), then
    // helps the others with what they have left. Which thread expands a state
    // changes nothing of the result.
    struct Share {
        std::vector<int> items;  // indices into the batch
        std::atomic<int> next{0};
    };
    std::vector<Share> shares(static_cast<size_t>(jobs));
    auto work = [&](int job) {
        auto run = [&](Share& share) {
            for (int k = share.next++; k < int(share.items.size()); k = share.next++) {
                const size_t i = size_t(share.items[size_t(k)]);
                const size_t node = size_t(batch[i].node);
                Expand(*sessions[size_t(job)], setup, *snapshots[node], nodeKeys[node], &expansions[i]);
                expansions[i].job = job;
                expansions[i].freedBytes = snapshots[node]->Bytes();
                // Nothing goes back to an expanded state, and freeing a
                // snapshot (every object of the game) is no small part of a
                // round: done here, it runs in parallel, not in the merge.
                snapshots[node].reset();
            }
        };
        for (int j = 0; j < jobs; ++j) run(shares[size_t((job + j) % jobs)]);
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
        for (Share& share : shares) {
            share.items.clear();
            share.next = 0;
        }
        for (size_t i = 0; i < batch.size(); ++i)
            shares[size_t(snapshotJob[size_t(batch[i].node)])].items.push_back(int(i));
        if (crew)
            crew->Round();
        else
            work(0);
        // The results in one fixed order: the batch's, then the moves'.
        for (size_t b = 0; b < batch.size(); ++b) {
            const int parent = batch[b].node;
            Expansion& e = expansions[b];
            result.frames += e.frames;
            account(-static_cast<long long>(e.freedBytes));
            for (Move& m : e.moves) {
                if (m.ended == Outcome::Finished) return finish(Outcome::Finished, parent, {{m.keys, m.ran}});
                if (m.ended == Outcome::LifeLost) {
                    if (options.lifeLostIsWayOut) return finish(Outcome::LifeLost, parent, {{m.keys, m.ran}});
                    continue;
                }
                if (!m.snapshot || !seen.insert(m.key)) continue;
                nodes.push_back({parent, m.keys, m.ran});
                nodeKeys.push_back(m.key);
                const double frames = nodeFrames[size_t(parent)] + m.ran;
                nodeFrames.push_back(frames);
                const int id = int(nodes.size()) - 1;
                if (knownGood && knownGood->count(m.key)) return finish(Outcome::KnownGood, id, {});
                if (m.taken > result.bestKeys) result.bestKeys = m.taken;
                account(kBytesPerState + static_cast<long long>(m.snapshot->Bytes()));
                snapshots.push_back(std::move(m.snapshot));
                snapshotJob.push_back(e.job);
                open.push({m.taken, frames + m.guess, order++, id});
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
