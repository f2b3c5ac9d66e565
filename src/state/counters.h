// The round loop's frame counters, the animation counters that SlowTick
// advances, and SlowTick itself. The menu and the screens use the slow-tick
// counter (game.SlowTickCounter) as their own frame counter, and the screens
// run SlowTick to animate their buttons.
#pragma once

#include <cstdint>

#include "state/state_hash.h"

namespace torvane {

struct FrameCounters {
  uint8_t debris = 0;  // restarts at 0 when it exceeds 10 / FrameScale
  uint16_t wave = 1;   // 1, 3, ..., 69
  int16_t swing = 4;   // 4 .. 20 and back
  int16_t swingDirection = 1;
};

// Frame numbers of MainSprites (the crate step is a step number 0..19). Their
// names are in gfx/frames.h, a layer above this one: the numbers stand here
// with the names beside them, and the battlefield view checks the start
// values against the names.
struct AnimationCounters {
  uint16_t nextButton = 455;      // kNextButtonAtRest until a screen sets 456, then up to kNextButtonLast once
  uint16_t computerMarker = 450;  // kComputerMarkerFirst .. kComputerMarkerLast
  uint16_t castleFlag = 37;       // kCastleFlagFirst .. kCastleFlagLast, + kCastleFlagDesignStep * castleDesign
  uint16_t dollarButton = 575;    // kDollarButtonFirst .. kDollarButtonLast
  uint16_t powerBar = 93;         // stays kFullPowerBarFrame
  uint16_t addOnA = 506;          // kAddOnAFirst .. kAddOnALast: add-ons 0 and 1
  uint16_t addOnB = 496;          // kAddOnBFirst .. kAddOnBLast: add-ons 2 and 3
  uint16_t shield = 239;          // kShieldFirst .. kShieldLast
  uint16_t targetMarker = 347;    // kTargetMarkerFirst .. kTargetMarkerLast
  uint16_t crateStep = 0;
  uint16_t crateIcon = 385;  // kMoneyCrateFirst .. kMoneyCrateLast
};

extern FrameCounters frameCounters;
extern AnimationCounters animation;

// Start values, at the start of each round and of the screens that use them.
void ResetFrameCounters();
void ResetAnimationCounters();

// One slow tick: the animation counters and every timer (camera hold, turn
// time, round time, message time).
void SlowTick();

// Frame step of the counters in a round: the slow-tick counter (running
// SlowTick when it passes 2 / FrameScale), the debris counter, the air raid
// counter, the wave and swing counters.
void AdvanceFrameCounters();

// Adds what of the counters decides a battle to the hash: the slow-tick and
// debris counters, and the animation steps of what projectiles hit (the
// shield, the add-ons, the crates). The others only change pictures.
void HashCountersInto(StateHasher& h);

// True in frames in which the debris counter has come round to 0.
inline bool DebrisTick() { return frameCounters.debris == 0; }

}  // namespace torvane
