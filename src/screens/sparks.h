// The sparks that follow the mouse in the menu screens: while the left button
// is held on a moving pointer, each frame makes one spark near it; sparks fall
// slowly and fade out over eight slow ticks.
#pragma once

#include <array>
#include <cstdint>

#include "platform/surface.h"

namespace torvane {

struct Spark {
  float x = 0, y = 0;  // screen pixels; x = 0 marks a free slot
  float vy = 0;
  int16_t age = 0;  // slow ticks lived; gone at 8
};

constexpr int kSparkSlots = 100;

extern std::array<Spark, kSparkSlots> sparks;

void ClearSparks();
// Once per frame of the menu screens: moves and ages the sparks, and makes a
// new one at a pointer that moved while the left button is held.
void UpdateSparks();
// Whether any spark is alive.
bool SparksFlying();
// Every live spark on `target`, clipped to the screen.
void DrawSparks(plat::Surface* target);

}  // namespace torvane
