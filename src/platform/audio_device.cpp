#include "platform/audio_device.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/clock.h"

namespace plat {

struct SampleData {
  PcmFormat format;
  std::vector<uint8_t> bytes;
  uint32_t frames = 0;
};

// Everything the outputs share with the callers. Locks, always taken in this
// order and never the other way round:
//   renderMutex (one mix at a time, and the virtual output's bookkeeping)
//     -> mutex (the playing buffers)
//     -> the music library's own lock, taken by the music source.
struct AudioCore {
  std::mutex renderMutex;
  std::mutex mutex;
  std::vector<SoundBuffer*> playing;  // guarded by mutex
  std::atomic<MusicSource> music{nullptr};

  // Output (changed under renderMutex).
  std::atomic<AudioOutputKind> kind{AudioOutputKind::None};
  SDL_AudioDeviceID sdlDevice = 0;
  int64_t virtualStartFrame = 0;
  int64_t virtualFrames = 0;
  std::FILE* wav = nullptr;
  std::string wavPath;
  uint64_t wavDataBytes = 0;
  int wavError = 0;  // the first failed write's errno; nothing is written after it
  bool capture = false;
  std::vector<int16_t> captured;

  // Scratch of the mixer (under renderMutex).
  std::vector<float> mix;
  std::vector<int16_t> block;
  // How far the limiter lowers the mix: 1 - its gain (under renderMutex); 0
  // while the mix stays under its threshold.
  float limiterCut = 0.0f;

  void MixVoices(float* out, int frames);
  // Moves every playing buffer on by `frames` without mixing them.
  void AdvanceVoices(int64_t frames);
  void Remove(SoundBuffer* buffer);
};

namespace {

// Never destroyed: the global mixer's buffers may outlive every other static.
AudioCore& Core() {
  static AudioCore* core = new AudioCore;
  return *core;
}

constexpr int kBlockFrames = 1024;

// The limiter at the end of the mix. Up to kLimitThreshold (-2.5 dBFS) the
// mix passes untouched: every effect alone at the loudest volume and the music
// alone stay below it. Where effects and music sum above it, the gain drops at
// once to what puts that frame's peak on a soft curve that rises from the
// threshold toward kLimitCeiling (-0.2 dBFS) without reaching it, so no sum
// ever reaches full scale, and comes back with a time constant of 100 ms,
// so the frames after a peak are scaled, not bent.
constexpr float kLimitThreshold = 0.75f;
constexpr float kLimitCeiling = 0.98f;
const float kLimitRelease = static_cast<float>(std::exp(-1.0 / (0.1 * kOutputRate)));

// Where the limiter puts a peak above the threshold: the same slope at the
// threshold, flattening toward the ceiling.
inline float LimitedPeak(float peak) {
  constexpr float room = kLimitCeiling - kLimitThreshold;
  return kLimitThreshold + room * std::tanh((peak - kLimitThreshold) / room);
}

void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes the header at the file's start and goes back to its end; false, with
// errno set, when a write fails.
bool WriteWavHeader(std::FILE* f, uint64_t dataBytes) {
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  WriteU32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  WriteU32(h + 16, 16);
  WriteU16(h + 20, 1);
  WriteU16(h + 22, kOutputChannels);
  WriteU32(h + 24, kOutputRate);
  WriteU32(h + 28, kOutputRate * kOutputChannels * 2);
  WriteU16(h + 32, kOutputChannels * 2);
  WriteU16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  WriteU32(h + 40, data);
  return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, f) == sizeof h &&
         std::fseek(f, 0, SEEK_END) == 0;
}

// Notes the WAV file's first failed write and says so; nothing more is
// written to the file.
void WavWriteFailed(AudioCore& core, int err) {
  if (core.wavError != 0) return;
  core.wavError = err != 0 ? err : EIO;
  std::fprintf(stderr, "torvane: cannot write the sound output to %s: %s\n", core.wavPath.c_str(),
               std::strerror(core.wavError));
}

// Completes and closes the WAV file (under the render lock). A file that
// could not be written whole is removed, unless it is not a file of its own
// (a device): a WAV file shorter than its mix is not left looking like one.
bool FinishWav(AudioCore& core) {
  errno = 0;
  if (core.wavError == 0 && !(WriteWavHeader(core.wav, core.wavDataBytes) && std::fflush(core.wav) == 0))
    WavWriteFailed(core, errno);
  struct stat st {};
  const bool regular = ::fstat(::fileno(core.wav), &st) == 0 && S_ISREG(st.st_mode);
  errno = 0;
  if (std::fclose(core.wav) != 0) WavWriteFailed(core, errno);
  core.wav = nullptr;
  if (core.wavError == 0) return true;
  if (regular && std::remove(core.wavPath.c_str()) == 0)
    std::fprintf(stderr, "torvane: removed the incomplete %s\n", core.wavPath.c_str());
  return false;
}

// The virtual output mixes up to the clock before anything changes what is
// heard, so the result depends only on when the game made its calls.
void CatchUp() {
  if (Core().kind.load(std::memory_order_acquire) == AudioOutputKind::Virtual) RenderAudioToNow();
}

void SdlCallback(void*, Uint8* stream, int len) {
  MixAudio(reinterpret_cast<int16_t*>(stream), len / (2 * kOutputChannels));
}

inline float SampleAt(const SampleData& d, uint32_t frame, int channel) {
  const PcmFormat& f = d.format;
  const uint32_t index = frame * f.channels + (f.channels == 2 ? channel : 0);
  if (f.bits == 8) return (static_cast<int>(d.bytes[index]) - 128) * (1.0f / 128.0f);
  const uint8_t* p = &d.bytes[index * 2];
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) * (1.0f / 32768.0f);
}

}  // namespace

