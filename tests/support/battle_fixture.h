// A small battle for the combat and round tests: the plain sprite set of
// battle_sprites.h, two players, and random draws chosen by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "gfx/sprite_set.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/surface.h"
#include "screens/sparks.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/battle_sprites.h"
#include "support/game_test.h"

namespace battletest {

// The generator state just before `next`: the inverse of s * 214013 + 2531011.
inline uint32_t StateBefore(uint32_t next) {
  uint32_t inverse = 214013u;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  return (next - 2531011u) * inverse;
}

// Sets the generator so that its next draw is r.
inline void NextDrawIs(int r) { torvane::SetRandomState(StateBefore(static_cast<uint32_t>(r) << 16)); }

// Sets the generator so that its next two draws are r1 and r2; false when no
// state gives that pair.
inline bool NextDrawsAre(int r1, int r2) {
  for (uint32_t high = 0; high < 2; ++high) {
    for (uint32_t low = 0; low < 65536; ++low) {
      const uint32_t t1 = (high << 31) | (static_cast<uint32_t>(r1) << 16) | low;
      const uint32_t t2 = t1 * 214013u + 2531011u;
      if (static_cast<int>((t2 >> 16) & 0x7FFF) == r2) {
        torvane::SetRandomState(StateBefore(t1));
        return true;
      }
    }
  }
  return false;
}

// The headless game of a battle: a 640 x 480 screen without a display chain
// (the pixel layouts as they are), the sprites built by the test.
inline testsupport::HeadlessGameOptions BattleGame() {
  return testsupport::HeadlessGameOptions().WithoutDisplay().KeepPixelLayouts();
}

// Two human players with castles standing apart, a 640 x 480 screen, normal
// speed, no wind, every pool empty, the scripts built. A derived fixture may
// ask for more of the headless game (a display chain).
class BattleTest : public testsupport::HeadlessGameTest {
 protected:
  explicit BattleTest(testsupport::HeadlessGameOptions options = BattleGame()) : HeadlessGameTest(std::move(options)) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    BuildSprites();
    using torvane::game;
    game.PlayerCount = 2;
    game.FrameScale = 1.0f;
    game.Wind = 0;
    game.WindEnabled = 1;
    game.CurrentPlayer = 0;
    game.SelectedWeapon = 0;
    game.Power = 0;
    game.ShotFired = 0;
    game.SettleCountdown = 0;
    game.CameraX = game.CameraY = 0;
    game.FocusX = game.FocusY = 0;
    game.CameraHold = 0;
    game.MissileTargetSet = 0;
    game.StatusMessage.clear();
    game.MessageTimer = 0;
    game.OrbitAngle = {0, 0, 0, 0, 0};
    game.LastKey.store(0);
    game.SpaceHeld.store(0);
    game.LeftButton.store(0);
    game.RightButton.store(0);
    game.MousePos = {320, 240};
    torvane::ResetPlayersAtStartup();
    game.players[0].x = 200;
    game.players[0].y = 300;
    game.players[1].x = 1000;
    game.players[1].y = 300;
    for (auto& p : game.players) p.sightAngle = 3.0f * torvane::kPi / 2.0f;
    torvane::ResetFrameCounters();
    torvane::ResetAnimationCounters();
    torvane::ClearProjectiles();
    torvane::RebuildBehaviourScripts();
    torvane::ClearBonusCrates();
    torvane::ClearDebris();
    torvane::ClearSparks();
    torvane::SetRandomState(1);
    plat::ClearMessagesShown();
  }
};

}  // namespace battletest
