// The sound device: static PCM buffers, and duplicates of them that share the
// sample data but each keep their own play position, volume and looping. The
// playing buffers are mixed in software, resampled to the output rate,
// together with the music (platform/music_library.h), into one output of 44100 Hz,
// 16-bit, stereo.
//
// The output is one of two, opened by the backend before the game creates its
// device:
//   - the SDL audio device (OpenSdlAudioOutput), mixed on SDL's audio thread;
//   - a virtual output (OpenVirtualAudioOutput) for headless runs, mixed
//     deterministically as the virtual clock advances: every change to what
//     sounds (play, stop, volume, music calls) first mixes everything up to the
//     clock's current time, and the backend calls RenderAudioToNow after each
//     frame. The mix can be written to a WAV file.
// With no output open, SoundDevice::Create fails and the game runs silent.
//
// Every function here may be called from any thread; the layer locks what the
// mixing thread shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The output: 44100 frames per second, 16-bit signed, stereo interleaved.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// The layout of PCM data. 8-bit samples are unsigned (128 is silence), 16-bit
// samples signed little-endian; stereo frames are left then right.
struct PcmFormat {
  uint16_t channels = 0;  // 1 or 2
  uint32_t rate = 0;      // frames per second
  uint16_t bits = 0;      // 8 or 16
  uint32_t BlockAlign() const { return static_cast<uint32_t>(bits / 8) * channels; }
  // 1 or 2 channels, 8 or 16 bits, 100..200000 frames per second.
  bool Valid() const;
};

// Volumes in hundredths of a decibel: 0 is unattenuated, -10000 silent.
constexpr int32_t kVolumeSilent = -10000;
constexpr int32_t kVolumeFull = 0;
// The linear gain of a volume (0 for -10000 and below).
float GainOfVolume(int32_t hundredthsDb);

// Status bits of a buffer.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusLooping = 0x4;

class SoundDevice;
struct SampleData;

// One playable buffer: an original made by SoundDevice::CreateBuffer, or a
// duplicate sharing an original's data. Destroying it stops it; the data lives
// as long as any buffer that shares it.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Size of the data in bytes.
  uint32_t Size() const;

  // Copies bytes into the data at `offset` (what locking, copying and
  // unlocking a region did). Every buffer sharing the data hears the change.
  // False, with nothing written, when the bytes do not fit.
  bool Write(uint32_t offset, const void* bytes, uint32_t count);
  // Copies bytes out of the data (for inspection). False when out of range.
  bool Read(uint32_t offset, void* bytes, uint32_t count) const;

  // The play position in bytes from the start of the data. Positions inside
  // a frame go to the frame's start; beyond the end the call fails.
  bool SetCurrentPosition(uint32_t byteOffset);
  uint32_t CurrentPosition() const;

  // kVolumeSilent..kVolumeFull; anything else fails and keeps the volume.
  bool SetVolume(int32_t hundredthsDb);
  int32_t Volume() const;

  // Plays from the current position: once (stopping at the end, where the
  // position goes back to 0) or looping over the whole data until stopped.
  bool Play(bool looping);
  // Stops where it is; the position stays.
  bool Stop();
  // kStatusPlaying (with kStatusLooping when looping) while it sounds, else 0.
  uint32_t Status() const;

 private:
  friend class SoundDevice;
  friend struct AudioCore;
  SoundBuffer(std::shared_ptr<SampleData> data);

  std::shared_ptr<SampleData> data_;
  // Guarded by the device lock.
  uint64_t position_ = 0;  // frames, 32.32 fixed point
  uint64_t step_ = 0;      // source frames per output frame, 32.32
  int32_t volume_ = kVolumeFull;
  float gain_ = 1.0f;
  bool playing_ = false;
  bool looping_ = false;
  bool listed_ = false;  // in the list of playing buffers
};
using SoundBufferPtr = std::shared_ptr<SoundBuffer>;

class SoundDevice {
 public:
  // The device, or nullptr when no output is open.
  static std::shared_ptr<SoundDevice> Create();

  // The format asked of the output. The output always mixes at 44100 Hz,
  // 16-bit, stereo and converts; this checks the format and keeps it. False
  // when it is not a valid PCM format.
  bool SetPrimaryFormat(const PcmFormat& format);
  PcmFormat PrimaryFormat() const { return primary_; }

  // A static buffer of `bytes` bytes of the format, filled with silence.
  // nullptr when the format is not valid or `bytes` is 0.
  SoundBufferPtr CreateBuffer(const PcmFormat& format, uint32_t bytes);
  // A duplicate of `original`: the same data, format and volume, stopped at
  // position 0. nullptr for a null original.
  SoundBufferPtr Duplicate(const SoundBuffer* original);

 private:
  SoundDevice() = default;
  PcmFormat primary_{2, kOutputRate, 16};
};
using SoundDevicePtr = std::shared_ptr<SoundDevice>;

// ---- The output: calls for the backends ----

// SDL backend: opens the default audio device (starting SDL's audio
// subsystem itself) and mixes on SDL's audio thread. False when no device
// opens; the game then runs silent.
bool OpenSdlAudioOutput();

// Headless backend: opens the virtual output, which starts at the clock's
// current time. With a path, the mix is written there as a WAV file (44100 Hz,
// 16-bit, stereo); false, with a message on stderr, when that file cannot be
// created (the output is still open, without the file).
bool OpenVirtualAudioOutput(const std::string& wavPath = {});

// Virtual output: mixes everything up to the clock's current time (the
// headless backend calls it after each presented frame). Does nothing for the
// SDL output or none.
void RenderAudioToNow();

// Closes the output that is open (and completes the WAV file). Buffers keep
// their state; nothing more is mixed until an output opens again. False when
// the WAV file could not be written whole (a full disk): the first failed
// write was reported on stderr, nothing more was written after it, and the
// file, which could not hold the whole mix, is removed.
bool CloseAudioOutput();

enum class AudioOutputKind { None, Sdl, Virtual };
AudioOutputKind CurrentAudioOutput();

// The frame of the output that the clock time `ns` falls in.
int64_t AudioFrameAt(int64_t ns);

// The mixer itself: fills `frames` stereo frames with every playing buffer and
// the music, advancing them. The sum passes untouched up to -2.5 dBFS; above
// that a limiter lowers it softly, so it never reaches full scale. The
// outputs call it; a benchmark may too.
void MixAudio(int16_t* out, int frames);

// The music's share of the mix (set by the music library while it is
// initialised): adds `frames` stereo frames at 44100 Hz to `mix`. Called on
// the mixing thread, never with the device lock held.
using MusicSource = void (*)(float* mix, int frames);
void SetMusicSource(MusicSource source);

}  // namespace plat
