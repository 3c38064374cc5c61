#include "game_random.h"

namespace {
uint32_t g_state = GAME_RANDOM_START;
}

int GameRandom() {
    // A plain linear congruential step; its upper bits are the result.
    g_state = g_state * 214013u + 2531011u;
    return int((g_state >> 16) & 0x7FFF);
}

uint32_t GameRandomState() { return g_state; }

void SetGameRandomState(uint32_t state) { g_state = state; }
