// Fuzzes the sound bank decoder: whatever the bytes and the quality level,
// it reads nothing past their end (the sanitizers watch that), every sample
// it keeps is whole frames of a PCM format within the level's limits, and
// nothing is kept from the first damaged slot on.
#include <cstddef>
#include <cstdint>

#include "audio/sound_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int level = data[0] % torvane::kQualityLevels;
  const torvane::QualityLimits limits = torvane::LimitsOfQuality(level);
  const torvane::DecodedBank bank = torvane::DecodeBank(data + 1, size - 1, level);
  if (!bank.headerRead) {
    if (size - 1 >= torvane::kBankHeaderSize) __builtin_trap();
    return 0;
  }
  for (int n = 1; n <= torvane::kSampleSlots; ++n) {
    const torvane::BankEntry& e = bank.entries[n];
    if (!e.whole) continue;
    if (bank.damagedFrom != 0 && n >= bank.damagedFrom) __builtin_trap();
    if (e.channels < 1 || e.channels > limits.channels) __builtin_trap();
    if (e.bits != 8 && e.bits != 16) __builtin_trap();
    if (e.bits > limits.bits) __builtin_trap();
    if (e.rate > limits.rate) __builtin_trap();
    if (e.size != e.data.size() || e.size % (e.bits / 8u * e.channels) != 0) __builtin_trap();
    const auto tail = torvane::TailBytes(e);
    (void)tail;
  }
  return 0;
}
