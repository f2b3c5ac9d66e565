#include "platform/sdl/sound_card.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/audio_device.h"

namespace plat {
namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib prints a line on standard error for each step of a failed attempt
// to open a card. SDL loads the library with dlopen; loaded here first (and
// kept), it is the same library, and its messages go nowhere.
void SilenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&Quiet);
}

}  // namespace

bool OpenSoundCard() {
  SilenceAlsa();
  if (OpenSdlAudioOutput()) return true;
  std::fprintf(stderr, "torvane: no sound device could be opened: the game runs silent\n");
  return false;
}

}  // namespace plat
