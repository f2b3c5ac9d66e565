// The computer opponent: the search over fans of angles and speeds, the
// weapon it falls back to, the power it climbs to, and the shot it fires with
// the error of its strength.
#include "combat/computer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "game/turns.h"
#include "gfx/frames.h"
#include "platform/codepage.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/settings.h"
#include "support/battle_fixture.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::FillField;

constexpr uint16_t kGround = battletest::kGround;

// The three draws that come next, without taking them.
std::array<int, 3> PeekDraws() {
  const uint32_t state = RandomState();
  std::array<int, 3> r{Rand(), Rand(), Rand()};
  SetRandomState(state);
  return r;
}

// Player 0, a computer, is on its turn; player 1's castle stands at `enemyX`
// on the same level. The ground is flat under both castles (y 350 and down).
class Computer : public BattleTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BattleTest::SetUp());
    game.players[0].isComputer = 1;
    game.players[0].difficulty = 2;
    game.players[1].isComputer = 1;
    FillField(0, 350, 1536, 768, kGround);
    ResetComputerTurnState();
  }

  void PlaceEnemy(float x) { game.players[1].x = x; }

  // Frames until the search has decided (at most `limit`).
  int SearchFrames(int limit = 400) {
    for (int frame = 1; frame <= limit; ++frame) {
      ComputerTurnStep();
      if (game.AiDecided == 1) return frame;
    }
    return -1;
  }

  // Frames until the shot is fired.
  int FramesUntilFired(int limit = 600) {
    for (int frame = 1; frame <= limit; ++frame) {
      ComputerTurnStep();
      if (game.ShotFired == 1) return frame;
    }
    return -1;
  }

  // A decided shot, ready to fire in the next step.
  void Decided(uint16_t weapon, float vx, float vy, uint8_t result) {
    game.SelectedWeapon = weapon;
    game.AiDecided = 1;
    game.AiSearchSpeed = 0;
    game.AiShotPower = 0;
    game.AiShotVx = vx;
    game.AiShotVy = vy;
    game.AiShotResult = result;
    game.AiBestMiss = 12.0f;
  }

  int LaunchedSlot() const {
    for (int i = 0; i < kProjectileSlots; ++i)
      if (projectiles[i].kind != 0) return i;
    return -1;
  }
};

TEST(ComputerFan, EveryFanHoldsFortyAnglesTwoHundredthsApart) {
  const float starts[] = {kPi / 4, 0.0f, -kPi / 4, -kPi / 2, -3 * kPi / 4, -kPi};
  for (float first : starts) {
    const AiFan fan = AiFanAngles(first);
    ASSERT_EQ(fan.count, kAiFanAngles) << first;
    EXPECT_EQ(fan.angles[0], first);
    for (int k = 1; k < fan.count; ++k) EXPECT_NEAR(fan.angles[k - 1] - fan.angles[k], 0.02f, 1e-5f) << first;
    EXPECT_GT(fan.angles[fan.count - 1], first - kPi / 4) << first;
    EXPECT_LT(fan.angles[fan.count - 1] - 0.02f, first - kPi / 4 + 1e-6f) << first;
  }
}

TEST_F(Computer, EachSpeedTakesSixFansThatMissOnlyTheDownwardQuarter) {
  PlaceEnemy(600);
  const float expected[] = {0.0f, -kPi / 4, -kPi / 2, -3 * kPi / 4, -kPi, kPi / 4};
  for (int16_t speed = 4; speed <= 5; ++speed) {
    for (int f = 0; f < 6; ++f) {
      EXPECT_EQ(game.AiSearchSpeed, speed);
      ComputerTurnStep();
      EXPECT_NEAR(game.AiSectorStart, expected[f], 1e-5f) << "speed " << speed << " fan " << f;
    }
    EXPECT_EQ(game.AiSearchSpeed, speed + 1);
  }
  EXPECT_EQ(game.Power, 0.0f);
}

struct SearchCase {
  const char* what;
  uint16_t weapon;
  int frames;  // 6 per speed, from 4 to the weapon's speed limit
};

