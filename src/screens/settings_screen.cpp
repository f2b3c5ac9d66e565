/*
 * Shows a list of settings, changes the chosen one with the arrows, Enter or a click, and writes
 * the result out when the player leaves. RunSettingsScreen draws a frame, then takes at most one
 * click and one key from the shared LeftButton and LastKey. ChangeSetting puts each change
 * straight into the game's state or the preferences, and the next Draw reads it back through
 * SettingLine, so no separate copy is edited and leaving does not undo anything. Snapshots taken
 * on entry decide whether the two kinds of settings need saving.
 */
#include "screens/settings_screen.h"

#include <algorithm>
#include <array>
#include <vector>

#include "gfx/screen.h"
#include "platform/display.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {
namespace {

constexpr uint32_t kHeading = 0xFFFF00;
constexpr uint32_t kChosen = 0x00FFFF;
constexpr uint32_t kNote = 0x7FDFFF;

// The title, a gap, the settings, a gap, what the chosen setting does, the
// note and two lines of help.
constexpr int kLines = kSettingCount + 7;

constexpr uint8_t kLastScreenMode = 3;
constexpr uint8_t kSlowestSpeed = 75;   // a quarter of normal
constexpr uint8_t kFastestSpeed = 250;  // twice normal
// The slowest and fastest speeds are both multiples of this, so wrapping at either end lands on a
// step again.
constexpr uint8_t kSpeedStep = 25;
// The turn lengths and round counts the arrows step through; a value from the
// file between them steps to its neighbours.
constexpr std::array<int32_t, 12> kTurnSeconds = {5, 10, 15, 20, 25, 30, 40, 50, 60, 90, 120, 300};
// 0 stands for a game without a last round, shown as NO END. Both lists must stay in ascending
// order, since StepThrough searches them by halves.
constexpr std::array<int32_t, 14> kRounds = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 50, 99};

// Indexed by the number of a Setting, as is the help below, so both must keep the order of that
// enum.
const char* const kSettingTitles[kSettingCount] = {"SCREEN SIZE", "DISPLAY",   "WIND",   "WEATHER",  "PLAIN SKY",
                                                   "GAME SPEED",  "TURN TIME", "ROUNDS", "ADDITIONS"};

const char* const kSettingHelp[kSettingCount] = {"THE SIZE OF THE PICTURE",
                                                 "FULL SCREEN OR A WINDOW (ALSO ALT+ENTER)",
                                                 "WIND THAT PUSHES EVERY SHOT",
                                                 "RAIN, SNOW, CLOUDS AND LIGHTNING",
                                                 "A PLAIN PICTURE BEHIND THE BATTLE INSTEAD OF THE SKY",
                                                 "HOW FAST THE BATTLE MOVES",
                                                 "THE SECONDS A PLAYER HAS TO FIRE",
                                                 "THE ROUNDS A GAME LASTS",
                                                 "NAMES OVER THE CASTLES, THE OVERVIEW, AIMING NUMBERS"};

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// The nearest list value beyond `now` in the direction, wrapping at the ends. With the turn
// lengths, 45 goes up to 50 or down to 40, 300 goes up to 5, and 5 goes down to 300.
template <size_t N>
int32_t StepThrough(const std::array<int32_t, N>& values, int32_t now, int direction) {
  if (direction > 0) {
    const auto next = std::upper_bound(values.begin(), values.end(), now);
    return next == values.end() ? values.front() : *next;
  }
  const auto at = std::lower_bound(values.begin(), values.end(), now);
  return at == values.begin() ? values.back() : *(at - 1);
}

uint8_t Toggled(uint8_t v) { return v == 0 ? 1 : 0; }

// Lines are a font height apart, or closer when the screen is too low to hold kLines of them
// inside its margins. Drawing and hit-testing both use this, so they agree at any screen size.
int32_t LineTop(int line) {
  const int32_t step = std::min<int32_t>(game.FontHeight, (game.H - 30) / kLines);
  return 15 + line * step;
}
int32_t LineStep() { return LineTop(1) - LineTop(0); }

