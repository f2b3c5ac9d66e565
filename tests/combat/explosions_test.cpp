#include "combat/explosions.h"

#include <gtest/gtest.h>

#include <string>

#include "combat/castles.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::FieldAt;
using battletest::Filled;
using battletest::FillField;
using battletest::NextDrawIs;
using battletest::NextDrawsAre;

using Explosions = BattleTest;

// A projectile of `kind` that has been hit and has shown its explosion.
int ExplodingAt(uint16_t kind, float x, float y, float vx, float vy) {
  const int slot = LaunchProjectile(kind, 0, x, y, vx, vy, 0);
  Projectile& p = projectiles[slot];
  p.state = kExploding;
  p.animCounter = static_cast<uint16_t>(WeaponDefOfKind(kind).explosionTicks + 1);
  return slot;
}

// What CutFrameOut would count for the blast of `kind` at (x, y) over a fresh
// copy of a castle picture at (cx, cy).
int16_t FreshCount(uint16_t kind, int32_t x, int32_t y, int32_t cx, int32_t cy) {
  const WeaponDef& d = WeaponDefOfKind(kind);
  const SpriteFrame& blast = MainFrame(d.explosionFrame - 1 + d.explosionTicks + 1);
  SpriteFrame castle = Filled(80, 50, battletest::kSolid);
  return CutFrameOut(blast, x - blast.width / 2, y - blast.height / 2, castle, cx, cy);
}

TEST_F(Explosions, DamageIsWhatTheBlastErasesAndTheShooterIsPaidForEveryCastle) {
  // Both castles side by side; the blast covers the edge of each.
  game.players[0].x = 600;
  game.players[1].x = 680;
  game.players[0].y = game.players[1].y = 300;
  const int slot = ExplodingAt(1, 680, 320, 0, 0);
  const int16_t own = FreshCount(1, 680, 320, 600, 300);
  const int16_t other = FreshCount(1, 680, 320, 680, 300);
  ASSERT_GT(own, 0);
  ASSERT_GT(other, 0);
  FinishExplosion(slot);
  EXPECT_EQ(game.players[0].damage, own) << "the shooter's own castle is damaged too";
  EXPECT_EQ(game.players[1].damage, other);
  EXPECT_EQ(game.players[0].money, own + other) << "and the shooter is paid for both";
  EXPECT_EQ(game.players[1].money, 0);
  // The erased pixels stay erased: the same blast again erases nothing more.
  const int again = ExplodingAt(1, 680, 320, 0, 0);
  FinishExplosion(again);
  EXPECT_EQ(game.players[1].damage, other);
}

// An explosion takes effect when its counter A passes explosionTicks, and the
// castle loses what the frame before the one then shown erases: E - 1 + A.
// Every explosion frame of these sprites is a different size, so a frame one
// off erases a different amount.
TEST_F(Explosions, DamageIsErasedByTheFrameBeforeTheOneShownWhenItTakesEffect) {
  PlayerSlot& target = game.players[1];
  const int32_t cx = static_cast<int32_t>(target.x) + 40, cy = static_cast<int32_t>(target.y) + 25;
  for (const uint16_t kind : {1, 2, 3, 4, 5, 6, 9, 11, 14}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    battletest::BuildSprites();
    ClearProjectiles();
    target.damage = 0;
    const WeaponDef& d = WeaponDefOfKind(kind);
    const int frame = d.explosionFrame - 1 + (d.explosionTicks + 1);
    // What a frame erases from a fresh castle picture, centred on the castle.
    const auto erased = [&](int n) {
      const SpriteFrame& blast = MainFrame(n);
      SpriteFrame castle = Filled(80, 50, battletest::kSolid);
      return CutFrameOut(blast, cx - blast.width / 2, cy - blast.height / 2, castle, cx - 40, cy - 25);
    };
    ASSERT_NE(erased(frame), erased(frame - 1));
    ASSERT_NE(erased(frame), erased(frame + 1));

    const int slot = LaunchProjectile(kind, 0, static_cast<float>(cx), static_cast<float>(cy), 0, 0, 0);
    projectiles[slot].state = kHit;
    for (int tick = 0; tick < 50 && projectiles[slot].kind != 0; ++tick) {
      game.SlowTickCounter = 0;
      UpdateProjectiles();
    }
    ASSERT_EQ(projectiles[slot].kind, 0) << "the explosion took effect";
    EXPECT_EQ(target.damage, erased(frame));
  }
}

TEST_F(Explosions, DrillsAndWallsDoNoDamageAndAirRaidsPayNobody) {
  struct Case {
    uint16_t kind;
    bool damages, pays;
  };
  for (const Case c : {Case{8, false, false}, Case{10, false, false}, Case{13, false, false}, Case{14, true, false},
                       Case{11, true, true}}) {
    battletest::BuildSprites();
    game.players[0].money = game.players[1].damage = 0;
    const int slot = ExplodingAt(c.kind, game.players[1].x + 40, game.players[1].y + 25, 0, 0);
    FinishExplosion(slot);
    EXPECT_EQ(game.players[1].damage > 0, c.damages) << "kind " << c.kind;
    EXPECT_EQ(game.players[0].money > 0, c.pays) << "kind " << c.kind;
  }
}

