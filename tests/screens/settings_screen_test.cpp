// The settings screen, reached from the options screen with S: each setting
// changed with the keys or a click, applied at once, and "game.ini" and
// "options.txt" written as the game reads them back.
#include "screens/settings_screen.h"

#include <gtest/gtest.h>

#include <ostream>

#include "screens/options.h"
#include "screens/screen_harness.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {
namespace {

using screentest::ClickAt;
using screentest::Press;

constexpr int kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27;

struct SettingCase {
  const char* what;
  std::vector<int> keys;  // pressed on the settings screen, in order
  int clickLine = -1;     // a setting line clicked after the keys
  std::vector<uint8_t> gameIni;
  Preferences saved;
  float frameScale = 1.0f;
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.what; }
};

const std::vector<uint8_t> kOpened = {1, 0, 1, 1, 1, 0, 0, 150};

class SettingsScreen : public screentest::ScreenTest, public ::testing::WithParamInterface<SettingCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
    testsupport::WriteBytes("game.ini", kOpened);
    ReadGameSettings();
    // Gone, so that a file written by the screen shows.
    std::filesystem::remove("game.ini");
    preferences = Preferences{};
    plat::ClearMessagesShown();
  }
  void TearDown() override {
    preferences = Preferences{};
    ScreenTest::TearDown();
  }
};

TEST_P(SettingsScreen, ChangesAppliesAndSavesTheSetting) {
  const SettingCase& c = GetParam();
  std::vector<plat::InputEvent> script;
  Press(script, 5, kKeySettings);
  int64_t frame = 12;
  for (int key : c.keys) {
    Press(script, frame, key);
    frame += 5;
  }
  if (c.clickLine >= 0) {
    // The lines stand 19 pixels apart from 15 at 640 x 480, the settings from
    // the third line on.
    ClickAt(script, frame, 320, 15 + 19 * (c.clickLine + 2) + 8);
    frame += 6;
  }
  Press(script, frame, kKeyEscape);
  Press(script, frame + 6, kKeyEscape);
  ASSERT_TRUE(Run(RunOptions, script));

  // A file is written only when something in it changed.
  EXPECT_EQ(std::filesystem::exists("game.ini"), c.gameIni != kOpened);
  if (c.gameIni != kOpened) {
    EXPECT_EQ(testsupport::ReadBytes("game.ini"), c.gameIni);
  }
  EXPECT_EQ(preferences, c.saved);
  EXPECT_EQ(std::filesystem::exists(kPreferencesFile), !(c.saved == Preferences{}));
  EXPECT_FLOAT_EQ(game.FrameScale, c.frameScale);
  EXPECT_EQ(game.ScreenMode, 1) << "the screen size changes at the next start only";

  // What was written is what the game reads at its next start.
  const Preferences shown = preferences;
  ReadPreferences();
  EXPECT_EQ(preferences, shown);
  if (c.gameIni != kOpened) {
    const uint8_t wind = game.WindEnabled, weather = game.WeatherEnabled, sky = game.PlainSky;
    const uint8_t speed = game.GameSpeed, mode = SavedScreenMode;
    ReadGameSettings();
    EXPECT_EQ(game.WindEnabled, wind);
    EXPECT_EQ(game.WeatherEnabled, weather);
    EXPECT_EQ(game.PlainSky, sky);
    EXPECT_EQ(game.GameSpeed, speed);
    EXPECT_EQ(game.ScreenMode, mode);
  }
  EXPECT_TRUE(plat::MessagesShown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsScreen,
    ::testing::Values(SettingCase{"nothing_changed", {kDown, kDown, kUp}, -1, kOpened, {}},
                      SettingCase{"screen_size_next_start", {kRight, kRight}, -1, {3, 0, 1, 1, 1, 0, 0, 150}, {}},
                      SettingCase{"screen_size_back_wraps", {kLeft, kLeft}, -1, {3, 0, 1, 1, 1, 0, 0, 150}, {}},
                      SettingCase{"window", {kDown, kRight}, -1, kOpened, {.fullScreen = false}},
                      SettingCase{"wind_off", {kDown, kDown, kRight}, -1, {1, 0, 1, 1, 0, 0, 0, 150}, {}},
                      SettingCase{"weather_off", {kDown, kDown, kDown, kLeft}, -1, {1, 0, 1, 0, 1, 0, 0, 150}, {}},
                      SettingCase{"plain_sky_by_a_click", {}, 4, {1, 0, 1, 1, 1, 0, 1, 150}, {}},
                      SettingCase{
                          "slower", {kUp, kUp, kUp, kUp, kLeft, kLeft}, -1, {1, 0, 1, 1, 1, 0, 0, 100}, {}, 0.5f},
                      SettingCase{"faster_by_a_click", {}, 5, {1, 0, 1, 1, 1, 0, 0, 175}, {}, 1.25f},
                      SettingCase{"longer_turns", {kUp, kUp, kUp, kRight, kRight}, -1, kOpened, {.turnSeconds = 40}},
                      SettingCase{"rounds_back_wraps_to_99", {kUp, kUp, kLeft}, -1, kOpened, {.rounds = 99}},
                      SettingCase{"one_round_by_a_click", {}, 7, kOpened, {.rounds = 1}},
                      SettingCase{"additions_off", {kUp, kRight}, -1, kOpened, {.additions = false}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SettingLines, SayWhatEachSettingIs) {
  preferences = Preferences{};
  game.WindEnabled = 1;
  game.GameSpeed = 150;
  SavedScreenMode = 3;
  EXPECT_EQ(SettingLine(Setting::ScreenSize), "SCREEN SIZE:  1024 X 768");
  EXPECT_EQ(SettingLine(Setting::Wind), "WIND:  ON");
  EXPECT_EQ(SettingLine(Setting::GameSpeed), "GAME SPEED:  100 %");
  EXPECT_EQ(SettingLine(Setting::TurnTime), "TURN TIME:  25 S");
  EXPECT_EQ(SettingLine(Setting::Rounds), "ROUNDS:  NO END");
  EXPECT_EQ(SettingLine(Setting::FullScreen), "DISPLAY:  FULL SCREEN");
  preferences.rounds = 7;
  EXPECT_EQ(SettingLine(Setting::Rounds), "ROUNDS:  7");
  preferences = Preferences{};
  SavedScreenMode = 1;
}

}  // namespace
}  // namespace torvane
