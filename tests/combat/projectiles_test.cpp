/*
 * Checks projectile behaviour by running the real frame steps on a battle set up by the fixture
 * and reading the shared globals (projectiles, bonusCrates, debris, behaviourScripts and game)
 * afterwards. A test launches a projectile, often overwrites its state or the slow tick counter,
 * then runs a single step or a loop of whole frames. The steps communicate through the
 * projectile's state: collisions or a script mark it hit, and a later update turns that into an
 * explosion and frees the slot. Tables of cases cover obstacles, the shooter's own castle,
 * bouncing and coming to rest. Because a launch leaves the state at kLaunching, tests about free
 * flight have to set kFlying themselves.
 */
#include "combat/projectiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/weapons.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::FillField;

// The projectile steps of one round frame, then the frame counters.
void Frame() {
  // Collisions are tested at the positions the previous frame left, before the update moves
  // anything. The counters go last, so all three steps see the same slow tick.
  FocusOnProjectiles();
  UpdateProjectileCollisions();
  UpdateProjectiles();
  AdvanceFrameCounters();
}

struct HeadingCase {
  float vx, vy;
  uint16_t expected;
};

// With a the truncated step number, the expected values fit a + 1 going up and right, 19 - a down
// and right, 19 + a down and left, and 37 - a up and left. Thus (-1, 1) has a = 4 and gives 23. An
// a of 0 going up has to give 1 on either side, as 37 - 0 would run past the last heading.
TEST(Heading, IndexCountsTenDegreeStepsClockwiseFromStraightUp) {
  const HeadingCase cases[] = {
      {0, -1, 1},       // straight up
      {1, -1, 5},       // up and right: trunc(45 / 10) = 4
      {1, 0, 10},       // right: a division by zero gives a = 9
      {1, 1, 15},       // down and right
      {0, 1, 19},       // straight down
      {-1, 1, 23},      // down and left
      {-1, 0, 28},      // left
      {-1, -1, 33},     // up and left
      {-0.01f, -5, 1},  // nearly straight up on the left: a = 0 wins
      {3, -0.5f, 9},    // shallow: trunc(atan(6) / 0.17444) = 8
  };
  for (const HeadingCase& c : cases) {
    // For the trace only, in radians and not in steps. A vy of 0 divides to infinity, whose
    // arctangent is a quarter turn, about 1.571.
    const float a = static_cast<float>(std::atan(std::fabs(c.vx) / std::fabs(c.vy)));
    SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy << " a=" << a);
    // The third argument is the heading to keep when there is no movement. No row expects 7, so a
    // row that wrongly fell back to it would fail.
    EXPECT_EQ(HeadingIndex(c.vx, c.vy, 7), c.expected);
  }
  EXPECT_EQ(HeadingIndex(0, 0, 7), 7) << "a projectile standing still keeps its heading";
}

using Projectiles = BattleTest;

// Samples entries of the built scripts instead of comparing them whole. The end marker counts
// towards the length: script 3 has one wait of 100, three children, the hit and the marker, which
// makes 6.
TEST_F(Projectiles, ScriptsAreBuiltFromTheirListWithMarkers) {
  const BehaviourScript& sg = behaviourScripts[3];
  ASSERT_EQ(sg.length, 6);
  EXPECT_EQ(sg.steps[0].duration, 100);
  EXPECT_EQ(sg.steps[1].command, kCommandChild);
  EXPECT_EQ(sg.steps[3].p1, 12.0f);
  EXPECT_EQ(sg.steps[4].command, kCommandHit);
  EXPECT_EQ(sg.steps[5].command, kMarkerEnd);
  const BehaviourScript& balloon = behaviourScripts[5];
  ASSERT_EQ(balloon.length, 5);
  EXPECT_EQ(balloon.steps[3].command, kMarkerBack);
  EXPECT_EQ(balloon.steps[3].duration, 2);
  EXPECT_EQ(behaviourScripts[4].steps[2].p2, 1.4f);
  EXPECT_EQ(behaviourScripts[10].steps[0].p1, -1.0f);
  EXPECT_EQ(behaviourScripts[13].steps[0].duration, 10000);

  // The target is written into the script's own step, not into a projectile, so whatever runs
  // script 4 shares it, and it stays until the scripts are rebuilt.
  SetMissileTarget(700, 300);
  EXPECT_EQ(behaviourScripts[4].steps[1].p1, 700.0f);
  RebuildBehaviourScripts();
  EXPECT_EQ(behaviourScripts[4].steps[1].p1, 0.0f) << "a new round forgets the missile's target";
  EXPECT_EQ(behaviourScripts[4].steps[1].p2, 0.0f);
}

