// The settings screen, reached from the options screen with S: the screen
// size, full screen or a window, wind, weather, the plain sky, the game speed,
// the turn's length, the rounds a game lasts and the additions over the
// classic screens. Up and Down (or the pointer) choose a line, Left and Right
// (or a click) change it, Escape (or, with the additions on, BACK) leaves. What changed is saved on leaving:
// "game.ini" for the classic settings, in its eight bytes, and "options.txt"
// for the rest. Everything applies at once but the screen size, which takes
// effect at the next start (the line says so).
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

constexpr int32_t kKeySettings = 0x53;  // S, on the options screen

enum class Setting : uint8_t {
  ScreenSize,
  FullScreen,
  Wind,
  Weather,
  PlainSky,
  GameSpeed,
  TurnTime,
  Rounds,
  Additions,
};
constexpr int kSettingCount = 9;

void RunSettingsScreen();

// The line of a setting as the screen shows it ("WIND: ON").
std::string SettingLine(Setting s);
// Steps a setting to its next (+1) or previous (-1) value, applying it.
void ChangeSetting(Setting s, int direction);

}  // namespace torvane
