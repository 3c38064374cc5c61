#include "level_verdict.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game_control.h"
#include "game_session.h"
#include "ndx_file.h"
#include "ndx_path.h"
#include "ndx_platform.h"
#include "ndx_timer.h"
#include "player.h"

namespace {

// The flood's work for a game frame the step is asked for: a frame of the
// search costs some microseconds, a place of the flood a few tile lookups.
constexpr long long kFloodWorkAFrame = 200;
// The game states of a finished search freed in a step: each is a copy of
// every object of the game, and freeing a few thousand took longer than a
// browser's frame.
constexpr size_t kStatesFreedAStep = 256;
// The level's start runs whole frames, drawn, some times dearer than the
// search's: fewer of them in a step.
constexpr long long kStartFramesAStep = 25;

}  // namespace

LevelVerdict::LevelVerdict(const std::vector<uint8_t>& bytes, const std::string& path, double dt)
    : path_(path), dt_(dt) {
    options_.dt = dt;
    options_.trackKeys = true;
    auditOptions_.search.dt = dt;
    auditOptions_.maxSeconds = kAuditSeconds;
    auditOptions_.resumable = true;
    SetBounds(options_.maxSeconds, kMemoryBytes);
    // The game answers a level without a player start or without a key with
    // a message box; the verdict says it in the bar instead.
    levelfile::Level level;
    std::string error;
    if (!levelfile::DecodeLevel(bytes, level, error)) {
        refused_ = "cannot be played: " + error;
        return;
    }
    bool player = false, key = false;
    for (const LevelObjectRecord& o : level.objects) {
        player = player || o.type == OBJ_PLAYER;
        key = key || o.type == OBJ_KEY;
    }
    if (!player) refused_ = "cannot be finished: no player start";
    else if (!key) refused_ = "cannot be finished: no key";
    else bytes_ = bytes;
}

LevelVerdict::~LevelVerdict() {
    // The searches' games first, then the file they were started from.
    const bool searching = audit_ || solver_ || spent_ || game_;
    audit_.reset();
    solver_.reset();
    spent_.reset();
    start_.reset();
    game_.reset();
    if (written_) {
        std::error_code ec;
        std::filesystem::remove(NDX_Path(path_), ec);
    }
    // A verdict given up while its searches were under way.
    if (searching) NDX_GiveBackMemory();
}

// The verdict is in: what it worked on goes, and the heap's free pages
// with it (a search of a large level leaves hundreds of megabytes free in
// the heap, which the allocator would keep for ever).
void LevelVerdict::LetGo() {
    std::vector<uint8_t>().swap(bytes_);
    solver::Steps().swap(steps_);
    NDX_GiveBackMemory();
}

long long LevelVerdict::HeldBytes() const {
    long long held = static_cast<long long>(bytes_.capacity() + steps_.capacity() * sizeof(solver::Step));
    if (solver_) held += solver_->Current().memoryBytes;
    if (spent_) held += spent_->Current().memoryBytes;
    if (audit_) held += audit_->HeldBytes();
    if (start_) held += static_cast<long long>(start_->Bytes());
    if (game_ || starting_) held += static_cast<long long>(sizeof(Game_Session));
    return held;
}

// Keys out of the flood's reach decide the verdict before the level is even
// written for the search; where the flood gives no answer, or reaches every
// key, the search goes on as if it had not run.
void LevelVerdict::Reach(long long work) {
    if (!flood_) {
        levelfile::Level level;
        std::string error;
        reachMap_ = std::make_unique<CLevel>();
        if (!refused_.empty() || !levelfile::DecodeLevel(bytes_, level, error) || !reachMap_->LoadFrom(level)) {
            reachMap_.reset();
            phase_ = Phase::Write;
            return;
        }
        reachObjects_ = level.objects;
        flood_ = std::make_unique<reach::ReachFlood>(*reachMap_, reachObjects_);
    }
    if (!flood_->Step(work)) return;
    const std::vector<size_t>& out = flood_->KeysOutOfReach();
    if (flood_->Decides() && !out.empty()) {
        for (size_t i : out) keysOut_.push_back({reachObjects_[i].x, reachObjects_[i].y});
        keyX_ = keysOut_.front().first;
        keyY_ = keysOut_.front().second;
        tilesReached_ = flood_->TilesReached();
        char text[160];
        if (out.size() == 1)
            std::snprintf(text, sizeof text, "cannot be finished: the key at %d,%d cannot be reached", keyX_, keyY_);
        else
            std::snprintf(text, sizeof text, "cannot be finished: the key at %d,%d and %zu more cannot be reached", keyX_,
                          keyY_, out.size() - 1);
        Refuse(text);
    } else {
        phase_ = Phase::Write;
    }
    flood_.reset();
    reachMap_.reset();
    reachObjects_.clear();
}