TEST_F(Computer, TheSearchRunsFromSpeedFourToTheWeaponsLimit) {
  const SearchCase cases[] = {
      {"ARROW", kArrow, 42},
      {"GIMLET", kGimlet, 42},
      {"DEFENSE", kDefense, 42},
      {"BIG ARROW", kBigArrow, 30},
      {"GRENADE", kGrenade, 36},
      {"SUPER GRENADE", kSuperGrenade, 36},
      {"BALLOON", kBalloon, 30},
      {"GROUND DEFENSE", kGroundDefense, 30},
      {"BALL GRENADE", kBallGrenade, 30},
  };
  PlaceEnemy(600);
  for (const SearchCase& c : cases) {
    ResetComputerTurnState();
    game.Power = 0;
    game.ShotFired = 0;
    game.players[0].weaponCount[c.weapon] = 3;
    game.SelectedWeapon = c.weapon;
    EXPECT_EQ(SearchFrames(), c.frames) << c.what;
    EXPECT_EQ(game.SelectedWeapon, c.weapon) << c.what << ": a near miss keeps the weapon";
    EXPECT_LE(game.AiBestMiss, 40.0f) << c.what;
    EXPECT_EQ(game.AiSearchSpeed, 0) << c.what;
  }
}

TEST_F(Computer, WithArrowsTheSearchLastsFortyTwoFramesBeforeThePowerClimbs) {
  PlaceEnemy(1000);
  for (int frame = 1; frame < 42; ++frame) {
    ComputerTurnStep();
    ASSERT_EQ(game.AiDecided, 0) << frame;
    ASSERT_EQ(game.Power, 0.0f) << frame;
  }
  ComputerTurnStep();
  EXPECT_EQ(game.AiDecided, 1);
  EXPECT_EQ(game.Power, 1.0f) << "the power starts climbing in the frame of the decision";
  EXPECT_EQ(game.AiShotResult, kAiOnCastle);
  EXPECT_LT(game.AiBestMiss, 40.0f);
}

TEST_F(Computer, ThePowerClimbsOneAFrameToTheShotsSpeedInPowerUnits) {
  PlaceEnemy(1000);
  ASSERT_EQ(SearchFrames(), 42);
  const int16_t power = game.AiShotPower;
  // The best shot's speed, 4 to 10, times 100 over the arrow's limit of 10.
  EXPECT_EQ(power % 10, 0);
  EXPECT_GE(power, 40);
  EXPECT_LE(power, 100);
  const float vx = game.AiShotVx, vy = game.AiShotVy;
  EXPECT_NEAR(std::hypot(vx, vy), power / 10.0f, 1e-4f);
  for (int frame = 1; frame < power; ++frame) {
    ComputerTurnStep();
    ASSERT_EQ(game.ShotFired, 0) << frame;
    ASSERT_EQ(game.Power, static_cast<float>(frame + 1)) << frame;
  }
  ComputerTurnStep();
  EXPECT_EQ(game.ShotFired, 1);
  EXPECT_EQ(game.Power, 0.0f);
  const int slot = LaunchedSlot();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(projectiles[slot].kind, kArrow + 1);
  // A "Hard" opponent is off by at most 2/30 in each component.
  EXPECT_NEAR(projectiles[slot].vx, vx, 2.0f / 30.0f + 1e-5f);
  EXPECT_NEAR(projectiles[slot].vy, vy, 2.0f / 30.0f + 1e-5f);
  // Nothing more happens in the turn.
  ComputerTurnStep();
  EXPECT_EQ(CountProjectilesInUse(), 1);
}

struct PowerCase {
  uint16_t weapon;
  int16_t speed;
  int16_t power;  // speed * 100 / trunc(maxSpeed)
};

TEST_F(Computer, TheDecisionTurnsTheSpeedIntoPowerByTheWeaponsWholeLimit) {
  const PowerCase cases[] = {
      {kArrow, 7, 70},    {kArrow, 10, 100},     {kBigArrow, 8, 100}, {kBigArrow, 5, 62},
      {kGrenade, 9, 100}, {kBallGrenade, 4, 50}, {kGimlet, 4, 40},
  };
  for (const PowerCase& c : cases) {
    // The last fan of the last speed, with a best shot nothing can beat.
    ResetComputerTurnState();
    game.Power = 0;
    game.ShotFired = 0;
    game.players[0].weaponCount[c.weapon] = 3;
    game.SelectedWeapon = c.weapon;
    game.AiBestMiss = 0.0f;
    game.AiShotPower = c.speed;
    game.AiSearchSpeed = static_cast<int16_t>(WeaponDefOfWeapon(c.weapon).maxSpeed);
    game.AiSectorStart = -kPi;
    ComputerTurnStep();
    ASSERT_EQ(game.AiDecided, 1) << WeaponNames[c.weapon];
    EXPECT_EQ(game.AiSearchSpeed, 0) << WeaponNames[c.weapon];
    EXPECT_EQ(game.AiShotPower, c.power) << WeaponNames[c.weapon];
    EXPECT_EQ(game.Power, 1.0f) << WeaponNames[c.weapon];
  }
}

