// The cost of ending a frame: a full-screen fill and PresentFrame at 1024 x 768.
#include <benchmark/benchmark.h>

#include "gfx/screen.h"
#include "state/game_state.h"
#include "support/headless_game.h"

namespace {

void BM_FillAndPresent1024(benchmark::State& state) {
  using namespace torvane;
  // On the virtual clock the retrace wait costs nothing.
  testsupport::HeadlessGame headless(testsupport::HeadlessGameOptions().Size(1024, 768));
  if (!headless.Start()) return state.SkipWithError(headless.Error().c_str());
  int colour = 0;
  for (auto _ : state) {
    FillSurfaceRect(BackBuffer(), PackColour(colour & 31, 10, 20), plat::Rect{0, 0, 1024, 768});
    PresentFrame();
    ++colour;
  }
}
BENCHMARK(BM_FillAndPresent1024);

}  // namespace
