#pragma once
// The set of merged states a search has seen: 64-bit keys in one open
// table. The search inserts a few hundred thousand of them from one thread
// between parallel rounds, where a node-based set spent a heap allocation
// and a pointer chase on each; here an insert is a probe in a flat array.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace solver {

class KeySet {
public:
    explicit KeySet(size_t expected = 1 << 16) {
        size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        slots_.assign(capacity, 0);
    }
    bool contains(uint64_t key) const {
        if (key == 0) return hasZero_;
        for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }
    // True when the key was not there yet.
    bool insert(uint64_t key) {
        if (key == 0) {
            if (hasZero_) return false;
            hasZero_ = true;
            ++size_;
            return true;
        }
        // At most half full, so that every probe ends soon at an empty slot.
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                ++used_;
                ++size_;
                return true;
            }
        }
    }
    size_t size() const { return size_; }
    // The table's own memory, for bounds on what a search may take.
    size_t Bytes() const { return slots_.capacity() * sizeof(uint64_t); }

private:
    // The keys are hashes already, but made from few bits in some levels:
    // mixed once more so that neighbouring keys do not crowd one run.
    size_t Home(uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return size_t(key) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, 0);
        used_ = 0;
        for (uint64_t key : old)
            if (key != 0) {
                size_t i = Home(key);
                while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
                slots_[i] = key;
                ++used_;
            }
    }

    std::vector<uint64_t> slots_;
    size_t used_ = 0;  // slots taken (the zero key lives beside them)
    size_t size_ = 0;
    bool hasZero_ = false;
};

}  // namespace solver
