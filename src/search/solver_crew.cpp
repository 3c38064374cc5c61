/*
 * Hands rounds of work to helper threads through atomics alone: a rising round number lets the
 * helpers go, and the count of helpers still at work falling to zero ends the round.
 */
#include "solver_crew.h"

#include <utility>

namespace solver {

Crew::Crew(int helpers, std::function<void(int)> work) : work_(std::move(work)) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
}

Crew::~Crew() {
    stop_.store(true, std::memory_order_release);
    for (std::thread& t : threads_) t.join();
}

void Crew::Round() {
    // Set before the round number rises, or a helper quick to finish could count itself off first
    // and have that overwritten.
    busy_.store(int(threads_.size()), std::memory_order_relaxed);
    round_.fetch_add(1, std::memory_order_release);
    work_(0);
    while (busy_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

void Crew::Serve(int job) {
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

}  // namespace solver
