#include "verdict_runner.h"

namespace {

// Game frames a step of the search runs: a millisecond or two, so that a
// cancelled thread notices soon and a slice ends close to its time.
constexpr long long kFramesPerStep = 2000;
// Without threads: a slice is made of steps this long (a game frame is
// some microseconds), so that the slice ends close to its time.
constexpr long long kFramesPerSlicedStep = 100;
// Without threads: the game states of a verdict given up freed at a time,
// as many times as the slice has time for.
constexpr size_t kStatesFreedAPiece = 256;

}  // namespace

struct VerdictRunner::Job {
    std::unique_ptr<LevelVerdict> verdict;
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    // A paused verdict's thread waits on `woken` until it is resumed or
    // cancelled; Finish waits on it for the pause or the end. Under `wake`.
    std::mutex wake;
    std::condition_variable woken;
    bool paused = false, resume = false, ended = false;
    size_t routeShown = 0, deadEndsShown = 0;
    LevelVerdict::Answer answerShown = LevelVerdict::Answer::Working;
    bool doneShown = false, shownOnce = false;
};

VerdictRunner::VerdictRunner(bool threaded) : threaded_(threaded) {}

VerdictRunner::~VerdictRunner() {
    if (current_) Cancel(*current_);
    if (shelved_) Cancel(*shelved_);
    for (auto& job : retiring_) Cancel(*job);
    if (current_ && current_->thread.joinable()) current_->thread.join();
    if (shelved_ && shelved_->thread.joinable()) shelved_->thread.join();
    for (auto& job : retiring_)
        if (job->thread.joinable()) job->thread.join();
}

// Told under its lock, so that a thread about to wait cannot miss it.
void VerdictRunner::Cancel(Job& job) {
    {
        std::lock_guard<std::mutex> hold(job.wake);
        job.cancel = true;
    }
    job.woken.notify_all();
}

// A paused verdict of the same level resumed where it stopped: true, with
// what the bar then shows in *view; the caller wakes its thread (Wake)
// once the job is the current one. With threads, touched only while its
// thread waits, under the job's lock.
bool VerdictRunner::Resume(Job& job, const std::vector<uint8_t>& bytes, View* view) {
    std::unique_lock<std::mutex> wait(job.wake, std::defer_lock);
    if (threaded_) {
        wait.lock();
        if (!job.paused) return false;
    } else if (!job.verdict) {
        return false;
    }
    LevelVerdict& v = *job.verdict;
    if (!v.ResumeOn(bytes)) return false;
    view->text = v.Text();
    view->answer = v.Verdict();
    view->done = false;
    view->route = v.Route();
    view->deadEnds = v.DeadEnds();
    job.paused = false;
    job.resume = threaded_;
    // Its next pause is news even where nothing else differs.
    job.shownOnce = false;
    return true;
}

void VerdictRunner::Wake(Job& job) { job.woken.notify_all(); }

// What a paused verdict holds (-1 when the job is not paused).
long long VerdictRunner::HeldWhilePaused(Job& job) {
    std::unique_lock<std::mutex> wait(job.wake, std::defer_lock);
    if (threaded_) {
        wait.lock();
        if (!job.paused) return -1;
    } else if (!job.verdict || !job.verdict->Paused()) {
        return -1;
    }
    return job.verdict->HeldBytes();
}

void VerdictRunner::Start(const std::vector<uint8_t>& bytes, const std::string& path) {
    View resumed;
    if (current_ && Resume(*current_, bytes, &resumed)) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            view_ = std::move(resumed);
            changed_ = true;
        }
        Wake(*current_);
        return;
    }
    std::shared_ptr<Job> old;
    if (shelved_ && Resume(*shelved_, bytes, &resumed)) {
        // The change undone: the verdict set aside comes back.
        {
            std::lock_guard<std::mutex> hold(lock_);
            old = std::move(current_);
            current_ = std::move(shelved_);
            view_ = std::move(resumed);
            changed_ = true;
        }
        Wake(*current_);
        if (old) Retire(std::move(old));
        return;
    }
    // A paused verdict is set aside for the change to be undone, when it
    // holds little: the new verdict's searches get what it leaves of the
    // memory bound they share.
    const long long held = current_ ? HeldWhilePaused(*current_) : -1;
    std::shared_ptr<Job> shelving;
    if (held >= 0 && held <= kMostShelved) shelving = current_;
    auto job = std::make_shared<Job>();
    job->verdict = std::make_unique<LevelVerdict>(bytes, path);
    {
        // A thread publishes only while its job is the current one.
        std::lock_guard<std::mutex> hold(lock_);
        old = std::move(current_);
        current_ = job;
        view_ = View();
        view_.text = job->verdict->Text();
        changed_ = true;
    }
    if (shelving) {
        if (shelved_) Retire(std::move(shelved_));
        shelved_ = std::move(shelving);
        shelvedBytes_ = held;
        old.reset();
    }
    if (old) Retire(std::move(old));
    const long long memory = LevelVerdict::kMemoryBytes - (shelved_ ? shelvedBytes_ : 0);
    job->verdict->SetBounds(searchSeconds_ > 0 ? searchSeconds_ : solver::Options().maxSeconds, memory);
    if (auditSeconds_ > 0) job->verdict->SetAuditSeconds(auditSeconds_);
    if (threaded_) job->thread = std::thread([this, job] { Run(job); });
}

