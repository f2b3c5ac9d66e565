/*
 * Loads the sound bank into the mixer and starts effects from it. The one-shots and the weather
 * loop first take a channel from TakeEffectChannel, then go through PlayEffect, which logs the
 * sound before the mixer gets it.
 */
#include "audio/effects.h"

#include <cstdio>

#include "audio/sound_mixer.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace torvane {

void LoadSoundBank() {
  if (mixer.LoadBank(kSoundBankFile, kSoundBankQuality) != 0) return;
  const std::string problem = mixer.BankProblem() + ": the game plays without sound effects";
  ReportMissingOptionalData(problem);
  plat::ShowMessage("error load music game\n" + problem);
}

std::string EffectLogText(int32_t channel, int32_t sampleId) {
  // Cyrillic letters take two bytes each in UTF-8: 18 for the two words, 7 for the punctuation and
  // spaces, at most 11 for each number and 1 for the terminator make 48.
  char text[64];
  std::snprintf(text, sizeof text, "Канал: %i  Звук : %i", static_cast<int>(channel), static_cast<int>(sampleId));
  return plat::Utf8ToCp1251(text);
}

void PlayEffect(int32_t channel, int32_t sampleId, int32_t autoRelease, int32_t volume) {
  if (sampleId == kSoundNone) return;
  WriteLog(EffectLogText(channel, sampleId));
  mixer.Play(channel, sampleId, autoRelease, volume);
}

int32_t TakeEffectChannel(bool quiet) {
  const int32_t channel = mixer.AllocateChannel();
  if (channel == 0 && !quiet) plat::ShowMessage("no free chanel");
  return channel;
}

// Without a free channel the effect is still logged and handed to the mixer, on channel 0.
void PlayOneShot(int32_t sampleId, int32_t volume) { PlayEffect(TakeEffectChannel(), sampleId, 1, volume); }

void PlayOneShotQuiet(int32_t sampleId, int32_t volume) { PlayEffect(TakeEffectChannel(true), sampleId, 1, volume); }

int32_t StartWeatherSound() {
  const int32_t channel = TakeEffectChannel();
  if (game.WeatherKind == 1) PlayEffect(channel, kSoundRain, 1, game.AmbientVolume);
  if (game.WeatherKind == 2) PlayEffect(channel, kSoundSnow, 1, game.AmbientVolume);
  return channel;
}

}  // namespace torvane