// Serves only to compare the state before and after. A setting kept neither here nor in
// Preferences would not cause a save when it alone changes.
std::vector<uint8_t> GameIniBytes() {
  return {SavedScreenMode,  game.SkipRetraceWait, game.NoRefreshWarning, game.WeatherEnabled,
          game.WindEnabled, game.DoubleDraw,      game.PlainSky,         game.GameSpeed};
}

void Draw(int chosen) {
  FillSurfaceRect(BackBuffer(), 0, plat::Rect{0, 0, game.W, game.H});
  DrawFramedPanel(Back(), 0, 0, game.W - 30, game.H - 30);
  const int32_t cx = game.W / 2;
  PrintShadowed(&PrintTextCentred, cx, LineTop(0), "SETTINGS", kHeading);
  for (int i = 0; i < kSettingCount; ++i) {
    PrintShadowed(&PrintTextCentred, cx, LineTop(i + 2), SettingLine(static_cast<Setting>(i)),
                  i == chosen ? kChosen : kBodyColour);
  }
  PrintShadowed(&PrintSmallTextCentred, cx, LineTop(kSettingCount + 3), kSettingHelp[chosen], kHeading);
  // The new size is only stored in SavedScreenMode, so the note stays until the player steps back
  // to the mode in use.
  if (SavedScreenMode != game.ScreenMode)
    PrintShadowed(&PrintTextCentred, cx, LineTop(kSettingCount + 4), "THE SCREEN SIZE CHANGES AT THE NEXT START",
                  kNote);
  PrintShadowed(&PrintTextCentred, cx, LineTop(kSettingCount + 5), "UP/DOWN: CHOOSE   LEFT/RIGHT OR CLICK: CHANGE",
                kBodyColour);
  PrintShadowed(&PrintTextCentred, cx, LineTop(kSettingCount + 6), "ESCAPE: BACK", kBodyColour);
  if (preferences.additions) DrawPanelBack();
  DrawPointer();
  PresentFrame();
}

// The setting line under the pointer, or -1.
int LineUnderPointer() {
  // Only the height counts: a click far left or right of the text still picks its line.
  const int32_t y = game.MousePos[1];
  for (int i = 0; i < kSettingCount; ++i) {
    if (y >= LineTop(i + 2) && y < LineTop(i + 2) + LineStep()) return i;
  }
  return -1;
}

}  // namespace

std::string SettingLine(Setting s) {
  std::string value;
  switch (s) {
    case Setting::ScreenSize: {
      uint16_t w = 0, h = 0;
      ScreenSizeForMode(SavedScreenMode, &w, &h);
      value = std::to_string(w) + " X " + std::to_string(h);
      break;
    }
    case Setting::FullScreen: value = preferences.fullScreen ? "FULL SCREEN" : "WINDOW"; break;
    case Setting::Wind: value = OnOff(game.WindEnabled != 0); break;
    case Setting::Weather: value = OnOff(game.WeatherEnabled != 0); break;
    case Setting::PlainSky: value = OnOff(game.PlainSky != 0); break;
    case Setting::GameSpeed: value = std::to_string(static_cast<int>(game.GameSpeed) - 50) + " %"; break;
    case Setting::TurnTime: value = std::to_string(preferences.turnSeconds) + " S"; break;
    case Setting::Rounds: value = preferences.rounds == 0 ? "NO END" : std::to_string(preferences.rounds); break;
    case Setting::Additions: value = OnOff(preferences.additions); break;
  }
  return std::string(kSettingTitles[static_cast<int>(s)]) + ":  " + value;
}

