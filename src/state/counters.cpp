/*
 * Keeps the time of a round: a fast step on each call of AdvanceFrameCounters and a slower one,
 * SlowTick, which it runs once enough calls have passed for the current FrameScale. SlowTick moves
 * the animation frames on and counts down the timers in `game`, and can end a turn by setting
 * ShotFired. The state is shared between this module's two records and `game`, so
 * ResetFrameCounters touches both.
 */
#include "state/counters.h"

#include "state/game_state.h"

namespace torvane {

FrameCounters frameCounters;
AnimationCounters animation;

void ResetFrameCounters() {
  game.SlowTickCounter = 0;
  game.AirRaidCounter = 0;
  frameCounters = FrameCounters{};
}

void ResetAnimationCounters() { animation = AnimationCounters{}; }

namespace {

// +1, and back to `first` above `last`.
void Cycle(uint16_t& counter, uint16_t first, uint16_t last) {
  counter = static_cast<uint16_t>(counter + 1);
  if (counter > last) counter = first;
}

}  // namespace

void SlowTick() {
  // The ranges are the frames of the counters' names in gfx/frames.h (see
  // AnimationCounters).
  AnimationCounters& a = animation;
  // At 455 the button rests. Once set to 456 it runs up to 464, and the next step returns it to
  // 455, where it stops.
  if (a.nextButton > 455) Cycle(a.nextButton, 455, 464);
  Cycle(a.computerMarker, 450, 454);
  Cycle(a.castleFlag, 37, 46);
  Cycle(a.dollarButton, 575, 594);
  Cycle(a.powerBar, 93, 93);
  Cycle(a.addOnA, 506, 515);
  Cycle(a.addOnB, 496, 505);
  Cycle(a.shield, 239, 248);
  Cycle(a.targetMarker, 347, 356);
  Cycle(a.crateStep, 0, 19);
  Cycle(a.crateIcon, 385, 404);

  // The hold runs down only while exactly one projectile is active.
  if (game.CameraHold != 0 && game.ProjectilesActive == 1) game.CameraHold -= 1;
  if (game.TurnTime != 0) game.TurnTime -= 1;
  // A turn whose time ran out without a shot being charged is lost.
  if (game.TurnTime == 0 && game.Power == 0.0f) game.ShotFired = 1;
  if (game.RoundTime > 0) game.RoundTime -= 1;
  if (game.MessageTimer > 0) game.MessageTimer -= 1;
  if (game.MessageTimer == 0) game.StatusMessage.clear();
}

void AdvanceFrameCounters() {
  game.SlowTickCounter = static_cast<uint8_t>(game.SlowTickCounter + 1);
  // With FrameScale 1 the counter must exceed 2, so every third call runs SlowTick; with 0.5 it
  // must exceed 4, so every fifth does.
  if (static_cast<float>(game.SlowTickCounter) > 2.0f / game.FrameScale) {
    game.SlowTickCounter = 0;
    SlowTick();
  }
  frameCounters.debris = static_cast<uint8_t>(frameCounters.debris + 1);
  if (static_cast<float>(frameCounters.debris) > 10.0f / game.FrameScale) frameCounters.debris = 0;
  game.AirRaidCounter = static_cast<uint8_t>(game.AirRaidCounter + 1);
  frameCounters.wave = static_cast<uint16_t>(frameCounters.wave + 2);
  // Starting from 1 in steps of 2, the value stays odd: 69 becomes 71 and returns to 1.
  if (frameCounters.wave > 70) frameCounters.wave = 1;
  FrameCounters& f = frameCounters;
  f.swing = static_cast<int16_t>(f.swing + f.swingDirection);
  // Testing the direction as well as the limit makes each turn happen once, at 20 and at 4.
  if (f.swing >= 20 && f.swingDirection == 1) {
    f.swingDirection = -1;
  } else if (f.swing <= 4 && f.swingDirection == -1) {
    f.swingDirection = 1;
  }
}

void HashCountersInto(StateHasher& h) {
  h.Add(game.SlowTickCounter);
  h.Add(frameCounters.debris);
  h.Add(animation.addOnA);
  h.Add(animation.addOnB);
  h.Add(animation.shield);
  h.Add(animation.crateStep);
}

}  // namespace torvane
