// The sprite file format: a frame table and a run-length coded pixel stream.
//
// A sprite file is flat little-endian binary without a signature:
//
//   offset 0         u32  N, the number of frames (1 to 1024)
//   offset 4 + 8i    u16  width of frame i
//   offset 6 + 8i    u16  height of frame i
//   offset 8 + 8i    u32  index of frame i's first pixel in the decoded sequence
//   offset 4 + 8N    ...  the coded pixel stream, u16 words
//
// The decoded sequence holds every frame row by row without padding; its
// length T is the end of the last frame. The stream is read word by word:
//
//   0x0000-0x7FFF  one literal pixel (5-5-5)
//   0x8000-0xBFFF  a run of w - 0x8000 pixels of the colour in the next word
//   0xC000-0xFFFF  a copy of w - 0xC000 pixels, each taken one frame size back:
//                  the frame is the lowest one whose end is at or beyond the
//                  position where the copy starts, so a frame that follows one
//                  of the same size repeats it pixel for pixel
//
// Literal and run colours are stored in the display's pixel layout; copies
// repeat pixels that are already converted.
//
// Decoding is a pure function over the file's bytes. A damaged file is
// refused as a whole, never half decoded: whatever the bytes say, nothing is
// read or written outside the file or the decoded sequence, and the pixel
// buffer is never larger than what the file's words can produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace torvane {

constexpr int kMaxSpriteFrames = 1024;

// The most pixels one word of the stream can add (a run or a copy of 16383).
constexpr uint64_t kMaxPixelsPerWord = 0x3FFF;

// The largest decoded sequence we accept: 64 M pixels, many times what the
// game's biggest file holds (a few 1536 x 768 pictures and many small frames).
constexpr uint64_t kMaxSpritePixels = uint64_t{1} << 26;

// Colour conversion of literal and run words. Layout 1 is 5-5-5, layout 2 is
// 5-6-5 (red and green move up one bit, the new low green bit stays clear).
constexpr uint16_t ConvertSpriteColour(uint16_t word, int pixelLayout) {
  if (pixelLayout == 2) return static_cast<uint16_t>((word & 0x001F) | ((word & 0x7FE0) << 1));
  return static_cast<uint16_t>(word & 0x7FFF);
}

enum class SpriteFileStatus {
  Ok,
  NoMemoryWidths,  // the frame tables could not be allocated
  NoMemoryHeights,
  NoMemoryOffsets,
  NoMemoryPixels,   // the decoded pixel buffer could not be allocated
  ShortHeader,      // the file ends before its frame count or frame table
  BadFrameCount,    // N is 0 or above 1024
  FrameOutside,     // a frame with pixels lies beyond the end of the sequence
  TooManyPixels,    // more pixels than the stream could ever produce, or absurdly many
  CodePastEnd,      // a run or copy would write beyond the end of the sequence
  CopyOutside,      // a copy's source lies before the first pixel or is not decoded yet
  StreamTruncated,  // the stream ends before the sequence is complete
};

// A short English description of a status, for the tools.
const char* DescribeSpriteFileStatus(SpriteFileStatus status);

// The loader's scratch: the frame tables (1024 entries each, zero beyond the
// file's frames) and the decoded pixel sequence.
struct SpriteFile {
  uint32_t frameCount = 0;
  std::unique_ptr<uint16_t[]> widths;
  std::unique_ptr<uint16_t[]> heights;
  std::unique_ptr<uint32_t[]> offsets;
  std::unique_ptr<uint16_t[]> pixels;
  size_t pixelCount = 0;

  // Frame i's extent; 0 for frames beyond the file's (or before a decode).
  uint16_t Width(int i) const;
  uint16_t Height(int i) const;
  uint32_t Offset(int i) const;
  std::span<const uint16_t> Pixels() const { return {pixels.get(), pixelCount}; }
  // Frame i's pixels, row by row; empty for a frame without pixels.
  std::span<const uint16_t> FramePixels(int i) const;
};

// Allocates the frame tables (if not yet there) and clears them to 0.
SpriteFileStatus PrepareSpriteTables(SpriteFile& file);

// Reads the frame table and decodes the pixel stream of a whole sprite file
// held in bytes, converting colours to pixelLayout (1 = 5-5-5, 2 = 5-6-5).
// On any status but Ok the tables are cleared and no pixels are kept.
SpriteFileStatus DecodeSpriteFile(std::span<const uint8_t> bytes, int pixelLayout, SpriteFile& file);

// What the tools print about a file's stream: how its words were used.
struct SpriteStreamStats {
  uint64_t words = 0;  // words consumed, colour words of runs included
  uint64_t literals = 0;
  uint64_t runs = 0;
  uint64_t copies = 0;
  uint64_t trailingBytes = 0;  // bytes after the last word the decoder needed
};

// DecodeSpriteFile that also reports how the stream was used.
SpriteFileStatus DecodeSpriteFile(std::span<const uint8_t> bytes, int pixelLayout, SpriteFile& file,
                                  SpriteStreamStats* stats);

}  // namespace torvane
