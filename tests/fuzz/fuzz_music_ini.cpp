// Fuzzes "music.ini": the file is written to a work folder and read with
// ReadMusicSettings, as at start-up. Whatever the bytes, a file too short for
// the three levels is read as a missing one ("no open music.ini", nothing
// changed); otherwise the levels come from its first three bytes, saving
// them writes the same bytes back, and reading that file gives the same
// levels: the options screen never changes what it did not touch.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using torvane::game;
  fuzzsupport::WriteFuzzFile("music.ini", data, size);
  fuzzsupport::InWorkFolder inWorkFolder;
  constexpr int32_t kUnset = -3;
  game.EffectsVolume = game.MusicVolume = game.AmbientVolume = kUnset;
  plat::ClearMessagesShown();

  torvane::ReadMusicSettings();

  if (size < 3) {
    if (game.EffectsVolume != kUnset || game.MusicVolume != kUnset || game.AmbientVolume != kUnset) __builtin_trap();
    if (plat::MessagesShown() != std::vector<std::string>{"no open music.ini"}) __builtin_trap();
    return 0;
  }
  const int32_t effects = data[0] * 100;
  const int32_t music = data[1];
  const int32_t ambient = data[2] * 100;
  if (game.EffectsVolume != effects || game.MusicVolume != music || game.AmbientVolume != ambient) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();

  torvane::SaveMusicSettings();
  const std::vector<uint8_t> saved = testsupport::ReadBytes("music.ini");
  if (saved != std::vector<uint8_t>(data, data + 3)) __builtin_trap();
  game.EffectsVolume = game.MusicVolume = game.AmbientVolume = kUnset;
  torvane::ReadMusicSettings();
  if (game.EffectsVolume != effects || game.MusicVolume != music || game.AmbientVolume != ambient) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();
  return 0;
}
