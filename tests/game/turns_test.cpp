/*
 * Drives PassTurn one call per frame on the shared game state and checks how a fired shot leads,
 * through a settling countdown, to the next player's turn. Other tests feed tables of cases
 * straight to DrawWind, ComputerTurnWeapon, CameraFollow and EdgeScroll. Where chance plays a
 * part, the generator is seeded or its next draws are arranged, so the number and order of draws
 * are checked too.
 */
#include "game/turns.h"

#include <gtest/gtest.h>

#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::NextDrawsAre;

using Turns = BattleTest;

TEST_F(Turns, TheTurnPassesFortyNineFramesAfterTheCountdownIsSet) {
  game.ShotFired = 1;
  PassTurn();
  ASSERT_EQ(game.SettleCountdown, 50);
  // After the call that sets 50, 49 more bring it to 1, and reaching 1 already passes the turn and
  // zeroes the countdown. That is why later tests plant 2 to pass the turn in one call. The limit
  // of 100 ends the loop if the turn never passes.
  int frames = 0;
  while (game.CurrentPlayer == 0 && frames < 100) {
    PassTurn();
    ++frames;
  }
  EXPECT_EQ(frames, 49);
  EXPECT_EQ(game.SettleCountdown, 0);
  EXPECT_EQ(game.ShotFired, 0);
}

TEST_F(Turns, NothingCountsWhileAProjectileFliesButALateOneDoesNotStopTheCount) {
  game.ShotFired = 1;
  LaunchProjectile(1, 0, 100, 100, 0, 0, 10);
  for (int i = 0; i < 10; ++i) PassTurn();
  EXPECT_EQ(game.SettleCountdown, 0);
  ClearProjectiles();
  PassTurn();
  EXPECT_EQ(game.SettleCountdown, 50);
  SpawnProjectile(14, 0, 100, 100);  // an air raid during the settling
  // 48 calls take 50 down to 2, so the next one passes the turn although the new projectile
  // exists.
  for (int i = 0; i < 48; ++i) PassTurn();
  EXPECT_EQ(game.CurrentPlayer, 0);
  PassTurn();
  EXPECT_EQ(game.CurrentPlayer, 1);
}

TEST_F(Turns, NothingHappensBeforeTheShot) {
  game.SettleCountdown = 0;
  for (int i = 0; i < 100; ++i) PassTurn();
  EXPECT_EQ(game.SettleCountdown, 0);
  EXPECT_EQ(game.CurrentPlayer, 0);
}

struct WindCase {
  const char* what;
  int signDraw, strengthDraw;
  uint8_t enabled;
  int16_t sign, wind;
};

// Sign 0 gives a negative wind, signs 1 and 2 a positive one. The strengths fit draw * 5 / 32767 +
// 1 with the fraction dropped: 32766 gives 4 + 1 = 5, and the top draw 32767 gives 6. Switching
// the wind off zeroes it but leaves the sign as drawn.
TEST_F(Turns, WindDraws) {
  const WindCase cases[] = {
      {"left", 0, 0, 1, 0, -1},
      {"right_strongest_usual", 20000, 32766, 1, 1, 5},
      {"strength_top_value_right", 20000, 32767, 1, 1, 6},
      {"strength_top_value_left", 0, 32767, 1, 0, -6},
      {"sign_top_value", 32767, 0, 1, 2, 1},
      {"switched_off", 0, 32767, 0, 0, 0},
      {"switched_off_sign_still_drawn", 32767, 9000, 0, 2, 0},
  };
  for (const WindCase& c : cases) {
    game.WindEnabled = c.enabled;
    ASSERT_TRUE(NextDrawsAre(c.signDraw, c.strengthDraw));
    DrawWind();
    EXPECT_EQ(game.WindSign, c.sign) << c.what;
    EXPECT_EQ(game.Wind, c.wind) << c.what;
  }
}

