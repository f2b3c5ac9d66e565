// The sound effect mixer: the sample bank in 400 numbered slots, each a
// static buffer of the sound device, and 500 numbered playback channels
// (plus channel 0, the fallback when none is free), each of which plays a
// duplicate of a slot's buffer. Music goes elsewhere (audio/music.h).
//
// One mixer exists, `mixer`, built during static initialisation. Everything
// after start-up runs on the game thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "platform/audio_device.h"

namespace torvane {

constexpr int kSoundChannels = 500;  // channel numbers 1..500; 0 is the fallback

// Volumes are 0..10000; a channel plays at (volume - 10000) hundredths of a
// decibel, so 10000 is unattenuated and 0 silent.
constexpr int32_t kFullVolume = 10000;

struct SampleSlot {
  uint8_t channels = 0;  // 1 mono, 2 stereo, 0 empty
  uint32_t rate = 0;
  uint8_t bits = 0;   // 8 or 16
  uint8_t loop = 0;   // 1 = looped
  uint32_t size = 0;  // data bytes
  uint8_t loaded = 0;
  plat::SoundBufferPtr buffer;
};

struct SoundChannel {
  uint8_t allocated = 0;
  uint8_t hasBuffer = 0;
  uint8_t autoRelease = 0;
  plat::SoundBufferPtr buffer;
};

class SoundMixer {
 public:
  // Clears every slot and channel and creates the device.
  SoundMixer();
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Creates the sound device when there is none yet. Construction does it
  // first; the global mixer is built before the program has opened its sound
  // output, so the application calls this again once the output is open (or
  // has failed to open, when the mixer stays silent).
  void CreateDevice();

  int32_t SetPrimaryFormat(uint32_t rate, uint16_t bits, uint16_t channels);
  int32_t LoadBank(const std::string& fileName, int qualityLevel);
  int32_t AllocateChannel();
  int32_t Play(int32_t channel, int32_t sample, int32_t autoRelease, int32_t volume);
  int32_t SetChannelVolume(int32_t channel, int32_t volume);
  int32_t StopChannel(int32_t channel);
  int32_t ReleaseChannel(int32_t channel);
  int32_t IsPlaying(int32_t channel);
  int32_t StopAll();
  int32_t ReleaseAll();
  void Shutdown();

  // Inspection.
  int32_t SoundAvailable() const { return soundAvailable_; }
  // Why the last LoadBank failed ("<file>: <reason>"); empty after a success.
  const std::string& BankProblem() const { return bankProblem_; }
  // Sample numbers 1..400 and channel numbers 0..500; others give an empty
  // record.
  const SampleSlot& Slot(int32_t sample) const;
  const SoundChannel& Channel(int32_t channel) const;

 private:
  bool ValidChannel(int32_t channel) const { return channel >= 0 && channel <= kSoundChannels; }
  void ReleaseBuffer(SoundChannel& c);

  int32_t soundAvailable_ = 0;
  plat::SoundDevicePtr device_;
  int32_t lastResult_ = 0;  // 0 = the last device call succeeded
  plat::PcmFormat primaryFormat_;
  bool primaryCreated_ = false;
  std::string bankProblem_;
  std::array<SampleSlot, kSampleSlots + 1> slots_;
  std::array<SoundChannel, kSoundChannels + 1> channels_;
};

// The one mixer.
extern SoundMixer mixer;

}  // namespace torvane
