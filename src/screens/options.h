// The options screen: three sliders for the sound effects, the music and the
// ambient (weather) sound. Effects sound while their knob moves, the music
// follows its knob at once, and a rain loop plays all the time so that the
// ambient level can be judged. Leaving saves "music.ini".
//
// Outside this screen the effect and ambient volumes are 0 or 6100..9900; on
// it they are slider values 0..3900 in steps of 100: 6000 comes off when the
// screen opens and goes back on when it closes.
//
// C opens the controls screen (screens/controls_screen.h), S the settings
// screen (screens/settings_screen.h); with the additions on, a line at the
// bottom names both, and a click on either half of it opens that page.
#pragma once

#include <cstdint>

namespace torvane {

constexpr int32_t kSliderOffset = 6000;

// Which knob the pointer holds.
enum class SliderDrag : uint8_t { None = 0, Effects = 1, Music = 2, Ambient = 3 };

struct OptionsState {
  SliderDrag drag = SliderDrag::None;
  uint8_t exitHover = 0;
  int32_t testChannel = 0;  // the mixer channel of the rain loop
  // The effect and ambient volumes as they were when the screen opened, and
  // whether their knobs were moved: a volume of 1 to 6000 has no place on
  // its slider (it shows as 0), so an untouched one is given back as it was
  // rather than lost.
  int32_t openedEffects = 0, openedAmbient = 0;
  bool effectsMoved = false, ambientMoved = false;
};
extern OptionsState options;

// Runs the screen until it is left.
void RunOptions();
inline void RunOptionsScreen() { RunOptions(); }

// The slider geometry at the current screen size: C, the column centre, and
// B = C - 129, where a knob at offset 0 has its left edge.
int32_t SliderColumn();
int32_t KnobBase();

// The value a knob dragged to pointer x gives: ((x - 8 - B) * steps) / 240,
// limited to 0..steps.
int32_t SliderSteps(int32_t pointerX, int32_t steps);
// The knob's offset from B for a value out of `full`: value * 240 / full.
int32_t KnobOffset(int32_t value, int32_t full);
// The volume of this screen's sounds for a slider value: 0 stays silent,
// anything else is the value + 6000.
int32_t ScreenEffectVolume(int32_t sliderValue);
// The volume kept when the screen closes: the slider's value + 6000 (0 stays
// 0) for a knob that was moved, the volume it opened with for one that was
// not.
int32_t VolumeAfterOptions(int32_t sliderValue, bool moved, int32_t opened);

}  // namespace torvane