// Freed by its thread, or a piece in each of the next frames: a large
// search keeps many thousands of game states.
void VerdictRunner::Retire(std::shared_ptr<Job> job) {
    Cancel(*job);
    retiring_.push_back(std::move(job));
}

void VerdictRunner::Run(std::shared_ptr<Job> job) {
    for (;;) {
        while (!job->cancel) {
            const bool done = job->verdict->Step(kFramesPerStep);
            Publish(*job);
            if (done) break;
        }
        // Paused: the thread waits, idle, for the same level again or for
        // the end.
        std::unique_lock<std::mutex> wait(job->wake);
        if (job->cancel || !job->verdict->Paused()) break;
        job->paused = true;
        job->woken.notify_all();
        job->woken.wait(wait, [&] { return job->cancel || job->resume; });
        job->paused = job->resume = false;
        if (job->cancel) break;
    }
    // The searches' memory is freed here, not in the editor's frame.
    job->verdict.reset();
    {
        std::lock_guard<std::mutex> hold(job->wake);
        job->ended = true;
    }
    job->woken.notify_all();
    job->finished = true;
}

// Only what changed is copied: the way once, the dead ends as they come.
void VerdictRunner::Publish(Job& job) {
    const LevelVerdict& v = *job.verdict;
    if (job.shownOnce && v.Verdict() == job.answerShown && v.Done() == job.doneShown &&
        v.Route().size() == job.routeShown && v.DeadEnds().size() == job.deadEndsShown)
        return;
    job.shownOnce = true;
    job.answerShown = v.Verdict();
    job.doneShown = v.Done();
    job.routeShown = v.Route().size();
    job.deadEndsShown = v.DeadEnds().size();
    std::lock_guard<std::mutex> hold(lock_);
    if (current_.get() != &job && threaded_) return;
    view_.text = v.Text();
    view_.answer = v.Verdict();
    view_.done = v.Done();
    view_.route = v.Route();
    view_.deadEnds = v.DeadEnds();
    view_.keysOut = v.KeysOut();
    view_.tilesReached = v.TilesReached();
    changed_ = true;
}

void VerdictRunner::Frame() {
    if (threaded_) {
        for (size_t i = 0; i < retiring_.size();)
            if (retiring_[i]->finished) {
                retiring_[i]->thread.join();
                retiring_.erase(retiring_.begin() + long(i));
            } else {
                ++i;
            }
        return;
    }
    clock_.Reset();
    double spent = 0;
    if (!retiring_.empty()) {
        while (!retiring_.empty() && spent < kSliceSeconds) {
            if (retiring_.front()->verdict->Release(kStatesFreedAPiece)) retiring_.erase(retiring_.begin());
            spent += clock_.GetElapsed();
        }
        return;
    }
    if (!current_ || !current_->verdict || current_->verdict->Done()) return;
    bool done = false;
    while (!done && spent < kSliceSeconds) {
        done = current_->verdict->Step(kFramesPerSlicedStep);
        spent += clock_.GetElapsed();
    }
    Publish(*current_);
}

void VerdictRunner::Finish() {
    if (!current_) return;
    if (threaded_) {
        Job& job = *current_;
        std::unique_lock<std::mutex> wait(job.wake);
        job.woken.wait(wait, [&] { return job.paused || job.ended; });
        return;
    }
    while (current_->verdict && !current_->verdict->Step(kFramesPerStep)) {
    }
    if (current_->verdict) Publish(*current_);
}

bool VerdictRunner::Take(View* view) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!changed_) return false;
    *view = view_;
    changed_ = false;
    return true;
}