bool PcmFormat::Valid() const {
  return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= 100 && rate <= 200000;
}

float GainOfVolume(int32_t hundredthsDb) {
  if (hundredthsDb <= kVolumeSilent) return 0.0f;
  if (hundredthsDb >= kVolumeFull) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// ---- Mixing ----

void AudioCore::MixVoices(float* out, int frames) {
  for (size_t v = 0; v < playing.size();) {
    SoundBuffer& b = *playing[v];
    const SampleData& d = *b.data_;
    const uint64_t end = static_cast<uint64_t>(d.frames) << 32;
    const float gain = b.gain_;
    bool finished = d.frames == 0;
    for (int i = 0; i < frames && !finished; ++i) {
      if (b.position_ >= end) {
        if (!b.looping_) {
          finished = true;
          break;
        }
        b.position_ %= end;
      }
      const uint32_t at = static_cast<uint32_t>(b.position_ >> 32);
      const float frac = static_cast<float>(b.position_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      const uint32_t next = at + 1;
      const bool haveNext = next < d.frames || b.looping_;
      const uint32_t nextFrame = next < d.frames ? next : 0;
      for (int c = 0; c < 2; ++c) {
        const float s0 = SampleAt(d, at, c);
        const float s1 = haveNext ? SampleAt(d, nextFrame, c) : 0.0f;
        out[2 * i + c] += (s0 + (s1 - s0) * frac) * gain;
      }
      b.position_ += b.step_;
    }
    if (!finished && !b.looping_ && b.position_ >= end) finished = true;
    if (finished) {
      b.playing_ = false;
      b.position_ = 0;
      b.listed_ = false;
      playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(v));
    } else {
      ++v;
    }
  }
}

void AudioCore::AdvanceVoices(int64_t frames) {
  for (size_t v = 0; v < playing.size();) {
    SoundBuffer& b = *playing[v];
    const uint64_t end = static_cast<uint64_t>(b.data_->frames) << 32;
    // Where mixing would leave it: wrapped before each frame when looping.
    if (b.looping_ && end > 0) {
      if (b.position_ >= end) b.position_ %= end;
      b.position_ = (b.position_ + (b.step_ * static_cast<uint64_t>(frames - 1)) % end) % end + b.step_;
      ++v;
      continue;
    }
    if (end > 0 && b.position_ + b.step_ * static_cast<uint64_t>(frames) < end) {
      b.position_ += b.step_ * static_cast<uint64_t>(frames);
      ++v;
      continue;
    }
    b.playing_ = false;
    b.position_ = 0;
    b.listed_ = false;
    playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(v));
  }
}

void AudioCore::Remove(SoundBuffer* buffer) {
  if (!buffer->listed_) return;
  playing.erase(std::find(playing.begin(), playing.end(), buffer));
  buffer->listed_ = false;
}

// Mixes with the render lock held.
static void MixLocked(AudioCore& core, int16_t* out, int frames) {
  if (core.mix.size() < static_cast<size_t>(frames) * 2) core.mix.resize(static_cast<size_t>(frames) * 2);
  float* mix = core.mix.data();
  std::fill(mix, mix + static_cast<size_t>(frames) * 2, 0.0f);
  {
    std::lock_guard lock(core.mutex);
    core.MixVoices(mix, frames);
  }
  if (MusicSource music = core.music.load()) music(mix, frames);
  float cut = core.limiterCut;
  for (int i = 0; i < frames; ++i) {
    const float peak = std::max(std::fabs(mix[2 * i]), std::fabs(mix[2 * i + 1]));
    cut = cut * kLimitRelease;
    if (cut < 1e-6f) cut = 0.0f;
    if (peak > kLimitThreshold) cut = std::max(cut, 1.0f - LimitedPeak(peak) / peak);
    const float gain = 1.0f - cut;
    for (int c = 0; c < 2; ++c) {
      const float v = mix[2 * i + c] * gain * 32768.0f;
      out[2 * i + c] = v >= 32767.0f    ? int16_t{32767}
                       : v <= -32768.0f ? int16_t{-32768}
                                        : static_cast<int16_t>(std::lrint(v));
    }
  }
  core.limiterCut = cut;
}

