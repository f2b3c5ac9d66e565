#include "screens/options.h"

#include <algorithm>

#include "audio/effects.h"
#include "audio/sound_mixer.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/music_library.h"
#include "screens/controls_screen.h"
#include "screens/settings_screen.h"
#include "screens/sparks.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {

OptionsState options;

namespace {

constexpr int kTrackPieces = 6;
// Equal to the track's length, six pieces set 40 pixels apart.
constexpr int32_t kKnobTravel = 240;
constexpr int32_t kVolumeSteps = 39;  // effects and ambient, in hundreds
constexpr int32_t kMusicSteps = 99;
// The music library's sample and stream levels while the music knob moves.
constexpr int32_t kOptionsLibraryLevel = 99;

int32_t SliderTop(int k) { return game.H / 2 - 30 + 60 * k; }

int32_t Centred(int frame) { return SliderColumn() - MainSprites[frame].width / 2; }

// Draws slider k with its knob at `offset`; takes the knob when the button
// goes down on it while no knob is held. True while this slider's knob is
// held.
bool Slider(int k, int32_t offset, SliderDrag which) {
  const int32_t C = SliderColumn();
  for (int j = 0; j < kTrackPieces; ++j) DrawFrameAt(kSliderTrackFrame, C - 120 + 40 * j, SliderTop(k));
  const int32_t knobX = KnobBase() + offset, knobY = game.H / 2 - 42 + 60 * k;
  DrawFrameAt(kSliderKnobFrame, knobX, knobY);
  // Asking for no held knob keeps a drag from passing to another slider when the pointer strays
  // over it. The knob stays held off its picture too, until OneFrame sees the button up.
  if (PointerOver(kSliderKnobFrame, knobX, knobY) && options.drag == SliderDrag::None && game.LeftButton.load() == 1)
    options.drag = which;
  return options.drag == which;
}

void ExitButton() {
  // The unlit picture is tested in both states, so lighting the button cannot change the area that
  // lights it. The sound plays only on the change from 0 to 1.
  if (PointerOver(kOptionsExitFrame, Centred(kOptionsExitFrame), game.H / 2 + 120)) {
    if (options.exitHover == 0) PlayOneShot(kSoundHover, ScreenEffectVolume(game.EffectsVolume));
    options.exitHover = 1;
  } else {
    options.exitHover = 0;
  }
  const int frame = options.exitHover ? kOptionsExitLitFrame : kOptionsExitFrame;
  DrawFrameAt(frame, Centred(frame), game.H / 2 + 120);
}

constexpr const char* kPagesLine = "C: CONTROLS     S: SETTINGS";

int32_t PagesLineTop() { return game.H - game.FontHeight - 8; }

// The page whose half of the bottom line the left button went down on (the
// page's key), or 0. The line is there only with the additions on.
int32_t PageClicked() {
  if (!preferences.additions || game.LeftButton.load() != 1) return 0;
  const int32_t cx = game.W / 2, half = PrintTextWidth(kPagesLine) / 2, top = PagesLineTop();
  const int32_t mx = game.MousePos[0], my = game.MousePos[1];
  if (my < top - 2 || my > top + game.FontHeight + 2 || mx < cx - half || mx > cx + half) return 0;
  game.LeftButton.store(0);
  PlayClickSound();
  return mx < cx ? kKeyControls : kKeySettings;
}

// One frame of the screen; the key of the page clicked on it, or 0.
int32_t OneFrame() {
  PresentFrame();
  UpdateSparks();
  StepScreenCounter(6);
  StretchFrame(Back(), MainSprites[kMenuBackgroundFrame].surface.get());
  DrawFrameAt(kOptionsTitleFrame, Centred(kOptionsTitleFrame),
              game.H / 2 - 70 - MainSprites[kOptionsTitleFrame].height);
  ReadMousePos();
  ExitButton();
  DrawSparks(Back());
  if (game.LeftButton.load() == 0) options.drag = SliderDrag::None;
  const int32_t x = game.MousePos[0];

  if (Slider(0, KnobOffset(game.EffectsVolume, kVolumeSteps * 100), SliderDrag::Effects)) {
    game.EffectsVolume = SliderSteps(x, kVolumeSteps) * 100;
    options.effectsMoved = true;
    // The click sounds every frame while the knob is held.
    PlayOneShot(kSoundClick, ScreenEffectVolume(game.EffectsVolume));
  }
  if (Slider(1, KnobOffset(game.MusicVolume, kMusicSteps), SliderDrag::Music)) {
    game.MusicVolume = SliderSteps(x, kMusicSteps);
    plat::BASS_SetGlobalVolumes(game.MusicVolume, kOptionsLibraryLevel, kOptionsLibraryLevel);
  }
  if (Slider(2, KnobOffset(game.AmbientVolume, kVolumeSteps * 100), SliderDrag::Ambient)) {
    game.AmbientVolume = SliderSteps(x, kVolumeSteps) * 100;
    options.ambientMoved = true;
    mixer.SetChannelVolume(options.testChannel, ScreenEffectVolume(game.AmbientVolume));
  }
  for (int k = 0; k < 3; ++k)
    DrawFrameAt(kSliderLabelFirst + k, Centred(kSliderLabelFirst + k), game.H / 2 - 60 + 60 * k);
  // The two pages behind this one, named while the additions are on.
  if (preferences.additions) PrintShadowed(&PrintTextCentred, game.W / 2, PagesLineTop(), kPagesLine, 0xFFFFFF);
  DrawPointer();
  return PageClicked();
}

}  // namespace

