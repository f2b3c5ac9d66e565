// The sound device's mixer: one 60 Hz frame of output (735 frames at
// 44100 Hz) with 32 or 64 effect voices of mixed formats playing, with and
// without the battle music. Real time allows 16.7 ms a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/music_library.h"

namespace {

// Times plat::MixAudio called directly on a caller's buffer. Both benchmarks first build a Voices,
// which switches to the virtual clock, opens the virtual output and starts the voices. MixAudio
// takes no voice argument, so it finds them through state shared inside plat, and the Voices must
// outlive the timed loop.
constexpr int kFrameSamples = plat::kOutputRate / 60;

struct Voices {
  plat::SoundDevicePtr device;
  std::vector<plat::SoundBufferPtr> originals, playing;

  explicit Voices(int count) {
    plat::UseClock(plat::ClockKind::Virtual);
    // The virtual output lets the device exist; the benchmark mixes itself.
    plat::OpenVirtualAudioOutput();
    device = plat::SoundDevice::Create();
    const plat::PcmFormat formats[] = {{2, 44100, 16}, {1, 44100, 16}, {1, 22050, 8}, {2, 11025, 16}};
    for (const auto& f : formats) {
      // Two seconds of sound: 44100 Hz stereo at 16 bits is 44100 * 4 * 2 = 352800 bytes.
      auto b = device->CreateBuffer(f, f.rate * f.BlockAlign() * 2);
      std::vector<uint8_t> noise(b->Size());
      uint32_t x = 12345;
      // The fixed seed gives the same noise on every run; the top byte is taken because the low
      // bits of such a generator repeat quickly.
      for (uint8_t& v : noise) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
      b->Write(0, noise.data(), b->Size());
      originals.push_back(b);
    }
    for (int i = 0; i < count; ++i) {
      // Cycles through the four formats, so 32 voices are eight of each.
      auto d = device->Duplicate(originals[static_cast<size_t>(i) % originals.size()].get());
      d->SetVolume(-(i % 20) * 100);
      d->Play(true);
      playing.push_back(d);
    }
  }
  // The device member is destroyed only after this body, so it outlasts the buffers and the
  // output.
  ~Voices() {
    playing.clear();
    originals.clear();
    plat::CloseAudioOutput();
  }
};

void BM_MixOneFrame(benchmark::State& state) {
  Voices voices(static_cast<int>(state.range(0)));
  std::vector<int16_t> out(kFrameSamples * 2);
  for (auto _ : state) {
    plat::MixAudio(out.data(), kFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  // Items are stereo sample pairs, 735 an iteration, whatever the voice count.
  state.SetItemsProcessed(state.iterations() * kFrameSamples);
}
BENCHMARK(BM_MixOneFrame)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_MixOneFrameWithBattleMusic(benchmark::State& state) {
  // Declared before BASS_Init, so its destructor closes the output after BASS_Free on both exits.
  Voices voices(static_cast<int>(state.range(0)));
  plat::BASS_Init(-1, 44100, 0x10, nullptr);
  const plat::MusicHandle h = plat::BASS_MusicLoad(0, std::string(TORVANE_DATA_DIR) + "/data5.ddm", 0, 0, 5);
  if (h == 0) {
    state.SkipWithError("data5.ddm does not load");
    plat::BASS_Free();
    return;
  }
  plat::BASS_MusicPlayEx(h, 0, -1, 1);
  plat::BASS_SetGlobalVolumes(80, 63, 63);
  std::vector<int16_t> out(kFrameSamples * 2);
  for (auto _ : state) {
    plat::MixAudio(out.data(), kFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrameSamples);
  plat::BASS_Free();
}
BENCHMARK(BM_MixOneFrameWithBattleMusic)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
