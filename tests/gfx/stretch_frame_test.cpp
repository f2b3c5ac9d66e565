// StretchFrame keeps its last scaled picture and copies it while the source
// is unchanged: every call must still give exactly the picture a fresh
// stretch gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/draw.h"
#include "platform/surface.h"

namespace torvane {
namespace {

std::vector<uint16_t> PixelsOf(const plat::Surface& s) {
  return std::vector<uint16_t>(s.Pixels(), s.Pixels() + s.Width() * s.Height());
}

// What a fresh stretch of `source` over a target of w x h gives.
std::vector<uint16_t> FreshStretch(plat::Surface& source, int w, int h) {
  plat::Surface out(w, h, plat::MemoryClass::System);
  plat::StretchRect(out, {0, 0, w, h}, source, {0, 0, source.Width(), source.Height()}, false);
  return PixelsOf(out);
}

void Fill(plat::Surface& s, uint16_t first) {
  for (int n = 0; n < s.Width() * s.Height(); ++n) s.Pixels()[n] = static_cast<uint16_t>(first + n);
}

TEST(StretchFrame, GivesAFreshStretchWhateverWasStretchedBefore) {
  plat::Surface wide(4, 3, plat::MemoryClass::System);
  Fill(wide, 100);
  plat::Surface tall(3, 4, plat::MemoryClass::System);  // the same pixel values in another shape
  Fill(tall, 100);
  plat::Surface sameSize(8, 6, plat::MemoryClass::System);
  Fill(sameSize, 500);

  struct Step {
    const char* what;
    plat::Surface* source;
    int w, h;
    int changePixel;  // a source pixel changed before the call; -1 none
  };
  const Step steps[] = {
      {"first stretch", &wide, 8, 6, -1},
      {"the same source again", &wide, 8, 6, -1},
      {"again, after a source pixel changed", &wide, 8, 6, 5},
      {"the same source onto another size", &wide, 5, 7, -1},
      {"another source of the same pixels in another shape", &tall, 5, 7, -1},
      {"a source of the target's size", &sameSize, 8, 6, -1},
      {"the first source once more", &wide, 8, 6, -1},
  };
  for (const Step& s : steps) {
    if (s.changePixel >= 0) s.source->Pixels()[s.changePixel] ^= 0x0F0F;
    plat::Surface target(s.w, s.h, plat::MemoryClass::System);
    Fill(target, 9000);  // whatever the target held must be covered
    StretchFrame(&target, s.source);
    EXPECT_EQ(PixelsOf(target), FreshStretch(*s.source, s.w, s.h)) << s.what;
  }
}

}  // namespace
}  // namespace torvane
