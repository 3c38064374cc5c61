#pragma once
// The states a search has found and not tried yet, the best first. Every
// state found goes in, and most never come out: once a key is taken, the
// states with fewer keys wait below the others for good. One heap of them
// all grew deep and spread over megabytes, and its pops and pushes, on one
// thread between the rounds of a search with more jobs, were the largest
// part of that time. Here each count of keys taken has a heap of its own, and
// only the one with the most keys is worked on: the order is the same as a
// single heap's, as the keys taken come first in it.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace solver {

// A state waiting to be tried. Kept small: the queue holds one for every
// state found and not tried yet.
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

class OpenQueue {
public:
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const Open& top() const { return heaps_[top_].front(); }
    void push(const Open& o) {
        // Counts below zero (none in a game) share the lowest heap, ordered
        // there as anywhere.
        const size_t k = o.keysTaken > 0 ? size_t(o.keysTaken) : 0;
        if (k >= heaps_.size()) heaps_.resize(k + 1);
        std::vector<Open>& heap = heaps_[k];
        heap.push_back(o);
        std::push_heap(heap.begin(), heap.end());
        if (size_ == 0 || k > top_) top_ = k;
        ++size_;
    }
    void pop() {
        std::vector<Open>& heap = heaps_[top_];
        std::pop_heap(heap.begin(), heap.end());
        heap.pop_back();
        --size_;
        while (size_ > 0 && heaps_[top_].empty()) --top_;
    }

private:
    std::vector<std::vector<Open>> heaps_;  // by keys taken
    size_t top_ = 0;                        // the heap with the most keys, while any is held
    size_t size_ = 0;
};

}  // namespace solver
