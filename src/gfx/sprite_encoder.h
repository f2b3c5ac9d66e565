// Writes sprite files: a frame count, a table of frame sizes and pixel
// offsets, and one coded stream of 16-bit words holding the pixels of every
// frame row by row. Long runs of one colour become run codes and animation
// frames that repeat their same-sized predecessor become copy codes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torvane {

// One frame to store: width x height pixels in 5-5-5 layout (red bits 14-10,
// green 9-5, blue 4-0), row by row; 0 is the transparent colour.
struct SpriteFrameView {
  uint16_t width = 0;
  uint16_t height = 0;
  std::span<const uint16_t> pixels;  // width * height values
};

constexpr int kMaxSpriteFileFrames = 1024;
constexpr uint16_t kLiteralLimit = 0x8000;  // words below this are literal pixels
constexpr uint16_t kRunCode = 0x8000;       // 0x8000 + n, then the colour: n pixels of one colour
constexpr uint16_t kCopyCode = 0xC000;      // 0xC000 + n: n pixels repeated from the previous frame
constexpr int kMaxCodeCount = 0x3FFF;       // the largest n one run or copy code holds

// Encodes frames 0..N-1 into the bytes of a sprite file (little-endian).
// Bit 15 of a pixel cannot be stored and is dropped. Returns false, with a
// message in `error` and `out` untouched, when the frames cannot form a
// sprite file: none at all, more than 1024, a pixel count that differs from
// width x height, or more pixels in total than a 32-bit offset can address.
bool EncodeSpriteFile(std::span<const SpriteFrameView> frames, std::vector<uint8_t>& out, std::string& error);

}  // namespace torvane