TEST_F(Explosions, AGimletBoresFiveShrinkingCratersAlongItsFlight) {
  FillField(0, 0, 1536, 768, battletest::kGround);
  const int slot = ExplodingAt(10, 400, 300, 8, 6);
  FinishExplosion(slot);
  // Crater k is centred 20 k pixels along (8, 6), radius 52, 50, 48, 46, 43;
  // its inside (d^2 < r^2 - 3r) is emptied.
  for (int k = 0; k < 5; ++k) {
    const int cx = 400 + 16 * k, cy = 300 + 12 * k;
    EXPECT_EQ(FieldAt(cx, cy), 0) << "crater " << k;
  }
  EXPECT_EQ(FieldAt(400, 300 - 50), 0);
  EXPECT_NE(FieldAt(400, 300 - 53), 0) << "the first crater has radius 52";
  // Straight below the last crater only it reaches.
  EXPECT_EQ(FieldAt(464, 348 + 41), 0);
  EXPECT_NE(FieldAt(464, 348 + 44), 0) << "the last crater has radius 43";
}

TEST_F(Explosions, GroundDefenseStampsAWallInsteadOfACrater) {
  const int slot = ExplodingAt(8, 500, 400, 0, 3);
  FinishExplosion(slot);
  // Frame E + A = 260 + 10 (20 x 10), centred on the projectile.
  EXPECT_EQ(FieldAt(500, 400), battletest::kSolid);
  EXPECT_EQ(FieldAt(490, 395), battletest::kSolid);
  EXPECT_EQ(FieldAt(489, 395), 0);
  EXPECT_EQ(game.players[0].damage, 0);
}

TEST_F(Explosions, StartingAnExplosionThrowsFiveDebris) {
  const int slot = LaunchProjectile(1, 0, 300, 200, 0, 0, 0);
  StartExplosion(slot);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(debris[i].look, 19 - 15 + 2);
    EXPECT_EQ(debris[i].vx, static_cast<float>(i - 2));
    EXPECT_EQ(debris[i].vy, -4.0f);
    EXPECT_EQ(debris[i].x, 300.0f);
  }
  EXPECT_EQ(debris[5].look, 0);
}

struct DestructionCase {
  int16_t damage, destroyedBefore, destroyedAfter;
};

TEST_F(Explosions, ACastleFallsOnlyPast4500) {
  for (const DestructionCase c : {DestructionCase{4500, 0, 0}, DestructionCase{4501, 0, 1}, DestructionCase{-3, 0, 0},
                                  DestructionCase{100, 1, 1}}) {
    game.players[1].damage = c.damage;
    game.players[1].destroyed = c.destroyedBefore;
    CheckCastleDestruction();
    EXPECT_EQ(game.players[1].destroyed, c.destroyedAfter) << c.damage;
  }
}

TEST_F(Explosions, DebrisCountsDownInDebrisTicksAndWallDebrisEndsAt235) {
  SpawnDebris(100, 100, 1, -4, 2);
  SpawnDebris(100, 100, 0, 0, 245);
  int freedAt[2] = {0, 0};
  for (int frame = 1; frame <= 200; ++frame) {
    UpdateDebris();
    AdvanceFrameCounters();
    for (int i = 0; i < 2; ++i) {
      if (debris[i].look == 0 && freedAt[i] == 0) freedAt[i] = frame;
    }
  }
  // The debris tick comes round in the first frame and every 11th after it:
  // two ticks free a look of 2, ten take a wall's 245 to 235.
  EXPECT_EQ(freedAt[0], 12);
  EXPECT_EQ(freedAt[1], 100);
}

TEST_F(Explosions, CrateTypesAndWeaponShares) {
  const uint8_t types[7] = {0, 1, 2, 3, 1, 2, 0};
  for (int draw = 1; draw <= 6; ++draw) EXPECT_EQ(CrateTypeForDraw(draw), types[draw]) << draw;
  struct Case {
    int w, weapon;
  };
  for (const Case c : {Case{0, 1}, Case{5, 1}, Case{6, 2}, Case{15, 2}, Case{16, 3}, Case{20, 3}, Case{21, 4},
                       Case{26, 4}, Case{27, 5}, Case{28, 5}, Case{29, 6}, Case{31, 6}, Case{32, 7}, Case{36, 7},
                       Case{37, 8}, Case{39, 8}, Case{40, 9}, Case{50, 9}}) {
    EXPECT_EQ(BonusCrateWeapon(c.w), c.weapon) << c.w;
  }
}

// A draw r for which rand() * n / 32767 gives v.
int DrawFor(int v, int n) { return (v * 32767 + n - 1) / n; }

