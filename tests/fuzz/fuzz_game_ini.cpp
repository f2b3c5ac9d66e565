// Fuzzes "game.ini": the file is written to a work folder and read with
// ReadGameSettings, as at start-up. Whatever the bytes: a file too short for
// the eight one-byte fields, or with a screen mode above 3, is read as a
// missing one ("no open game.ini", the playable defaults, the other fields
// untouched); any other file gives each field from its byte, with an
// unplayable speed (50 or below) replaced by normal speed, the frame scale
// following the speed, and nothing reported; saving then writes those eight
// bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

  uint8_t expected[8];
  const bool damaged = size < 8 || data[0] > 3;
  if (damaged) {
    // The defaults of a missing file: 640 x 480, wind and weather on, normal speed.
    const uint8_t defaults[8] = {1, kUnset, kUnset, 1, 1, kUnset, kUnset, 150};
    std::copy(defaults, defaults + 8, expected);
    if (plat::MessagesShown() != std::vector<std::string>{"no open game.ini"}) __builtin_trap();
  } else {
    std::copy(data, data + 8, expected);
    if (expected[7] <= 50) expected[7] = 150;
    if (!plat::MessagesShown().empty()) __builtin_trap();
  }
  for (size_t i = 0; i < 8; ++i)
    if (*fields[i] != expected[i]) __builtin_trap();
  uint16_t w = 0, h = 0;
  torvane::ScreenSizeForMode(expected[0], &w, &h);
  if (game.W != w || game.H != h) __builtin_trap();
  if (game.FrameScale != static_cast<float>(expected[7]) / 100.0f - 0.5f) __builtin_trap();

  // Saved by the settings screen, the file holds the eight bytes as read.
  if (!torvane::SaveGameSettings()) __builtin_trap();
  std::ifstream in("game.ini", std::ios::binary);
  const std::vector<char> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (saved.size() != 8) __builtin_trap();
  for (size_t i = 0; i < 8; ++i)
    if (static_cast<uint8_t>(saved[i]) != expected[i]) __builtin_trap();
  return 0;
}
