// Fuzzes the music files through the music library, the way the game starts
// a piece: the bytes are written to a work folder as "data2.ddm", opened as a
// sampled stream or else as a tracker module, played on the virtual output
// with the music level at 0 for a moment, then at full level. Whatever the
// bytes, nothing reads or writes out of bounds (the sanitizers watch that),
// a piece that opens plays, a music level of 0 is silence whatever the file
// is, and the library frees everything it opened.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/headless/testing.h"
#include "platform/music_library.h"

namespace {

void Advance(int64_t ms) {
  plat::SleepUntilNs(plat::NowNs() + ms * 1000000);
  plat::RenderAudioToNow();
}

bool Setup() {
  plat::UseClock(plat::ClockKind::Virtual);
  if (!plat::OpenVirtualAudioOutput()) std::abort();
  plat::SetAudioCapture(true);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  const std::string path = fuzzsupport::WriteFuzzFile("data2.ddm", data, size);
  if (plat::BASS_Init(-1, 44100, 0x10, nullptr) == 0) __builtin_trap();
  plat::TakeCapturedAudio();

  bool isModule = false;
  plat::MusicHandle h = plat::BASS_StreamCreateFile(0, path, 0, 0, 0);
  if (h == 0) {
    h = plat::BASS_MusicLoad(0, path, 0, 0, 5);
    isModule = h != 0;
  }
  if (h != 0) {
    if (plat::BASS_ChannelSetSync(h, plat::kSyncEnd, 0, nullptr, nullptr) == 0) __builtin_trap();
    if (plat::BASS_Start() == 0) __builtin_trap();
    plat::BASS_SetGlobalVolumes(0, 63, 63);
    const uint32_t position = static_cast<uint32_t>(size % 23);
    const int played =
        isModule ? plat::BASS_MusicPlayEx(h, position, -1, 1) : plat::BASS_StreamPlay(h, 0, plat::kMusicFlagLoop);
    if (played == 0) __builtin_trap();
    if (plat::PlayingMusic() != h) __builtin_trap();
    const int orders = plat::MusicOrderCount(h);
    const int order = plat::MusicOrderOf(h);
    if (isModule ? (orders < 0 || order >= std::max(orders, 1)) : (orders != 0 || order != -1)) __builtin_trap();

    Advance(40);
    for (int16_t s : plat::TakeCapturedAudio())
      if (s != 0) __builtin_trap();  // level 0: silence
    plat::BASS_SetGlobalVolumes(100, 63, 63);
    Advance(120);
    plat::MusicOrderOf(h);
    plat::BASS_Stop();
    plat::TakeCapturedAudio();
    Advance(10);
    for (int16_t s : plat::TakeCapturedAudio())
      if (s != 0) __builtin_trap();  // stopped: silence
  }
  if (plat::BASS_Free() == 0) __builtin_trap();
  if (plat::MusicInitialised() || plat::PlayingMusic() != 0) __builtin_trap();
  plat::TakeCapturedAudio();
  return 0;
}
