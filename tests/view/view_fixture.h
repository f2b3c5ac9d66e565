// The battlefield view's tests draw onto a real display chain. Frames are
// plain rectangles whose every pixel holds their own frame number, so a
// pixel of the back buffer tells which frame was drawn there; the fills of
// the view (sky, lightning, weapon bar) use colours no frame number collides
// with in the places the tests look at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weather.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "support/battle_sprites.h"
#include "support/game_test.h"

namespace viewtest {

using torvane::game;
using torvane::MainSprites;
using torvane::SpriteFrame;

// A frame of w x h whose every pixel holds `value`.
using battletest::Filled;

// Frame n as a w x h rectangle of the value n.
inline void Tag(int n, uint16_t w, uint16_t h) { MainSprites[n] = Filled(w, h, static_cast<uint16_t>(n)); }
inline void TagRange(int first, int last, uint16_t w, uint16_t h) {
  for (int n = first; n <= last; ++n) Tag(n, w, h);
}

// Sets the screen mode with a fresh display chain, in the 5-5-5 layout.
inline void UseScreen(uint8_t mode) { EXPECT_TRUE(testsupport::OpenScreenMode(mode, plat::Layout::RGB555)); }

inline plat::Surface& Back() { return *torvane::BackBuffer(); }
inline uint16_t At(int x, int y) { return Back().Pixels()[y * Back().Pitch() + x]; }

// Where a value shows in the back buffer (inside an optional area).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int count = 0;
  int CentreX() const { return (left + right - 1) / 2; }
};
inline Box Find(uint16_t value, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = game.W;
  if (y1 < 0) y1 = game.H;
  Box b{x1, y1, x0, y0, 0};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (At(x, y) != value) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x + 1);
      b.bottom = std::max(b.bottom, y + 1);
      ++b.count;
    }
  }
  if (b.count == 0) b = Box{};
  return b;
}
inline int Count(uint16_t value) { return Find(value).count; }
inline int CountRange(uint16_t first, uint16_t last) {
  int n = 0;
  for (int y = 0; y < game.H; ++y)
    for (int x = 0; x < game.W; ++x) n += At(x, y) >= first && At(x, y) <= last;
  return n;
}

// A quiet battle at 640 x 480 (screen mode 1, the 5-5-5 layout): two human
// players, a black sky (every sky component 0 and still, so each picture
// starts from pixels of value 0), no weather, no wind, every pool empty and
// every frame empty but the castle frame (80 x 50, for its width).
class ViewTest : public testsupport::HeadlessGameTest {
 protected:
  ViewTest() : HeadlessGameTest(testsupport::HeadlessGameOptions().Mode(1).Pixels(plat::Layout::RGB555)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    for (auto& f : MainSprites) f = SpriteFrame{};
    for (auto& f : torvane::TileSprites) f = SpriteFrame{};
    Tag(torvane::kCastleFrame, 80, 50);
    // The classic picture, pixel by pixel: nothing drawn over it.
    torvane::preferences.additions = false;
    game.PlainSky = 0;
    game.SkyColour = {};
    game.PlayerCount = 2;
    game.FrameScale = 1.0f;
    game.WeatherKind = 0;
    game.CloudKind = 0;
    game.Wind = 0;
    game.WindSign = 0;
    game.WindEnabled = 0;
    game.LightningFlash = 0;
    game.CurrentPlayer = 0;
    game.SelectedWeapon = 0;
    game.Power = 0;
    game.MissileTargetSet = 0;
    game.TurnTime = 0;
    game.StatusMessage.clear();
    game.CameraX = game.CameraY = 0;
    game.MousePos = {-100, -100};
    game.OrbitAngle = {0, 0, 0, 0, 0};
    game.AiShotVx = game.AiShotVy = 0;
    torvane::ResetPlayersAtStartup();
    game.players[0].x = 100;
    game.players[0].y = 200;
    game.players[1].x = 400;
    game.players[1].y = 200;
    for (auto& p : game.players) {
      p.sightAngle = 3.0f * torvane::kPi / 2.0f;
      p.upgradeLevel = 0;
      p.upgradePart = {};
    }
    torvane::ResetFrameCounters();
    torvane::ResetAnimationCounters();
    torvane::ClearProjectiles();
    torvane::ClearBonusCrates();
    torvane::ClearDebris();
    torvane::ClearWeather();
    ClearBack();
  }
  void TearDown() override {
    torvane::preferences = torvane::Preferences{};
    HeadlessGameTest::TearDown();
  }
  void ClearBack() { std::fill_n(Back().Pixels(), Back().Width() * Back().Height(), uint16_t{0}); }
};

}  // namespace viewtest
