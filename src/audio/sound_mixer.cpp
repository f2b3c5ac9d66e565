/*
 * Loads a bank's samples into device buffers and plays them on numbered channels. LoadBank fills
 * the slots; a caller then takes a channel from AllocateChannel and passes it to Play, which gives
 * the channel its own duplicate of the slot's buffer, so one sample can sound on several channels
 * at once. Channels played with autoRelease come back through the sweep at the start of
 * AllocateChannel; others stay taken until released. soundAvailable_ is set together with device_
 * and is tested before device_ is used.
 */
#include "audio/sound_mixer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"

namespace torvane {

SoundMixer mixer;

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;

const SampleSlot kNoSlot{};
const SoundChannel kNoChannel{};

// The bank is about ten megabytes; anything far larger is not one.
constexpr size_t kMaxBankBytes = 256u << 20;

}  // namespace

// ---- The mixer ----

SoundMixer::SoundMixer() { CreateDevice(); }

// Members are destroyed in reverse order of declaration, so the channel and slot buffers go before
// device_, which made them.
SoundMixer::~SoundMixer() = default;

void SoundMixer::CreateDevice() {
  if (device_) return;
  device_ = plat::SoundDevice::Create();
  soundAvailable_ = device_ ? 1 : 0;
  lastResult_ = device_ ? kOk : kFailed;
}

int32_t SoundMixer::SetPrimaryFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  // Without a device this returns 1, as LoadBank, AllocateChannel, Play and IsPlaying do;
  // SetChannelVolume, StopChannel, ReleaseChannel and StopAll return 0 instead.
  if (!soundAvailable_) return 1;
  // The cooperative level needs nothing here: the output is ours alone.
  primaryFormat_ = {channels, rate, bits};
  primaryCreated_ = device_->SetPrimaryFormat(primaryFormat_);
  lastResult_ = primaryCreated_ ? kOk : kFailed;
  return primaryCreated_ ? 1 : 0;
}

int32_t SoundMixer::LoadBank(const std::string& fileName, int qualityLevel) {
  if (!soundAvailable_) return 1;
  for (int n = 1; n <= kSampleSlots; ++n) {
    SampleSlot& s = slots_[n];
    s.buffer.reset();
    s.rate = 0;
    s.bits = 0;
    s.channels = 0;
    s.loaded = 0;
  }

  bankProblem_.clear();
  const plat::FileRead file = plat::ReadRegularFile(fileName, kMaxBankBytes);
  if (file.status != plat::FileReadStatus::Ok) {
    bankProblem_ = plat::DescribeFileProblem(fileName, file.status);
    return 0;
  }
  const DecodedBank bank = DecodeBank(file.bytes.data(), file.bytes.size(), qualityLevel);
  if (!bank.headerRead) {
    bankProblem_ = fileName + ": damaged (too short for a sound bank)";
    return 0;
  }
  // The format fields are filled for all slots before any buffer is made, so a load that stops at
  // a refused sample still leaves the later slots described, with loaded at 0.
  for (int n = 1; n <= kSampleSlots; ++n) {
    const BankEntry& e = bank.entries[n];
    SampleSlot& s = slots_[n];
    s.channels = e.channels;
    s.rate = e.rate;
    s.bits = e.bits;
    s.loop = e.loop;
    s.size = e.size;
  }
  for (int n = 1; n <= kSampleSlots; ++n) {
    const BankEntry& e = bank.entries[n];
    if (!e.whole) continue;
    SampleSlot& s = slots_[n];
    // The 4 extra bytes hold the tail: a 1000-byte sample gets a 1004-byte buffer with its tail
    // written at offset 1000.
    s.buffer = device_->CreateBuffer({e.channels, e.rate, e.bits}, e.size + 4);
    const std::array<uint8_t, 4> tail = TailBytes(e);
    if (!s.buffer || !s.buffer->Write(0, e.data.data(), e.size) || !s.buffer->Write(e.size, tail.data(), 4)) {
      // The samples before stay usable; this one and the rest stay empty.
      s.buffer.reset();
      lastResult_ = kFailed;
      bankProblem_ = fileName + ": the sound device refused sample " + std::to_string(n);
      return 0;
    }
    s.loaded = 1;
    lastResult_ = kOk;
  }
  // The samples before the damaged one are loaded and can be played even though the call returns
  // 0.
  if (bank.damagedFrom != 0) {
    bankProblem_ = fileName + ": damaged from sample " + std::to_string(bank.damagedFrom) + " on";
    return 0;
  }
  return lastResult_ == kOk ? 1 : 0;
}

int32_t SoundMixer::AllocateChannel() {
  if (!soundAvailable_) return 1;
  for (int c = 1; c <= kSoundChannels; ++c) {
    // ReleaseChannel leaves autoRelease set, so the sweep clears it here; a channel the caller
    // already released has no buffer, counts as not playing and is cleared too. The sweep must
    // come before the search below, or finished one-shots would still look taken.
    if (channels_[c].autoRelease == 1 && IsPlaying(c) != 1) {
      ReleaseChannel(c);
      channels_[c].autoRelease = 0;
    }
  }
  for (int c = 1; c <= kSoundChannels; ++c) {
    if (!channels_[c].allocated) {
      channels_[c].allocated = 1;
      return c;
    }
  }
  return 0;
}

