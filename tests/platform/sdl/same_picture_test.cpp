#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace plat {
namespace {

// The window uploads and presents a frame only when it differs from the
// picture it holds; these are the cases that must still count as new.
TEST(WindowPicture, OnlyTheSamePixelsInTheSameLayoutAreTheSamePicture) {
  Surface front(4, 3, MemoryClass::System);
  for (int i = 0; i < 12; ++i) front.Pixels()[i] = static_cast<uint16_t>(100 + i);
  const std::vector<uint16_t> held(front.Pixels(), front.Pixels() + 12);

  std::vector<uint16_t> onePixelOff = held;
  onePixelOff[11] ^= 1;
  std::vector<uint16_t> otherSize = held;
  otherSize.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint16_t> shown;
    Layout shownLayout;
    bool same;
  };
  const Case cases[] = {
      {"the same pixels", held, Layout::RGB565, true},
      {"nothing shown yet", {}, Layout::RGB565, false},
      {"the last pixel changed", onePixelOff, Layout::RGB565, false},
      {"the same pixels in the other layout", held, Layout::RGB555, false},
      {"a picture of another size", otherSize, Layout::RGB565, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SamePicture(c.shown, c.shownLayout, front, Layout::RGB565), c.same) << c.what;
}

}  // namespace
}  // namespace plat
