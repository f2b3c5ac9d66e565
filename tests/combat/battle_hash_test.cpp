/*
 * Checks that the battle hash repeats for an identical battle and reacts to what belongs to it.
 * Battle sets up one fixed scene in global state and Hash reduces that state to a number. The
 * first test compares a rebuilt scene with a reference value before and after each single change;
 * the second makes several changes that must not show.
 */
#include "combat/battle_hash.h"

#include <gtest/gtest.h>

#include <functional>

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weather.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::Field;
using battletest::FillField;

using BattleHash = BattleTest;

uint64_t Hash() {
  // A new hasher for each call keeps earlier hashes out of the value, so two results can be
  // compared directly.
  StateHasher h;
  HashBattleInto(h);
  return h.value;
}

// A battle under way, on fresh pictures and pools as another computer would
// hold it: ground, arrows in the air and a grenade exploding, debris, two
// crates, rain and a cloud.
void Battle() {
  // Whatever the hash reads has to be reset or set in this function, or a change made by one case
  // would carry over into the next.
  battletest::BuildSprites();
  RestoreCastlePictures();
  ClearProjectiles();
  RebuildBehaviourScripts();
  ClearDebris();
  ClearBonusCrates();
  ClearWeather();
  ResetFrameCounters();
  ResetAnimationCounters();
  game.ProjectilesActive = 0;
  FillField(0, 500, 1536, 768, battletest::kGround);
  // The cases below address projectiles by slot, arrows in 0 and 1 and the grenade in 2, so the
  // order of these launches matters.
  LaunchProjectile(1, 0, 300, 200, 2, -3, 10);
  LaunchProjectile(1, 0, 340, 220, 2, -2, 10);
  const int grenade = LaunchProjectile(3, 2, 800, 495, 0, 0, 0);
  projectiles[grenade].state = kExploding;
  projectiles[grenade].animCounter = 2;
  SpawnDebris(700, 400, -1, -3, 1);
  SpawnDebris(720, 410, 1, -2, 2);
  // Gaps are left between used slots: a hash that stopped at the first free one would miss crate
  // 3, and the change to its type would go unnoticed.
  bonusCrates[0] = BonusCrate{500, 100, 1, 1};
  bonusCrates[3] = BonusCrate{900, 478, 0, 2};
  weather.first[0] = WeatherDrop{100, 50, 1};
  weather.second[5] = WeatherDrop{600, 300, 1};
  weather.clouds[2] = Cloud{400, 30, 1, 1, 4, 0.3f};
  weather.counter = 3;
}

TEST_F(BattleHash, TheSameBattleHashesTheSameAndAChangeInAnyOfItsPartsChangesIt) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // Swapping slots 1 and 7 keeps the contents and moves only their place, so the slot itself must
  // count. The terrain case clears index 767 * 1536 + 1535, the last cell of the field, which
  // shows that hashing reaches the end.
  const Case cases[] = {
      {"an arrow's position", [] { projectiles[0].x += 1; }},
      {"an arrow's speed", [] { projectiles[1].vy = -2.5f; }},
      {"a projectile's kind", [] { projectiles[1].kind = 2; }},
      {"a projectile's script step", [] { projectiles[0].step = 1; }},
      {"an explosion's timer", [] { projectiles[2].animCounter = 3; }},
      {"a projectile's state", [] { projectiles[0].state = kHit; }},
      {"a projectile in another slot", [] { std::swap(projectiles[1], projectiles[7]); }},
      {"the missiles' target", [] { SetMissileTarget(640, 300); }},
      {"a piece of debris's position", [] { debris[1].y -= 0.5f; }},
      {"a piece of debris's look", [] { debris[0].look = 3; }},
      {"a crate's fall", [] { bonusCrates[0].vy = 1.5f; }},
      {"a crate's type", [] { bonusCrates[3].crateType = 3; }},
      {"a drop near", [] { weather.first[0].y += 8; }},
      {"a drop far", [] { weather.second[5].active = 0; }},
      {"a cloud's shape", [] { weather.clouds[2].shape = 5; }},
      {"the weather counter", [] { weather.counter = 4; }},
      {"a castle picture's pixel", [] { CastlePicture(1).surface->Pixels()[40 * 80 + 10] = 0; }},
      {"the terrain", [] { Field()[767 * 1536 + 1535] = 0; }},
      {"the shield's step", [] { animation.shield = static_cast<uint16_t>(animation.shield + 1); }},
      {"the debris counter", [] { frameCounters.debris = 5; }},
      {"projectiles active", [] { game.ProjectilesActive = 1; }},
  };
  Battle();
  const uint64_t battle = Hash();
  for (const Case& c : cases) {
    Battle();
    // Without this check, a leftover from the previous case could make the hash differ and let the
    // next expectation pass for the wrong reason.
    EXPECT_EQ(Hash(), battle) << c.name;
    c.change();
    EXPECT_NE(Hash(), battle) << c.name;
  }
}

TEST_F(BattleHash, ThisComputersOwnSoundChannelsAndWhatFreeSlotsHoldAreLeftOut) {
  Battle();
  const uint64_t battle = Hash();
  // Both projectiles are in flight here, so their slots do count; only these two fields must stay
  // out of the hash.
  projectiles[0].channel = 7;
  projectiles[1].flightChannel = 9;
  // Free slots: nothing in them counts.
  projectiles[10].x = 55;
  debris[50].x = 55;
  bonusCrates[10].y = 55;
  weather.first[100].x = 55;
  weather.clouds[9].speed = 0.4f;
  // One comparison covers all seven changes, so a failure does not tell which of them reached the
  // hash.
  EXPECT_EQ(Hash(), battle);
}

}  // namespace
}  // namespace torvane