void MixAudio(int16_t* out, int frames) {
  AudioCore& core = Core();
  std::lock_guard render(core.renderMutex);
  MixLocked(core, out, frames);
}

int PlayingBufferCount() {
  std::lock_guard lock(Core().mutex);
  return static_cast<int>(Core().playing.size());
}

void SetMusicSource(MusicSource source) {
  AudioCore& core = Core();
  // Wait for a mix in progress so the old source is not called afterwards.
  std::lock_guard render(core.renderMutex);
  core.music.store(source);
}

// ---- Buffers ----

SoundBuffer::SoundBuffer(std::shared_ptr<SampleData> data) : data_(std::move(data)) {
  step_ = (static_cast<uint64_t>(data_->format.rate) << 32) / kOutputRate;
}

SoundBuffer::~SoundBuffer() {
  CatchUp();
  std::lock_guard lock(Core().mutex);
  Core().Remove(this);
}

uint32_t SoundBuffer::Size() const { return static_cast<uint32_t>(data_->bytes.size()); }

bool SoundBuffer::Write(uint32_t offset, const void* bytes, uint32_t count) {
  if (offset > data_->bytes.size() || count > data_->bytes.size() - offset) return false;
  CatchUp();
  std::lock_guard lock(Core().mutex);
  if (count) std::memcpy(data_->bytes.data() + offset, bytes, count);
  return true;
}

bool SoundBuffer::Read(uint32_t offset, void* bytes, uint32_t count) const {
  std::lock_guard lock(Core().mutex);
  if (offset > data_->bytes.size() || count > data_->bytes.size() - offset) return false;
  if (count) std::memcpy(bytes, data_->bytes.data() + offset, count);
  return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
  if (byteOffset > data_->bytes.size()) return false;
  CatchUp();
  std::lock_guard lock(Core().mutex);
  position_ = static_cast<uint64_t>(byteOffset / data_->format.BlockAlign()) << 32;
  return true;
}

uint32_t SoundBuffer::CurrentPosition() const {
  std::lock_guard lock(Core().mutex);
  const uint64_t end = static_cast<uint64_t>(data_->frames) << 32;
  const uint64_t at = looping_ && end && position_ >= end ? position_ % end : position_;
  return static_cast<uint32_t>(at >> 32) * data_->format.BlockAlign();
}

bool SoundBuffer::SetVolume(int32_t hundredthsDb) {
  if (hundredthsDb < kVolumeSilent || hundredthsDb > kVolumeFull) return false;
  CatchUp();
  std::lock_guard lock(Core().mutex);
  volume_ = hundredthsDb;
  gain_ = GainOfVolume(hundredthsDb);
  return true;
}

int32_t SoundBuffer::Volume() const {
  std::lock_guard lock(Core().mutex);
  return volume_;
}

bool SoundBuffer::Play(bool looping) {
  CatchUp();
  std::lock_guard lock(Core().mutex);
  playing_ = true;
  looping_ = looping;
  if (!listed_) {
    Core().playing.push_back(this);
    listed_ = true;
  }
  return true;
}

bool SoundBuffer::Stop() {
  CatchUp();
  std::lock_guard lock(Core().mutex);
  playing_ = false;
  Core().Remove(this);
  return true;
}

uint32_t SoundBuffer::Status() const {
  if (Core().kind.load(std::memory_order_acquire) == AudioOutputKind::Virtual) RenderAudioToNow();
  std::lock_guard lock(Core().mutex);
  if (!playing_) return 0;
  return kStatusPlaying | (looping_ ? kStatusLooping : 0);
}

// ---- Device ----

std::shared_ptr<SoundDevice> SoundDevice::Create() {
  if (Core().kind.load() == AudioOutputKind::None) return nullptr;
  return std::shared_ptr<SoundDevice>(new SoundDevice());
}

bool SoundDevice::SetPrimaryFormat(const PcmFormat& format) {
  if (!format.Valid()) return false;
  primary_ = format;
  return true;
}

