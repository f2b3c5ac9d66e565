// Fuzzes "game.ini": the file is written to a work folder and read with
// ReadGameSettings, as at start-up. Whatever the bytes, each of the eight
// one-byte fields is taken from the file when the file holds it and left as it
// was otherwise, the screen size is one of the four modes' sizes, the frame
// scale follows the game speed (normal speed when the file is cut before it),
// and nothing is reported: a file that opens is never "missing".
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_files.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using torvane::game;
  fuzzsupport::WriteFuzzFile("game.ini", data, size);
  fuzzsupport::InWorkFolder inWorkFolder;
  constexpr uint8_t kUnset = 0xA5;
  uint8_t* fields[] = {&game.ScreenMode,  &game.SkipRetraceWait, &game.NoRefreshWarning, &game.WeatherEnabled,
                       &game.WindEnabled, &game.DoubleDraw,      &game.PlainSky,         &game.GameSpeed};
  for (uint8_t* f : fields) *f = kUnset;
  game.W = 1;
  game.H = 1;
  game.FrameScale = -7.0f;
  plat::ClearMessagesShown();

  torvane::ReadGameSettings();

  for (size_t i = 0; i < 8; ++i) {
    const uint8_t expected = i < size ? data[i] : kUnset;
    if (*fields[i] != expected) __builtin_trap();
  }
  if (size >= 1) {
    uint16_t w = 0, h = 0;
    torvane::ScreenSizeForMode(data[0], &w, &h);
    if (game.W != w || game.H != h) __builtin_trap();
    if (!((w == 320 && h == 240) || (w == 640 && h == 480) || (w == 800 && h == 600) || (w == 1024 && h == 768)))
      __builtin_trap();
  } else if (game.W != 1 || game.H != 1) {
    __builtin_trap();
  }
  const float scale = size >= 8 ? static_cast<float>(data[7]) / 100.0f - 0.5f : 1.0f;
  if (game.FrameScale != scale) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();
  return 0;
}