TEST_F(Turns, ASkippedPlayerStillCausesAFreshWind) {
  game.PlayerCount = 3;
  game.players[1].destroyed = 1;
  game.ShotFired = 1;
  game.SettleCountdown = 2;
  SetRandomState(777);
  PassTurn();
  EXPECT_EQ(game.CurrentPlayer, 2);
  SetRandomState(777);
  // Going from player 0 over the destroyed player 1 to player 2 makes two steps, hence 2 * 2 = 4
  // draws.
  for (int i = 0; i < 4; ++i) Rand();  // two draws for each player stepped to
  const uint32_t expected = RandomState();
  SetRandomState(777);
  game.CurrentPlayer = 0;
  game.ShotFired = 1;
  game.SettleCountdown = 2;
  PassTurn();
  EXPECT_EQ(RandomState(), expected);
}

// From player 1 the search goes by 2 and 0 back to 1. It must be bounded, since a loop waiting for
// a standing castle would never end here.
TEST_F(Turns, WithNoCastleStandingTheTriesEndAtTheShooter) {
  game.PlayerCount = 3;
  game.CurrentPlayer = 1;
  for (int i = 0; i < 3; ++i) game.players[i].destroyed = 1;
  game.ShotFired = 1;
  game.SettleCountdown = 2;
  PassTurn();
  EXPECT_EQ(game.CurrentPlayer, 1);
}

TEST_F(Turns, ANewTurnStartsFresh) {
  game.ShotFired = 1;
  game.SettleCountdown = 2;
  // These fields start with values a new turn does not give them, so a forgotten reset shows up.
  game.MissileTargetSet = 1;
  game.SelectedWeapon = 5;
  game.TurnTime = 3;
  game.AiDecided = 1;
  game.AiSearchSpeed = 9;
  game.AiBestMiss = 2;
  game.CameraHold = 9;
  PassTurn();
  EXPECT_EQ(game.CurrentPlayer, 1);
  EXPECT_EQ(game.MissileTargetSet, 0);
  EXPECT_EQ(game.SelectedWeapon, 0);
  EXPECT_EQ(game.TurnTime, 500);
  EXPECT_EQ(game.AiDecided, 0);
  EXPECT_EQ(game.AiSearchSpeed, 4);
  EXPECT_EQ(game.AiBestMiss, 1000000.0f);
  EXPECT_FLOAT_EQ(game.AiSectorStart, kPi / 4);
  EXPECT_EQ(game.CameraHold, 0);
  EXPECT_EQ(game.FocusX, 1040);
  EXPECT_EQ(game.FocusY, 320);
}

struct ComputerWeaponCase {
  int r;
  int16_t damage, shield;
  uint16_t weapon;
};

