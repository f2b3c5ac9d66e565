/*
 * Plays a human player's turn one frame at a time and checks what comes of it. Input and results
 * both pass through the global game state: a test writes the pointer, held buttons, weapon, stock
 * and power, calls HumanTurn once per frame or AimSight for the sight alone, then reads back the
 * power, stock and projectile slots. Power builds while a control is held, and the shot goes off
 * on release or at full power. Firing sets ShotFired, which blocks further shots, so loops that
 * fire repeatedly set it back to 0 first.
 */
#include "combat/aiming.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "state/controls.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;

using Aiming = BattleTest;

// The pointer over weapon slot i of the bar.
void PointAtSlot(int i) { game.MousePos = {i * 24 + 10 + 10, game.H - 30 + 10}; }

// One click on the bar. `selected` 0 means the selection stayed at the 0 set before the click, and
// `buttonAfter` tells whether the turn used the click up (0) or left the button down (1). An empty
// slot still uses up the click, while a bar click during charging is ignored and leaves the button
// alone.
struct BarCase {
  const char* what;
  int slot;
  int16_t stock;
  float power;
  uint16_t selected;
  uint8_t buttonAfter;
};

TEST_F(Aiming, TheWeaponBarSelectsWeaponsInStockAndUsesUpTheClick) {
  const BarCase cases[] = {
      {"in_stock", 3, 1, 0, 3, 0},
      {"out_of_stock", 4, 0, 0, 0, 0},
      {"while_charging", 3, 1, 5, 0, 1},
  };
  for (const BarCase& c : cases) {
    game.SelectedWeapon = 0;
    game.Power = c.power;
    game.ShotFired = 1;  // nothing fires here
    game.players[0].weaponCount[c.slot] = c.stock;
    PointAtSlot(c.slot);
    game.LeftButton.store(1);
    HumanTurn();
    EXPECT_EQ(game.SelectedWeapon, c.selected) << c.what;
    EXPECT_EQ(game.LeftButton.load(), c.buttonAfter) << c.what;
  }
}

// Two frames are needed: the first shows that the selecting click adds no power, the second that
// no held button is left over to start charging a frame later.
TEST_F(Aiming, AClickOnTheBarNeverStartsCharging) {
  game.players[0].weaponCount[2] = 1;
  PointAtSlot(2);
  game.LeftButton.store(1);
  HumanTurn();
  EXPECT_EQ(game.Power, 0.0f);
  HumanTurn();
  EXPECT_EQ(game.Power, 0.0f);
  EXPECT_EQ(CountProjectilesInUse(), 0);
}

struct ShotCase {
  const char* what;
  uint16_t weapon;
  float power;
  float speed;
};

// The speed is a whole number with the fraction dropped: for the arrow, power 55.9 gives 5 and not
// 5.59, and 9.5 gives 0. Even at speed 0 the shot is launched and costs stock.
TEST_F(Aiming, TheLaunchSpeedIsThePowerOverTheWeaponsDivisor) {
  const ShotCase cases[] = {
      {"arrow_full", 0, 100, 10},    {"arrow_half", 0, 55.9f, 5},      {"arrow_below_one_divisor", 0, 9.5f, 0},
      {"big_arrow_full", 1, 100, 9}, {"ball_grenade_full", 8, 100, 8}, {"gimlet_full", 9, 100, 10},
  };
  for (const ShotCase& c : cases) {
    ClearProjectiles();
    game.players[0].weaponCount[c.weapon] = 3;
    game.players[0].sightAngle = 0;  // to the right
    game.SelectedWeapon = c.weapon;
    game.ShotFired = 0;
    // Power above zero with no control held looks to HumanTurn like a button just released, so a
    // single call fires.
    game.Power = c.power;
    HumanTurn();  // nothing held: it fires
    const Projectile& p = projectiles[0];
    // A projectile's kind is its weapon number plus one, since kind 0 marks a free slot. The
    // assertion stops the test here if slot 0 was not filled, as the checks below would then read
    // a stale or empty slot.
    ASSERT_EQ(p.kind, c.weapon + 1) << c.what;
    EXPECT_EQ(p.script, c.weapon);
    EXPECT_EQ(p.vx, c.speed) << c.what;
    EXPECT_EQ(p.vy, 0.0f);
    // The castle's x of 200, plus half its width of 80, less 5.
    EXPECT_EQ(p.x, 200.0f + 40 - 5);
    EXPECT_EQ(p.y, 310.0f);
    EXPECT_EQ(p.graceTicks, 10);
    EXPECT_EQ(game.Power, 0.0f);
    EXPECT_EQ(game.ShotFired, 1);
    EXPECT_EQ(game.players[0].weaponCount[c.weapon], 2);
  }
}

