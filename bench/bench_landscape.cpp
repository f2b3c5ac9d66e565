// The battlefield: the whole build at the start of a round (with the game's
// own sprite files and landscapes), the Julia-set cut alone, the cut at the
// largest step count a landscape may ask for, and terrain damage during play
// (a crater with its tile refresh, which runs inside a frame).
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/frames.h"
#include "gfx/sprites.h"
#include "landscape/battlefield.h"
#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/headless_game.h"

namespace torvane {
namespace {

// A headless game in the data folder (the battlefield reads its item files
// there) with the generated sprites and the catalogue, started once.
bool DataLoaded() {
  static testsupport::HeadlessGame headless(
      testsupport::HeadlessGameOptions().In(testsupport::WorkFolder::Data).WithoutDisplay().WithGeneratedSprites());
  static const bool loaded = [] {
    if (!headless.Start()) return false;
    const CatalogueReadResult r = ReadLandscapeCatalogue("level.frc", &LandscapeCatalogue);
    return r.opened && MainSprites[kBattlefieldFrame].surface && MainSprites[kTerrainLayerFrame].surface;
  }();
  return loaded;
}

void BM_BuildBattlefield(benchmark::State& state) {
  if (!DataLoaded()) return state.SkipWithError("no sprite files or level.frc in the data folder");
  SelectLandscape(static_cast<int32_t>(state.range(0)));
  game.TextureIndex = 2;
  SetRandomState(1);
  for (auto _ : state) BuildBattlefield();
}
BENCHMARK(BM_BuildBattlefield)->Arg(0)->Arg(7)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_GenerateTerrainMask(benchmark::State& state) {
  if (!DataLoaded()) return state.SkipWithError("no sprite files or level.frc in the data folder");
  SelectLandscape(static_cast<int32_t>(state.range(0)));
  plat::Surface& layer = *MainSprites[kTerrainLayerFrame].surface;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(layer.Pixels(), layer.Pixels() + layer.Width() * layer.Height(), 0x1234);
    state.ResumeTiming();
    GenerateTerrainMask(layer);
  }
}
BENCHMARK(BM_GenerateTerrainMask)->Arg(0)->Arg(7)->Arg(64)->Unit(benchmark::kMillisecond);

// Ground everywhere at the largest step count a build follows: the most a
// single build's cut can cost.
void BM_TerrainMaskLargestStepCount(benchmark::State& state) {
  LandscapeParams p;
  p.xMin = -0.1f;
  p.xMax = 0.1f;
  p.yMin = -0.05f;
  p.yMax = 0.05f;
  p.iterations = kLandscapeStepCap;
  for (auto _ : state) benchmark::DoNotOptimize(GroundMask(p));
}
BENCHMARK(BM_TerrainMaskLargestStepCount)->Unit(benchmark::kMillisecond);

void BM_CutCrater(benchmark::State& state) {
  if (!DataLoaded()) return state.SkipWithError("no sprite files or level.frc in the data folder");
  SelectLandscape(0);
  game.TextureIndex = 0;
  SetRandomState(1);
  BuildBattlefield();
  const int32_t r = static_cast<int32_t>(state.range(0));
  plat::Surface* picture = MainSprites[kBattlefieldFrame].surface.get();
  int i = 0;
  for (auto _ : state) {
    // Across the lower half of the battlefield, where the ground is.
    const int32_t cx = 60 + (i * 97) % 1400, cy = 420 + (i * 53) % 300;
    CutCrater(picture, cx, cy, r);
    ++i;
  }
}
BENCHMARK(BM_CutCrater)->Arg(10)->Arg(30)->Arg(52)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane
