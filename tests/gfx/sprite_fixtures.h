// Small sprite files and frames built in the tests.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/sprite_set.h"
#include "platform/surface.h"

namespace torvane::testing {

struct FrameEntry {
  uint16_t width = 0, height = 0;
  uint32_t offset = 0;
};

// A sprite file from its frame table and its coded words, as they stand.
std::vector<uint8_t> SpriteBytes(const std::vector<FrameEntry>& frames, const std::vector<uint16_t>& words);
// The same with a frame count that need not match the table.
std::vector<uint8_t> SpriteBytes(uint32_t frameCount, const std::vector<FrameEntry>& frames,
                                 const std::vector<uint16_t>& words);

// A frame of a sprite file, given by its pixels (5-5-5, row by row).
struct FramePixels {
  uint16_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
};

// A sprite file holding the frames one after another, pixels coded as runs
// where one colour repeats and as literals otherwise.
std::vector<uint8_t> EncodeFrames(const std::vector<FramePixels>& frames);

// n frames of width x height, frame i filled with colour(i).
std::vector<FramePixels> UniformFrames(int n, uint16_t width, uint16_t height, uint16_t (*colour)(int));

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A frame with its own system-memory surface holding the given pixels.
SpriteFrame MakeFrame(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels);
SpriteFrame MakeFilledFrame(uint16_t width, uint16_t height, uint16_t value);

// A working directory of its own for the duration of a test: the loaders
// read their files from the current directory.
class ScopedWorkDir {
 public:
  explicit ScopedWorkDir(const std::string& name);
  ~ScopedWorkDir();
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path previous_, dir_;
};

// Names parameterised cases after their `what` field.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.what;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
  }
};

}  // namespace torvane::testing
