/*
 * Builds sprite files in memory, byte by byte, and makes the frames, disk files and working
 * folders the tests use. A file is a 32-bit frame count, eight bytes of table for each frame and
 * then the 16-bit coded words, low byte first throughout. EncodeFrames derives table and words
 * from plain pixels and ends in SpriteBytes, which writes its input unchecked, so the same path
 * gives both good and damaged files.
 */
#include "sprite_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace torvane::testing {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::vector<uint8_t> SpriteBytes(uint32_t frameCount, const std::vector<FrameEntry>& frames,
                                 const std::vector<uint16_t>& words) {
  std::vector<uint8_t> out;
  Put32(out, frameCount);
  for (const FrameEntry& f : frames) {
    Put16(out, f.width);
    Put16(out, f.height);
    Put32(out, f.offset);
  }
  for (uint16_t w : words) Put16(out, w);
  return out;
}

std::vector<uint8_t> SpriteBytes(const std::vector<FrameEntry>& frames, const std::vector<uint16_t>& words) {
  return SpriteBytes(static_cast<uint32_t>(frames.size()), frames, words);
}

// Offsets add up the pixel counts, so each pixel list must hold width x height values, and colours
// must be below 0x8000 to pass as literals. Runs stop at a frame's end.
std::vector<uint8_t> EncodeFrames(const std::vector<FramePixels>& frames) {
  std::vector<FrameEntry> table;
  std::vector<uint16_t> words;
  uint32_t offset = 0;
  for (const FramePixels& f : frames) {
    table.push_back({f.width, f.height, offset});
    offset += static_cast<uint32_t>(f.pixels.size());
    for (size_t i = 0; i < f.pixels.size();) {
      size_t n = 1;
      while (i + n < f.pixels.size() && f.pixels[i + n] == f.pixels[i] && n < 0x3FFF) ++n;
      // A run costs two words, so it pays from 3 equal pixels on. The cap of 0x3FFF above keeps
      // the word at 0xBFFF or less; one more would give 0xC000, a copy code.
      if (n >= 3) {
        words.push_back(static_cast<uint16_t>(0x8000 + n));
        words.push_back(f.pixels[i]);
      } else {
        for (size_t k = 0; k < n; ++k) words.push_back(f.pixels[i]);
      }
      i += n;
    }
  }
  return SpriteBytes(table, words);
}

std::vector<FramePixels> UniformFrames(int n, uint16_t width, uint16_t height, uint16_t (*colour)(int)) {
  std::vector<FramePixels> frames;
  for (int i = 0; i < n; ++i)
    frames.push_back({width, height, std::vector<uint16_t>(size_t{width} * height, colour(i))});
  return frames;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

SpriteFrame MakeFrame(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels) {
  SpriteFrame f;
  f.width = width;
  f.height = height;
  f.surface = std::make_shared<plat::Surface>(width, height, plat::MemoryClass::System);
  std::copy_n(pixels.begin(), std::min(pixels.size(), size_t{width} * height), f.surface->Pixels());
  return f;
}

SpriteFrame MakeFilledFrame(uint16_t width, uint16_t height, uint16_t value) {
  return MakeFrame(width, height, std::vector<uint16_t>(size_t{width} * height, value));
}

// The process id in the folder name keeps test processes that run at the same time apart.
ScopedWorkDir::ScopedWorkDir(const std::string& name)
    : previous_(std::filesystem::current_path()),
      dir_(std::filesystem::temp_directory_path() / ("torvane_gfx_" + name + "_" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

// Leaves the folder before deleting it, and uses the error_code forms because a destructor must
// not throw.
ScopedWorkDir::~ScopedWorkDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace torvane::testing