struct FallbackCase {
  const char* what;
  uint16_t weapon;
  uint16_t after;
  int frames;  // until the decision
};

// Ground all around the castle: every shot ends at once, far from the enemy.
TEST_F(Computer, NothingNearAnEnemyTurnsASpecialWeaponIntoAnArrow) {
  const FallbackCase cases[] = {
      // The special weapon's search, then 42 fans of arrows of which the
      // first runs in the frame the search ends.
      {"BIG ARROW", kBigArrow, kArrow, 30 + 41},
      {"GRENADE", kGrenade, kArrow, 36 + 41},
      {"SUPER GRENADE", kSuperGrenade, kArrow, 36 + 41},
      {"BALLOON", kBalloon, kArrow, 30 + 41},
      {"GROUND DEFENSE", kGroundDefense, kArrow, 30 + 41},
      {"BALL GRENADE", kBallGrenade, kArrow, 30 + 41},
      {"ARROW", kArrow, kArrow, 42},
      {"GIMLET", kGimlet, kGimlet, 42},
      {"DEFENSE", kDefense, kDefense, 42},
  };
  FillField(150, 200, 320, 768, kGround);
  for (const FallbackCase& c : cases) {
    ResetComputerTurnState();
    game.players[0].weaponCount[c.weapon] = 3;
    game.SelectedWeapon = c.weapon;
    EXPECT_EQ(SearchFrames(), c.frames) << c.what;
    EXPECT_EQ(game.SelectedWeapon, c.after) << c.what;
    EXPECT_GT(game.AiBestMiss, 40.0f) << c.what;
    EXPECT_EQ(game.AiShotResult, kAiOnGround) << c.what;
  }
}

TEST_F(Computer, TheFallbackSearchesAgainInTheSameFrameAndKeepsTheBestShot) {
  FillField(150, 200, 320, 768, kGround);
  game.players[0].weaponCount[kGrenade] = 1;
  game.SelectedWeapon = kGrenade;
  for (int frame = 1; frame < 36; ++frame) ComputerTurnStep();
  ASSERT_EQ(game.SelectedWeapon, kGrenade);
  const float bestMiss = game.AiBestMiss;
  const float vx = game.AiShotVx;
  ComputerTurnStep();
  EXPECT_EQ(game.SelectedWeapon, kArrow);
  EXPECT_EQ(game.AiSearchSpeed, 4);
  EXPECT_NEAR(game.AiSectorStart, 0.0f, 1e-6f) << "the first arrow fan has run";
  EXPECT_LE(game.AiBestMiss, bestMiss);
  if (game.AiBestMiss == bestMiss) {
    EXPECT_EQ(game.AiShotVx, vx);
  }
  EXPECT_EQ(game.players[0].weaponCount[kGrenade], 1) << "nothing fired yet";
}

TEST_F(Computer, WhenNoShotEndsItFiresWithVelocityZeroPlusTheError) {
  // No ground, and an enemy whose picture has no pixel: every simulated shot
  // leaves the battlefield.
  FillField(0, 0, 1536, 768, 0);
  for (int i = 0; i < 50 * 80; ++i) MainSprites[kCastlePictureFirst + 1].surface->Pixels()[i] = 0;
  for (int16_t difficulty : {0, 1, 2}) {
    ClearProjectiles();
    ResetComputerTurnState();
    game.ShotFired = 0;
    game.Power = 0;
    game.players[0].difficulty = difficulty;
    for (int frame = 1; frame < 42; ++frame) ComputerTurnStep();
    ASSERT_EQ(game.ShotFired, 0);
    const std::array<int, 3> r = PeekDraws();
    ComputerTurnStep();  // decides with power 0, and fires at once
    EXPECT_EQ(game.AiShotResult, kAiNoShot);
    EXPECT_EQ(game.AiBestMiss, 1000000.0f);
    ASSERT_EQ(game.ShotFired, 1) << difficulty;
    const int32_t n = AiErrorSpread(difficulty);
    const int slot = LaunchedSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(projectiles[slot].kind, kArrow + 1);
    EXPECT_FLOAT_EQ(projectiles[slot].vx, static_cast<float>(AiAimError(r[0], n))) << difficulty;
    EXPECT_FLOAT_EQ(projectiles[slot].vy, static_cast<float>(AiAimError(r[1], n))) << difficulty;
    EXPECT_FLOAT_EQ(projectiles[slot].x, LaunchPointX(game.players[0]));
    EXPECT_FLOAT_EQ(projectiles[slot].y, LaunchPointY(game.players[0]));
  }
}

