#pragma once
// The thread crew of a search with more than one job (Options::jobs): the
// helper threads that run a round's tasks beside the main thread, and each
// job's share of a round's tasks, which the others may take from when they
// are done with their own. What the tasks are is the search's.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace solver {

// A job's tasks of a round: the moves of the states whose snapshots its own
// thread made (their memory is in its core's cache). The job takes them from
// the front; a job done with its own takes the others' from the back, away
// from where their owner works. Each share has a cache line of its own: the
// jobs take from their own fronts all the time, and a line that two of them
// write goes back and forth between their cores on every take.
struct alignas(64) Share {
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
    // Starts `helpers` threads, jobs 1 to helpers, each to run work(job)
    // every round.
    Crew(int helpers, std::function<void(int)> work);
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    // Runs the work on every helper and on this thread (as job 0), and
    // returns when all are done.
    void Round();

private:
    void Serve(int job);

    std::function<void(int)> work_;
    std::vector<std::thread> threads_;
    std::atomic<long long> round_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> stop_{false};
};

}  // namespace solver