SoundBufferPtr SoundDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes) {
  if (!format.Valid() || bytes == 0) return nullptr;
  auto data = std::make_shared<SampleData>();
  data->format = format;
  data->bytes.assign(bytes, format.bits == 8 ? 128 : 0);
  data->frames = bytes / format.BlockAlign();
  return SoundBufferPtr(new SoundBuffer(std::move(data)));
}

SoundBufferPtr SoundDevice::Duplicate(const SoundBuffer* original) {
  if (!original) return nullptr;
  SoundBufferPtr copy(new SoundBuffer(original->data_));
  std::lock_guard lock(Core().mutex);
  copy->volume_ = original->volume_;
  copy->gain_ = original->gain_;
  return copy;
}

// ---- Outputs ----

bool OpenSdlAudioOutput() {
  CloseAudioOutput();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.samples = kBlockFrames;
  want.callback = &SdlCallback;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  AudioCore& core = Core();
  {
    std::lock_guard render(core.renderMutex);
    core.limiterCut = 0.0f;
    core.sdlDevice = device;
    core.kind.store(AudioOutputKind::Sdl);
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

bool OpenVirtualAudioOutput(const std::string& wavPath) {
  CloseAudioOutput();
  AudioCore& core = Core();
  std::lock_guard render(core.renderMutex);
  core.virtualStartFrame = AudioFrameAt(NowNs());
  core.virtualFrames = 0;
  core.wavDataBytes = 0;
  core.wavError = 0;
  core.wavPath = wavPath;
  core.limiterCut = 0.0f;
  bool ok = true;
  if (!wavPath.empty()) {
    errno = 0;
    core.wav = std::fopen(wavPath.c_str(), "wb");
    if (!core.wav) {
      WavWriteFailed(core, errno);
      ok = false;
    } else if (!WriteWavHeader(core.wav, 0)) {
      WavWriteFailed(core, errno);
      FinishWav(core);
      ok = false;
    }
  }
  core.kind.store(AudioOutputKind::Virtual, std::memory_order_release);
  return ok;
}

void RenderAudioToNow() {
  AudioCore& core = Core();
  std::lock_guard render(core.renderMutex);
  if (core.kind.load() != AudioOutputKind::Virtual) return;
  const int64_t target = AudioFrameAt(NowNs()) - core.virtualStartFrame;
  if (!core.wav && !core.capture) {
    // Nobody listens: the buffers move on exactly as mixing would move them,
    // and the music is not rendered (it waits where it is).
    if (core.virtualFrames < target) {
      std::lock_guard lock(core.mutex);
      core.AdvanceVoices(target - core.virtualFrames);
    }
    core.virtualFrames = std::max(core.virtualFrames, target);
    return;
  }
  while (core.virtualFrames < target) {
    const int frames = static_cast<int>(std::min<int64_t>(kBlockFrames, target - core.virtualFrames));
    core.block.resize(static_cast<size_t>(frames) * 2);
    MixLocked(core, core.block.data(), frames);
    if (core.wav && core.wavError == 0) {
      errno = 0;
      if (std::fwrite(core.block.data(), sizeof(int16_t), core.block.size(), core.wav) == core.block.size())
        core.wavDataBytes += core.block.size() * sizeof(int16_t);
      else
        WavWriteFailed(core, errno);
    }
    if (core.capture) core.captured.insert(core.captured.end(), core.block.begin(), core.block.end());
    core.virtualFrames += frames;
  }
}

bool CloseAudioOutput() {
  AudioCore& core = Core();
  SDL_AudioDeviceID device = 0;
  bool whole = true;
  {
    std::lock_guard render(core.renderMutex);
    if (core.wav) whole = FinishWav(core);
    device = core.sdlDevice;
    core.sdlDevice = 0;
    core.kind.store(AudioOutputKind::None);
  }
  if (device) {
    // Closing waits for a callback in progress; the lock is not held here.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return whole;
}

AudioOutputKind CurrentAudioOutput() { return Core().kind.load(); }

void SetAudioCapture(bool on) {
  std::lock_guard render(Core().renderMutex);
  Core().capture = on;
  if (!on) Core().captured.clear();
}

std::vector<int16_t> TakeCapturedAudio() {
  std::lock_guard render(Core().renderMutex);
  std::vector<int16_t> out;
  out.swap(Core().captured);
  return out;
}

int64_t AudioFrameAt(int64_t ns) {
  // ns * 44100 / 1e9 without overflow for any time the game runs.
  return (ns / 1000000000) * kOutputRate + (ns % 1000000000) * kOutputRate / 1000000000;
}

}  // namespace plat