// Power grows by one a frame, so the hundredth call both reaches 100 and fires. The cap of 200
// frames ends the loop if no shot ever comes.
TEST_F(Aiming, HoldingToFullPowerFiresInTheSameFrame) {
  game.SpaceHeld.store(1);
  int frames = 0;
  while (game.ShotFired == 0 && frames < 200) {
    HumanTurn();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(game.SpaceHeld.load(), 0);
  // Full power gives the arrow speed 10, and y grows downwards, so -10 means straight up.
  EXPECT_FLOAT_EQ(projectiles[0].vy, -10.0f);
  // The key's repeat sets it again: nothing more happens.
  game.SpaceHeld.store(1);
  HumanTurn();
  EXPECT_EQ(game.Power, 0.0f);
  EXPECT_EQ(CountProjectilesInUse(), 1);
}

struct StockCase {
  uint16_t weapon;
  int16_t before, after;
};

// A count of 10000 marks unlimited stock, whatever the weapon: weapon 0 stays at 10000 but drops
// from 7 to 6 when its stock is finite.
TEST_F(Aiming, EveryShotUsesUpStockExceptUnlimited) {
  for (const StockCase c : {StockCase{0, 10000, 10000}, StockCase{0, 7, 6}, StockCase{9, 10, 9}, StockCase{6, 1, 0},
                            StockCase{3, 10000, 10000}}) {
    game.players[0].weaponCount[c.weapon] = c.before;
    game.SelectedWeapon = c.weapon;
    game.ShotFired = 0;
    game.Power = 50;
    HumanTurn();
    EXPECT_EQ(game.players[0].weaponCount[c.weapon], c.after) << "weapon " << c.weapon;
  }
}

TEST_F(Aiming, DefenseRaisesTheShieldWithoutAProjectile) {
  game.players[0].weaponCount[6] = 1;
  game.SelectedWeapon = 6;
  game.Power = 30;
  HumanTurn();
  EXPECT_EQ(CountProjectilesInUse(), 0);
  EXPECT_EQ(game.players[0].shieldCharges, 3);
  EXPECT_EQ(game.ShotFired, 1);
  EXPECT_EQ(game.players[0].weaponCount[6], 0);
}

TEST_F(Aiming, TheMissileTargetTakesAClickOrStartsWithSpace) {
  game.players[0].weaponCount[4] = 1;
  game.SelectedWeapon = 4;
  game.CameraX = 100;
  game.CameraY = 50;
  game.MousePos = {300, 200};
  game.LeftButton.store(1);
  HumanTurn();
  EXPECT_EQ(game.MissileTargetSet, 1);
  // The target is in battlefield coordinates, pointer plus camera: 300 + 100 = 400 across and 200
  // + 50 = 250 down. It is also written into step 1 of the missile's script, as p1 and p2.
  EXPECT_EQ(game.MissileTarget[0], 400.0f);
  EXPECT_EQ(game.MissileTarget[1], 250.0f);
  EXPECT_EQ(behaviourScripts[kMissileScript].steps[1].p1, 400.0f);
  EXPECT_EQ(game.Power, 0.0f) << "the click is used up";

  // Clearing the flag makes the turn ask for a target again. No shot was fired, so the one missile
  // is still in stock.
  game.MissileTargetSet = 0;
  game.MousePos = {10, 20};
  game.SpaceHeld.store(1);
  HumanTurn();
  EXPECT_EQ(game.MissileTargetSet, 1);
  EXPECT_EQ(behaviourScripts[kMissileScript].steps[1].p2, 70.0f);
  EXPECT_EQ(game.Power, 1.0f) << "Space charges in the same frame";
}

// The default sight keys.
constexpr int32_t kArrowLeft = 0x25;
constexpr int32_t kArrowRight = 0x27;

TEST_F(Aiming, ArrowKeysTurnTheSightAndItWraps) {
  controls = DefaultControls();
  PlayerSlot& p = game.players[0];
  struct Case {
    float start;
    int32_t key;
    float expected;
  };
  const float twoPi = 2.0f * kPi;
  for (const Case c :
       {Case{1.0f, kArrowRight, 1.02f}, Case{1.0f, kArrowLeft, 0.98f}, Case{0.01f, kArrowLeft, 0.01f - 0.02f + twoPi},
        Case{twoPi - 0.01f, kArrowRight, twoPi - 0.01f + 0.02f - twoPi}, Case{1.0f, 0x41, 1.0f}}) {
    p.sightAngle = c.start;
    game.LastKey.store(c.key);
    AimSight();
    EXPECT_FLOAT_EQ(p.sightAngle, c.expected) << c.start << " key " << c.key;
  }
}

// Binding replaces the default keys, so the arrows must no longer turn the sight.
TEST_F(Aiming, TheSightTurnsWithTheKeysThePlayerBound) {
  controls = DefaultControls();
  controls.Bind(Action::SightLeft, 'A');
  controls.Bind(Action::SightRight, 'D');
  PlayerSlot& p = game.players[0];
  for (const auto& [key, expected] : {std::pair{'D', 1.02f}, std::pair{'A', 0.98f}, std::pair{char{kArrowRight}, 1.0f},
                                      std::pair{char{kArrowLeft}, 1.0f}}) {
    p.sightAngle = 1.0f;
    game.LastKey.store(key);
    AimSight();
    EXPECT_FLOAT_EQ(p.sightAngle, expected) << "key " << key;
  }
  // The bindings are global and would otherwise outlast this test.
  controls = DefaultControls();
}

// The angle runs from the aim origin to the pointer, with y downwards, so a pointer straight above
// gives -pi/2. Unlike turning by keys, this does not bring negative angles into 0 to 2 pi.
TEST_F(Aiming, TheRightButtonPointsTheSightAtThePointerEvenForAComputer) {
  PlayerSlot& p = game.players[0];
  p.isComputer = 1;
  game.RightButton.store(1);
  struct Case {
    int32_t mx, my;
    float expected;
  };
  // The castle's aim origin is (x + 40, y + 10) = (240, 310).
  for (const Case c : {Case{340, 310, 0.0f}, Case{240, 210, -kPi / 2}, Case{140, 310, kPi}, Case{340, 410, kPi / 4}}) {
    game.MousePos = {c.mx, c.my};
    AimSight();
    EXPECT_NEAR(p.sightAngle, c.expected, 1e-5) << c.mx << "," << c.my;
  }
}

TEST_F(Aiming, TheLeftButtonChargesAndFiresAsSpaceDoes) {
  // The pointer is away from the weapon bar (the fixture's 320, 240).
  struct Control {
    const char* what;
    void (*hold)(bool);
  };
  float speeds[2] = {0, 0};
  int n = 0;
  const Control controls[] = {
      {"space", [](bool down) { game.SpaceHeld.store(down ? 1 : 0); }},
      {"left_button", [](bool down) { game.LeftButton.store(down ? 1 : 0); }},
  };
  for (const Control& c : controls) {
    ClearProjectiles();
    game.ShotFired = 0;
    c.hold(true);
    for (int i = 0; i < 30; ++i) HumanTurn();
    EXPECT_FLOAT_EQ(game.Power, 30.0f) << c.what;
    EXPECT_EQ(CountProjectilesInUse(), 0) << c.what << ": nothing fires while it is held";
    c.hold(false);
    HumanTurn();
    EXPECT_EQ(game.ShotFired, 1) << c.what;
    EXPECT_EQ(game.Power, 0.0f) << c.what;
    ASSERT_EQ(CountProjectilesInUse(), 1) << c.what;
    speeds[n++] = projectiles[0].vy;
  }
  // Without this check, two shots of speed 0 would pass the comparison below.
  EXPECT_LT(speeds[1], 0.0f) << "fired upwards";
  EXPECT_EQ(speeds[1], speeds[0]);
}

TEST_F(Aiming, HoldingTheLeftButtonToFullPowerFiresAndLetsGoOfIt) {
  game.LeftButton.store(1);
  int frames = 0;
  while (game.ShotFired == 0 && frames < 200) {
    HumanTurn();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(game.LeftButton.load(), 0);
  EXPECT_EQ(CountProjectilesInUse(), 1);
}

// Twenty frames give a power of 10 at scale 0.5 and 40 at scale 2, well short of the 100 that
// would fire and reset it.
TEST_F(Aiming, ThePowerGrowsByFrameScaleAFrame) {
  // Against the charge at FrameScale 1: half as fast at 0.5, twice at 2.
  auto charge = [](float scale, int frames) {
    game.FrameScale = scale;
    game.Power = 0;
    game.ShotFired = 0;
    game.SpaceHeld.store(1);
    for (int i = 0; i < frames; ++i) HumanTurn();
    game.ShotFired = 1;  // let go without firing
    game.SpaceHeld.store(0);
    return game.Power;
  };
  const float normal = charge(1.0f, 20);
  ASSERT_GT(normal, 0.0f);
  for (const float scale : {0.5f, 2.0f}) {
    EXPECT_FLOAT_EQ(charge(scale, 20), scale * normal) << "FrameScale " << scale;
  }
}

TEST_F(Aiming, FullPowerComesAfterFewerFramesTheLargerTheFrameScale) {
  auto framesToFire = [](float scale) {
    ClearProjectiles();
    game.FrameScale = scale;
    game.Power = 0;
    game.ShotFired = 0;
    game.SpaceHeld.store(1);
    int frames = 0;
    // The limit must stay above the slowest case, 200 frames at scale 0.5.
    while (game.ShotFired == 0 && frames < 1000) {
      HumanTurn();
      ++frames;
    }
    return frames;
  };
  const int normal = framesToFire(1.0f);
  EXPECT_EQ(framesToFire(0.5f), 2 * normal);
  EXPECT_EQ(framesToFire(2.0f), normal / 2);
}

}  // namespace
}  // namespace torvane
