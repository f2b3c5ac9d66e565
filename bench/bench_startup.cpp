// The pieces of start-up, each on its own, with the game's own data files: the
// display's two fonts at each screen mode's height, the sprite sets
// ("smallf.spr" and "small.spr"), the sound bank ("sound.sdf" into the
// mixer) and the landscape catalogue ("level.frc").
#include <benchmark/benchmark.h>

#include <array>

#include "audio/effects.h"
#include "audio/sound_mixer.h"
#include "gfx/frames.h"
#include "gfx/sprite_set.h"
#include "gfx/sprites.h"
#include "landscape/catalogue.h"
#include "platform/display.h"
#include "platform/text.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "support/headless_game.h"

namespace {

using namespace torvane;

// Runs `load` with the data folder as the current folder, as the game reads
// its files from its own folder.
template <typename F>
bool InDataFolder(F&& load) {
  return testsupport::RunInFolder(testsupport::DataFolder(), std::forward<F>(load));
}

// The big font at the mode's cell height and the small one at 1/1.4 of it.
void BM_OpenFonts(benchmark::State& state) {
  static const std::array<int, 4> kHeights{12, 19, 23, 30};
  const int height = kHeights[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    plat::FontPtr big = plat::OpenFont(true, height);
    plat::FontPtr small = plat::OpenFont(false, static_cast<int>(height / 1.4));
    if (!big || !small) return state.SkipWithError("no Liberation Sans");
    benchmark::DoNotOptimize(big);
  }
}
BENCHMARK(BM_OpenFonts)->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LoadSpriteSets(benchmark::State& state) {
  game.PixelLayout = 2;
  plat::TheDisplay().SetPixelLayout(plat::Layout::RGB565);
  for (auto _ : state) {
    if (!InDataFolder([] { LoadSpriteSets(); })) return state.SkipWithError("no data folder");
  }
  if (!MainSprites[kMenuBackgroundFrame].surface) state.SkipWithError("small.spr did not load");
}
BENCHMARK(BM_LoadSpriteSets)->Unit(benchmark::kMillisecond);

void BM_LoadSoundBank(benchmark::State& state) {
  testsupport::HeadlessGame headless(testsupport::SoundOnly(testsupport::Audio::Output));
  if (!headless.Start()) return state.SkipWithError(headless.Error().c_str());
  mixer.CreateDevice();
  // Without a device the mixer skips the bank at once: that would time nothing.
  if (mixer.SoundAvailable() != 1) return state.SkipWithError("no sound device");
  int32_t result = 0;
  for (auto _ : state) {
    if (!InDataFolder([&] { result = mixer.LoadBank(kSoundBankFile, kSoundBankQuality); })) {
      return state.SkipWithError("no data folder");
    }
  }
  int loaded = 0;
  for (int n = 1; n <= kSampleSlots; ++n) loaded += mixer.Slot(n).loaded;
  state.counters["samples"] = loaded;
  if (result != 1 || loaded == 0) state.SkipWithError("sound.sdf did not load");
  mixer.Shutdown();
}
BENCHMARK(BM_LoadSoundBank)->Unit(benchmark::kMillisecond);

void BM_LoadLandscapeCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    if (!InDataFolder([] { LoadLandscapeCatalogue(); })) return state.SkipWithError("no data folder");
  }
}
BENCHMARK(BM_LoadLandscapeCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
