#include "state/state_hash.h"

#include <array>

namespace torvane {

void StateHasher::AddBytes(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    value ^= bytes[i];
    value *= kPrime;
  }
}

void StateHasher::AddPixels(const uint16_t* pixels, size_t count) {
  // Four FNV-1a lanes over words of four pixels, so the multiplications
  // overlap. Each step of a lane is one-to-one in the lane's value, so a word
  // that differs leaves its lane different to the end.
  constexpr size_t kLanes = 4, kWordPixels = 4;
  std::array<uint64_t, kLanes> lane{kOffset, kOffset ^ 1, kOffset ^ 2, kOffset ^ 3};
  size_t i = 0;
  for (; i + kLanes * kWordPixels <= count; i += kLanes * kWordPixels) {
    for (size_t k = 0; k < kLanes; ++k) {
      uint64_t word;
      std::memcpy(&word, pixels + i + k * kWordPixels, sizeof(word));
      lane[k] = (lane[k] ^ word) * kPrime;
    }
  }
  Add(static_cast<uint64_t>(count));
  for (const uint64_t l : lane) Add(l);
  AddBytes(pixels + i, (count - i) * sizeof(uint16_t));
}

}  // namespace torvane