struct SpreadCase {
  int16_t difficulty;
  int32_t spread;
  double bound;  // (n / 2) / 30
};

TEST(ComputerError, TheErrorIsBoundedByTheStrength) {
  const SpreadCase cases[] = {
      {0, 104, 52.0 / 30.0},
      {1, 54, 27.0 / 30.0},
      {2, 4, 2.0 / 30.0},
      // A strength no screen can set counts as the nearest one.
      {-3, 104, 52.0 / 30.0},
      {7, 4, 2.0 / 30.0},
  };
  for (const SpreadCase& c : cases) {
    EXPECT_EQ(AiErrorSpread(c.difficulty), c.spread) << c.difficulty;
    EXPECT_DOUBLE_EQ(AiAimError(0, c.spread), -c.bound) << c.difficulty;
    EXPECT_DOUBLE_EQ(AiAimError(32767, c.spread), c.bound) << c.difficulty;
    EXPECT_NEAR(AiAimError(16384, c.spread), 0.0, 0.001) << c.difficulty;
    for (int r = 0; r <= 32767; r += 97) {
      const double e = AiAimError(r, c.spread);
      ASSERT_GE(e, -c.bound) << c.difficulty << " " << r;
      ASSERT_LE(e, c.bound) << c.difficulty << " " << r;
    }
  }
}

TEST_F(Computer, EachComponentGetsItsOwnDrawOfTheError) {
  for (int16_t difficulty : {0, 1, 2}) {
    ClearProjectiles();
    game.ShotFired = 0;
    game.players[0].difficulty = difficulty;
    Decided(kArrow, 3.0f, -5.0f, kAiOnCastle);
    ASSERT_TRUE(battletest::NextDrawsAre(32767, 0));
    ComputerTurnStep();
    const double bound = (AiErrorSpread(difficulty) / 2) / 30.0;
    EXPECT_FLOAT_EQ(game.AiShotVx, static_cast<float>(3.0 + bound)) << difficulty;
    EXPECT_FLOAT_EQ(game.AiShotVy, static_cast<float>(-5.0 - bound)) << difficulty;
    const int slot = LaunchedSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(projectiles[slot].vx, game.AiShotVx);
    EXPECT_EQ(projectiles[slot].vy, game.AiShotVy);
  }
}

struct CorrectionCase {
  uint16_t weapon;
  double scale;  // the third draw's share of the vertical speed: r * scale / 32767 / 60
};

TEST_F(Computer, SomeWeaponsCorrectTheVerticalSpeedWithAThirdDraw) {
  const CorrectionCase cases[] = {
      {kSuperGrenade, -120}, {kBalloon, -60},   {kGroundDefense, 120}, {kArrow, 0},
      {kGrenade, 0},         {kBallGrenade, 0}, {kBigArrow, 0},
  };
  for (const CorrectionCase& c : cases) {
    ClearProjectiles();
    game.ShotFired = 0;
    if (c.weapon != kArrow) game.players[0].weaponCount[c.weapon] = 2;
    game.players[0].weaponCount[kGimlet] = 0;
    Decided(c.weapon, 2.0f, -4.0f, kAiOnCastle);
    const std::array<int, 3> r = PeekDraws();
    ComputerTurnStep();
    const int32_t n = AiErrorSpread(2);
    float vy = -4.0f;
    vy += AiAimError(r[1], n);
    if (c.scale != 0) vy += r[2] * c.scale / 32767.0 / 60.0;
    EXPECT_FLOAT_EQ(game.AiShotVy, vy) << WeaponNames[c.weapon];
    const int slot = LaunchedSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(projectiles[slot].kind, c.weapon + 1) << WeaponNames[c.weapon];
    EXPECT_EQ(game.players[0].weaponCount[c.weapon], c.weapon == kArrow ? kUnlimitedStock : 1) << WeaponNames[c.weapon];
  }
}

