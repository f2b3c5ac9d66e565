// The game's sound effects: the bank it loads, the one call through which
// every effect sounds, and the channel conventions of its callers.
#pragma once

#include <cstdint>
#include <string>

#include "audio/effect_ids.h"
#include "state/data_files.h"

namespace torvane {

// The quality level the game loads the bank (kSoundBankFile) at: 44100 Hz,
// 16 bits, stereo.
constexpr int kSoundBankQuality = 11;

// Loads "sound.sdf" at quality 11; on failure shows "error load music game"
// and goes on (the samples that did load still sound).
void LoadSoundBank();

// Plays one effect: nothing for kSoundNone; otherwise one log entry
// ("Канал: %i  " with the channel, then "Звук : %i" with the id) and the
// mixer's Play with the same values, whose result is dropped.
void PlayEffect(int32_t channel, int32_t sampleId, int32_t autoRelease, int32_t volume);

// The log entry's text for PlayEffect, in the Windows-1251 code page.
std::string EffectLogText(int32_t channel, int32_t sampleId);

// A fresh channel: the mixer's AllocateChannel; when none is free, the
// message "no free chanel" (unless `quiet`) and channel 0.
int32_t TakeEffectChannel(bool quiet = false);

// The one-shot idiom of every fresh effect: a fresh channel (with the
// message when none is free), then PlayEffect (channel, id, 1, volume). The
// channel number is not kept.
void PlayOneShot(int32_t sampleId, int32_t volume);
// The same without the message: a projectile's explosion sound.
void PlayOneShotQuiet(int32_t sampleId, int32_t volume);

// The weather loop of the round: a fresh channel (with the message when none
// is free) and, for `WeatherKind` 1 the rain (23), for 2 the snow (24), at
// `AmbientVolume` with auto-release 1. Other kinds take the channel and play
// nothing on it. Returns the channel.
int32_t StartWeatherSound();

}  // namespace torvane