// The cases sit on the ends of the ranges of r: 0-4 gives 1, 5-14 gives 2, 15-19 gives 3, 20-24
// gives 5, 25-29 gives 8 and 30-33 gives 7. From 34 to 41 the result is 6 if damage is above 2000
// and no shield charge is left, otherwise 0.
TEST_F(Turns, AComputerStartsItsTurnWithAWeaponFromItsTable) {
  game.players[1].weaponCount = {10000, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const ComputerWeaponCase cases[] = {
      {0, 0, 0, 1},     {4, 0, 0, 1},     {5, 0, 0, 2},  {14, 0, 0, 2},    {15, 0, 0, 3},
      {19, 0, 0, 3},    {20, 0, 0, 5},    {24, 0, 0, 5}, {25, 0, 0, 8},    {29, 0, 0, 8},
      {30, 0, 0, 7},    {33, 0, 0, 7},    {34, 0, 0, 0}, {41, 2000, 0, 0}, {34, 2001, 0, 6},
      {41, 2001, 0, 6}, {38, 2001, 1, 0}, {42, 0, 0, 0}, {45, 3000, 0, 0},
  };
  for (const ComputerWeaponCase& c : cases) {
    game.players[1].damage = c.damage;
    game.players[1].shieldCharges = c.shield;
    EXPECT_EQ(ComputerTurnWeapon(c.r, 1), c.weapon) << "r " << c.r;
  }
  game.players[1].weaponCount[2] = 0;
  EXPECT_EQ(ComputerTurnWeapon(10, 1), 0) << "out of stock: ARROW";
}

TEST_F(Turns, PassingToAComputerDrawsItsWeaponAfterTheWind) {
  game.players[1].isComputer = 1;
  game.players[1].weaponCount = {10000, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  SetRandomState(4242);
  // Skips the wind's two draws; a weapon drawn before the wind would use the wrong number.
  Rand();
  Rand();
  const uint16_t expected = ComputerTurnWeapon(RandomInt(45), 1);
  SetRandomState(4242);
  game.ShotFired = 1;
  game.SettleCountdown = 2;
  PassTurn();
  EXPECT_EQ(game.SelectedWeapon, expected);
}

struct FollowCase {
  const char* what;
  float scale;
  int16_t camera, focus;
  int16_t cameraAfter, focusAfter;
};

// The step is a twentieth of the distance, rounded up, times FrameScale: 20 pixels move 1, 21 move
// 2. At scale 2 a distance of 1 would step 2 and pass the focus, so the camera stays put. At the
// field's ends the focus is pulled to the clamped view's centre, 896 + 320 = 1216.
TEST_F(Turns, TheCameraStepsTowardsTheFocus) {
  // W = 640: the camera's centre is camera + 320.
  const FollowCase cases[] = {
      {"there", 1, 100, 420, 100, 420},
      {"1_pixel", 1, 100, 421, 101, 421},
      {"20_pixels", 1, 100, 440, 101, 440},
      {"21_pixels", 1, 100, 441, 102, 441},
      {"40_pixels_left", 1, 100, 380, 98, 380},
      {"41_pixels_left", 1, 100, 379, 97, 379},
      {"overshoot_taken_back", 2, 100, 421, 100, 421},
      {"left_edge", 1, 0, 100, 0, 320},
      {"right_edge", 1, 896, 1500, 896, 1216},
  };
  for (const FollowCase& c : cases) {
    game.FrameScale = c.scale;
    game.CameraX = c.camera;
    game.FocusX = c.focus;
    game.CameraY = 0;
    game.FocusY = 240;
    CameraFollow();
    EXPECT_EQ(game.CameraX, c.cameraAfter) << c.what;
    EXPECT_EQ(game.FocusX, c.focusAfter) << c.what;
  }
  game.CameraHold = 3;
  game.CameraX = 100;
  game.FocusX = 900;
  CameraFollow();
  EXPECT_EQ(game.CameraX, 100) << "held after manual scrolling";
}

struct ScrollCase {
  const char* what;
  float scale;
  int32_t mx, my;
  int16_t camera;
  int16_t cameraAfter, cameraYAfter;
  uint8_t hold;
};

// The step is 4 * FrameScale and the hold 20 / FrameScale without its fraction, so 1.5 gives 6 and
// 13. The hold is set even when the clamp shortens the move.
TEST_F(Turns, ThePointerAtAnEdgeScrollsAndHoldsTheCamera) {
  const ScrollCase cases[] = {
      {"left", 1, 5, 240, 100, 96, 100, 20},      {"not_quite_left", 1, 6, 240, 100, 100, 100, 0},
      {"right", 1, 634, 240, 100, 104, 100, 20},  {"not_quite_right", 1, 633, 240, 100, 100, 100, 0},
      {"top", 1, 300, 5, 100, 100, 96, 20},       {"bottom_clamped", 1, 300, 474, 100, 100, 288, 20},
      {"left_clamped", 1, 5, 240, 2, 0, 100, 20}, {"fast", 1.5f, 5, 240, 100, 94, 100, 13},
  };
  for (const ScrollCase& c : cases) {
    game.FrameScale = c.scale;
    game.CameraX = c.camera;
    // The bottom case, known by its expected 288, starts one pixel short of that limit.
    game.CameraY = c.cameraYAfter == 288 ? 287 : 100;
    game.CameraHold = 0;
    game.FocusX = 555;
    game.MousePos = {c.mx, c.my};
    EdgeScroll();
    EXPECT_EQ(game.CameraX, c.cameraAfter) << c.what;
    EXPECT_EQ(game.CameraY, c.cameraYAfter) << c.what;
    EXPECT_EQ(game.CameraHold, c.hold) << c.what;
    EXPECT_EQ(game.FocusX, 555) << "the focus is not moved";
  }
}

}  // namespace
}  // namespace torvane