struct GimletCase {
  const char* what;
  uint16_t weapon;
  uint8_t result;
  int16_t gimlets;
  uint16_t firedKind;
  int16_t gimletsAfter;
};

TEST_F(Computer, AGimletTakesOnlyThePlaceOfAnArrowWhosePathEndsInTheGround) {
  const GimletCase cases[] = {
      {"arrow into the ground", kArrow, kAiOnGround, 3, kGimlet + 1, 2},
      {"arrow onto a castle", kArrow, kAiOnCastle, 3, kArrow + 1, 3},
      {"arrow, nowhere", kArrow, kAiNoShot, 3, kArrow + 1, 3},
      {"arrow into the ground, no gimlet", kArrow, kAiOnGround, 0, kArrow + 1, 0},
      {"grenade into the ground", kGrenade, kAiOnGround, 3, kGrenade + 1, 3},
      {"big arrow into the ground", kBigArrow, kAiOnGround, 3, kBigArrow + 1, 3},
  };
  for (const GimletCase& c : cases) {
    ClearProjectiles();
    game.ShotFired = 0;
    if (c.weapon != kArrow) game.players[0].weaponCount[c.weapon] = 2;
    game.players[0].weaponCount[kGimlet] = c.gimlets;
    Decided(c.weapon, 4.0f, -4.0f, c.result);
    ComputerTurnStep();
    const int slot = LaunchedSlot();
    ASSERT_GE(slot, 0) << c.what;
    EXPECT_EQ(projectiles[slot].kind, c.firedKind) << c.what;
    EXPECT_EQ(game.players[0].weaponCount[kGimlet], c.gimletsAfter) << c.what;
    EXPECT_EQ(game.players[0].weaponCount[kArrow], kUnlimitedStock) << c.what;
  }
}

TEST_F(Computer, AnArrowAimedAtABuriedCastleIsFiredAsAGimlet) {
  // The enemy's castle is buried in a hill: every arrow ends in the ground.
  PlaceEnemy(1000);
  FillField(960, 150, 1120, 350, kGround);
  game.players[0].weaponCount[kGimlet] = 5;
  ASSERT_GT(FramesUntilFired(), 42);
  EXPECT_EQ(game.AiShotResult, kAiOnGround);
  const int slot = LaunchedSlot();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(projectiles[slot].kind, kGimlet + 1);
  EXPECT_EQ(game.SelectedWeapon, kGimlet);
  EXPECT_EQ(game.players[0].weaponCount[kGimlet], 4);
}

