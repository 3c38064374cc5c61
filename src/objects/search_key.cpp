/*
 * Scrambles each packed contribution and adds it to a running sum, which Value scrambles once
 * more.
 */
#include "search_key.h"

#include <cmath>

#include "game_object.h"
#include "player.h"

namespace {

uint64_t Mix(uint64_t v) {
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

// Only the low 16 bits of a, b and c count: -1 packs as 65535.
uint64_t Pack(int tag, int a, int b, int c) {
    return Mix((uint64_t(uint32_t(tag)) << 48) ^ (uint64_t(uint16_t(a)) << 32) ^ (uint64_t(uint16_t(b)) << 16) ^
               uint64_t(uint16_t(c)));
}

}  // namespace

// A sum, unlike xor, keeps two equal contributions from cancelling out.
void SearchKey::Add(int tag, int a, int b, int c) { sum_ += Pack(tag, a, b, c); }

void SearchKey::AddPhase(int tag, int a, int b, int c) {
    phased_ = true;
    Add(tag, a, b, c);
}

bool SearchKey::Near(int gx, int gy, double left, double top, double right, double bottom) const {
    const double px = player_.x, py = player_.y;
    // Touching is not near: with x 100, width 11 and gx 32, a left of 143 fails.
    return px - gx < right && px + player_.width + gx > left && py - gy < bottom && py + player_.height + gy > top;
}

bool SearchKey::Near(int gx, int gy, const Game_Object& o) const {
    return Near(gx, gy, o.x, o.y, double(o.x) + o.width, double(o.y) + o.height);
}

uint64_t SearchKey::Value() const { return Mix(sum_); }

// For size 4, -1 falls in bucket -1, not 0.
int SearchKey::Bucket(double v, double size) { return Trunc(std::floor(v / size)); }
