// The options screen: the slider arithmetic, dragging the knobs, the 6000
// offset and "music.ini" as written.
#include "screens/options.h"

#include <gtest/gtest.h>

#include <ostream>

#include "audio/effects.h"
#include "screens/screen_harness.h"
#include "state/controls.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {
namespace {

using screentest::ButtonDown;
using screentest::ButtonUp;
using screentest::ClickAt;
using screentest::MoveTo;
using screentest::Press;
using screentest::ScreenTest;

class Options : public ScreenTest {
 protected:
  std::vector<uint8_t> MusicIni() const { return testsupport::ReadBytes("music.ini"); }
  // The centre of knob k at 640 x 480 (C = 264, B = 135; the knob is 16 x 40)
  // for its value as held on the screen.
  static std::pair<int, int> Knob(int k, int32_t offset) { return {135 + offset + 8, 240 - 42 + 60 * k + 20}; }
  // Grabs knob k at `frame`, drags it to x, lets go and leaves with Escape.
  static std::vector<plat::InputEvent> Drag(int k, int32_t offset, int toX) {
    const auto [x, y] = Knob(k, offset);
    return {MoveTo(2, x, y),
            ButtonDown(3),
            MoveTo(6, toX, y),
            ButtonUp(10),
            screentest::KeyDown(14, kKeyEscape),
            screentest::KeyUp(16, kKeyEscape)};
  }
};

TEST(OptionsArithmetic, SliderSteps) {
  struct Case {
    uint16_t w;
    int32_t x, steps, value;
  } cases[] = {
      // 640 x 480: C = 264, B = 135; the knob's left edge is 8 px left of the pointer.
      {640, 143, 39, 0},
      {640, 142, 39, 0},
      {640, 100, 39, 0},
      {640, 383, 39, 39},
      {640, 382, 39, 38},
      {640, 263, 39, 19},
      {640, 263, 99, 49},
      {640, 634, 99, 99},
      {640, 149, 39, 0},
      {640, 150, 39, 1},
      {640, 145, 99, 0},
      {640, 146, 99, 1},
      // 1024 x 768: C = 396, B = 267.
      {1024, 275, 39, 0},
      {1024, 515, 39, 39},
      {1024, 395, 99, 49},
      // 320 x 240: C = 132, B = 3.
      {320, 11, 99, 0},
      {320, 251, 99, 99},
      {320, 5, 39, 0},
  };
  for (const Case& c : cases) {
    game.W = c.w;
    EXPECT_EQ(SliderSteps(c.x, c.steps), c.value) << c.w << " " << c.x << " " << c.steps;
  }
  game.W = 640;
}

TEST(OptionsArithmetic, KnobOffsetsAndTheScreensEffectVolume) {
  EXPECT_EQ(KnobOffset(0, 3900), 0);
  EXPECT_EQ(KnobOffset(100, 3900), 6);
  EXPECT_EQ(KnobOffset(3900, 3900), 240);
  EXPECT_EQ(KnobOffset(50, 99), 121);
  EXPECT_EQ(KnobOffset(99, 99), 240);
  EXPECT_EQ(ScreenEffectVolume(0), 0);
  EXPECT_EQ(ScreenEffectVolume(100), 6100);
  EXPECT_EQ(ScreenEffectVolume(3900), 9900);
}

TEST_F(Options, OpeningAndClosingChangesNothingButStillSaves) {
  ASSERT_TRUE(Run(RunOptions, {screentest::KeyDown(30, kKeyEscape)}));
  EXPECT_EQ(game.EffectsVolume, 8000);
  EXPECT_EQ(game.MusicVolume, 50);
  EXPECT_EQ(game.AmbientVolume, 7000);
  EXPECT_EQ(MusicIni(), (std::vector<uint8_t>{80, 50, 70}));
  EXPECT_EQ(CountEffect(kSoundRain), 1);
  EXPECT_EQ(game.LastKey.load(), 0);
  EXPECT_EQ(Frames(), 30);
}

struct DragCase {
  const char* what;
  int knob;
  int toX;
  std::vector<uint8_t> saved;
  int32_t effects, music, ambient;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.what; }
};

class OptionsDrag : public Options, public ::testing::WithParamInterface<DragCase> {};