TEST_F(Computer, ItNeverFiresADirectMissile) {
  PlaceEnemy(600);
  PlayerSlot& p = game.players[0];
  p.weaponCount = {kUnlimitedStock, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  p.damage = 2500;
  // Every weapon a turn can start with, and a DIRECT MISSILE as well.
  std::set<uint16_t> starts{kDirectMissile};
  for (int r = 0; r <= 45; ++r) starts.insert(ComputerTurnWeapon(r, 0));
  EXPECT_EQ(starts.size(), 9u);
  for (uint16_t start : starts) {
    ClearProjectiles();
    ResetComputerTurnState();
    game.ShotFired = 0;
    game.Power = 0;
    p.shieldCharges = 0;
    game.SelectedWeapon = start;
    ASSERT_GT(FramesUntilFired(), 0) << WeaponNames[start];
    EXPECT_NE(game.SelectedWeapon, kDirectMissile) << WeaponNames[start];
    for (const Projectile& q : projectiles) EXPECT_NE(q.kind, kDirectMissile + 1) << WeaponNames[start];
  }
  EXPECT_EQ(p.weaponCount[kDirectMissile], 5);
}

TEST_F(Computer, AWeaponOutOfStockBecomesAnArrow) {
  PlaceEnemy(600);
  game.players[0].weaponCount[kBalloon] = 0;
  game.SelectedWeapon = kBalloon;
  ComputerTurnStep();
  EXPECT_EQ(game.SelectedWeapon, kArrow);
  ASSERT_GT(FramesUntilFired(), 0);
  EXPECT_EQ(game.players[0].weaponCount[kBalloon], 0);
  EXPECT_EQ(projectiles[LaunchedSlot()].kind, kArrow + 1);
}

TEST_F(Computer, DefenseRaisesTheShieldWithoutAProjectile) {
  PlaceEnemy(600);
  game.players[0].weaponCount[kDefense] = 1;
  game.SelectedWeapon = kDefense;
  ASSERT_GT(FramesUntilFired(), 42);
  EXPECT_EQ(game.players[0].shieldCharges, 3);
  EXPECT_EQ(game.players[0].weaponCount[kDefense], 0);
  EXPECT_EQ(CountProjectilesInUse(), 0);
  EXPECT_EQ(game.Power, 0.0f);
}

TEST_F(Computer, TheSearchDrawsNoRandomNumbers) {
  PlaceEnemy(1000);
  const uint32_t state = RandomState();
  ASSERT_EQ(SearchFrames(), 42);
  EXPECT_EQ(RandomState(), state);
}

// --- SimulateAiShots on its own: one fan straight to the right, at speed 10.

class Simulation : public Computer {
 protected:
  void Fan(float firstAngle = 0.0f, int16_t speed = 10, float gravity = 0.0f) {
    SimulateAiShots(MainSprites[kBattlefieldFrame].surface.get(), speed, gravity, 10.0f, firstAngle);
  }
};

TEST_F(Simulation, AShotEndsOnAnEnemyCastleWhereItsPictureHasAPixel) {
  // The flat shot (angle 0, no gravity) leaves from (235, 310), through the
  // shooter's own castle, which is never tested, and after 77 steps of 10
  // meets the enemy's castle at (1005, 310): 35 left of the aim point
  // (1040, 310). The other angles climb over the castle.
  Fan();
  EXPECT_EQ(game.AiShotResult, kAiOnCastle);
  EXPECT_EQ(game.AiShotPower, 10);
  EXPECT_FLOAT_EQ(game.AiShotVx, 10.0f);
  EXPECT_FLOAT_EQ(game.AiShotVy, 0.0f);
  EXPECT_FLOAT_EQ(game.AiBestMiss, 35.0f);
}

TEST_F(Simulation, TheCastlePictureDecidesNotItsBox) {
  // The left half of the castle picture is empty: the shot flies through it
  // and ends on the right half, at (1045, 310).
  uint16_t* pixels = MainSprites[kCastlePictureFirst + 1].surface->Pixels();
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 40; ++x) pixels[y * 80 + x] = 0;
  Fan();
  EXPECT_EQ(game.AiShotResult, kAiOnCastle);
  EXPECT_FLOAT_EQ(game.AiBestMiss, 5.0f);
}

TEST_F(Simulation, AShotThroughAnEmptyCastleEndsInTheGroundBehindIt) {
  for (int i = 0; i < 80 * 50; ++i) MainSprites[kCastlePictureFirst + 1].surface->Pixels()[i] = 0;
  FillField(1200, 0, 1536, 350, kGround);
  Fan();
  EXPECT_EQ(game.AiShotResult, kAiOnGround);
  // The flat shot ends at (1205, 310), 165 from the aim point.
  EXPECT_FLOAT_EQ(game.AiBestMiss, 165.0f);
}

TEST_F(Simulation, DestroyedCastlesAreNeitherTargetsNorObstacles) {
  game.players[1].destroyed = 1;
  FillField(1200, 0, 1536, 350, kGround);
  Fan();
  EXPECT_EQ(game.AiShotResult, kAiNoShot) << "no enemy to measure against";
  EXPECT_EQ(game.AiBestMiss, 1000000.0f);
}

TEST_F(Simulation, EveryStandingEnemyIsMeasuredAndTheNearestCounts) {
  // A third castle on the way at x 612: the flat shot ends on it at
  // (615, 310), 37 from its aim point (652, 310) and 425 from the other's.
  game.PlayerCount = 3;
  game.players[2].x = 612;
  game.players[2].y = 300;
  Fan();
  EXPECT_EQ(game.AiShotResult, kAiOnCastle);
  EXPECT_FLOAT_EQ(game.AiBestMiss, 37.0f);
  // Five pixels lower its aim point is five lower too.
  game.players[2].y = 305;
  ResetComputerTurnState();
  Fan();
  EXPECT_FLOAT_EQ(game.AiBestMiss, std::sqrt(37.0f * 37.0f + 5.0f * 5.0f));
}

