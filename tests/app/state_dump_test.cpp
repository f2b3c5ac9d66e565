// The state hash of a network game: the dump's text and the battle the dump
// leaves out, without what is this computer's own.
#include "app/state_dump.h"

#include <gtest/gtest.h>

#include <functional>

#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weather.h"
#include "platform/display.h"
#include "state/game_state.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using StateHash = BattleTest;

// One change to the battle state, run between two readings of the hash; the name labels a failed
// expectation.
struct Case {
  const char* name;
  std::function<void()> change;
};

TEST_F(StateHash, TheBattleOutsideTheDumpChangesTheHashAndLeavesTheDumpAsItWas) {
  // The terrain case writes a single cell, index 600 * 1536 + 700 = 922300.
  const Case cases[] = {
      {"a projectile", [] { LaunchProjectile(1, 0, 300, 200, 2, -3, 10); }},
      {"debris", [] { SpawnDebris(700, 400, -1, -3, 1); }},
      {"a crate",
       [] {
         bonusCrates[2] = BonusCrate{500, 100, 1, 1};
       }},
      {"a drop of rain",
       [] {
         weather.first[0] = WeatherDrop{100, 50, 1};
       }},
      {"the terrain", [] { battletest::Field()[600 * 1536 + 700] = battletest::kGround; }},
  };
  for (const Case& c : cases) {
    // Nothing undoes a change, so they pile up: the crate is added with the projectile and debris
    // already launched. Both readings must therefore be taken anew for every case.
    const std::string dump = StateDumpJson();
    const uint64_t before = SharedStateHash();
    c.change();
    EXPECT_NE(SharedStateHash(), before) << c.name;
    // An equal dump shows that the hash moved because of state the dump's text does not carry.
    EXPECT_EQ(StateDumpJson(), dump) << c.name;
  }
}

TEST_F(StateHash, WhatIsThisComputersOwnLeavesTheHashAsItWas) {
  const Case cases[] = {
      {"the effects' volume", [] { game.EffectsVolume = -1500; }},
      {"the music's volume", [] { game.MusicVolume = -900; }},
      {"the ambient volume", [] { game.AmbientVolume = -300; }},
      {"a message shown", [] { plat::ShowMessage("only here"); }},
      {"a projectile's sound channel", [] { projectiles[0].channel = 5; }},
  };
  // Launched before the loop so that the sound channel is changed while a projectile exists; with
  // none, an unchanged hash would prove less.
  LaunchProjectile(1, 0, 300, 200, 2, -3, 10);
  for (const Case& c : cases) {
    const uint64_t before = SharedStateHash();
    c.change();
    EXPECT_EQ(SharedStateHash(), before) << c.name;
  }
}

}  // namespace
}  // namespace torvane
