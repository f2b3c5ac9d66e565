#include "audio/sound_mixer.h"

#include <algorithm>
#include <fstream>

namespace torvane {

SoundMixer mixer;

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;

const SampleSlot kNoSlot{};
const SoundChannel kNoChannel{};

int16_t Read16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
void Write16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The 4 bytes each buffer holds beyond its data lead smoothly from the last
// frame to what follows it when the buffer plays on: its first frame for a
// looped sample (so a loop has no seam), silence for one played once.
std::array<uint8_t, 4> TailBytes(const SampleSlot& slot, const std::vector<uint8_t>& data) {
  std::array<uint8_t, 4> tail{};
  const int block = slot.bits / 8 * slot.channels;
  const int frames = 4 / block;
  const size_t count = data.size() / static_cast<size_t>(block);
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < slot.channels; ++c) {
      const int step = f + 1;
      const int span = frames + 1;
      auto sampleAt = [&](size_t frame) {
        const size_t i = frame * static_cast<size_t>(slot.channels) + static_cast<size_t>(c);
        return slot.bits == 8 ? data[i] - 128 : static_cast<int>(Read16(&data[2 * i]));
      };
      const int from = count ? sampleAt(count - 1) : 0;
      const int to = count && slot.loop == 1 ? sampleAt(0) : 0;
      const int v = from + (to - from) * step / span;
      const size_t at = (static_cast<size_t>(f) * slot.channels + static_cast<size_t>(c)) * (slot.bits / 8);
      if (slot.bits == 8)
        tail[at] = static_cast<uint8_t>(v + 128);
      else
        Write16(&tail[at], v);
    }
  }
  return tail;
}

}  // namespace

QualityLimits LimitsOfQuality(int level) {
  level = std::clamp(level, 0, kQualityLevels - 1);
  static constexpr uint32_t kRates[3] = {11025, 22050, 44100};
  return {kRates[level / 4], static_cast<uint8_t>(level % 2 ? 16 : 8),
          static_cast<uint8_t>(level % 4 >= 2 ? 2 : 1)};
}

// ---- Reductions ----

void MixStereoToMono(SampleSlot& slot, std::vector<uint8_t>& data) {
  const size_t frames = data.size() / (slot.bits / 8 * 2u);
  std::vector<uint8_t> out(frames * (slot.bits / 8));
  for (size_t i = 0; i < frames; ++i) {
    if (slot.bits == 8) {
      out[i] = static_cast<uint8_t>((data[2 * i] + data[2 * i + 1]) / 2);
    } else {
      const int sum = Read16(&data[4 * i]) + Read16(&data[4 * i + 2]);
      Write16(&out[2 * i], sum / 2);  // toward zero
    }
  }
  data.swap(out);
  slot.channels = 1;
  slot.size = static_cast<uint32_t>(data.size());
}

void CutTo8Bits(SampleSlot& slot, std::vector<uint8_t>& data) {
  const size_t samples = data.size() / 2;
  std::vector<uint8_t> out(samples);
  for (size_t i = 0; i < samples; ++i) out[i] = static_cast<uint8_t>(Read16(&data[2 * i]) / 256 + 128);
  data.swap(out);
  slot.bits = 8;
  slot.size = static_cast<uint32_t>(data.size());
}

void ThinToRate(SampleSlot& slot, std::vector<uint8_t>& data, uint32_t maxRate) {
  const uint32_t factor = std::max<uint32_t>(1, slot.rate / maxRate);
  const size_t block = slot.bits / 8u * slot.channels;
  const size_t frames = data.size() / block / factor;
  std::vector<uint8_t> out(frames * block);
  for (size_t i = 0; i < frames; ++i)
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(i * factor * block), block,
                out.begin() + static_cast<std::ptrdiff_t>(i * block));
  data.swap(out);
  // Whole frames only: the size follows the frames kept.
  slot.size = static_cast<uint32_t>(data.size());
  slot.rate = maxRate;
}

// ---- The mixer ----

SoundMixer::SoundMixer() { CreateDevice(); }

SoundMixer::~SoundMixer() = default;

void SoundMixer::CreateDevice() {
  if (device_) return;
  device_ = plat::SoundDevice::Create();
  soundAvailable_ = device_ ? 1 : 0;
  lastResult_ = device_ ? kOk : kFailed;
}

int32_t SoundMixer::SetPrimaryFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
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

  std::ifstream file(fileName, std::ios::binary);
  if (!file) return 0;
  file.seekg(0, std::ios::end);
  const auto fileEnd = static_cast<uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
  file.seekg(0);
  std::vector<uint8_t> head(kBankHeaderSize);
  BankHeader header;
  if (fileEnd < kBankHeaderSize || !file.read(reinterpret_cast<char*>(head.data()), kBankHeaderSize) ||
      !ParseBankHeader(head.data(), head.size(), &header))
    return 0;
  for (int n = 1; n <= kSampleSlots; ++n) {
    SampleSlot& s = slots_[n];
    s.channels = header.channels[n];
    s.rate = header.rate[n];
    s.bits = header.bits[n];
    s.loop = header.loop[n];
    s.size = header.size[n];
  }

  const QualityLimits limits = LimitsOfQuality(qualityLevel);
  uint64_t offset = kBankHeaderSize;
  bool damaged = false;
  for (int n = 1; n <= kSampleSlots; ++n) {
    SampleSlot& s = slots_[n];
    s.loaded = 0;
    if (s.channels == 0) continue;
    // A damaged bank keeps the samples before the damage; this one and the
    // rest stay empty. Nothing is read past the end of the file.
    const uint32_t block = (s.bits == 8 || s.bits == 16) ? s.bits / 8u * s.channels : 0;
    if (damaged || (s.channels != 1 && s.channels != 2) || block == 0 || s.size % block != 0 ||
        s.size > fileEnd - offset) {
      damaged = true;
      s.channels = 0;
      s.rate = 0;
      s.bits = 0;
      s.size = 0;
      continue;
    }
    const uint32_t stored = s.size;
    std::vector<uint8_t> data(stored);
    file.seekg(static_cast<std::streamoff>(offset));
    if (stored && !file.read(reinterpret_cast<char*>(data.data()), stored)) {
      damaged = true;
      s.channels = 0;
      continue;
    }

    if (s.channels > limits.channels) MixStereoToMono(s, data);
    if (s.bits > limits.bits) CutTo8Bits(s, data);
    if (s.rate > limits.rate) ThinToRate(s, data, limits.rate);

    s.loaded = 1;
    s.buffer = device_->CreateBuffer({s.channels, s.rate, s.bits}, s.size + 4);
    if (!s.buffer) {
      s.loaded = 0;
      lastResult_ = kFailed;
      return 0;
    }
    const std::array<uint8_t, 4> tail = TailBytes(s, data);
    if (!s.buffer->Write(0, data.data(), s.size) || !s.buffer->Write(s.size, tail.data(), 4)) {
      s.buffer.reset();
      s.loaded = 0;
      lastResult_ = kFailed;
      return 0;
    }
    lastResult_ = kOk;
    offset += stored;
  }
  if (damaged) return 0;
  return lastResult_ == kOk ? 1 : 0;
}

int32_t SoundMixer::AllocateChannel() {
  if (!soundAvailable_) return 1;
  for (int c = 1; c <= kSoundChannels; ++c) {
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