// The wait of 100 fills frames 1 to 100, then each command takes a frame of its own: children in
// 101, 102 and 103, the hit in 104. The children carry scripts 10, 11 and 12, and script 10 starts
// its grenade with vx -1.
TEST_F(Projectiles, SuperGrenadeThrowsThreeGrenadesThenIsHit) {
  ASSERT_EQ(LaunchProjectile(4, 3, 700, 100, 0, 0, 10), 0);
  std::vector<int> childFrames;
  int hitFrame = 0;
  for (int frame = 1; frame <= 110 && hitFrame == 0; ++frame) {
    const int before = CountProjectilesInUse();
    Frame();
    // The count is a net one: it shows a child only if no other projectile is freed in the same
    // frame.
    if (CountProjectilesInUse() > before) childFrames.push_back(frame);
    if (projectiles[0].state >= kHit) hitFrame = frame;
    // The child lands in slot 1, behind its parent in slot 0, so the pass that creates it still
    // reaches it. That is why one step of gravity is already in vy.
    if (frame == 101) {
      ASSERT_EQ(projectiles[1].kind, 3);
      EXPECT_EQ(projectiles[1].script, 10);
      // Its first frame of flight came in the same pass: (-1, -7), then gravity.
      EXPECT_EQ(projectiles[1].vx, -1.0f);
      EXPECT_FLOAT_EQ(projectiles[1].vy, -7.0f + WeaponDefOfKind(3).gravity);
    }
  }
  EXPECT_EQ(childFrames, (std::vector<int>{101, 102, 103}));
  EXPECT_EQ(hitFrame, 104);
  EXPECT_EQ(projectiles[2].script, 11);
  EXPECT_EQ(projectiles[3].script, 12);
}

// Drops come at 61 + 11n. The loop ends at 110, before the next one at 116, so exactly five bombs
// are expected, and they fill slots 1 to 5 behind the balloon in slot 0.
TEST_F(Projectiles, BalloonDropsABombEveryElevenFramesFromItsSixtyFirst) {
  ASSERT_EQ(LaunchProjectile(6, 5, 700, 50, 0, -0.5f, 10), 0);
  std::vector<int> bombFrames;
  for (int frame = 1; frame <= 110; ++frame) {
    const int before = CountProjectilesInUse();
    Frame();
    if (CountProjectilesInUse() > before) bombFrames.push_back(frame);
  }
  EXPECT_EQ(bombFrames, (std::vector<int>{61, 72, 83, 94, 105}));
  for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(projectiles[slot].kind, kKindBalloonBomb);
}

TEST_F(Projectiles, DirectMissileFliesThirtyFramesHomesFourHundredAndIsHitInFrame432) {
  SetMissileTarget(700, 300);
  ASSERT_EQ(LaunchProjectile(5, 4, 700, 400, 2, 0, 10), 0);
  float vxBefore = 0;
  for (int frame = 1; frame <= 432; ++frame) {
    // Read before the frame runs, since the frame overwrites vx and the pull can only be checked
    // as a difference.
    vxBefore = projectiles[0].vx;
    Frame();
    const Projectile& p = projectiles[0];
    ASSERT_EQ(p.kind, 5) << "frame " << frame;
    if (frame <= 30) {
      EXPECT_EQ(p.vx, 2.0f) << "ballistic in frame " << frame;
    }
    // Thirty frames at 2 per frame carry the missile from x 700 to 760, right of its target. The
    // first homing frame therefore pulls to the left and takes vx from 2 to -1.
    if (frame == 31) {
      EXPECT_EQ(p.vx, vxBefore - 3.0f) << "homing pulls it back towards x 700";
    }
    if (frame < 432) {
      ASSERT_LT(p.state, kHit) << "frame " << frame;
    } else {
      EXPECT_EQ(p.state, kHit);
    }
  }
  EXPECT_NEAR(projectiles[0].x, 700.0f, 40.0f);
  EXPECT_NEAR(projectiles[0].y, 300.0f, 40.0f);
}

struct ObstacleCase {
  const char* what;
  uint16_t kind;
  int obstacle;  // 0 other castle, 1 other's shield, 2 crate, 3 other's add-on, 4 ground
  bool hits;
};

class Obstacles : public BattleTest, public ::testing::WithParamInterface<ObstacleCase> {};

