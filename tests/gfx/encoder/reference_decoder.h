// A sprite file reader for the tests, written from the file layout: the
// frame count, the table of widths, heights and pixel offsets, and the coded
// stream of words (literal pixels, run codes with their colour word, copy
// codes that repeat the pixel one frame size back, the size of the lowest
// frame whose end reaches the copy's start). It also counts the codes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace spritetest {

struct Frame {
  uint16_t w = 0, h = 0;
  std::vector<uint16_t> px;
  uint16_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

struct Decoded {
  std::vector<Frame> frames;
  int literals = 0, runs = 0, copies = 0;
  size_t streamWords = 0;
};

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// nullopt for anything a well-formed file cannot contain.
inline std::optional<Decoded> Decode(const std::vector<uint8_t>& file) {
  if (file.size() < 4) return std::nullopt;
  const uint32_t n = U32(file, 0);
  if (n < 1 || n > 1024 || file.size() < 4 + 8ull * n) return std::nullopt;
  std::vector<uint16_t> width(n), height(n);
  std::vector<uint32_t> offset(n);
  for (uint32_t i = 0; i < n; ++i) {
    width[i] = U16(file, 4 + 8 * i);
    height[i] = U16(file, 6 + 8 * i);
    offset[i] = U32(file, 8 + 8 * i);
  }
  auto end = [&](uint32_t i) { return uint64_t{offset[i]} + uint64_t{width[i]} * height[i]; };
  const uint64_t total = end(n - 1);
  std::vector<uint16_t> seq;
  seq.reserve(total);
  Decoded d;
  size_t at = 4 + 8ull * n;
  while (seq.size() < total) {
    if (at + 2 > file.size()) return std::nullopt;
    const uint16_t w = U16(file, at);
    at += 2;
    ++d.streamWords;
    if (w < 0x8000) {
      seq.push_back(w);
      ++d.literals;
    } else if (w < 0xC000) {
      if (at + 2 > file.size()) return std::nullopt;
      const uint16_t colour = U16(file, at) & 0x7FFF;
      at += 2;
      ++d.streamWords;
      seq.insert(seq.end(), w - 0x8000u, colour);
      ++d.runs;
    } else {
      const uint64_t p = seq.size();
      uint32_t j = 0;
      while (j < n && end(j) < p) ++j;
      if (j == n) return std::nullopt;
      const uint64_t back = uint64_t{width[j]} * height[j];
      for (uint32_t k = 0; k < w - 0xC000u; ++k) {
        const uint64_t here = seq.size();
        if (back == 0 || here < back) return std::nullopt;
        seq.push_back(seq[here - back]);
      }
      ++d.copies;
    }
    if (seq.size() > total) return std::nullopt;
  }
  if (at != file.size()) return std::nullopt;
  for (uint32_t i = 0; i < n; ++i) {
    Frame f{width[i], height[i], {}};
    f.px.assign(seq.begin() + offset[i], seq.begin() + static_cast<ptrdiff_t>(end(i)));
    d.frames.push_back(std::move(f));
  }
  return d;
}

}  // namespace spritetest