TEST_F(Simulation, ShotsLeavingTheBattlefieldAreNotMeasured) {
  // Up and to the left with gravity and no ground: every shot of the fan that
  // starts at -pi/2 comes down out of the bottom or leaves by the left edge.
  FillField(0, 0, 1536, 768, 0);
  SimulateAiShots(MainSprites[kBattlefieldFrame].surface.get(), 10, 0.1f, 10.0f, -kPi / 2);
  EXPECT_EQ(game.AiShotResult, kAiNoShot);
  EXPECT_EQ(game.AiBestMiss, 1000000.0f);
}

TEST_F(Simulation, AShotAboveTheBattlefieldFliesOnAndComesDown) {
  // Steep shots at speed 10 climb 375 pixels and more, far above the top
  // row; they are followed back down and measured where they land.
  SimulateAiShots(MainSprites[kBattlefieldFrame].surface.get(), 10, 1.0f / 15.0f, 10.0f, -kPi / 4);
  ASSERT_NE(game.AiShotResult, kAiNoShot);
  const float top = LaunchPointY(game.players[0]) - game.AiShotVy * game.AiShotVy / (2.0f / 15.0f);
  EXPECT_LT(top, 0.0f);
  EXPECT_LT(game.AiBestMiss, 100.0f);
}

struct WindCase {
  int16_t wind;
  float miss;
};

TEST_F(Simulation, TheWindDriftsTheShotsButNeverPastTheSpeedLimit) {
  const WindCase cases[] = {
      {0, 35.0f},
      // Against the wind the flat shot slows by 0.02 a step and meets the
      // castle at x 1005.28 after 84 steps.
      {-6, 34.0f},
      // With the wind it would speed up, but 10 is already the limit.
      {6, 35.0f},
  };
  for (const WindCase& c : cases) {
    ResetComputerTurnState();
    game.Wind = c.wind;
    Fan();
    EXPECT_EQ(game.AiShotResult, kAiOnCastle) << c.wind;
    EXPECT_FLOAT_EQ(game.AiBestMiss, c.miss) << c.wind;
  }
}

TEST_F(Simulation, ALeftwardShotDriftingLeftIsNotHeldToTheSpeedLimit) {
  // Player 1 shoots from (1035, 310) at player 0's castle (200..280 across):
  // the flat shot to the left starts at -10, the limit's size.
  game.CurrentPlayer = 1;
  const WindCase cases[] = {
      // No wind: it meets the castle at x 275 after 76 steps, 35 right of
      // the aim point (240, 310).
      {0, 35.0f},
      // A wind of -30 adds -0.1 a step: x = 1035 - 10 k - 0.05 k (k - 1) is
      // 273.9 after 59 steps, 33 from the aim point. Held at -10 it would
      // end as without wind.
      {-30, 33.0f},
  };
  for (const WindCase& c : cases) {
    ResetComputerTurnState();
    game.Wind = c.wind;
    Fan(-kPi);
    EXPECT_EQ(game.AiShotResult, kAiOnCastle) << c.wind;
    EXPECT_FLOAT_EQ(game.AiBestMiss, c.miss) << c.wind;
    EXPECT_NEAR(game.AiShotVx, -10.0f, 1e-4) << c.wind;
  }
}

TEST_F(Simulation, APictureThatCannotBeReadTestsNothing) {
  SimulateAiShots(nullptr, 10, 0.0f, 10.0f, 0.0f);
  EXPECT_EQ(game.AiShotResult, kAiNoShot);
  EXPECT_EQ(game.AiBestMiss, 1000000.0f);
}

TEST_F(Computer, AFiredShotIsWrittenToTheLog) {
  testsupport::InTempDir dir;
  const uint8_t savedLog = game.DebugLog;
  game.DebugLog = 1;
  game.CurrentPlayer = 1;
  game.players[1].weaponCount[kGimlet] = 0;
  Decided(kArrow, 4.0f, -4.0f, kAiOnCastle);
  game.AiShotPower = 0;
  ComputerTurnStep();
  game.DebugLog = savedLog;
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(dir.Path() / "log.txt");
  const std::string log(bytes.begin(), bytes.end());
  char expected[128];
  std::snprintf(expected, sizeof expected, "выстрел компа 1: xs=%f  ys=%f  en=0", static_cast<double>(game.AiShotVx),
                static_cast<double>(game.AiShotVy));
  EXPECT_NE(log.find(plat::Utf8ToCp1251(expected)), std::string::npos) << plat::Cp1251ToUtf8(log);
}

}  // namespace
}  // namespace torvane
