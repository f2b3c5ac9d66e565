// The cost of the hash the computers of a network game compare once a second
// (every 60 frames): the whole of it (the state dump's text and the battle),
// and the battle's part alone, on a round of five castles on a catalogue
// landscape with craters cut into it, rain and clouds, 50 projectiles in the
// air, debris and crates.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/state_dump.h"
#include "combat/battle_hash.h"
#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "landscape/battlefield.h"
#include "landscape/catalogue.h"
#include "rainy_battle.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/state_hash.h"
#include "support/headless_game.h"

namespace {

using namespace torvane;

bool SetUpBattle() {
  static testsupport::HeadlessGame headless(testsupport::HeadlessGameOptions().WithGeneratedSprites().WithLandscapes());
  static const bool loaded = headless.Start();
  if (!loaded) return false;
  const bool placed = testsupport::RunInFolder(testsupport::DataFolder(), [] {
    game.PlayerCount = 5;
    ResetPlayersForNewGame();
    SetRandomState(17);
    game.TextureIndex = 2;
    SelectLandscape(11);
    PlaceCastleRecords();
    RestoreCastlePictures();
  });
  if (!placed) return false;
  for (int i = 0; i < 12; ++i) CutCrater(MainSprites[kBattlefieldFrame].surface.get(), 100 + 120 * i, 500, 20);
  game.FrameScale = 1.0f;
  game.WeatherKind = 1;
  game.CloudKind = 1;
  for (int i = 0; i < kCloudSlots; ++i) viewscene::PlaceCloud(i, 40.0f + 100 * i, 20.0f + 30 * (i % 4), 3);
  viewscene::SettleWeather(200);
  benchscene::FillSky();
  for (int i = 0; i < 20; ++i) SpawnDebris(100.0f + 50 * i, 300, 1, -2, static_cast<int16_t>(1 + i % 3));
  for (int i = 0; i < 5; ++i) bonusCrates[i] = BonusCrate{200.0f + 200 * i, 100, 1, 1};
  return true;
}

int GroundPixels() {
  const plat::Surface& field = *MainSprites[kBattlefieldFrame].surface;
  return static_cast<int>(std::count_if(field.Pixels(), field.Pixels() + field.Width() * field.Height(),
                                        [](uint16_t p) { return p != 0; }));
}

void BM_SharedStateHash(benchmark::State& state) {
  if (!SetUpBattle()) return state.SkipWithError("no generated data");
  for (auto _ : state) benchmark::DoNotOptimize(SharedStateHash());
  state.counters["ground_pixels"] = GroundPixels();
  state.counters["in_flight"] = CountProjectilesInUse();
}
BENCHMARK(BM_SharedStateHash)->Unit(benchmark::kMicrosecond);

void BM_BattleHash(benchmark::State& state) {
  if (!SetUpBattle()) return state.SkipWithError("no generated data");
  for (auto _ : state) {
    StateHasher h;
    HashBattleInto(h);
    benchmark::DoNotOptimize(h.value);
  }
}
BENCHMARK(BM_BattleHash)->Unit(benchmark::kMicrosecond);

}  // namespace