TEST_P(OptionsDrag, SavesWhatTheKnobSays) {
  const DragCase& c = GetParam();
  const int32_t offsets[3] = {KnobOffset(2000, 3900), KnobOffset(50, 99), KnobOffset(1000, 3900)};
  ASSERT_TRUE(Run(RunOptions, Drag(c.knob, offsets[c.knob], c.toX)));
  EXPECT_EQ(MusicIni(), c.saved);
  EXPECT_EQ(game.EffectsVolume, c.effects);
  EXPECT_EQ(game.MusicVolume, c.music);
  EXPECT_EQ(game.AmbientVolume, c.ambient);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsDrag,
                         ::testing::Values(
                             // Fully left: 0, saved as 0, and it stays 0 (silent) after closing.
                             DragCase{"effects_fully_left", 0, 0, {0, 50, 70}, 0, 50, 7000},
                             // Fully right: 39 x 100 + 6000.
                             DragCase{"effects_fully_right", 0, 634, {99, 50, 70}, 9900, 50, 7000},
                             DragCase{"effects_one_step", 0, 150, {61, 50, 70}, 6100, 50, 7000},
                             DragCase{"music_to_the_middle", 1, 263, {80, 49, 70}, 8000, 49, 7000},
                             DragCase{"music_fully_left", 1, 0, {80, 0, 70}, 8000, 0, 7000},
                             DragCase{"ambient_fully_left", 2, 0, {80, 50, 0}, 8000, 50, 0},
                             DragCase{"ambient_fully_right", 2, 634, {80, 50, 99}, 8000, 50, 9900}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Options, TheEffectsKnobClicksEveryFrameWhileHeld) {
  const auto [x, y] = Knob(0, KnobOffset(2000, 3900));
  ASSERT_TRUE(Run(RunOptions, {MoveTo(2, x, y), ButtonDown(3), ButtonUp(13), screentest::KeyDown(20, kKeyEscape)}));
  // Frames 3 to 12 hold the knob.
  EXPECT_EQ(CountEffect(kSoundClick), 10);
}

TEST_F(Options, OnlyOneKnobAtATimeAndEscapeLeavesWhileOneIsHeld) {
  const auto [x, y] = Knob(0, KnobOffset(2000, 3900));
  const auto [mx, my] = Knob(1, KnobOffset(50, 99));
  // Hold the effects knob and drag it down over the music knob.
  ASSERT_TRUE(Run(RunOptions, {MoveTo(2, x, y), ButtonDown(3), MoveTo(6, mx, my), MoveTo(8, 383, my),
                               screentest::KeyDown(10, kKeyEscape)}));
  EXPECT_EQ(game.MusicVolume, 50);
  EXPECT_EQ(game.EffectsVolume, 3900 + 6000);
  EXPECT_EQ(Frames(), 10);
  EXPECT_EQ(game.LeftButton.load(), 0);
}

TEST_F(Options, TheExitButtonSoundsItsHoverOnceAndLeavesOnAClick) {
  // The exit button: 160 x 44 at (184, 360).
  std::vector<plat::InputEvent> s = {MoveTo(5, 264, 380), MoveTo(8, 270, 382)};
  ClickAt(s, 12, 264, 382);
  ASSERT_TRUE(Run(RunOptions, s));
  EXPECT_EQ(Frames(), 13);
  EXPECT_EQ(CountEffect(kSoundHover), 1);
  EXPECT_EQ(game.LeftButton.load(), 0);
}

TEST_F(Options, TheRainTestLoopPlaysEvenWithTheAmbientSoundOff) {
  game.AmbientVolume = 0;
  game.EffectsVolume = 0;
  ASSERT_TRUE(Run(RunOptions, {screentest::KeyDown(5, kKeyEscape)}));
  EXPECT_EQ(CountEffect(kSoundRain), 1);
  EXPECT_EQ(MusicIni(), (std::vector<uint8_t>{0, 50, 0}));
}

// A volume of 1 to 6000 (the default "music.ini" holds an ambient volume of
// 6000) shows as 0 on its slider. Untouched, it comes back as it was instead
// of being saved as silence; once its knob is taken, the slider decides.
TEST_F(Options, AVolumeBelowTheSlidersRangeSurvivesWhenItsKnobIsNotTouched) {
  game.EffectsVolume = 3000;
  game.AmbientVolume = 6000;
  ASSERT_TRUE(Run(RunOptions, {screentest::KeyDown(10, kKeyEscape)}));
  EXPECT_EQ(game.EffectsVolume, 3000);
  EXPECT_EQ(game.AmbientVolume, 6000);
  EXPECT_EQ(MusicIni(), (std::vector<uint8_t>{30, 50, 60}));

  const auto [x, y] = Knob(2, 0);
  ASSERT_TRUE(Run(RunOptions, {MoveTo(2, x, y), ButtonDown(3), ButtonUp(5), screentest::KeyDown(10, kKeyEscape)}));
  EXPECT_EQ(game.AmbientVolume, 0);
  EXPECT_EQ(game.EffectsVolume, 3000);
  EXPECT_EQ(MusicIni(), (std::vector<uint8_t>{30, 50, 0}));
}

// From `frame` on: Enter, Q and Right (on the controls page, fire becomes
// Q; on the settings page, the screen mode changes; the options screen takes
// none of them), then Escape twice to leave whatever is open.
void ChangeThePageThenLeave(std::vector<plat::InputEvent>& s, int64_t frame) {
  Press(s, frame, kKeyEnter);
  Press(s, frame + 5, 'Q');
  Press(s, frame + 10, kKeyRight);
  Press(s, frame + 15, kKeyEscape);
  Press(s, frame + 21, kKeyEscape);
}

// The bottom line at 640 x 480 stands from y = 453; its left half names the
// controls, its right half the settings. After the click Enter, Q and Right
// go to whichever page opened: the controls page binds Fire to Q, the
// settings page steps the screen size twice.
TEST_F(Options, AClickOnTheBottomLineOpensThePageItNames) {
  enum class Opened { Nothing, Controls, Settings };
  struct Case {
    const char* what;
    bool additions;
    int x, y;
    Opened opened;
  } const cases[] = {
      {"controls half", true, 320 - 40, 460, Opened::Controls},
      {"settings half", true, 320 + 40, 460, Opened::Settings},
      {"above the line", true, 320 - 40, 440, Opened::Nothing},
      {"past the line's end", true, 630, 460, Opened::Nothing},
      {"no line without the additions", false, 320 - 40, 460, Opened::Nothing},
  };
  const uint8_t openedMode = SavedScreenMode;
  for (const Case& c : cases) {
    preferences.additions = c.additions;
    controls = DefaultControls();
    SavedScreenMode = openedMode;
    std::vector<plat::InputEvent> s;
    ClickAt(s, 2, c.x, c.y);
    ChangeThePageThenLeave(s, 10);
    ASSERT_TRUE(Run(RunOptions, s)) << c.what;
    EXPECT_EQ(controls.KeyFor(Action::Fire) == 'Q', c.opened == Opened::Controls) << c.what;
    EXPECT_EQ(SavedScreenMode != openedMode, c.opened == Opened::Settings) << c.what;
  }
  controls = DefaultControls();
  SavedScreenMode = openedMode;
}

// BACK stands at (90, 439) at 640 x 480, with the additions on only. After
// the click Enter, Q and Right go to the page if it is still open (as in the
// test above), else to the options screen, which takes none of them.
TEST_F(Options, BackOnThePagesLeavesAsEscapeDoes) {
  struct Case {
    const char* what;
    int pageKey;
    bool additions;
  } const cases[] = {
      {"controls, additions on", 'C', true},
      {"controls, additions off", 'C', false},
      {"settings, additions on", 'S', true},
      {"settings, additions off", 'S', false},
  };
  const uint8_t openedMode = SavedScreenMode;
  for (const Case& c : cases) {
    preferences.additions = c.additions;
    controls = DefaultControls();
    SavedScreenMode = openedMode;
    std::vector<plat::InputEvent> s;
    Press(s, 2, c.pageKey);
    ClickAt(s, 8, 90, 449);
    ChangeThePageThenLeave(s, 16);
    ASSERT_TRUE(Run(RunOptions, s)) << c.what;
    const bool pageStayed = c.pageKey == 'C' ? controls.KeyFor(Action::Fire) == 'Q' : SavedScreenMode != openedMode;
    EXPECT_EQ(pageStayed, !c.additions) << c.what;
  }
  controls = DefaultControls();
  SavedScreenMode = openedMode;
}

TEST(OptionsArithmetic, VolumeAfterTheScreen) {
  EXPECT_EQ(VolumeAfterOptions(0, true, 8000), 0);
  EXPECT_EQ(VolumeAfterOptions(100, true, 8000), 6100);
  EXPECT_EQ(VolumeAfterOptions(2000, false, 8000), 8000);
  EXPECT_EQ(VolumeAfterOptions(0, false, 4500), 4500);
}

}  // namespace
}  // namespace torvane