// hasBuffer and buffer change together: the other methods test hasBuffer before they use the
// pointer.
void SoundMixer::ReleaseBuffer(SoundChannel& c) {
  c.buffer.reset();  // stops it
  c.hasBuffer = 0;
}

int32_t SoundMixer::Play(int32_t channel, int32_t sample, int32_t autoRelease, int32_t volume) {
  if (!soundAvailable_) return 1;
  if (!ValidChannel(channel)) return 0;
  SoundChannel& c = channels_[channel];
  if (sample < 1 || sample > kSampleSlots || !slots_[sample].loaded) {
    // Nothing sounds, but a one-shot's channel must not be lost: the sweep
    // reclaims it like any finished one.
    c.autoRelease = autoRelease ? 1 : 0;
    return 0;
  }
  const SampleSlot& s = slots_[sample];
  // A channel played again (only channel 0 is) lets go of its old duplicate
  // first, which also silences it.
  if (c.hasBuffer) ReleaseBuffer(c);
  plat::SoundBufferPtr duplicate = device_->Duplicate(s.buffer.get());
  if (!duplicate) {
    lastResult_ = kFailed;
    return 0;
  }
  if (!duplicate->SetCurrentPosition(0)) {
    lastResult_ = kFailed;
    return 0;
  }
  // The device takes the volume in hundredths of a decibel: 7000 becomes -3000, which is 30 dB
  // down.
  lastResult_ = duplicate->SetVolume(volume - kFullVolume) ? kOk : kFailed;
  const bool started = duplicate->Play(s.loop == 1);
  lastResult_ = started ? kOk : kFailed;
  c.buffer = std::move(duplicate);
  c.autoRelease = autoRelease ? 1 : 0;
  c.hasBuffer = 1;
  return started ? 1 : 0;
}

int32_t SoundMixer::SetChannelVolume(int32_t channel, int32_t volume) {
  if (!soundAvailable_ || !ValidChannel(channel) || !channels_[channel].hasBuffer) return 0;
  const bool ok = channels_[channel].buffer->SetVolume(volume - kFullVolume);
  lastResult_ = ok ? kOk : kFailed;
  return ok ? 1 : 0;
}

int32_t SoundMixer::StopChannel(int32_t channel) {
  if (!soundAvailable_ || !ValidChannel(channel) || !channels_[channel].hasBuffer) return 0;
  const bool ok = channels_[channel].buffer->Stop();
  lastResult_ = ok ? kOk : kFailed;
  return ok ? 1 : 0;
}

int32_t SoundMixer::ReleaseChannel(int32_t channel) {
  if (!soundAvailable_ || !ValidChannel(channel) || !channels_[channel].allocated) return 0;
  SoundChannel& c = channels_[channel];
  if (c.hasBuffer) ReleaseBuffer(c);
  c.allocated = 0;
  return 1;
}

int32_t SoundMixer::IsPlaying(int32_t channel) {
  if (!soundAvailable_) return 1;
  if (!ValidChannel(channel) || !channels_[channel].hasBuffer) return 0;
  return channels_[channel].buffer->Status() != 0 ? 1 : 0;
}

int32_t SoundMixer::StopAll() {
  if (!soundAvailable_) return 0;
  // Channel 0 is outside this loop and the one in ReleaseAll, so a sound on the fallback channel
  // goes on.
  for (int c = 1; c <= kSoundChannels; ++c) {
    if (channels_[c].hasBuffer) lastResult_ = channels_[c].buffer->Stop() ? kOk : kFailed;
  }
  return lastResult_ == kOk ? 1 : 0;
}

int32_t SoundMixer::ReleaseAll() {
  for (int c = 1; c <= kSoundChannels; ++c) {
    if (channels_[c].hasBuffer) ReleaseBuffer(channels_[c]);
    channels_[c].allocated = 0;
  }
  return 1;
}

void SoundMixer::Shutdown() {
  // Everything the device made goes with it, channel 0 included.
  for (SoundChannel& c : channels_) {
    ReleaseBuffer(c);
    c.allocated = 0;
    c.autoRelease = 0;
  }
  for (SampleSlot& s : slots_) {
    s.buffer.reset();
    s.loaded = 0;
  }
  primaryCreated_ = false;
  // Last, after the buffers it made have been dropped. With device_ empty, CreateDevice can make a
  // new one, and the slots then need another LoadBank.
  device_.reset();
  soundAvailable_ = 0;
}

const SampleSlot& SoundMixer::Slot(int32_t sample) const {
  return sample >= 1 && sample <= kSampleSlots ? slots_[sample] : kNoSlot;
}

const SoundChannel& SoundMixer::Channel(int32_t channel) const {
  return ValidChannel(channel) ? channels_[channel] : kNoChannel;
}

}  // namespace torvane
