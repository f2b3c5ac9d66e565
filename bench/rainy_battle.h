// The busy battle the frame benchmarks draw: rain with clouds over five
// upgraded castles, a shield up, the second player charging, and 50
// projectiles of every kind in the air.
#pragma once

#include "support/view_scenes.h"

namespace benchscene {

// Kinds in flight: arrows, big arrows, grenades, super grenades, missiles,
// balloons, ball grenades, gimlets, bombs.
inline void FillSky() {
  using namespace torvane;
  static const uint16_t kKinds[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 14};
  ClearProjectiles();
  for (int i = 0; i < 50; ++i) {
    const float x = 40.0f + static_cast<float>((i * 197) % 1000);
    const float y = 40.0f + static_cast<float>((i * 89) % 600);
    viewscene::PutProjectile(i, kKinds[i % 10], kFlying, x, y, static_cast<float>(i % 7) - 3.0f, -2.0f,
                             static_cast<uint16_t>(i % 4));
  }
}

// Starts the round on the screen already in use; the camera is the caller's.
inline void SetUpRainyBattle() {
  using namespace torvane;
  viewscene::StartRound(5, 1);
  game.WeatherKind = 1;
  game.CloudKind = 1;
  game.WindSign = 0;
  game.Wind = -4;
  for (int i = 0; i < kCloudSlots; ++i) {
    viewscene::PlaceCloud(i, 40.0f + 100 * i, 20.0f + 30 * (i % 4), static_cast<int16_t>(i));
  }
  viewscene::SettleWeather(200);
  for (int i = 0; i < 5; ++i) {
    game.players[i].upgradeLevel = 2;
    game.players[i].upgradePart = {2, 2, 0, 0, 0};
  }
  game.players[2].shieldCharges = 3;
  game.CurrentPlayer = 1;
  game.Power = 40;
  FillSky();
}

}  // namespace benchscene
