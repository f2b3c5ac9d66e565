#include "gfx/sprite_encoder.h"

#include <algorithm>
#include <cstddef>

namespace torvane {
namespace {

constexpr uint16_t kColourMask = 0x7FFF;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Pixels from `at` on that share the colour of pixel `at`, up to `limit`.
size_t RunLength(std::span<const uint16_t> px, size_t at, size_t limit) {
  const uint16_t colour = px[at] & kColourMask;
  size_t n = 1;
  while (n < limit && (px[at + n] & kColourMask) == colour) ++n;
  return n;
}

// Pixels from `at` on that equal the pixel at the same place of `previous`.
size_t CopyLength(std::span<const uint16_t> px, std::span<const uint16_t> previous, size_t at, size_t limit) {
  size_t n = 0;
  while (n < limit && (px[at + n] & kColourMask) == (previous[at + n] & kColourMask)) ++n;
  return n;
}

// Codes one frame. `previous` holds the pixels of the frame before it when
// that frame has the same width and height, else it is empty. A copy code
// repeats the pixel one frame size back in the decoded sequence, which for a
// same-sized predecessor is the pixel at the same place of that frame; codes
// never cross the frame's end, so each frame stands on its own.
void EncodeFrame(std::span<const uint16_t> px, std::span<const uint16_t> previous, std::vector<uint16_t>& words) {
  const size_t size = px.size();
  size_t i = 0;
  while (i < size) {
    const size_t limit = std::min<size_t>(size - i, kMaxCodeCount);
    const size_t run = RunLength(px, i, limit);
    const size_t copy = previous.empty() ? 0 : CopyLength(px, previous, i, limit);
    if (copy > 0 && copy >= run) {
      words.push_back(static_cast<uint16_t>(kCopyCode + copy));
      i += copy;
    } else if (run >= 3) {
      words.push_back(static_cast<uint16_t>(kRunCode + run));
      words.push_back(px[i] & kColourMask);
      i += run;
    } else {
      words.push_back(px[i] & kColourMask);
      ++i;
    }
  }
}

}  // namespace

bool EncodeSpriteFile(std::span<const SpriteFrameView> frames, std::vector<uint8_t>& out, std::string& error) {
  if (frames.empty()) {
    error = "a sprite file needs at least one frame";
    return false;
  }
  if (frames.size() > static_cast<size_t>(kMaxSpriteFileFrames)) {
    error = "a sprite file holds at most 1024 frames, not " + std::to_string(frames.size());
    return false;
  }
  uint64_t total = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    const uint64_t size = static_cast<uint64_t>(f.width) * f.height;
    if (f.pixels.size() != size) {
      error = "frame " + std::to_string(i) + " is " + std::to_string(f.width) + " x " + std::to_string(f.height) +
              " but has " + std::to_string(f.pixels.size()) + " pixels";
      return false;
    }
    total += size;
  }
  if (total > UINT32_MAX) {
    error = "the frames hold more pixels than a sprite file can address";
    return false;
  }

  std::vector<uint8_t> bytes;
  PutU32(bytes, static_cast<uint32_t>(frames.size()));
  uint32_t offset = 0;
  for (const auto& f : frames) {
    PutU16(bytes, f.width);
    PutU16(bytes, f.height);
    PutU32(bytes, offset);
    offset += static_cast<uint32_t>(f.pixels.size());
  }

  std::vector<uint16_t> words;
  for (size_t i = 0; i < frames.size(); ++i) {
    std::span<const uint16_t> previous;
    if (i > 0 && frames[i - 1].width == frames[i].width && frames[i - 1].height == frames[i].height)
      previous = frames[i - 1].pixels;
    EncodeFrame(frames[i].pixels, previous, words);
  }
  bytes.reserve(bytes.size() + 2 * words.size());
  for (uint16_t w : words) PutU16(bytes, w);

  out = std::move(bytes);
  return true;
}

}  // namespace torvane
