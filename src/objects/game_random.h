#pragma once
// The gameplay's own pseudo-random numbers. It starts from a fixed state and
// is never seeded from the clock, so a run is the same every time; its state
// can be read and put back for replays. Only gameplay draws from it.
#include <cstdint>

constexpr uint32_t GAME_RANDOM_START = 1;

// A fresh non-negative integer (0..32767).
int GameRandom();
uint32_t GameRandomState();
void SetGameRandomState(uint32_t state);