// Places a projectile on one obstacle, runs the collision step alone and checks both sides: the
// projectile's state, and whether the obstacle paid for the hit. A projectile that passes through
// has to leave shield charges, crate and add-on as they were.
TEST_P(Obstacles, GroundDefenseAndGimletStopOnlyOnGround) {
  const ObstacleCase& c = GetParam();
  PlayerSlot& other = game.players[1];
  float x = 0, y = 0;
  switch (c.obstacle) {
    case 0:
      x = other.x + 40;
      y = other.y + 25;
      break;
    case 1:
      // A hit costs one charge, so 3 becomes 2. Starting above 1 tells a used charge from a shield
      // that was wiped out.
      other.shieldCharges = 3;
      x = other.x - 5;  // on the shield, left of the castle
      y = other.y - 20;
      break;
    case 2:
      bonusCrates[0] = BonusCrate{600, 100, 0, 2};
      x = 610;
      y = 110;
      break;
    case 3: {
      other.upgradeLevel = 1;
      // Starts at 2 so that a hit is seen as a loss of one, down to 1, and not as the whole part
      // vanishing.
      other.upgradePart[0] = 2;
      int32_t cx = 0, cy = 0;
      AddOnCentre(other, 0, &cx, &cy);
      x = static_cast<float>(cx);
      y = static_cast<float>(cy);
      break;
    }
    case 4:
      // The arguments are left, top, right and bottom. The projectile's y of 500 is the first row
      // of ground.
      FillField(500, 500, 700, 600, battletest::kGround);
      x = 600;
      y = 500;
      break;
  }
  const int slot = LaunchProjectile(c.kind, c.kind - 1, x, y, 0, 0, 10);
  // Needed because a projectile still launching follows other rules: it is hit by ground even if
  // its kind bounces, which would spoil the grenade row.
  projectiles[slot].state = kFlying;
  UpdateProjectileCollisions();
  EXPECT_EQ(projectiles[slot].state == kHit, c.hits);
  if (c.obstacle == 1) {
    EXPECT_EQ(other.shieldCharges, c.hits ? 2 : 3);
  } else if (c.obstacle == 2) {
    EXPECT_EQ(bonusCrates[0].crateType == 0, c.hits);
  } else if (c.obstacle == 3) {
    EXPECT_EQ(other.upgradePart[0], c.hits ? 1 : 2);
  }
}

// The arrow rows also prove that each position really touches its obstacle. Without them, a false
// for kinds 8 and 10 could just mean that the spot was a miss. The strings become test names, so
// googletest needs them unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Obstacles,
    ::testing::Values(ObstacleCase{"arrow_castle", 1, 0, true}, ObstacleCase{"arrow_shield", 1, 1, true},
                      ObstacleCase{"arrow_crate", 1, 2, true}, ObstacleCase{"arrow_addon", 1, 3, true},
                      ObstacleCase{"arrow_ground", 1, 4, true}, ObstacleCase{"grounddefense_castle", 8, 0, false},
                      ObstacleCase{"grounddefense_shield", 8, 1, false},
                      ObstacleCase{"grounddefense_crate", 8, 2, false},
                      ObstacleCase{"grounddefense_addon", 8, 3, false},
                      ObstacleCase{"grounddefense_ground", 8, 4, true}, ObstacleCase{"gimlet_castle", 10, 0, false},
                      ObstacleCase{"gimlet_shield", 10, 1, false}, ObstacleCase{"gimlet_crate", 10, 2, false},
                      ObstacleCase{"gimlet_addon", 10, 3, false}, ObstacleCase{"gimlet_ground", 10, 4, true},
                      ObstacleCase{"grenade_ground_bounces", 3, 4, false}),
    [](const auto& info) { return std::string(info.param.what); });

struct OwnCastleCase {
  const char* what;
  uint16_t state;
  int16_t grace;
  int target;  // whose castle the projectile sits on
  bool hits;
};

class OwnCastle : public BattleTest, public ::testing::WithParamInterface<OwnCastleCase> {};

// Player 0 is the shooter. The shooter's own castle stops a shot only when it is flying and its
// grace is used up, while the other castle stops it in either state. The launching_own row has
// grace 0, so there the state alone does the protecting.
TEST_P(OwnCastle, TheShootersCastleIsSafeDuringGraceAndWhileLaunching) {
  const OwnCastleCase& c = GetParam();
  const PlayerSlot& t = game.players[c.target];
  const int slot = LaunchProjectile(1, 0, t.x + 40, t.y + 25, 0, 0, c.grace);
  projectiles[slot].state = c.state;
  UpdateProjectileCollisions();
  EXPECT_EQ(projectiles[slot].state == kHit, c.hits);
}