// On/off settings ignore the direction; for the others anything not above 0 is a step back.
void ChangeSetting(Setting s, int direction) {
  const int d = direction > 0 ? 1 : -1;
  switch (s) {
    case Setting::ScreenSize:
      // Adding the number of modes first keeps the sum from going negative: from mode 0 a step
      // back gives (0 + 4 - 1) % 4 = 3.
      SavedScreenMode = static_cast<uint8_t>((SavedScreenMode + kLastScreenMode + 1 + d) % (kLastScreenMode + 1));
      break;
    case Setting::FullScreen:
      preferences.fullScreen = !preferences.fullScreen;
      // Without a backend only the preference changes.
      if (plat::Backend* backend = plat::TheDisplay().GetBackend()) backend->RequestFullScreen(preferences.fullScreen);
      break;
    case Setting::Wind: game.WindEnabled = Toggled(game.WindEnabled); break;
    case Setting::Weather: game.WeatherEnabled = Toggled(game.WeatherEnabled); break;
    case Setting::PlainSky: game.PlainSky = Toggled(game.PlainSky); break;
    case Setting::GameSpeed: {
      // A speed from the file off the steps comes back onto them.
      int speed = (game.GameSpeed + (d > 0 ? kSpeedStep : 0)) / kSpeedStep * kSpeedStep;
      // The division has already rounded an uneven speed down, which is the whole step: 130 goes
      // left to 125 and right to 150. Only a speed already on a step, such as 125, needs 25 taken
      // off.
      if (d < 0 && speed == game.GameSpeed) speed -= kSpeedStep;
      if (speed > kFastestSpeed) speed = kSlowestSpeed;
      if (speed < kSlowestSpeed) speed = kFastestSpeed;
      SetGameSpeed(static_cast<uint8_t>(speed));
      break;
    }
    case Setting::TurnTime: preferences.turnSeconds = StepThrough(kTurnSeconds, preferences.turnSeconds, d); break;
    case Setting::Rounds: preferences.rounds = StepThrough(kRounds, preferences.rounds, d); break;
    case Setting::Additions: preferences.additions = !preferences.additions; break;
  }
}

void RunSettingsScreen() {
  const std::vector<uint8_t> openedIni = GameIniBytes();
  const Preferences openedPreferences = preferences;
  int chosen = 0;
  // The key or click that opened the screen must not act on it as well.
  game.LeftButton.store(0);
  game.LastKey.store(0);
  for (;;) {
    ReadMousePos();
    Draw(chosen);
    // BACK sounds its click itself.
    if (preferences.additions && PanelBackClicked()) break;
    if (game.LeftButton.load() == 1) {
      // Cleared at once, or the same press would change the setting again on the next frame.
      game.LeftButton.store(0);
      if (const int line = LineUnderPointer(); line >= 0) {
        PlayClickSound();
        chosen = line;
        ChangeSetting(static_cast<Setting>(chosen), 1);
      }
    }
    const int32_t key = game.LastKey.load();
    if (key == 0) continue;
    game.LastKey.store(0);
    if (key == kKeyEscape || key == kKeyPadB) {
      PlayClickSound();
      break;
    }
    const bool enter = key == kKeyEnter || key == kKeyPadA;  // the pad's A as Enter
    // Other keys are dropped here, before the click sounds.
    if (key != kKeyUp && key != kKeyDown && key != kKeyLeft && key != kKeyRight && !enter) continue;
    PlayClickSound();
    if (key == kKeyUp) chosen = (chosen + kSettingCount - 1) % kSettingCount;
    if (key == kKeyDown) chosen = (chosen + 1) % kSettingCount;
    if (key == kKeyLeft) ChangeSetting(static_cast<Setting>(chosen), -1);
    if (key == kKeyRight || enter) ChangeSetting(static_cast<Setting>(chosen), 1);
  }
  // Compares values, so a setting changed and then put back causes no write.
  if (GameIniBytes() != openedIni) SaveGameSettings();
  if (!(preferences == openedPreferences)) SavePreferences();
  game.LeftButton.store(0);
  // RunOptions tests LastKey for Escape soon after this returns, so a key left here could close
  // the options screen too.
  game.LastKey.store(0);
}

}  // namespace torvane
