#include "solver.h"

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <queue>
#include <typeinfo>

#include "app.h"
#include "game_control.h"
#include "game_object.h"
#include "game_snapshot.h"
#include "headless.h"
#include "key.h"
#include "main_window.h"
#include "media_globals.h"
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

void RunFrame(uint8_t keys) {
    pInput->ScriptKeys[KEY_LEFT] = keys & HOLD_LEFT ? 0x80 : 0;
    pInput->ScriptKeys[KEY_RIGHT] = keys & HOLD_RIGHT ? 0x80 : 0;
    pInput->ScriptKeys[KEY_UP] = keys & HOLD_UP ? 0x80 : 0;
    pInput->ScriptKeys[KEY_DOWN] = keys & HOLD_DOWN ? 0x80 : 0;
    DoFrameUndrawn();
}

// Two states are taken for the same when every object adds the same to the
// key: what each adds, and how near counts, is its class's own
// (AddToSearchKey; search_key.h says what is kept and why).
uint64_t StateKey(bool* phased) {
    if (phased) *phased = false;
    if (!pGameControl || !pPlayer) return 0;
    SearchKey key(*pPlayer);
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
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A guess of the pixels still to go: to the nearest key left, straight
// across and straight up or down. It only orders the search.
double PixelsToNearestKey() {
    const GO_Player* p = pPlayer;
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
bool LadderNear() {
    const GO_Player* p = pPlayer;
    if (!pLevel) return false;
    const CLevel& map = pLevel->level;
    const int step = std::max(1, std::min(map.tileWidth, map.tileHeight) / 2);
    const int x0 = Trunc(p->x) - map.tileWidth, x1 = Trunc(double(p->x) + p->width) + map.tileWidth;
    const int y0 = Trunc(p->y) - map.tileHeight, y1 = Trunc(double(p->y) + p->height) + map.tileHeight;
    for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; x += step)
            if (map.TileAt(x, y) == TILE_LADDER) return true;
    return false;
}

}  // namespace

