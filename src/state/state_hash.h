// The hash the computers of a network game compare: each subsystem adds the
// fields that decide the game, in a fixed order, to one StateHasher, and two
// computers that hold the same game come to the same value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace torvane {

struct StateHasher {
  // FNV-1a, 64 bits.
  static constexpr uint64_t kOffset = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;

  uint64_t value = kOffset;

  void AddBytes(const void* data, size_t size);
  // A number as its bytes: a float by its bits, so -0.0 and 0.0 differ.
  template <typename T>
  requires std::is_arithmetic_v<T>
  void Add(T v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    AddBytes(bytes, sizeof(T));
  }
  // A picture's pixels, several at a time: fast enough for the whole
  // battlefield at every comparison. Any one pixel that differs changes the
  // hash.
  void AddPixels(const uint16_t* pixels, size_t count);
};

}  // namespace torvane
