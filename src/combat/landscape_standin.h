// STAND-IN until the landscape module is on main: the few landscape calls the
// battle makes, with minimal definitions in landscape_standin.cpp (a flat
// ground for the battlefield, plain craters and walls, no display tiles).
// Remove both files when src/landscape provides these.
#pragma once

#include <cstdint>

#include "gfx/sprite_set.h"
#include "platform/surface.h"

namespace torvane {

constexpr int kLandscapeCount = 1000;

// Copies catalogue entry n into the current landscape and sets LandscapeIndex.
void SelectLandscape(int32_t n);
// Builds the battlefield picture (MainSprites frame 1) for the round.
void BuildBattlefield();
// Cuts a crater of radius r centred on (cx, cy) into the battlefield picture.
void CutCrater(plat::Surface* surface, int32_t cx, int32_t cy, int32_t r);
// Stamps a frame centred on (cx, cy) into the battlefield picture.
void StampWall(const SpriteFrame& frame, int32_t cx, int32_t cy);

}  // namespace torvane
