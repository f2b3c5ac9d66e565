// Time for the game: a steady real clock for play, or a virtual clock for the
// headless runs, where every wait returns at once and only advances the count.
#pragma once

#include <cstdint>

namespace plat {

enum class ClockKind { Steady, Virtual };

// Chooses the clock. Called once at start-up, before any thread uses it.
void UseClock(ClockKind kind);

// Nanoseconds since the clock started.
int64_t NowNs();
inline int64_t NowMs() { return NowNs() / 1000000; }

// Waits until the given clock time (returns at once when it has passed). The
// virtual clock jumps to it.
void SleepUntilNs(int64_t t);

// Fast forward: while on, the steady clock also jumps instead of waiting (a
// computer catching up with a network game it came back to). Time stays
// steady: it goes on from where the jumps left it.
void SetFastForward(bool on);
bool FastForward();

// The display's refresh: exactly 60 Hz.
constexpr int64_t kRefreshHz = 60;
// The start of the first refresh strictly after t.
int64_t NextRefreshNs(int64_t t);

}  // namespace plat
