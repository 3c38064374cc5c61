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
        return Find(slots_, key) || (!old_.empty() && Find(old_, key));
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
        if (!old_.empty()) {
            if (Find(old_, key)) return false;
            MoveSome();
        }
        for (size_t i = Home(key, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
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
    size_t Bytes() const { return (slots_.capacity() + old_.capacity()) * sizeof(uint64_t); }

private:
    // Slots of the outgrown table moved into the new one with each insert:
    // a search run a few milliseconds a frame cannot wait for all of a
    // large table to be moved at once. Moving this many a time empties the
    // old table well before the new one is half full again.
    static constexpr size_t kMovedAnInsert = 8;

    // The keys are hashes already, but made from few bits in some levels:
    // mixed once more so that neighbouring keys do not crowd one run.
    static size_t Home(uint64_t key, size_t capacity) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return size_t(key) & (capacity - 1);
    }
    // A probe run ends at an empty slot, and moving keys out only ever
    // empties slots after the last one moved, so the runs of the part of
    // the old table still to move stay whole (moved slots are marked, not
    // emptied).
    static bool Find(const std::vector<uint64_t>& table, uint64_t key) {
        for (size_t i = Home(key, table.size());; i = (i + 1) & (table.size() - 1)) {
            if (table[i] == key) return true;
            if (table[i] == 0) return false;
        }
    }
    void Place(uint64_t key) {
        size_t i = Home(key, slots_.size());
        while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = key;
        ++used_;
    }
    void MoveSome() {
        for (size_t n = 0; n < kMovedAnInsert && moved_ < old_.size(); ++moved_) {
            uint64_t& key = old_[moved_];
            if (key == 0) continue;
            // A moved key stays in the old table too until the whole table
            // goes: it keeps the runs through it unbroken for Find, and is
            // found in the new table first anyway.
            Place(key);
            ++n;
        }
        if (moved_ == old_.size()) std::vector<uint64_t>().swap(old_);
    }
    void Grow() {
        // A table still being moved is moved the rest of the way first.
        while (!old_.empty()) MoveSome();
        old_.swap(slots_);
        slots_.assign(old_.size() * 2, 0);
        used_ = 0;
        moved_ = 0;
    }

    std::vector<uint64_t> slots_;
    std::vector<uint64_t> old_;  // an outgrown table, moved a piece an insert
    size_t moved_ = 0;           // the old table's slots moved so far
    size_t used_ = 0;            // slots taken (the zero key lives beside them)
    size_t size_ = 0;
    bool hasZero_ = false;
};

}  // namespace solver
