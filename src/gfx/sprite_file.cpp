/*
 * Decodes a sprite file's bytes into frame tables and one flat buffer of pixels in the display's
 * layout. PrepareSpriteTables provides zeroed tables, ReadFrameTable fills and checks them and
 * yields the sequence length, the buffer is allocated from that length, and DecodeStream fills it.
 * The order matters because each step relies on the checks before it. The state lives in the
 * caller's SpriteFile, whose tables are reused from one file to the next.
 */
#include "gfx/sprite_file.h"

#include <algorithm>
#include <array>
#include <new>

namespace torvane {
namespace {

// The span index is unchecked, so callers first make sure that both bytes exist.
uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Widening before the multiplication keeps two large 16-bit sides from overflowing int, and lets
// FrameEnd add a 32-bit offset without wrapping.
uint64_t FrameSize(const SpriteFile& file, uint32_t i) { return uint64_t{file.widths[i]} * file.heights[i]; }

uint64_t FrameEnd(const SpriteFile& file, uint32_t i) { return file.offsets[i] + FrameSize(file, i); }

void ClearSpriteTables(SpriteFile& file) {
  std::fill_n(file.widths.get(), kMaxSpriteFrames, uint16_t{0});
  std::fill_n(file.heights.get(), kMaxSpriteFrames, uint16_t{0});
  std::fill_n(file.offsets.get(), kMaxSpriteFrames, uint32_t{0});
  file.frameCount = 0;
}

// Reads N and the frame table, and checks that every frame lies inside the
// sequence and that the stream's words could produce that many pixels.
SpriteFileStatus ReadFrameTable(std::span<const uint8_t> bytes, SpriteFile& file, uint64_t* total) {
  if (bytes.size() < 4) return SpriteFileStatus::ShortHeader;
  const uint32_t n = ReadU32(bytes, 0);
  // This bound also keeps the writes below inside tables of 1024 entries. Entries are stored
  // before they are checked; DecodeSpriteFile clears them if a check fails.
  if (n == 0 || n > kMaxSpriteFrames) return SpriteFileStatus::BadFrameCount;
  const size_t header = 4 + 8 * size_t{n};
  if (bytes.size() < header) return SpriteFileStatus::ShortHeader;
  for (uint32_t i = 0; i < n; ++i) {
    file.widths[i] = ReadU16(bytes, 4 + 8 * i);
    file.heights[i] = ReadU16(bytes, 6 + 8 * i);
    file.offsets[i] = ReadU32(bytes, 8 + 8 * i);
  }
  file.frameCount = n;

  const uint64_t t = FrameEnd(file, n - 1);
  // An empty frame may carry any offset, since no pixel is ever read through it.
  for (uint32_t i = 0; i < n; ++i)
    if (FrameSize(file, i) != 0 && FrameEnd(file, i) > t) return SpriteFileStatus::FrameOutside;
  // Limits the allocation before it is made: 10 stream bytes are 5 words, which can yield at most
  // 5 * 16383 = 81915 pixels. An odd last byte does not count as a word.
  const uint64_t words = (bytes.size() - header) / 2;
  if (t > kMaxSpritePixels || t > words * kMaxPixelsPerWord) return SpriteFileStatus::TooManyPixels;
  *total = t;
  return SpriteFileStatus::Ok;
}

// The copy code's frame: the lowest index whose end is at or beyond p. ends
// holds the running maximum of the frame ends, so the first running maximum
// that reaches p belongs to that frame.
uint32_t CopyFrameAt(const std::array<uint64_t, kMaxSpriteFrames>& runningEnd, uint32_t n, uint64_t p) {
  // With frame ends 100, 60 and 200 the running maxima are 100, 100 and 200: p = 80 or 100 finds
  // frame 0, p = 101 finds frame 2. The result stays below n because p < T and the last maximum is
  // at least T.
  return static_cast<uint32_t>(std::lower_bound(runningEnd.begin(), runningEnd.begin() + n, p) - runningEnd.begin());
}

// Needs a table that passed ReadFrameTable and a buffer of pixelCount pixels. Here p is the next
// pixel to write and at the next byte to read; a failure leaves the pixels before p written for
// the caller to discard.
SpriteFileStatus DecodeStream(std::span<const uint8_t> bytes, int pixelLayout, SpriteFile& file,
                              SpriteStreamStats& stats) {
  const uint32_t n = file.frameCount;
  const uint64_t t = file.pixelCount;
  uint16_t* out = file.pixels.get();

  std::array<uint64_t, kMaxSpriteFrames> runningEnd{};
  for (uint32_t i = 0; i < n; ++i) runningEnd[i] = std::max(i ? runningEnd[i - 1] : 0, FrameEnd(file, i));

  size_t at = 4 + 8 * size_t{n};
  uint64_t p = 0;
  while (p < t) {
    if (at + 2 > bytes.size()) return SpriteFileStatus::StreamTruncated;
    const uint16_t w = ReadU16(bytes, at);
    at += 2;
    if (w < 0x8000) {
      out[p++] = ConvertSpriteColour(w, pixelLayout);
      ++stats.literals;
    } else if (w < 0xC000) {
      // A count of 0 is accepted: it uses up its colour word and adds no pixel.
      const uint64_t count = w - 0x8000u;
      if (at + 2 > bytes.size()) return SpriteFileStatus::StreamTruncated;
      const uint16_t colour = ConvertSpriteColour(ReadU16(bytes, at), pixelLayout);
      at += 2;
      // Since p < t inside the loop, the subtraction cannot wrap.
      if (count > t - p) return SpriteFileStatus::CodePastEnd;
      std::fill_n(out + p, count, colour);
      p += count;
      ++stats.runs;
    } else {
      const uint64_t count = w - 0xC000u;
      if (count > t - p) return SpriteFileStatus::CodePastEnd;
      // An empty copy needs no source, so it skips the lookup that could refuse it.
      if (count != 0) {
        const uint64_t back = FrameSize(file, CopyFrameAt(runningEnd, n, p));
        // The source must be a pixel already decoded: at or after the first,
        // and before the position being written.
        if (back == 0 || back > p) return SpriteFileStatus::CopyOutside;
        const uint16_t* src = out + (p - back);
        uint16_t* dst = out + p;
        // With back = 4 and count = 10 the source overlaps the destination: dst[4] must read the
        // value just written to dst[0], so the pixels go one by one in ascending order. A block
        // copy is used only when the ranges are disjoint.
        if (back >= count) {
          std::copy_n(src, count, dst);
        } else {
          for (uint64_t i = 0; i < count; ++i) dst[i] = src[i];  // repeats what it just wrote
        }
        p += count;
      }
      ++stats.copies;
    }
  }
  stats.words = (at - (4 + 8 * size_t{n})) / 2;
  stats.trailingBytes = bytes.size() - at;
  return SpriteFileStatus::Ok;
}

}  // namespace

const char* DescribeSpriteFileStatus(SpriteFileStatus status) {
  switch (status) {
    case SpriteFileStatus::Ok: return "ok";
    case SpriteFileStatus::NoMemoryWidths: return "no memory for the width table";
    case SpriteFileStatus::NoMemoryHeights: return "no memory for the height table";
    case SpriteFileStatus::NoMemoryOffsets: return "no memory for the offset table";
    case SpriteFileStatus::NoMemoryPixels: return "no memory for the decoded pixels";
    case SpriteFileStatus::ShortHeader: return "the file ends inside its frame table";
    case SpriteFileStatus::BadFrameCount: return "frame count is 0 or above 1024";
    case SpriteFileStatus::FrameOutside: return "a frame lies beyond the end of the last frame";
    case SpriteFileStatus::TooManyPixels: return "more pixels than the stream can hold";
    case SpriteFileStatus::CodePastEnd: return "a run or copy runs past the last pixel";
    case SpriteFileStatus::CopyOutside: return "a copy takes pixels from outside the decoded sequence";
    case SpriteFileStatus::StreamTruncated: return "the pixel stream ends early";
  }
  return "unknown";
}

// Indices from frameCount up to 1023 read the zeros left by clearing the tables.
uint16_t SpriteFile::Width(int i) const { return widths && i >= 0 && i < kMaxSpriteFrames ? widths[i] : 0; }

uint16_t SpriteFile::Height(int i) const { return heights && i >= 0 && i < kMaxSpriteFrames ? heights[i] : 0; }

uint32_t SpriteFile::Offset(int i) const { return offsets && i >= 0 && i < kMaxSpriteFrames ? offsets[i] : 0; }

// The span points into the pixel buffer, so the next decode into this object invalidates it.
std::span<const uint16_t> SpriteFile::FramePixels(int i) const {
  const uint64_t size = uint64_t{Width(i)} * Height(i);
  const uint64_t offset = Offset(i);
  if (size == 0 || offset + size > pixelCount) return {};
  return {pixels.get() + offset, static_cast<size_t>(size)};
}

SpriteFileStatus PrepareSpriteTables(SpriteFile& file) {
  // The nothrow form turns a failed allocation into a status instead of an exception.
  if (!file.widths) file.widths.reset(new (std::nothrow) uint16_t[kMaxSpriteFrames]);
  if (!file.widths) return SpriteFileStatus::NoMemoryWidths;
  if (!file.heights) file.heights.reset(new (std::nothrow) uint16_t[kMaxSpriteFrames]);
  if (!file.heights) return SpriteFileStatus::NoMemoryHeights;
  if (!file.offsets) file.offsets.reset(new (std::nothrow) uint32_t[kMaxSpriteFrames]);
  if (!file.offsets) return SpriteFileStatus::NoMemoryOffsets;
  ClearSpriteTables(file);
  return SpriteFileStatus::Ok;
}

SpriteFileStatus DecodeSpriteFile(std::span<const uint8_t> bytes, int pixelLayout, SpriteFile& file,
                                  SpriteStreamStats* stats) {
  // Dropping the old pixels first avoids holding two decoded sequences at once.
  file.pixels.reset();
  file.pixelCount = 0;
  if (stats) *stats = {};
  SpriteFileStatus status = PrepareSpriteTables(file);
  if (status != SpriteFileStatus::Ok) return status;

  uint64_t total = 0;
  status = ReadFrameTable(bytes, file, &total);
  if (status == SpriteFileStatus::Ok) {
    // One pixel more than needed so that an empty sequence still has a buffer.
    file.pixels.reset(new (std::nothrow) uint16_t[static_cast<size_t>(total) + 1]);
    if (!file.pixels) status = SpriteFileStatus::NoMemoryPixels;
  }
  if (status == SpriteFileStatus::Ok) {
    // Set before decoding because DecodeStream takes its end position from it.
    file.pixelCount = static_cast<size_t>(total);
    SpriteStreamStats local;
    status = DecodeStream(bytes, pixelLayout, file, stats ? *stats : local);
  }
  if (status != SpriteFileStatus::Ok) {
    ClearSpriteTables(file);
    file.pixels.reset();
    file.pixelCount = 0;
  }
  return status;
}

SpriteFileStatus DecodeSpriteFile(std::span<const uint8_t> bytes, int pixelLayout, SpriteFile& file) {
  return DecodeSpriteFile(bytes, pixelLayout, file, nullptr);
}

}  // namespace torvane
