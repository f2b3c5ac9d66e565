// Small media files made by the tests themselves: a tracker module with a
// given number of orders and a WAV file, plus the virtual output's helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/headless/testing.h"

namespace audiotest {

inline void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutText(std::vector<uint8_t>& b, const std::string& s, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

// An XM module of `orders` orders, order k playing pattern k: 16 rows whose
// first row strikes note C-4 + k on channel 1 with a looped square wave, the
// rest empty. Speed 6, 125 BPM: a pattern lasts 16 * 6 ticks of 20 ms.
inline std::vector<uint8_t> TinyModule(int orders) {
  std::vector<uint8_t> b;
  PutText(b, "Extended Module: ", 17);
  PutText(b, "tiny", 20);
  b.push_back(0x1A);
  PutText(b, "torvane test", 20);
  PutU16(b, 0x0104);
  PutU32(b, 276);
  PutU16(b, static_cast<uint16_t>(orders));  // song length
  PutU16(b, 0);                              // restart
  PutU16(b, 2);                              // channels
  PutU16(b, static_cast<uint16_t>(orders));  // patterns
  PutU16(b, 1);                              // instruments
  PutU16(b, 1);                              // linear frequencies
  PutU16(b, 6);
  PutU16(b, 125);
  for (int i = 0; i < 256; ++i) b.push_back(i < orders ? static_cast<uint8_t>(i) : 0);
  for (int p = 0; p < orders; ++p) {
    std::vector<uint8_t> data;
    for (int row = 0; row < 16; ++row) {
      if (row == 0) {
        data.push_back(0x80 | 0x01 | 0x02 | 0x04);
        data.push_back(static_cast<uint8_t>(49 + p % 12));  // C-4 + p
        data.push_back(1);
        data.push_back(0x50);  // volume 64
      } else {
        data.push_back(0x80);
      }
      data.push_back(0x80);  // second channel empty
    }
    PutU32(b, 9);
    b.push_back(0);
    PutU16(b, 16);
    PutU16(b, static_cast<uint16_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
  }
  // One instrument with one 8-bit looped square wave of 64 samples.
  const size_t start = b.size();
  PutU32(b, 263);
  PutText(b, "square", 22);
  b.push_back(0);
  PutU16(b, 1);
  PutU32(b, 40);
  while (b.size() < start + 263) b.push_back(0);  // keymap, envelopes: all zero
  PutU32(b, 64);                                  // length
  PutU32(b, 0);                                   // loop start
  PutU32(b, 64);                                  // loop length
  b.push_back(64);                                // volume
  b.push_back(0);                                 // finetune
  b.push_back(1);                                 // forward loop, 8-bit
  b.push_back(128);
  b.push_back(0);  // relative note
  b.push_back(0);
  PutText(b, "square", 22);
  int8_t previous = 0;
  for (int i = 0; i < 64; ++i) {
    const int8_t v = i < 32 ? 64 : -64;
    b.push_back(static_cast<uint8_t>(static_cast<int8_t>(v - previous)));
    previous = v;
  }
  return b;
}

// A 16-bit PCM WAV: a sine of `hz` at `amplitude` (0..1) in every channel.
inline std::vector<uint8_t> SineWav(int rate, int channels, int frames, double hz, double amplitude) {
  std::vector<uint8_t> b;
  const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
  PutText(b, "RIFF", 4);
  PutU32(b, 36 + data);
  PutText(b, "WAVEfmt ", 8);
  PutU32(b, 16);
  PutU16(b, 1);
  PutU16(b, static_cast<uint16_t>(channels));
  PutU32(b, static_cast<uint32_t>(rate));
  PutU32(b, static_cast<uint32_t>(rate * channels * 2));
  PutU16(b, static_cast<uint16_t>(channels * 2));
  PutU16(b, 16);
  PutText(b, "data", 4);
  PutU32(b, data);
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) PutU16(b, static_cast<uint16_t>(v));
  }
  return b;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The clock time at which output frame `frame` (counted from the start of
// the clock) begins.
inline int64_t TimeOfFrame(int64_t frame) {
  return (frame / plat::kOutputRate) * 1000000000 +
         ((frame % plat::kOutputRate) * 1000000000 + plat::kOutputRate - 1) / plat::kOutputRate;
}

// Advances the virtual clock by `frames` output frames and returns what the
// virtual output mixed meanwhile (interleaved stereo).
inline std::vector<int16_t> Advance(int64_t frames) {
  const int64_t now = plat::AudioFrameAt(plat::NowNs());
  plat::SleepUntilNs(TimeOfFrame(now + frames));
  plat::RenderAudioToNow();
  return plat::TakeCapturedAudio();
}

inline double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace audiotest