void LevelVerdict::Refuse(std::string why) {
    refused_ = std::move(why);
    answer_ = Answer::NotFinishable;
    phase_ = Phase::Done;
}

// Written here, in the first step, and not flushed to the disk: the game
// reads it back at once, and the editor's frame has no time to wait for a
// disk.
void LevelVerdict::WriteLevel() {
    std::string error;
    if (refused_.empty() && !ndx_file::WriteScratch(path_, bytes_.data(), bytes_.size(), &error))
        refused_ = "has no verdict: " + error;
    if (!refused_.empty()) return Refuse(refused_);
    written_ = true;
    starting_ = std::make_unique<solver::LevelStart>(&game_, path_, dt_);
    phase_ = Phase::Start;
}

void LevelVerdict::EndStart() {
    prefix_ = starting_->Frames();
    starting_.reset();
    if (prefix_ < 0) return Refuse("cannot be finished: the game does not start the level");
    start_ = std::make_unique<Game_Snapshot>();
    start_->Capture(*game_);
    solver_ = std::make_unique<solver::Solver>(*game_, options_);
    phase_ = Phase::Solve;
}

void LevelVerdict::SetBounds(double searchSeconds, long long memoryBytes) {
    options_.maxSeconds = searchSeconds;
    options_.maxMemoryBytes = auditOptions_.search.maxMemoryBytes = memoryBytes;
}

void LevelVerdict::EndSolve() {
    const solver::Result r = solver_->TakeResult();
    // Its states are freed a piece in each step that follows: a large
    // search keeps many thousands of them.
    spent_ = std::move(solver_);
    if (r.outcome == solver::Outcome::Finished) {
        answer_ = Answer::Finishable;
        steps_ = r.steps;
        frames_ = 0;
        for (const solver::Step& s : steps_) frames_ += s.frames;
        seconds_ = double(frames_) * dt_;
        phase_ = Phase::Route;
        return;
    }
    if (r.outcome != solver::Outcome::Exhausted) {
        answer_ = Answer::Undecided;
        char text[120];
        if (r.outcome == solver::Outcome::OutOfMemory)
            std::snprintf(text, sizeof text, "its states passed %lld MB after %lld states", options_.maxMemoryBytes >> 20, r.states);
        else if (r.states >= options_.maxStates)
            std::snprintf(text, sizeof text, "%lld states tried", r.states);
        else
            std::snprintf(text, sizeof text, "no way found in %g s of search (%lld states)", options_.maxSeconds, r.states);
        cutBy_ = text;
    } else {
        answer_ = Answer::NotFinishable;
        // A key no state found ever took; else one still there when the most
        // keys were taken (each can be reached, not all of them together).
        int named = -1;
        for (size_t k = 0; k < r.keyPlaces.size() && k < 64 && named < 0; ++k)
            if (!(r.keysEverTaken >> k & 1)) named = int(k);
        for (size_t k = 0; k < r.keyPlaces.size() && k < 64 && named < 0; ++k)
            if (r.keysLeftAtBest >> k & 1) named = int(k);
        if (named >= 0) {
            keyX_ = r.keyPlaces[size_t(named)].first;
            keyY_ = r.keyPlaces[size_t(named)].second;
            keysOut_.push_back({keyX_, keyY_});
        }
    }
    phase_ = Phase::Audit;
}

// The way found, played again from the start: where the player's box is
// after each frame. Returns the frames played in this piece.
long long LevelVerdict::PlayRoute(long long frames) {
    if (routeStep_ == 0 && routeFrame_ == 0) {
        start_->Restore(*game_);
        route_.clear();
    }
    long long played = 0;
    while (routeStep_ < steps_.size() && played < frames) {
        const solver::Step& s = steps_[routeStep_];
        if (routeFrame_ >= s.frames) {
            ++routeStep_;
            routeFrame_ = 0;
            continue;
        }
        solver::RunFrame(*game_, s.keys);
        ++routeFrame_;
        ++played;
        const GO_Player* p = game_->pPlayer;
        if (!p) {
            routeStep_ = steps_.size();
            break;
        }
        route_.push_back({Trunc(double(p->x) + p->width / 2.0), Trunc(double(p->y) + p->height / 2.0)});
    }
    if (routeStep_ >= steps_.size()) phase_ = Phase::Audit;
    return played;
}

