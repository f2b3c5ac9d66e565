// A small battle for the combat and round tests: a sprite set of plain
// rectangles with the sizes the battle's geometry needs, an empty
// battlefield, two players, and random draws chosen by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "game/counters.h"
#include "game/game_state.h"
#include "game/random.h"
#include "gfx/sprite_set.h"
#include "platform/display.h"
#include "platform/surface.h"

namespace battletest {

using torvane::MainSprites;
using torvane::SpriteFrame;

constexpr uint16_t kSolid = 0x7FFF;   // both bytes non-zero
constexpr uint16_t kGround = 0x1234;

inline SpriteFrame Filled(uint16_t w, uint16_t h, uint16_t value) {
  SpriteFrame f;
  f.surface = std::make_shared<plat::Surface>(w, h, plat::MemoryClass::System);
  f.width = w;
  f.height = h;
  for (int i = 0; i < w * h; ++i) f.surface->Pixels()[i] = value;
  return f;
}

inline void FillRange(int first, int last, uint16_t w, uint16_t h) {
  for (int n = first; n <= last; ++n) MainSprites[n] = Filled(w, h, kSolid);
}

// Frame sizes: castle 80 x 50 with a body mask of its upper 45 rows and four
// 4 x 4 feet; projectiles 5 x 5; explosions 11 x 11; walls 20 x 10; the
// shield 100 x 80 around the castle; add-ons 10 x 10; crates 20 x 20 with a
// 20 x 4 foot probe.
inline void BuildSprites() {
  for (auto& f : MainSprites) f = SpriteFrame{};
  MainSprites[1] = Filled(1536, 768, 0);
  MainSprites[2] = Filled(80, 50, kSolid);
  MainSprites[94] = Filled(80, 50, 0x03E0);
  MainSprites[4] = Filled(80, 45, kSolid);
  for (int i = 0; i < 4; ++i) {
    SpriteFrame probe = Filled(80, 4, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) probe.surface->Pixels()[y * 80 + 8 + 20 * i + x] = kSolid;
    MainSprites[5 + i] = probe;
  }
  for (int i = 0; i < 5; ++i) MainSprites[9 + i] = Filled(80, 50, kSolid);
  FillRange(15, 15, 3, 3);
  FillRange(104, 104, 20, 20);
  FillRange(18, 36, 11, 11);       // explosions
  FillRange(106, 141, 5, 5);       // arrow headings
  FillRange(147, 238, 5, 5);       // big arrow, grenade, missile
  FillRange(239, 248, 100, 80);    // shield
  FillRange(249, 259, 5, 5);       // ground defense launch and flight
  FillRange(260, 270, 20, 10);     // walls
  FillRange(271, 346, 5, 5);       // ball grenade, gimlet, super grenade
  FillRange(357, 383, 5, 5);       // launches, balloon, bomb
  FillRange(385, 424, 20, 20);     // crates
  MainSprites[425] = Filled(20, 4, kSolid);
  FillRange(496, 516, 10, 10);     // add-ons
  FillRange(540, 548, 6, 6);       // sparks
  FillRange(549, 568, 20, 20);     // crates
}

inline uint16_t* Field() { return MainSprites[1].surface->Pixels(); }

inline void FillField(int x0, int y0, int x1, int y1, uint16_t value) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Field()[y * 1536 + x] = value;
}

inline uint16_t FieldAt(int x, int y) { return Field()[y * 1536 + x]; }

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

// Two human players with castles standing apart, a 640 x 480 screen, normal
// speed, no wind, every pool empty, the scripts built.
class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSprites();
    using torvane::game;
    game.PlayerCount = 2;
    game.W = 640;
    game.H = 480;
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
