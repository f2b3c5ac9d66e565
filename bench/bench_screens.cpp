// The cost of a frame's picture at each screen mode (0: 320 x 240, 1: 640 x 480,
// 2: 800 x 600, 3: 1024 x 768): the main menu, a rainy battle with clouds, five
// castles and 50 projectiles, the store, and the end of every frame
// (PresentFrame on the virtual clock). Each mode is set up as the game sets
// itself up: the game's own resources (display chain, the two fonts at the
// mode's height, the mouse pictures) from a "game.ini" that names the mode,
// then the sprite sets from the generated data folder.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/startup.h"
#include "combat/explosions.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "rainy_battle.h"
#include "screens/sparks.h"
#include "screens/store.h"
#include "screens/widgets.h"
#include "support/headless_game.h"
#include "view/battlefield_view.h"

namespace {

using namespace torvane;

// "game.ini" from the data folder with its first byte, the screen mode, set.
bool WriteSettingsForMode(uint8_t mode) {
  std::ifstream in(testsupport::DataFolder() / "game.ini", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return false;
  bytes[0] = static_cast<char>(mode);
  std::ofstream out("game.ini", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Brings the game up at a screen mode, as its start-up does: a headless game
// with the headless backend in a folder of its own, as a player's game folder
// (every data file linked in, "game.ini" written for the mode; the game's log
// goes there, never into the data folder), then the game's own resources
// (display chain, the two fonts at the mode's height, the mouse pictures)
// from that "game.ini", then the sprite sets. Other benchmarks of this
// program change the display and the sprites, so it starts again whenever
// the mode or the back buffer differ from the last one set here.
bool UseMode(uint8_t mode) {
  static testsupport::HeadlessGame headless(testsupport::HeadlessGameOptions()
                                                .In(testsupport::WorkFolder::DataLinks, {"game.ini"})
                                                .WithoutDisplay()
                                                .WithBackend());
  static int current = -1;
  uint16_t w = 0, h = 0;
  ScreenSizeForMode(mode, &w, &h);
  plat::Surface* back = BackBuffer();
  if (current == mode && back && back->Width() == w && back->Height() == h &&
      MainSprites[kMenuBackgroundFrame].surface && MainSprites[kCastleFrame].width != 0) {
    return true;
  }
  current = -1;
  headless.Stop();
  if (!headless.Start() || !WriteSettingsForMode(mode)) return false;
  if (!InitResources()) return false;
  LoadSpriteSets();
  LoadItemSprites("it1.spr");
  BuildPanelFill();
  if (game.W != w || game.H != h || !MainSprites[kMenuBackgroundFrame].surface) return false;
  current = mode;
  return true;
}

// Mode as the benchmark argument; the label names the picture's size.
void Label(benchmark::State& state) {
  uint16_t w = 0, h = 0;
  ScreenSizeForMode(static_cast<uint8_t>(state.range(0)), &w, &h);
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void AllModes(benchmark::internal::Benchmark* b) {
  b->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
}

// The main menu's picture with the pointer on an item (lit) and sparks
// falling from earlier clicks: the background stretched to the screen, the
// items, the sparks, the pointer, and the sparks' step.
void BM_MenuFrame(benchmark::State& state) {
  if (!UseMode(static_cast<uint8_t>(state.range(0)))) return state.SkipWithError("cannot start the game's resources");
  Label(state);
  ClearSparks();
  for (int i = 0; i < 30; ++i) {
    sparks[i] = Spark{static_cast<float>(game.W / 2 + 7 * i - 100), static_cast<float>(game.H / 4 + 5 * i), 0.5f,
                      static_cast<int16_t>(i % 8)};
  }
  const std::array<Spark, kSparkSlots> start = sparks;
  game.LeftButton.store(0);
  game.MenuHighlight = kNoMenuItem;
  game.SlowTickCounter = 1;  // the sparks fall but do not age: the picture stays the same
  plat::SetCursorPos(game.W / 4 + 20, game.H / 3 - 10);
  for (auto _ : state) {
    StretchFrame(Back(), MainSprites[kMenuBackgroundFrame].surface.get());
    ReadMousePos();
    DrawMenuOverlay(UpdateMenuHighlight(), false);
    UpdateSparks();
    state.PauseTiming();
    sparks = start;
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(BackBuffer()->Pixels()[0]);
  state.counters["lit_item"] = game.MenuHighlight;
}
BENCHMARK(BM_MenuFrame)->Apply(AllModes);

// Rain with clouds over five upgraded castles, a shield up, a charge under
// way, the camera on the second castle, 50 projectiles in the air.
void SetUpRainyBattle() {
  SetRandomState(7);
  benchscene::SetUpRainyBattle();
  game.StatusMessage = "THUNDER";
  viewscene::CentreCamera(game.players[1].x + 40, game.players[1].y);
}

void BM_BattleFrame(benchmark::State& state) {
  if (!UseMode(static_cast<uint8_t>(state.range(0)))) return state.SkipWithError("cannot start the game's resources");
  Label(state);
  SetUpRainyBattle();
  for (auto _ : state) DrawBattlefield();
  benchmark::DoNotOptimize(BackBuffer()->Pixels()[0]);
  int shown = 0;
  for (const Projectile& p : projectiles) {
    shown += p.state != 0 && p.x >= game.CameraX && p.x < game.CameraX + game.W && p.y >= game.CameraY &&
             p.y < game.CameraY + game.H;
  }
  state.counters["projectiles_on_screen"] = shown;
}
BENCHMARK(BM_BattleFrame)->Apply(AllModes);

// The store for a human with money for everything, grenades selected.
void BM_StoreFrame(benchmark::State& state) {
  if (!UseMode(static_cast<uint8_t>(state.range(0)))) return state.SkipWithError("cannot start the game's resources");
  Label(state);
  ResetPlayersForNewGame();
  game.PlayerCount = 3;
  game.CurrentPlayer = 0;
  PlayerSlot& p = game.players[0];
  p.name = "ARNOLD";
  p.money = 12500;
  p.upgradeLevel = 1;
  ResetAnimationCounters();
  store.selection = 2;
  plat::SetCursorPos(game.W / 2, game.H / 2);
  ReadMousePos();
  for (auto _ : state) DrawStore();
  benchmark::DoNotOptimize(BackBuffer()->Pixels()[0]);
}
BENCHMARK(BM_StoreFrame)->Apply(AllModes);

// The end of every frame: the retrace wait (free on the virtual clock), the
// flip, the lost-surface check and the headless backend's work. The window's
// upload to the screen happens on the window thread and is not in this figure.
void BM_PresentFrame(benchmark::State& state) {
  if (!UseMode(static_cast<uint8_t>(state.range(0)))) return state.SkipWithError("cannot start the game's resources");
  Label(state);
  for (auto _ : state) PresentFrame();
}
BENCHMARK(BM_PresentFrame)->Apply(AllModes);

}  // namespace