INSTANTIATE_TEST_SUITE_P(States, OwnCastle,
                         ::testing::Values(OwnCastleCase{"flying_own_in_grace", kFlying, 10, 0, false},
                                           OwnCastleCase{"flying_own_after_grace", kFlying, 0, 0, true},
                                           OwnCastleCase{"flying_other_in_grace", kFlying, 10, 1, true},
                                           OwnCastleCase{"launching_own", kLaunching, 0, 0, false},
                                           OwnCastleCase{"launching_other", kLaunching, 10, 1, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Slow tick n falls in frame 3n - 2, so the tenth one, which brings the grace to 0, falls in frame
// 28. The limit of 100 frames turns a grace that never runs out into a failure instead of a hang.
TEST_F(Projectiles, GraceRunsOutInSlowTicks) {
  const int slot = LaunchProjectile(1, 0, 300, 100, 0, -1, 10);
  int frames = 0;
  while (projectiles[slot].graceTicks > 0 && frames < 100) {
    Frame();
    ++frames;
  }
  // Ten slow ticks at normal speed: the first frame and every third after it.
  EXPECT_EQ(frames, 28);
}

TEST_F(Projectiles, OwnShieldAndAddOnsNeverStopOwnShots) {
  PlayerSlot& own = game.players[0];
  own.shieldCharges = 3;
  own.upgradePart[0] = 2;
  // The same offset from the castle as in the arrow_shield case, where the other player's shield
  // does stop an arrow. Only the owner differs here.
  const int slot = LaunchProjectile(1, 0, own.x - 5, own.y - 20, 0, 0, 10);
  projectiles[slot].state = kFlying;
  UpdateProjectileCollisions();
  EXPECT_EQ(projectiles[slot].state, kFlying);
  EXPECT_EQ(own.shieldCharges, 3);
}

TEST_F(Projectiles, ADestroyedCastleStillStopsProjectilesWherePixelsAreLeft) {
  // Sets the flag alone and takes no pixels away, so the hit shows that the collision step does
  // not skip a castle just because it is marked destroyed.
  game.players[1].destroyed = 1;
  const int slot = LaunchProjectile(1, 0, game.players[1].x + 40, game.players[1].y + 25, 0, 0, 10);
  projectiles[slot].state = kFlying;
  UpdateProjectileCollisions();
  EXPECT_EQ(projectiles[slot].state, kHit);
}

// Same kind, ground and position as the grenade_ground_bounces case, but the state is left at
// kLaunching. That one difference turns a bounce into a hit.
TEST_F(Projectiles, ALaunchingProjectileHitsGroundEvenWhenItBounces) {
  FillField(500, 500, 700, 600, battletest::kGround);
  const int slot = LaunchProjectile(3, 2, 600, 500, 0, 0, 10);
  UpdateProjectileCollisions();
  EXPECT_EQ(projectiles[slot].state, kHit);
}

TEST_F(Projectiles, CratesPayOnlyThePlayersWeapons) {
  for (uint16_t kind : {uint16_t{1}, uint16_t{14}}) {
    game.players[0].money = 0;
    bonusCrates[0] = BonusCrate{600, 100, 0, 1};
    const int slot = LaunchProjectile(kind, 0, 610, 110, 0, 0, 10);
    projectiles[slot].state = kFlying;
    UpdateProjectileCollisions();
    EXPECT_EQ(projectiles[slot].state, kHit);
    EXPECT_EQ(bonusCrates[0].crateType, 0) << "the crate is gone either way";
    if (kind == 1) {
      // A lower bound, so the test holds for any payment from 1000 up. The money is reset to 0 for
      // each kind, so the first payment cannot leak into the second check.
      EXPECT_GE(game.players[0].money, 1000);
    } else {
      EXPECT_EQ(game.players[0].money, 0);
    }
    FreeProjectile(slot);
  }
}

struct LeaveCase {
  float x, y;
  bool freed;
};

// The limits themselves are still inside: x from -60 to 1596 and y from -10000 to 788 are kept,
// and half a pixel further frees the slot. The upper limit is far out, so a high shot can come
// down again.
TEST_F(Projectiles, LeavingTheAreaFreesTheSlotWithoutAnExplosion) {
  const LeaveCase cases[] = {
      {1596.0f, 100, false}, {1596.5f, 100, true}, {-60.0f, 100, false},    {-60.5f, 100, true},
      {600, 788.0f, false},  {600, 788.5f, true},  {600, -10000.0f, false}, {600, -10000.5f, true},
  };
  for (const LeaveCase& c : cases) {
    ClearProjectiles();
    // Leftovers from an earlier case would look like an explosion, as an entry with look other
    // than 0 counts as debris in use.
    ClearDebris();
    const int slot = LaunchProjectile(1, 0, c.x, c.y, 0, 0, 10);
    projectiles[slot].vy = -1.0f / 15.0f;  // gravity cancels: it stays where it is
    // With 1 the pass is no slow tick, so only the movement and the limits are at work. A value of
    // 0 would make it one, as the launch test further down uses.
    game.SlowTickCounter = 1;
    UpdateProjectiles();
    EXPECT_EQ(projectiles[slot].kind == 0, c.freed) << c.x << "," << c.y;
    for (const Debris& d : debris) EXPECT_EQ(d.look, 0);
  }
}

// Slots are handed out from 0 upwards. A full pool returns -1 and shows one message, so a caller
// has to check the result before using it as an index.
TEST_F(Projectiles, AFullPoolRefusesWithItsMessage) {
  for (int i = 0; i < kProjectileSlots; ++i) ASSERT_EQ(SpawnProjectile(14, 0, 100, 100), i);
  EXPECT_EQ(SpawnProjectile(14, 0, 100, 100), -1);
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  EXPECT_EQ(plat::MessagesShown()[0], "Не хватает массива для ввода нового гада");
  FreeProjectile(7);
  EXPECT_EQ(SpawnProjectile(14, 0, 100, 100), 7) << "the lowest free slot is taken";
}

TEST_F(Projectiles, CreationResetsTheCameraHoldAndTakesChannels) {
  game.CameraHold = 20;
  const int arrow = LaunchProjectile(1, 0, 100, 100, 1, 2, 10);
  EXPECT_EQ(game.CameraHold, 0);
  const Projectile& a = projectiles[arrow];
  EXPECT_EQ(a.state, kLaunching);
  EXPECT_EQ(a.graceTicks, 10);
  EXPECT_EQ(a.stepTicksLeft, 10000);
  EXPECT_NE(a.channel, 0);
  EXPECT_NE(a.flightChannel, 0);
  // The weapon table gives kinds 12 to 14 flight sound 0, which means none, so no channel is taken
  // for it. SpawnProjectile also leaves velocity and grace at 0, unlike a launch, which sets them.
  for (uint16_t kind = 12; kind <= 14; ++kind) {
    const int slot = SpawnProjectile(kind, 0, 100, 100);
    EXPECT_NE(projectiles[slot].channel, 0);
    EXPECT_EQ(projectiles[slot].flightChannel, 0) << "kind " << kind << " has no flight sound";
    EXPECT_EQ(projectiles[slot].vx, 0.0f);
    EXPECT_EQ(projectiles[slot].graceTicks, 0);
  }
}

// Slot 1 wins over slot 0 as the later one, and its position is truncated: 300.7 becomes 300 and
// 400.2 becomes 400. Slot 2 comes later still but is skipped, because its kind does not move the
// camera.
TEST_F(Projectiles, TheCameraFollowsTheLastFollowedSlotUnlessHeld) {
  LaunchProjectile(1, 0, 100, 200, 0, 0, 10);
  LaunchProjectile(2, 1, 300.7f, 400.2f, 0, 0, 10);
  SpawnProjectile(14, 0, 900, 50);  // air raid objects are not followed
  FocusOnProjectiles();
  EXPECT_EQ(game.FocusX, 300);
  EXPECT_EQ(game.FocusY, 400);
  // Has to be set after the launches, as creating a projectile puts the hold back to 0.
  game.CameraHold = 5;
  projectiles[1].x = 800;
  FocusOnProjectiles();
  EXPECT_EQ(game.FocusX, 300);
}

TEST_F(Projectiles, ProjectilesActiveTellsWhetherAnySlotIsInUse) {
  // Starts at 1 so that the 0 expected below can only come from the update writing it.
  game.ProjectilesActive = 1;
  UpdateProjectiles();
  EXPECT_EQ(game.ProjectilesActive, 0);
  LaunchProjectile(1, 0, 100, 100, 0, 0, 10);
  UpdateProjectiles();
  EXPECT_EQ(game.ProjectilesActive, 1);
}

TEST_F(Projectiles, LaunchEndsAfterItsTicksAndExplosionTakesEffectAfterItsTicks) {
  // BIG ARROW: 3 launch ticks, 9 explosion ticks.
  const int slot = LaunchProjectile(2, 1, 700, 300, 0, -5.0f, 10);
  int ticks = 0;
  while (projectiles[slot].state == kLaunching) {
    // Whole frames are not run here, so the counter is set by hand before each pass. That makes
    // each pass a slow tick, and the loop counts ticks, not frames.
    game.SlowTickCounter = 0;
    UpdateProjectiles();
    ++ticks;
  }
  EXPECT_EQ(ticks, 4) << "the launch lasts 3 ticks and ends in the fourth";
  EXPECT_EQ(projectiles[slot].frameIndex, 0) << "frame 0 until a heading is computed";
  game.SlowTickCounter = 0;
  UpdateProjectiles();
  EXPECT_EQ(projectiles[slot].frameIndex, 1) << "it rises straight up";
  projectiles[slot].state = kHit;
  game.SlowTickCounter = 0;
  // This pass only turns the hit into an explosion and throws the debris. The explosion's own
  // ticks are counted from the next pass on, which is why ticks restarts at 0 below.
  UpdateProjectiles();
  EXPECT_EQ(projectiles[slot].state, kExploding);
  int debrisMade = 0;
  for (const Debris& d : debris) debrisMade += d.look != 0 ? 1 : 0;
  EXPECT_EQ(debrisMade, 5);
  ticks = 0;
  while (projectiles[slot].kind != 0 && ticks < 50) {
    game.SlowTickCounter = 0;
    UpdateProjectiles();
    ++ticks;
  }
  EXPECT_EQ(ticks, 10) << "freed when the counter passes 9";
}

// Velocity changes first and position then uses the new value. A wind of -3 takes 0.01 from vx, so
// x goes from 700 to 700.99 and not to 701. Gravity of 1/15 makes vy about -1.933.
TEST_F(Projectiles, GravityAndWindActOnFreeFlight) {
  game.Wind = -3;
  const int slot = LaunchProjectile(1, 0, 700, 300, 1, -2, 10);
  game.SlowTickCounter = 1;
  UpdateProjectiles();
  const Projectile& p = projectiles[slot];
  EXPECT_FLOAT_EQ(p.vx, 1.0f - 3.0f / 300.0f);
  EXPECT_FLOAT_EQ(p.vy, -2.0f + 1.0f / 15.0f);
  EXPECT_FLOAT_EQ(p.x, 700.0f + p.vx);
  EXPECT_FLOAT_EQ(p.y, 300.0f + p.vy);
}

// ---- Bouncing ----

struct BounceCase {
  const char* what;
  float y, vx, vy;
  int expected;
};

class Bounce : public BattleTest, public ::testing::WithParamInterface<BounceCase> {};

// A bounce returns 1 and divides the speed by 1.2, so 5 becomes about 4.167. A result of 0 has to
// leave the velocity untouched. The slanted case (3, 4) also has speed 5, which makes the two
// comparable.
TEST_P(Bounce, OffFlatGround) {
  const BounceCase& c = GetParam();
  FillField(0, 500, 1536, 768, battletest::kGround);
  const int slot = LaunchProjectile(3, 2, 600, c.y, c.vx, c.vy, 10);
  const float speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
  EXPECT_EQ(BounceOnTerrain(slot), c.expected);
  const Projectile& p = projectiles[slot];
  if (c.expected == 1) {
    EXPECT_LT(p.vy, 0.0f) << "it goes up again";
    EXPECT_NEAR(std::sqrt(p.vx * p.vx + p.vy * p.vy), speed / 1.2f, 1e-4);
  } else {
    EXPECT_EQ(p.vx, c.vx);
    EXPECT_EQ(p.vy, c.vy);
  }
}

// Each 0 has its own cause: at y 400 the ground is 100 away and out of reach, at (5, -1) it is in
// reach but the grenade is moving away, and y 10 lies too close to the top of the world.
INSTANTIATE_TEST_SUITE_P(Cases, Bounce,
                         ::testing::Values(BounceCase{"falling_straight_down", 495, 0, 5, 1},
                                           BounceCase{"falling_at_a_slant", 495, 3, 4, 1},
                                           BounceCase{"far_above_the_ground", 400, 0, 5, 0},
                                           BounceCase{"leaving_it_at_a_slant", 495, 5, -1, 0},
                                           BounceCase{"too_near_the_top", 10, 0, 5, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// Ground on the far side of a straight edge: every pixel within 40 of (x, y)
// whose centre lies at least `distance` from it in the direction `normal`
// (radians, y down).
void GroundBeyond(float x, float y, float normal, float distance) {
  // The dot product with the unit normal gives how far a pixel's centre lies in that direction.
  // The square of 40 each way more than covers the probe circle of 12. Indices are not clamped, so
  // (x, y) must lie more than 40 inside the field.
  const float nx = std::cos(normal), ny = std::sin(normal);
  for (int py = static_cast<int>(y) - 40; py <= static_cast<int>(y) + 40; ++py) {
    for (int px = static_cast<int>(x) - 40; px <= static_cast<int>(x) + 40; ++px) {
      if ((px + 0.5f - x) * nx + (py + 0.5f - y) * ny >= distance)
        battletest::Field()[py * 1536 + px] = battletest::kGround;
    }
  }
}

// The angle from a to b, in (-pi, pi].
float AngleBetween(float a, float b) {
  // fmod keeps the sign of its first argument and stays within one full turn, so a single
  // correction is enough. From 170 to -170 degrees the difference is -340, which becomes 20.
  float d = std::fmod(b - a, 2.0f * kPi);
  if (d > kPi) d -= 2.0f * kPi;
  if (d <= -kPi) d += 2.0f * kPi;
  return d;
}

constexpr float kDiagonal = 3.5355339f;  // 5 / sqrt(2): speed 5 at 45 degrees

struct SlopeCase {
  const char* what;
  float vx, vy;
  float normal;   // degrees: where the ground lies seen from the grenade
  float heading;  // degrees: the heading it leaves with
};

class BounceOffSlope : public BattleTest, public ::testing::WithParamInterface<SlopeCase> {};

// A grenade (bounce radius 7) at speed 5 probes a circle of radius 12; the
// ground's edge is 6 away, so the touching arc is centred on the normal m.
// With theta the heading it comes with, it leaves with: 2m - theta - pi when
// m >= theta; otherwise m - theta when going up and left, m - theta - pi/2
// going down and left (straight down counts as left), m - theta + pi/2 going
// up and right, m - theta - pi going down and right.
TEST_P(BounceOffSlope, LeavesWithTheHeadingOfItsDirectionRule) {
  const SlopeCase& c = GetParam();
  const float deg = kPi / 180.0f;
  // The edge is 6 away and the probe circle has radius 12, so ground covers acos(6 / 12) = 60
  // degrees to each side of the normal.
  GroundBeyond(600, 400, c.normal * deg, 6.0f);
  const int slot = LaunchProjectile(3, 2, 600, 400, c.vx, c.vy, 10);
  ASSERT_EQ(BounceOnTerrain(slot), 1);
  const Projectile& p = projectiles[slot];
  EXPECT_NEAR(std::sqrt(p.vx * p.vx + p.vy * p.vy), 5.0f / 1.2f, 1e-3);
  const float heading = std::atan2(p.vy, p.vx);
  // The tolerance is about 5.7 degrees. The edge is a staircase of pixels, so the normal found
  // from it is only close to the one asked for.
  EXPECT_NEAR(AngleBetween(c.heading * deg, heading), 0.0f, 0.1f)
      << "left with " << heading / deg << " degrees, (" << p.vx << ", " << p.vy << ")";
}

// The expected headings fit theta = 225 for up and left and -45 for up and right. So 210 - 225 =
// -15, -60 + 45 + 90 = 75, and for the right wall 2 * 0 + 45 - 180 = -135. Results are compared
// modulo a full turn: 30 - 45 - 180 = -195 is written as 165.
INSTANTIATE_TEST_SUITE_P(Rules, BounceOffSlope,
                         ::testing::Values(
                             // Slopes, one for each rule.
                             SlopeCase{"down_onto_a_slope_falling_to_the_right", 0, 5, 135, 0},  // 2m - theta - pi
                             SlopeCase{"down_right_onto_a_steep_slope", kDiagonal, kDiagonal, 60, -105},
                             SlopeCase{"up_left_under_an_overhang", -kDiagonal, -kDiagonal, 210, -15},  // m - theta
                             SlopeCase{"down_left_onto_a_slope", -kDiagonal, kDiagonal, 120, -105},  // m - theta - pi/2
                             SlopeCase{"down_onto_a_slope_falling_to_the_left", 0, 5, 45, -135},     // the same, vx 0
                             SlopeCase{"up_right_under_an_overhang", kDiagonal, -kDiagonal, -60,
                                       75},                                                        // m - theta + pi/2
                             SlopeCase{"down_right_onto_a_slope", kDiagonal, kDiagonal, 30, 165},  // m - theta - pi
                             // Walls.
                             SlopeCase{"down_right_into_a_wall", kDiagonal, kDiagonal, 0, 135},
                             SlopeCase{"up_right_into_a_wall", kDiagonal, -kDiagonal, 0, -135},
                             SlopeCase{"up_left_into_a_wall", -kDiagonal, -kDiagonal, 180, -45},
                             SlopeCase{"down_left_into_a_wall", -kDiagonal, kDiagonal, 180, 45}),
                         [](const auto& info) { return std::string(info.param.what); });

struct EdgeCase {
  const char* what;
  float y, vy;
  bool bounces;
};

class BounceNearTheEdges : public BattleTest, public ::testing::WithParamInterface<EdgeCase> {};

// Within 2R of the world's top or bottom (R = 7 + 5 = 12 here) nothing
// bounces, even with ground in reach.
TEST_P(BounceNearTheEdges, NoBounceWithinTwiceTheProbeRadius) {
  const EdgeCase& c = GetParam();
  FillField(0, 0, 1536, 18, battletest::kGround);     // a ceiling 6 above y 24
  FillField(0, 750, 1536, 768, battletest::kGround);  // a floor 6 below y 744
  const int slot = LaunchProjectile(3, 2, 600, c.y, 0, c.vy, 10);
  EXPECT_EQ(BounceOnTerrain(slot), c.bounces ? 1 : 0);
  // The product of the old and new vy is negative only if the sign flipped. Without a bounce vy
  // stays at 5 or -5 and the product is 25.
  EXPECT_EQ(projectiles[slot].vy * c.vy < 0, c.bounces) << "it turns back only when it bounced";
}

INSTANTIATE_TEST_SUITE_P(Band, BounceNearTheEdges,
                         ::testing::Values(EdgeCase{"top_at_2R", 24.0f, -5, true},
                                           EdgeCase{"top_inside_2R", 23.5f, -5, false},
                                           EdgeCase{"bottom_at_768_minus_2R", 744.0f, 5, true},
                                           EdgeCase{"bottom_inside_768_minus_2R", 744.5f, 5, false}),
                         [](const auto& info) { return std::string(info.param.what); });

struct RestCase {
  const char* what;
  float vx, vy;
  bool rests;
};

class ComingToRest : public BattleTest, public ::testing::WithParamInterface<RestCase> {};

// After a bounce the speed is divided by 1.2: a grenade rests when both
// components of its new velocity squared are below 0.01, that is when it came
// straight at the ground slower than 0.12.
TEST_P(ComingToRest, RestsWhenBothComponentsSquaredFallBelowAHundredth) {
  const RestCase& c = GetParam();
  if (c.vy > 0) {
    FillField(0, 405, 1536, 768, battletest::kGround);  // a floor 5 below
  } else {
    FillField(605, 0, 1536, 768, battletest::kGround);  // a wall 5 to the right
  }
  const int slot = LaunchProjectile(3, 2, 600, 400, c.vx, c.vy, 10);
  game.SlowTickCounter = 1;  // a frame of physics only
  UpdateProjectiles();
  const Projectile& p = projectiles[slot];
  EXPECT_LT(p.vx * c.vx + p.vy * c.vy, 0.0f) << "it bounced back";
  EXPECT_EQ(p.state == kHit, c.rests) << "left with (" << p.vx << ", " << p.vy << ")";
}

INSTANTIATE_TEST_SUITE_P(Threshold, ComingToRest,
                         ::testing::Values(RestCase{"down_just_below", 0, 0.119f, true},
                                           RestCase{"down_just_above", 0, 0.121f, false},
                                           RestCase{"right_just_below", 0.119f, 0, true},
                                           RestCase{"right_just_above", 0.121f, 0, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// One frame of gravity gives vy 14/150, whose square of 0.0087 is still below the rest limit.
// Speed alone would count as rest here, so only the missing bounce keeps the grenade going.
TEST_F(Projectiles, StandingStillInTheAirIsNoRest) {
  const int slot = LaunchProjectile(3, 2, 600, 400, 0, 0, 10);
  game.SlowTickCounter = 1;
  UpdateProjectiles();
  EXPECT_EQ(projectiles[slot].state, kLaunching) << "only a bounce can bring it to rest";
  EXPECT_GT(projectiles[slot].vy, 0.0f) << "it falls";
}

TEST_F(Projectiles, StraightDownBouncesStraightUp) {
  FillField(0, 500, 1536, 768, battletest::kGround);
  const int slot = LaunchProjectile(3, 2, 600, 495, 0, 5, 10);
  ASSERT_EQ(BounceOnTerrain(slot), 1);
  // Sideways drift of 0.05 against a speed of 4.17 is under one degree, much tighter than the
  // slope cases, because flat ground has no pixel staircase.
  EXPECT_NEAR(projectiles[slot].vx, 0.0f, 0.05f);
  EXPECT_NEAR(projectiles[slot].vy, -5.0f / 1.2f, 0.01f);
}

// Runs flight, bounces and rest together through whole frames. The loop stops at the first hit
// state, before the explosion starts, and the limit of 2000 frames makes a grenade that bounces
// for ever a failure instead of a hang.
TEST_F(Projectiles, AGrenadeComingToRestOnFlatGroundExplodes) {
  FillField(0, 500, 1536, 768, battletest::kGround);
  const int slot = LaunchProjectile(3, 2, 600, 480, 1.5f, 0, 10);
  int frames = 0;
  while (projectiles[slot].state < kHit && frames < 2000) {
    Frame();
    ++frames;
    ASSERT_LT(projectiles[slot].y, 500.0f) << "it never sinks into the ground";
  }
  EXPECT_EQ(projectiles[slot].state, kHit);
  EXPECT_LT(frames, 2000);
}

}  // namespace
}  // namespace torvane
