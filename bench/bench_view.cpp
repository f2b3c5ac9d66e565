// The cost of the battlefield view at 1024 x 768: the whole picture of a
// rainy round with clouds, five castles and 50 projectiles, and its larger
// parts on their own, to show where the time goes.
#include <benchmark/benchmark.h>

#include "gfx/frames.h"
#include "rainy_battle.h"
#include "support/headless_game.h"
#include "view/battlefield_view.h"

namespace {

using namespace torvane;

// The scenes' headless game, started once; each benchmark sets its screen.
bool SetUpRainyRound() {
  static testsupport::HeadlessGame headless(viewscene::SceneGame());
  static const bool loaded = headless.Start();
  if (!loaded || !viewscene::UseScreen(3)) return false;
  benchscene::SetUpRainyBattle();
  game.CameraX = 0;
  game.CameraY = 0;
  return true;
}

void BM_DrawBattlefield1024(benchmark::State& state) {
  if (!SetUpRainyRound()) {
    state.SkipWithError("no generated artwork");
    return;
  }
  game.PlainSky = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) DrawBattlefield();
  benchmark::DoNotOptimize(BackBuffer()->Pixels()[0]);
}
BENCHMARK(BM_DrawBattlefield1024)->Arg(0)->ArgName("plainSky")->Arg(1)->Unit(benchmark::kMicrosecond);

// The parts: the 27 fills of the gradient sky; the 24 landscape tiles, keyed;
// both pools of drops and the clouds; the projectiles.
void BM_Sky1024(benchmark::State& state) {
  if (!SetUpRainyRound()) return state.SkipWithError("no generated artwork");
  for (auto _ : state) DrawSky();
}
BENCHMARK(BM_Sky1024)->Unit(benchmark::kMicrosecond);

void BM_LandscapeTiles1024(benchmark::State& state) {
  if (!SetUpRainyRound()) return state.SkipWithError("no generated artwork");
  plat::Surface* back = BackBuffer();
  for (auto _ : state) {
    for (int k = 0; k < 24; ++k) {
      DrawFrameClipped(back, TileSprites[k], static_cast<int16_t>(256 * (k % 6) - game.CameraX),
                       static_cast<int16_t>(192 * (k / 6) - game.CameraY));
    }
  }
}
BENCHMARK(BM_LandscapeTiles1024)->Unit(benchmark::kMicrosecond);

void BM_WeatherAndClouds1024(benchmark::State& state) {
  if (!SetUpRainyRound()) return state.SkipWithError("no generated artwork");
  plat::Surface* back = BackBuffer();
  for (auto _ : state) {
    for (const auto* pool : {&weather.first, &weather.second}) {
      for (const WeatherDrop& d : *pool) {
        if (d.active)
          DrawFrameClipped(back, MainSprites[kRainLeftFrame], static_cast<int16_t>(d.x), static_cast<int16_t>(d.y));
      }
    }
    for (const Cloud& c : weather.clouds) {
      if (c.active)
        DrawFrameClipped(back, MainSprites[kFairCloudFirst + c.shape], static_cast<int16_t>(c.x),
                         static_cast<int16_t>(c.y));
    }
  }
}
BENCHMARK(BM_WeatherAndClouds1024)->Unit(benchmark::kMicrosecond);

void BM_Projectiles1024(benchmark::State& state) {
  if (!SetUpRainyRound()) return state.SkipWithError("no generated artwork");
  for (auto _ : state) DrawProjectiles();
}
BENCHMARK(BM_Projectiles1024)->Unit(benchmark::kMicrosecond);

}  // namespace