// The audit, from the level's start as the tool's; it ends, or pauses at
// the end of its time after each change.
void LevelVerdict::StepAudit(long long frames) {
    if (!audit_) {
        // The audit plays from the level's start, as the tool's does.
        start_->Restore(*game_);
        audit_ = std::make_unique<audit::DeadEndAudit>(*game_, auditOptions_, prefix_, NDX_ProcessSeconds());
        audit_->onFinding = [this](const audit::Finding& f) {
            if (f.deadEnd) deadEnds_.push_back({f.x, f.y, f.width, f.height});
        };
    }
    if (audit_->Step(frames) && audit_->Paused()) {
        const audit::Tally& t = audit_->Counts();
        char text[160];
        if (audit_->Playing())
            std::snprintf(text, sizeof text,
                          "; dead ends looked for in 0 of %d states in %.1f s (time bound, %zu runs of random play)",
                          auditOptions_.samplesWanted, t.seconds, t.runs);
        else
            std::snprintf(text, sizeof text, "; dead ends looked for in %d of %zu states in %.1f s (time bound)",
                          t.asked, t.chosen, t.seconds);
        auditCut_ = text;
        phase_ = Phase::Paused;
        // Until the same level comes again the verdict holds only the
        // samples and the states of the question under way.
        NDX_GiveBackMemory();
    } else if (audit_->Done()) {
        const audit::Tally& t = audit_->Counts();
        if (t.stop != audit::Stop::None || t.samplesCut) {
            char text[120];
            std::snprintf(text, sizeof text, "; dead ends looked for in %d of %zu states (%s bound)", t.asked,
                          t.chosen, t.stop == audit::Stop::Time ? "time" : "memory");
            auditCut_ = text;
        }
        audited_ = true;
        phase_ = Phase::Free;
    }
}

bool LevelVerdict::Step(long long frames) {
    if (spent_) {
        if (spent_->Release(kStatesFreedAStep)) spent_.reset();
        return false;
    }
    long long left = std::max(1LL, frames);
    while (left > 0 && phase_ != Phase::Done) {
        switch (phase_) {
            case Phase::Reach:
                Reach(left * kFloodWorkAFrame);
                left = 0;
                break;
            case Phase::Write:
                WriteLevel();
                left = 0;
                break;
            case Phase::Start: {
                // The session is made in a piece of its own, then the
                // level's banner runs its frames.
                const bool ended = starting_->Step(std::min(left, kStartFramesAStep));
                left = 0;
                if (ended) EndStart();
                break;
            }
            case Phase::Solve: {
                const long long before = solver_->Current().frames;
                const bool ended = solver_->Step(left);
                left -= std::max(1LL, solver_->Current().frames - before);
                if (ended) EndSolve();
                break;
            }
            case Phase::Route:
                left -= std::max(1LL, PlayRoute(left));
                break;
            case Phase::Audit:
                StepAudit(left);
                left = 0;
                break;
            case Phase::Paused: left = 0; break;
            case Phase::Free:
                // The audit's states go a piece a step too.
                if (audit_->Release(kStatesFreedAStep)) {
                    audit_.reset();
                    start_.reset();
                    game_.reset();
                    phase_ = Phase::Done;
                }
                left = 0;
                break;
            case Phase::Done: break;
        }
    }
    if (phase_ == Phase::Done && !done_) LetGo();
    done_ = phase_ == Phase::Done || phase_ == Phase::Paused;
    return done_;
}

bool LevelVerdict::ResumeOn(const std::vector<uint8_t>& bytes) {
    if (phase_ != Phase::Paused || bytes != bytes_) return false;
    audit_->Resume(auditOptions_.maxSeconds);
    auditCut_.clear();
    phase_ = Phase::Audit;
    done_ = false;
    return true;
}

bool LevelVerdict::Release(size_t count) {
    if (spent_ && !spent_->Release(count)) return false;
    spent_.reset();
    if (audit_ && !audit_->Release(count)) return false;
    audit_.reset();
    if (solver_ && !solver_->Release(count)) return false;
    solver_.reset();
    return true;
}

std::string LevelVerdict::Text() const {
    std::string text = VerdictText();
    return answer_ == Answer::Working ? text : text + auditCut_;
}

std::string LevelVerdict::VerdictText() const {
    char text[160];
    switch (answer_) {
        case Answer::Working: return "checking...";
        case Answer::Finishable:
            std::snprintf(text, sizeof text, "can be finished (%.2f s of play)", seconds_);
            return text;
        case Answer::NotFinishable:
            if (!refused_.empty()) return refused_;
            std::snprintf(text, sizeof text, "cannot be finished: key at %d,%d unreachable", keyX_, keyY_);
            return text;
        case Answer::Undecided:
            return "has no verdict: " + cutBy_;
    }
    return "";
}
