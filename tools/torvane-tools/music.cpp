// torvane-tools music: a music file's orders, and the music rendered to a
// WAV file through the game's own music calls on the virtual sound output.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/music_library.h"
#include "tools.h"

namespace {

// Tries the file as a stream first and as a module only if that fails; a zero handle means
// failure. The stream flag matters later, because the two kinds are started by different calls and
// only a module has orders.
int Open(const std::string& file, plat::MusicHandle* handle, bool* stream) {
  *stream = false;
  *handle = plat::BASS_StreamCreateFile(0, file, 0, 0, 0);
  if (*handle) {
    *stream = true;
    return 0;
  }
  *handle = plat::BASS_MusicLoad(0, file, 0, 0, 5);
  if (*handle) return 0;
  std::fprintf(stderr, "music: %s opens neither as a stream nor as a module\n", file.c_str());
  return 1;
}

int Run(const std::vector<std::string>& args) {
  const bool info = args.size() == 2 && args[0] == "info";
  const bool render = (args.size() == 4 || args.size() == 5) && args[0] == "render";
  if (!info && !render) {
    std::fprintf(stderr, "usage: torvane-tools music info FILE | music render FILE OUT.wav SECONDS [ORDER]\n");
    return 2;
  }
  // The virtual clock is chosen before the output and the library are started, so that both begin
  // on the clock that paces the rendering.
  plat::UseClock(plat::ClockKind::Virtual);
  if (!plat::OpenVirtualAudioOutput(render ? args[2] : std::string())) return 1;
  if (plat::BASS_Init(-1, 44100, 0, nullptr) == 0) {
    std::fprintf(stderr, "music: the music library does not start\n");
    return 1;
  }
  plat::MusicHandle h = 0;
  bool stream = false;
  if (int rc = Open(args[1], &h, &stream); rc != 0) return rc;
  if (info) {
    if (stream)
      std::printf("%s: a stream\n", args[1].c_str());
    else
      std::printf("%s: a module of %d orders\n", args[1].c_str(), plat::MusicOrderCount(h));
    // The library is shut down before the output it plays into; the render path ends in the same
    // order.
    plat::BASS_Free();
    plat::CloseAudioOutput();
    return 0;
  }
  const double seconds = std::atof(args[3].c_str());
  // The starting order defaults to 0 and is passed on only for a module; for a stream it has no
  // effect.
  const int order = args.size() == 5 ? std::atoi(args[4].c_str()) : 0;
  plat::BASS_SetGlobalVolumes(100, 100, 100);
  if (stream)
    plat::BASS_StreamPlay(h, 0, 4);
  else
    plat::BASS_MusicPlayEx(h, static_cast<uint32_t>(order), -1, 1);
  // The wait sets the length of the rendering: 2.5 seconds become 2500000000 ns, which needs the
  // 64-bit type. The clock is virtual, so the wait is measured in its time.
  plat::SleepUntilNs(plat::NowNs() + static_cast<int64_t>(seconds * 1e9));
  // Brings the output up to the clock's present time. It must come after the wait and before the
  // library is freed, or the end of the music would be missing from the file.
  plat::RenderAudioToNow();
  plat::BASS_Free();
  plat::CloseAudioOutput();
  return 0;
}

const bool registered =
    tools::Register({"music",
                     "  music info FILE              stream or module, and its orders\n"
                     "  music render FILE OUT.wav SECONDS [ORDER]  render through the game's music calls",
                     &Run});

}  // namespace
