/*
 * Checks the counters that move with each frame and those that move on the slower tick. Some tests
 * drive whole frames through AdvanceFrameCounters, others call SlowTick directly to count exact
 * steps. Both work on global state, which the fixture puts at known values first.
 */
#include "state/counters.h"

#include <gtest/gtest.h>

#include "state/game_state.h"

namespace torvane {
namespace {

class Counters : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameCounters();
    ResetAnimationCounters();
    game.FrameScale = 1.0f;
    game.TurnTime = 500;
    game.RoundTime = 8000;
    game.Power = 0;
    game.ShotFired = 0;
    game.MessageTimer = 0;
    game.CameraHold = 0;
  }
};

// RoundTime serves as the marker of a slow tick: a frame in which it changes is a frame that
// ticked.
TEST_F(Counters, SlowTickRunsEveryThirdFrameAtNormalSpeed) {
  std::vector<int> ticks;
  for (int frame = 1; frame <= 9; ++frame) {
    const int32_t before = game.RoundTime;
    AdvanceFrameCounters();
    if (game.RoundTime != before) ticks.push_back(frame);
  }
  EXPECT_EQ(ticks, (std::vector<int>{3, 6, 9}));
}

TEST_F(Counters, SlowTickNeverRunsWithFrameScaleZero) {
  game.FrameScale = 0.0f;
  for (int frame = 0; frame < 600; ++frame) AdvanceFrameCounters();
  EXPECT_EQ(game.RoundTime, 8000);
}

TEST_F(Counters, AnimationCountersWrap) {
  animation.castleFlag = 46;
  animation.crateStep = 19;
  animation.nextButton = 455;
  SlowTick();
  EXPECT_EQ(animation.castleFlag, 37);
  EXPECT_EQ(animation.crateStep, 0);
  EXPECT_EQ(animation.nextButton, 455);  // rests until a screen starts it
  EXPECT_EQ(animation.powerBar, 93);
  // From 456, eight ticks reach 464; the ninth goes back to the resting value 455, where the
  // counter stays.
  animation.nextButton = 456;
  for (int i = 0; i < 8; ++i) SlowTick();
  EXPECT_EQ(animation.nextButton, 464);
  SlowTick();
  EXPECT_EQ(animation.nextButton, 455);
  SlowTick();
  EXPECT_EQ(animation.nextButton, 455);
}

TEST_F(Counters, TurnTimeRunningOutLosesTheTurnOnlyWhenNotCharging) {
  game.TurnTime = 1;
  // Power above zero means a shot is being charged: the time reaches 0 but the turn is kept. Once
  // Power is 0, the next tick sets ShotFired.
  game.Power = 12.0f;
  SlowTick();
  EXPECT_EQ(game.TurnTime, 0);
  EXPECT_EQ(game.ShotFired, 0);
  game.Power = 0.0f;
  SlowTick();
  EXPECT_EQ(game.ShotFired, 1);
}

TEST_F(Counters, MessageIsClearedWhenItsTimerEnds) {
  game.StatusMessage = "BONUS";
  game.MessageTimer = 2;
  SlowTick();
  EXPECT_EQ(game.StatusMessage, "BONUS");
  SlowTick();
  EXPECT_EQ(game.StatusMessage, "");
}

TEST_F(Counters, CameraHoldCountsDownOnlyWhileProjectilesFly) {
  game.CameraHold = 5;
  game.ProjectilesActive = 0;
  SlowTick();
  EXPECT_EQ(game.CameraHold, 5);
  game.ProjectilesActive = 1;
  SlowTick();
  EXPECT_EQ(game.CameraHold, 4);
  // The fixture does not reset this field, so the test puts it back itself.
  game.ProjectilesActive = 0;
}

TEST_F(Counters, WaveAndSwing) {
  std::vector<int> swing;
  for (int i = 0; i < 34; ++i) {
    AdvanceFrameCounters();
    swing.push_back(frameCounters.swing);
  }
  // Index 15 is the sixteenth frame. The swing falls from 20 there to 4 at index 31, sixteen steps
  // of one, then turns upward.
  EXPECT_EQ(swing[15], 20);
  EXPECT_EQ(swing[16], 19);
  EXPECT_EQ(swing[31], 4);
  EXPECT_EQ(swing[32], 5);
  ResetFrameCounters();
  for (int i = 0; i < 34; ++i) AdvanceFrameCounters();
  // The wave reaches 69 on frame 34 and starts again at 1 on frame 35.
  EXPECT_EQ(frameCounters.wave, 69);
  AdvanceFrameCounters();
  EXPECT_EQ(frameCounters.wave, 1);
}

}  // namespace
}  // namespace torvane
