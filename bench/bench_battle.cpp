// The cost of one round frame's updates (everything but the drawing) with
// projectiles in flight over a battlefield with ground to roll and bounce on.
#include <benchmark/benchmark.h>

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "game/round_loop.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/battle_sprites.h"

namespace {

using namespace torvane;

// Arrows in the air, grenades and ball grenades rolling on the ground,
// balloons dropping bombs: every third of them bounces.
void TopUpProjectiles(int wanted) {
  static const uint16_t kKinds[] = {1, 3, 2, 9, 6, 1, 10, 3};
  int n = CountProjectilesInUse();
  for (int i = 0; n < wanted; ++i, ++n) {
    const uint16_t kind = kKinds[i % 8];
    const float x = 100.0f + static_cast<float>((i * 137) % 1300);
    const float y = kind == 3 || kind == 9 ? 560.0f : 100.0f + static_cast<float>((i * 53) % 300);
    LaunchProjectile(kind, kind - 1, x, y, (i % 5) - 2.0f, -1.0f, 10);
  }
}

void SetUpBattle(int players) {
  battletest::BuildSprites();
  battletest::FillField(0, 580, 1536, 768, battletest::kGround);
  game.PlayerCount = static_cast<uint16_t>(players);
  game.FrameScale = 1.0f;
  game.W = 640;
  game.H = 480;
  game.RoundTime = 8000;
  game.TurnTime = 500;
  game.WindEnabled = 1;
  game.Wind = 2;
  ResetPlayersForNewGame();
  ResetRound();
  for (int i = 0; i < players; ++i) {
    game.players[i].x = 60.0f + 300.0f * static_cast<float>(i);
    game.players[i].y = 530.0f;
    game.players[i].upgradeLevel = 3;
    game.players[i].upgradePart = {2, 2, 2, 0, 0};
  }
  game.CurrentPlayer = 0;
  game.ShotFired = 1;  // the human's shot is in flight: no charging
}

void BM_RoundFrameUpdate(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const int wanted = static_cast<int>(state.range(1));
  SetUpBattle(players);
  SetRandomState(1);
  for (auto _ : state) {
    state.PauseTiming();
    TopUpProjectiles(wanted);
    // Keep every castle standing and the round going.
    for (int i = 0; i < players; ++i) {
      game.players[i].damage = 0;
      game.players[i].destroyed = 0;
    }
    game.RoundTime = 8000;
    game.SettleCountdown = 0;
    state.ResumeTiming();
    benchmark::DoNotOptimize(UpdateRoundFrame());
  }
  state.counters["in_flight"] = CountProjectilesInUse();
}
BENCHMARK(BM_RoundFrameUpdate)->Args({2, 50})->Args({5, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