Result Search(const Options& options, const std::unordered_set<uint64_t>* knownGood) {
    const double started = ProcessSeconds();
    Result result;
    if (!pGameControl || !pPlayer || nGameMode != MODE_GAME) {
        result.outcome = Outcome::Exhausted;
        return result;
    }
    std::memset(pInput->ScriptKeys, 0, sizeof pInput->ScriptKeys);
    pInput->ScriptButton = 0;
    pTimer->SetFixedStep(options.dt);

    const int startLevel = nLevel;
    const int startLives = nLives;
    result.keys = pGameControl->nKeys;
    result.keysAtStart = result.bestKeys = pGameControl->nKeysTaken;
    // Frames to walk a pixel.
    const double framesPerPixel = 1.0 / (PLAYER_WALK_SPEED * options.dt);

    std::vector<Node> nodes(1);
    std::vector<uint64_t> nodeKeys;
    std::vector<double> nodeFrames(1, 0.0);
    std::vector<std::unique_ptr<Game_Snapshot>> snapshots;
    std::unordered_set<uint64_t> seen;
    seen.reserve(1 << 16);
    std::priority_queue<Open> open;
    long long order = 0;

    const uint64_t rootKey = StateKey();
    seen.insert(rootKey);
    nodeKeys.push_back(rootKey);
    snapshots.push_back(std::make_unique<Game_Snapshot>());
    snapshots.back()->Capture();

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
    open.push({pGameControl->nKeysTaken, PixelsToNearestKey() * framesPerPixel * kGuessWeight, order++, 0});

    // One frame with `keys` held: a life lost in it, the level finished,
    // or neither (Exhausted).
    auto frameEnds = [&](uint8_t keys) {
        RunFrame(keys);
        if (nLives < startLives) return Outcome::LifeLost;
        if (nLevel != startLevel) return Outcome::Finished;
        return Outcome::Exhausted;
    };

    long long expansions = 0;
    while (!open.empty()) {
        const Open current = open.top();
        open.pop();
        if ((++expansions & 63) == 0) {
            const double elapsed = ProcessSeconds() - started;
            if (elapsed > options.maxSeconds || static_cast<long long>(seen.size()) > options.maxStates) {
                result.outcome = Outcome::OutOfBounds;
                result.states = static_cast<long long>(seen.size());
                result.seconds = elapsed;
                return result;
            }
        }
        std::unique_ptr<Game_Snapshot> from = std::move(snapshots[size_t(current.node)]);
        from->Restore();
        const bool ladder = LadderNear();
        for (int a = 0; a < kActionCount; ++a) {
            const uint8_t keys = kActions[a];
            const int length = options.stepFrames;
            if (!ladder && (keys & (HOLD_UP | HOLD_DOWN))) continue;
            if (a > 0) from->Restore();
            int ran = 0;
            Outcome ended = Outcome::Exhausted;  // for "neither": the level goes on
            while (ran < length && ended == Outcome::Exhausted) {
                ended = frameEnds(keys);
                ++ran;
            }
            result.frames += ran;
            uint64_t key = 0;
            if (ended == Outcome::Exhausted) {
                bool phased = false;
                key = StateKey(&phased);
                // Holding nothing waits: on while only the phases near the
                // player are still in the same buckets, so that a wait always
                // gets somewhere (with nothing near moving it is a state seen
                // before).
                if (keys == 0 && key == nodeKeys[size_t(current.node)] && phased) {
                    const int most = std::max(length, int(std::lround(kLongestWait / options.dt)));
                    while (ran < most && key == nodeKeys[size_t(current.node)]) {
                        ended = frameEnds(keys);
                        ++ran;
                        ++result.frames;
                        if (ended != Outcome::Exhausted) break;
                        key = StateKey();
                    }
                }
            }
            if (ended == Outcome::Finished) return finish(Outcome::Finished, current.node, {{keys, ran}});
            if (ended == Outcome::LifeLost) {
                if (options.lifeLostIsWayOut) return finish(Outcome::LifeLost, current.node, {{keys, ran}});
                continue;
            }
            if (!seen.insert(key).second) continue;
            nodes.push_back({current.node, keys, ran});
            nodeKeys.push_back(key);
            const double frames = nodeFrames[size_t(current.node)] + ran;
            nodeFrames.push_back(frames);
            const int id = int(nodes.size()) - 1;
            if (knownGood && knownGood->count(key)) return finish(Outcome::KnownGood, id, {});
            const int taken = pGameControl->nKeysTaken;
            if (taken > result.bestKeys) result.bestKeys = taken;
            snapshots.push_back(std::make_unique<Game_Snapshot>());
            snapshots.back()->Capture();
            open.push({taken, frames + PixelsToNearestKey() * framesPerPixel * kGuessWeight, order++, id});
        }
    }
    result.outcome = Outcome::Exhausted;
    result.states = static_cast<long long>(seen.size());
    result.seconds = ProcessSeconds() - started;
    return result;
}

long long StartLevel(TForm1& form, const std::string& levelPath, double dt) {
    ResetProgram();
    Form1 = &form;
    form.FormCreate(levelPath);
    if (!StartHeadless(dt)) return -1;
    std::memset(pInput->ScriptKeys, 0, sizeof pInput->ScriptKeys);
    long long frames = 0;
    // The first frame starts the game; the banner then counts down.
    while (bRunning == 1 && frames < 100000) {
        DoFrame();
        ++frames;
        if (nGameMode == MODE_GAME && fBannerTime == 0 && pPlayer) return frames;
    }
    return -1;
}

void StopLevel() {
    StopHeadless();
    Form1 = nullptr;
}

bool RunScript(const sim::Script& script, double dt) {
    if (!sim::PlayScript(script, dt)) return false;
    pTimer->SetFixedStep(dt);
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

bool CheckScript(TForm1& form, const std::string& levelPath, double dt, const std::string& scriptText, std::string* why) {
    sim::Script script;
    if (!sim::ParseScript(scriptText, "found", &script, why)) return false;
    StopLevel();
    ResetProgram();
    Form1 = &form;
    form.FormCreate(levelPath);
    if (!StartHeadless(dt)) {
        *why = "the game's media could not be started";
        return false;
    }
    // Every word of the script counts, the pointer, the button and Escape
    // too, as in `sim`.
    sim::Watch watch;
    sim::PlayScript(script, dt, [&watch](long long frame) { watch.Observe(frame); });
    *why = sim::CheckExpectation(sim::Expect::Finish, watch);
    return why->empty();
}

}  // namespace solver
