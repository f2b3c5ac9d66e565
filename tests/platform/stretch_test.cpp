#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace plat {
namespace {

// StretchRect picks, for destination pixel (i, row), the source pixel
// (left + i * sw / dw, top + row * sh / dh); with the key, zero source pixels
// leave the destination as it was. The row copies it takes for unscaled
// widths and repeated rows must give exactly that picture.
struct StretchCase {
  const char* what;
  int srcW, srcH;
  Rect from;
  int dstW, dstH;
  Rect to;
  bool keyed;
};

std::vector<uint16_t> Expected(const Surface& src, const Surface& before, const StretchCase& c) {
  std::vector<uint16_t> out(before.Pixels(), before.Pixels() + before.Width() * before.Height());
  const int dw = c.to.Width(), dh = c.to.Height(), sw = c.from.Width(), sh = c.from.Height();
  for (int row = 0; row < dh; ++row) {
    for (int i = 0; i < dw; ++i) {
      const int sx = c.from.left + i * sw / dw, sy = c.from.top + row * sh / dh;
      const uint16_t v = src.Pixels()[sy * src.Pitch() + sx];
      if (!c.keyed || v != 0) out[(c.to.top + row) * before.Pitch() + c.to.left + i] = v;
    }
  }
  return out;
}

TEST(Stretch, EveryPixelComesFromItsNearestSourcePixel) {
  const StretchCase cases[] = {
      {"same size", 7, 5, {0, 0, 7, 5}, 7, 5, {0, 0, 7, 5}, false},
      {"same width, part of the source into part of the target", 9, 6, {2, 1, 7, 5}, 8, 8, {1, 2, 6, 6}, false},
      {"same width, taller: rows repeat", 4, 3, {0, 0, 4, 3}, 4, 7, {0, 0, 4, 7}, false},
      {"640 to 1024 in small: 5 x 3 to 8 x 5", 5, 3, {0, 0, 5, 3}, 8, 5, {0, 0, 8, 5}, false},
      {"smaller", 8, 6, {0, 0, 8, 6}, 3, 2, {0, 0, 3, 2}, false},
      {"same width with the key", 6, 4, {0, 0, 6, 4}, 6, 8, {0, 0, 6, 8}, true},
      {"larger with the key", 3, 3, {0, 0, 3, 3}, 7, 5, {0, 0, 7, 5}, true},
  };
  for (const StretchCase& c : cases) {
    Surface src(c.srcW, c.srcH, MemoryClass::System);
    // Every third pixel 0, for the key; the rest tell their place.
    for (int n = 0; n < c.srcW * c.srcH; ++n) src.Pixels()[n] = n % 3 == 0 ? 0 : static_cast<uint16_t>(1000 + n);
    Surface dst(c.dstW, c.dstH, MemoryClass::System);
    for (int n = 0; n < c.dstW * c.dstH; ++n) dst.Pixels()[n] = static_cast<uint16_t>(7);
    const std::vector<uint16_t> expected = Expected(src, dst, c);
    ASSERT_TRUE(StretchRect(dst, c.to, src, c.from, c.keyed)) << c.what;
    EXPECT_EQ(std::vector<uint16_t>(dst.Pixels(), dst.Pixels() + c.dstW * c.dstH), expected) << c.what;
  }
}

}  // namespace
}  // namespace plat
