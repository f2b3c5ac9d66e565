// Samples for the sound banks the audio tests write.
#pragma once

#include <cstdint>

#include "audio/sound_bank.h"

namespace audiotest {

// A 16-bit mono sample at 44100 Hz of `frames` frames of `value`.
inline torvane::BankSample Constant(int number, uint32_t frames, int value, uint8_t loop = 0) {
  torvane::BankSample s{number, 1, 44100, 16, loop, {}};
  for (uint32_t i = 0; i < frames; ++i) {
    s.data.push_back(static_cast<uint8_t>(value & 0xFF));
    s.data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return s;
}

}  // namespace audiotest
