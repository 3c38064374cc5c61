#include "dead_end_audit.h"

#include <algorithm>
#include <cmath>

#include "game_control.h"
#include "game_session.h"
#include "ndx_timer.h"
#include "player.h"

namespace audit {

DeadEndAudit::DeadEndAudit(Game_Session& game, const Options& options, long long prefix, double started)
    : game_(game), o_(options), prefix_(prefix), random_(options.seed) {
    o_.search.lifeLostIsWayOut = true;
    deadline_ = started + o_.maxSeconds;
    stretchStarted_ = started;
    maxBytes_ = o_.search.maxMemoryBytes;
    start_.Capture(game);
    keys_ = game.pGameControl ? game.pGameControl->nKeys : 0;
    startLives_ = game.nLives;
    startLevel_ = game.nLevel;
}

DeadEndAudit::~DeadEndAudit() = default;

// The bounds of the whole audit: its processor time from the start, and the
// memory its kept states hold. A resumable audit's time pauses it instead
// (Step), between two pieces.
bool DeadEndAudit::TimeLeft() {
    if (!o_.resumable && NDX_ProcessSeconds() >= deadline_) tally_.stop = Stop::Time;
    return tally_.stop == Stop::None;
}

void DeadEndAudit::Pause() {
    const double now = NDX_ProcessSeconds();
    paused_ = true;
    tally_.stop = Stop::Time;
    tally_.seconds += now - stretchStarted_;
    tally_.runs = runs_.size();
    deadline_ = now;  // where the pause began, for Resume
}

void DeadEndAudit::Resume(double seconds) {
    if (!paused_) return;
    const double now = NDX_ProcessSeconds();
    // The question under way was set aside meanwhile: its own bound counts
    // only the time it ran.
    if (solver_) solver_->Held(now - deadline_);
    paused_ = false;
    tally_.stop = Stop::None;
    stretchStarted_ = now;
    deadline_ = now + seconds;
}

bool DeadEndAudit::Release(size_t count) {
    if (solver_) {
        if (!solver_->Release(count)) return false;
        solver_.reset();
    }
    while (count-- > 0 && !candidates_.empty()) candidates_.pop_back();
    return candidates_.empty();
}

long long DeadEndAudit::HeldBytes() const {
    return bytes_ + (solver_ ? solver_->Current().memoryBytes : 0) +
           static_cast<long long>(knownGood_.size() * sizeof(uint64_t));
}

bool DeadEndAudit::Step(long long frames) {
    if (paused_) return true;
    long long left = std::max(1LL, frames);
    while (left > 0 && phase_ != Phase::Done) {
        if (o_.resumable && NDX_ProcessSeconds() >= deadline_) {
            Pause();
            return true;
        }
        const long long ran = phase_ == Phase::Play ? PlayPiece() : AskPiece(left);
        tally_.frames += ran;
        left -= std::max(1LL, ran);
    }
    return phase_ == Phase::Done;
}

// Random play: runs of up to a minute, each a string of held keys that
// mostly goes on as before, sampled every half second. The candidates kept
// may take half the memory bound; the questions get the rest. One piece is
// one choice of keys held (or the start or end of a run); returns the frames
// it ran.
long long DeadEndAudit::PlayPiece() {
    const double dt = o_.search.dt;
    const long long runFrames = std::llround(60.0 / dt);
    const long long sampleEvery = std::max(1LL, std::llround(0.5 / dt));
    const int candidatesWanted = o_.samplesWanted * 8;
    if (!inRun_) {
        if (!(run_ < o_.samplesWanted * 4 && int(candidates_.size()) < candidatesWanted && !full_) || !TimeLeft()) {
            ChooseSamples();
            return 0;
        }
        start_.Restore(game_);
        steps_.clear();
        keysHeld_ = 0;
        frame_ = 0;
        nextSample_ = sampleEvery;
        over_ = false;
        inRun_ = true;
    }
    if (!(frame_ < runFrames && !over_)) {
        runs_.push_back(std::move(steps_));
        steps_ = solver::Steps();
        inRun_ = false;
        ++run_;
        return 0;
    }
    if (steps_.empty() || random_() % 10 < 3) keysHeld_ = solver::kActions[random_() % unsigned(solver::kActionCount)];
    const int length = 4 + int(random_() % 37);
    int ran = 0;
    while (ran < length) {
        solver::RunFrame(game_, keysHeld_);
        ++ran;
        if (game_.nLives < startLives_ || game_.nLevel != startLevel_) {
            over_ = true;
            break;
        }
    }
    steps_.push_back({keysHeld_, ran});
    frame_ += ran;
    if (!over_ && !full_ && frame_ >= nextSample_) {
        nextSample_ = frame_ + sampleEvery;
        Sample s;
        s.snapshot = std::make_unique<Game_Snapshot>();
        s.snapshot->Capture(game_);
        s.run = run_;
        s.steps = steps_.size();
        s.frame = frame_;
        s.x = Trunc(game_.pPlayer->x);
        s.y = Trunc(game_.pPlayer->y);
        s.keysTaken = game_.pGameControl->nKeysTaken;
        s.area = ((s.keysTaken * 64 + std::clamp(s.y / 32, 0, 63)) * 64) + std::clamp(s.x / 32, 0, 63);
        bytes_ += static_cast<long long>(s.snapshot->Bytes() + sizeof(Sample));
        candidates_.push_back(std::move(s));
        if (bytes_ > maxBytes_ / 2) full_ = tally_.samplesCut = true;
    }
    return ran;
}

// Spread over the areas (32 px squares, apart for every count of keys
// taken): one from each area in turn; then the latest state of a run first:
// a way out from it is one from every earlier state of the same run too.
void DeadEndAudit::ChooseSamples() {
    std::map<int, std::vector<size_t>> byArea;
    for (size_t i = 0; i < candidates_.size(); ++i) byArea[candidates_[i].area].push_back(i);
    for (auto& entry : byArea) std::shuffle(entry.second.begin(), entry.second.end(), random_);
    std::vector<size_t>& chosen = chosen_;
    for (size_t round = 0; int(chosen.size()) < o_.samplesWanted; ++round) {
        bool any = false;
        for (auto& entry : byArea)
            if (round < entry.second.size() && int(chosen.size()) < o_.samplesWanted) {
                chosen.push_back(entry.second[round]);
                any = true;
            }
        if (!any) break;
    }
    std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) {
        if (candidates_[a].run != candidates_[b].run) return candidates_[a].run < candidates_[b].run;
        return candidates_[a].frame > candidates_[b].frame;
    });
    tally_.runs = runs_.size();
    tally_.chosen = chosen.size();
    tally_.candidates = candidates_.size();
    question_ = o_.search;
    question_.maxMemoryBytes = std::max(0LL, maxBytes_ - bytes_);
    phase_ = Phase::Ask;
}

