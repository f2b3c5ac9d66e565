// The computer player's search: one frame of it simulates a fan of 40
// trajectories against the battlefield picture. Measured on catalogue
// landscapes built from the generated data, three castles standing, the
// search running through all its fans and speeds with arrows, as in a turn.
#include <benchmark/benchmark.h>

#include "combat/castles.h"
#include "combat/computer.h"
#include "combat/weapons.h"
#include "game/turns.h"
#include "gfx/screen.h"
#include "gfx/sprites.h"
#include "landscape/catalogue.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/headless_game.h"

namespace {

using namespace torvane;

// A headless game at 640 x 480 with the generated sprites and landscapes,
// started once.
bool LoadData() {
  static testsupport::HeadlessGame headless(testsupport::HeadlessGameOptions().WithGeneratedSprites().WithLandscapes());
  static const bool loaded = headless.Start();
  return loaded;
}

// A round on catalogue landscape `landscape` with three computer players, the
// first on its turn.
bool SetUpRound(int landscape) {
  if (!LoadData()) return false;
  const bool placed = testsupport::RunInFolder(testsupport::DataFolder(), [landscape] {
    game.PlayerCount = 3;
    ResetPlayersForNewGame();
    for (int i = 0; i < 3; ++i) {
      game.players[i].isComputer = 1;
      game.players[i].difficulty = 2;
    }
    SetRandomState(static_cast<uint32_t>(landscape) * 7919u + 1u);
    game.TextureIndex = static_cast<uint16_t>(landscape % 5);
    SelectLandscape(landscape);
    PlaceCastleRecords();
    RestoreCastlePictures();
  });
  if (!placed) return false;
  game.CurrentPlayer = 0;
  game.Wind = 3;
  game.SelectedWeapon = kArrow;
  game.ShotFired = 0;
  game.Power = 0;
  ResetComputerTurnState();
  return true;
}

// One search frame per iteration: the turn's state starts again once the
// search has decided, so every iteration tests one fan of 40 angles.
void BM_ComputerSearchFrame(benchmark::State& state) {
  if (!SetUpRound(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no generated data");
    return;
  }
  int64_t fans = 0;
  for (auto _ : state) {
    if (game.AiDecided != 0) {
      ResetComputerTurnState();
      game.Power = 0;
    }
    ComputerTurnStep();
    ++fans;
  }
  benchmark::DoNotOptimize(game.AiBestMiss);
  state.counters["trajectories"] =
      benchmark::Counter(static_cast<double>(fans * kAiFanAngles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputerSearchFrame)
    ->Arg(0)
    ->Arg(17)
    ->Arg(40)
    ->ArgName("landscape")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The whole search of an arrow, 42 frames, for comparison with the frame.
void BM_ComputerWholeSearch(benchmark::State& state) {
  if (!SetUpRound(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no generated data");
    return;
  }
  for (auto _ : state) {
    ResetComputerTurnState();
    game.Power = 0;
    while (game.AiDecided == 0) ComputerTurnStep();
  }
  benchmark::DoNotOptimize(game.AiBestMiss);
}
BENCHMARK(BM_ComputerWholeSearch)->Arg(17)->ArgName("landscape")->Unit(benchmark::kMillisecond);

}  // namespace