// The division comes first and drops the remainder: a width of 640 gives 33 * 8 = 264, and 1024
// gives 33 * 12 = 396.
int32_t SliderColumn() { return 33 * (game.W / 80); }
int32_t KnobBase() { return SliderColumn() - 129; }

int32_t SliderSteps(int32_t pointerX, int32_t steps) {
  // At a width of 640 the base is 135; pointer 263 gives 120 * 39 / 240 = 19 steps, an effects
  // value of 1900. The limits let the pointer run past either end.
  return std::clamp((pointerX - 8 - KnobBase()) * steps / kKnobTravel, 0, steps);
}

int32_t KnobOffset(int32_t value, int32_t full) { return value * kKnobTravel / full; }

int32_t ScreenEffectVolume(int32_t sliderValue) { return sliderValue == 0 ? 0 : sliderValue + kSliderOffset; }

// A volume of 3000 opens as slider value 0. Left alone it comes back as 3000; moved to 500 it
// becomes 6500.
int32_t VolumeAfterOptions(int32_t sliderValue, bool moved, int32_t opened) {
  return moved ? ScreenEffectVolume(sliderValue) : opened;
}

void RunOptions() {
  options.testChannel = TakeEffectChannel();
  PlayEffect(options.testChannel, kSoundRain, 1, game.AmbientVolume);
  options.openedEffects = game.EffectsVolume;
  options.openedAmbient = game.AmbientVolume;
  options.effectsMoved = options.ambientMoved = false;
  game.EffectsVolume = std::max(game.EffectsVolume - kSliderOffset, 0);
  game.AmbientVolume = std::max(game.AmbientVolume - kSliderOffset, 0);
  options.drag = SliderDrag::None;
  options.exitHover = 0;
  do {
    const int32_t page = OneFrame();
    if (page == kKeyControls || game.LastKey.load() == kKeyControls) RunControlsScreen();
    if (page == kKeySettings || game.LastKey.load() == kKeySettings) RunSettingsScreen();
  } while (game.LastKey.load() != kKeyEscape && !(game.LeftButton.load() == 1 && options.exitHover == 1));
  mixer.StopAll();
  mixer.ReleaseAll();
  game.EffectsVolume = VolumeAfterOptions(game.EffectsVolume, options.effectsMoved, options.openedEffects);
  game.AmbientVolume = VolumeAfterOptions(game.AmbientVolume, options.ambientMoved, options.openedAmbient);
  SaveMusicSettings();
  game.LastKey.store(0);
  game.LeftButton.store(0);
}

}  // namespace torvane