// Asks the solver of each chosen state; a way out found is known good for
// every state it passes, and for the earlier states of the same run.
// Stops at the first question the audit's bounds cut short. Returns the
// frames run.
long long DeadEndAudit::AskPiece(long long frames) {
    if (!solver_) {
        if (next_ >= chosen_.size() || !TimeLeft()) {
            phase_ = Phase::Done;
            return 0;
        }
        const Sample& s = candidates_[chosen_[next_]];
        s.snapshot->Restore(game_);
        if (s.run == goodRun_) {
            knownGood_.insert(solver::StateKey(game_));
            ++tally_.known;
            ++tally_.asked;
            tally_.areas[s.area] = true;
            ++next_;
            return 0;
        }
        const double left = deadline_ - NDX_ProcessSeconds();
        question_.maxSeconds = o_.resumable ? o_.questionSeconds : std::min(o_.questionSeconds, left);
        solver_ = std::make_unique<solver::Solver>(game_, question_, &knownGood_);
    }
    const long long before = solver_->Current().frames;
    if (!solver_->Step(frames)) return solver_->Current().frames - before;
    const solver::Result r = solver_->TakeResult();
    solver_.reset();
    const long long ran = r.frames - before;
    const Sample& s = candidates_[chosen_[next_]];
    ++next_;
    if (r.outcome == solver::Outcome::OutOfMemory) {
        tally_.stop = Stop::Memory;
        phase_ = Phase::Done;
        return ran;
    }
    // Cut short by the whole audit's time, not by the question's.
    if (r.outcome == solver::Outcome::OutOfBounds && question_.maxSeconds < o_.questionSeconds && !TimeLeft()) {
        phase_ = Phase::Done;
        return ran;
    }
    ++tally_.asked;
    tally_.areas[s.area] = true;
    if (r.Found()) {
        for (uint64_t k : r.pathKeys) knownGood_.insert(k);
        if (r.outcome == solver::Outcome::Finished) ++tally_.finishes;
        else if (r.outcome == solver::Outcome::LifeLost) ++tally_.deaths;
        else ++tally_.known;
        goodRun_ = s.run;
        return ran;
    }
    s.snapshot->Restore(game_);
    Finding f;
    f.keysTaken = s.keysTaken;
    f.keys = keys_;
    f.x = s.x;
    f.y = s.y;
    f.width = game_.pPlayer->width;
    f.height = game_.pPlayer->height;
    f.playerState = game_.pPlayer->state;
    f.seconds = double(s.frame) * o_.search.dt;
    f.states = r.states;
    f.questionSeconds = question_.maxSeconds;
    if (r.outcome == solver::Outcome::Exhausted) {
        const auto& run = runs_[size_t(s.run)];
        const solver::Steps way(run.begin(), run.begin() + long(s.steps));
        f.deadEnd = true;
        f.number = ++tally_.deadEnds;
        f.script = solver::ScriptText(prefix_, way, o_.search.dt, "the way into a dead end, found by mirkvault-tool audit");
    } else {
        ++tally_.undecided;
    }
    if (onFinding) onFinding(f);
    return ran;
}

}  // namespace audit
