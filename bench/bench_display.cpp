// The cost of ending a frame: a full-screen fill and PresentFrame at 1024 x 768.
#include <benchmark/benchmark.h>

#include "state/game_state.h"
#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/display.h"

namespace {

void BM_FillAndPresent1024(benchmark::State& state) {
  using namespace torvane;
  plat::UseClock(plat::ClockKind::Virtual);  // the retrace wait costs nothing
  game.W = 1024;
  game.H = 768;
  game.PixelLayout = 2;
  plat::TheDisplay().SetMode(1024, 768);
  plat::TheDisplay().CreateChain();
  int colour = 0;
  for (auto _ : state) {
    FillSurfaceRect(BackBuffer(), PackColour(colour & 31, 10, 20), plat::Rect{0, 0, 1024, 768});
    PresentFrame();
    ++colour;
  }
  plat::TheDisplay().ReleaseChain();
}
BENCHMARK(BM_FillAndPresent1024);

}  // namespace
