#include "state/state_hash.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace torvane {
namespace {

uint64_t PixelsHash(const std::vector<uint16_t>& pixels) {
  StateHasher h;
  h.AddPixels(pixels.data(), pixels.size());
  return h.value;
}

TEST(StateHasher, ValuesHashByTheirBytesInOrder) {
  auto hash = [](auto... values) {
    StateHasher h;
    (h.Add(values), ...);
    return h.value;
  };
  // FNV-1a of the single byte 0x61.
  StateHasher a;
  a.Add(uint8_t{0x61});
  EXPECT_EQ(a.value, 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(hash(1, 2), hash(1, 2));
  EXPECT_NE(hash(1, 2), hash(2, 1));
  EXPECT_NE(hash(int16_t{1}), hash(int32_t{1})) << "the width is part of the value";
  EXPECT_NE(hash(0.0f), hash(-0.0f)) << "a float by its bits";
}

TEST(StateHasher, AnyOnePixelThatDiffersChangesThePictureHash) {
  // 1000 pixels: whole blocks of sixteen and a tail of eight.
  std::vector<uint16_t> picture(1000);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 7919 % 65536);
  const uint64_t original = PixelsHash(picture);
  EXPECT_EQ(PixelsHash(picture), original);
  for (const size_t at :
       {size_t{0}, size_t{3}, size_t{4}, size_t{15}, size_t{500}, size_t{991}, size_t{992}, size_t{999}}) {
    for (const uint16_t flip : {uint16_t{1}, uint16_t{0x8000}}) {
      std::vector<uint16_t> changed = picture;
      changed[at] ^= flip;
      EXPECT_NE(PixelsHash(changed), original) << "pixel " << at << " bits " << flip;
    }
  }
  // Pixels that change places, within a block of four and between blocks;
  // and a picture one pixel shorter.
  for (const auto& [a, b] : {std::pair{20, 21}, std::pair{0, 4}, std::pair{0, 16}}) {
    std::vector<uint16_t> swapped = picture;
    std::swap(swapped[a], swapped[b]);
    EXPECT_NE(PixelsHash(swapped), original) << a << " and " << b;
  }
  EXPECT_NE(PixelsHash({picture.begin(), picture.end() - 1}), original);
}

}  // namespace
}  // namespace torvane