struct SpacingCase {
  const char* what;
  float otherCrate, castle;  // offsets from the new crate's x; 0 = none
  bool made;
};

TEST_F(Explosions, CratesKeepClearOfOtherCratesAndOfCastles) {
  const int xDraw = 16000;
  const float x = static_cast<float>(xDraw * 1400.0 / 32767.0 + 60.0);
  const SpacingCase cases[] = {
      {"alone", 0, 0, true},
      {"crate_30_right", 30, 0, false},
      {"crate_31_right", 31, 0, true},
      {"crate_30_left", -30, 0, false},
      {"crate_31_left", -31, 0, true},
      {"castle_30_right", 0, 30, false},
      {"castle_31_right", 0, 31, true},
      {"castle_86_left", 0, -86, false},
      {"castle_87_left", 0, -87, true},
  };
  for (const SpacingCase& c : cases) {
    ClearBonusCrates();
    game.players[0].x = 5000;
    game.players[1].x = c.castle != 0 ? x + c.castle : 5000;
    if (c.otherCrate != 0) bonusCrates[5] = BonusCrate{x + c.otherCrate, 300, 0, 1};
    // r = 0 lets a crate drop; then its x, then type 1.
    ASSERT_TRUE(NextDrawsAre(0, xDraw));
    DropBonusCrates();
    const bool made = bonusCrates[0].crateType != 0;
    EXPECT_EQ(made, c.made) << c.what;
    if (made) {
      EXPECT_EQ(bonusCrates[0].x, x);
      EXPECT_EQ(bonusCrates[0].y, -24.0f);
    }
  }
}

TEST_F(Explosions, NoCrateUnlessTheFirstDrawIsAtMostTwo) {
  NextDrawIs(DrawFor(3, 5000));
  DropBonusCrates();
  EXPECT_EQ(bonusCrates[0].crateType, 0);
}

TEST_F(Explosions, CratesFallAndRestOnTheGround) {
  FillField(0, 500, 1536, 768, battletest::kGround);
  bonusCrates[0] = BonusCrate{300, 400, 0, 2};
  for (int i = 0; i < 200; ++i) UpdateBonusCrates();
  // The probe at y + 21 (4 rows high) touches the ground at row 500.
  EXPECT_GE(bonusCrates[0].y + 21 + 4, 500.0f);
  EXPECT_LE(bonusCrates[0].y + 21, 500.0f);
  EXPECT_EQ(bonusCrates[0].vy, 0.0f);
}

struct CollectCase {
  uint8_t type;
  int draw;  // the reward draw
  std::string message;
  int32_t money;
  int weapon, added;
};

TEST_F(Explosions, CollectingACrateRewardsTheCurrentPlayerWithAMessage) {
  game.players[1].name = "KNIGHT";
  game.CurrentPlayer = 1;
  const CollectCase cases[] = {
      {1, DrawFor(250, 1000), "KNIGHT : $1250", 1250, 0, 0},
      {2, DrawFor(10, 50), "KNIGHT : GRENADE", 0, 2, 1},
      {3, DrawFor(45, 50), "KNIGHT : 2 GIMLETS", 0, 9, 2},
  };
  for (const CollectCase& c : cases) {
    game.players[1].money = 0;
    game.players[1].weaponCount = {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    NextDrawIs(c.draw);
    CollectBonusCrate(BonusCrate{0, 0, 0, c.type});
    EXPECT_EQ(game.StatusMessage, c.message);
    EXPECT_EQ(game.MessageTimer, 100);
    EXPECT_EQ(game.players[1].money, c.money);
    if (c.added > 0) {
      EXPECT_EQ(game.players[1].weaponCount[c.weapon], c.added);
    }
    EXPECT_EQ(game.players[0].money, 0);
  }
}

TEST_F(Explosions, ACrateInTheAirFallsByFrameScaledSteps) {
  // Against the fall at FrameScale 1: the speed grows half as fast at 0.5 and
  // twice as fast at 2, and the crate moves by it.
  struct Fall {
    float vy, drop;
  };
  auto fall = [](float scale) {
    game.FrameScale = scale;
    bonusCrates[0] = BonusCrate{300, 100, 0, 2};  // nothing under it
    for (int frame = 0; frame < 6; ++frame) UpdateBonusCrates();
    return Fall{bonusCrates[0].vy, bonusCrates[0].y - 100};
  };
  const Fall normal = fall(1.0f);
  ASSERT_GT(normal.vy, 0.0f);
  for (const float scale : {0.5f, 2.0f}) {
    const Fall f = fall(scale);
    EXPECT_NEAR(f.vy, scale * normal.vy, 1e-4) << "FrameScale " << scale;
    EXPECT_NEAR(f.drop, scale * normal.drop, 1e-3) << "FrameScale " << scale;
  }
}

}  // namespace
}  // namespace torvane
