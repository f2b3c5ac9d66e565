// The game's random numbers: the C library's linear congruential generator,
// one state per thread, starting at 1 and never seeded. The order of draws is
// part of the game's behaviour, so every module draws through these.
#pragma once

#include <cstdint>

namespace torvane {

// r in 0..32767.
int Rand();
// Sets this thread's state (tests and replays start from 1 anyway).
void SetRandomState(uint32_t state);
uint32_t RandomState();

// (r * n) / 32767: 0..n, where n itself comes only from r = 32767.
int32_t RandomInt(int32_t n);
// r * v / 32767.0.
double RandomFloat(double v);

}  // namespace torvane
