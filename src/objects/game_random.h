#pragma once
// The gameplay's own pseudo-random numbers. A generator starts from a fixed
// state and is never seeded from the clock, so a run is the same every time;
// it is a plain value, so a game snapshot copies it with the rest. Each game
// has its own, and only gameplay draws from it.
#include <cstdint>

constexpr uint32_t GAME_RANDOM_START = 1;

struct Game_Random {
    uint32_t state = GAME_RANDOM_START;
    // A fresh non-negative integer (0..32767).
    int Next() {
        // A plain linear congruential step; its upper bits are the result.
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};
