/*
 * Checks colour packing, font height per screen mode, surface fills and pixel layout detection,
 * each through the global game state or a small surface.
 */
#include <gtest/gtest.h>

#include "gfx/screen.h"
#include "state/game_state.h"

namespace torvane {
namespace {

// Layout 1 packs r << 10 | g << 5 | b, layout 2 packs r << 11 | g << 6 | b, both cut to 16 bits.
// For 5, 5, 5 layout 1 gives 0x1400 | 0xA0 | 5 = 0x14A5.
TEST(PackColour, BothLayoutsWithTheirSpillOver) {
  struct Case {
    int r, g, b;
    int32_t l555, l565;
  };
  const Case cases[] = {
      {63, 63, 63, 0xFFFF, 0xFFFF},  // the callers' full white
      {31, 31, 31, 0x7FFF, 0xFFDF},
      {0, 0, 0, 0, 0},
      {30, 30, 30, 0x7BDE, 0xF79E},
      // Red alone above 31 spills into bit 15 / is cut at 16 bits.
      {63, 0, 0, 0xFC00, 0xF800},
      {60, 0, 0, 0xF000, 0xE000},
      {5, 5, 5, 0x14A5, 0x2945},
  };
  for (const Case& c : cases) {
    game.PixelLayout = 1;
    EXPECT_EQ(PackColour(c.r, c.g, c.b), c.l555) << c.r << "," << c.g << "," << c.b;
    game.PixelLayout = 2;
    EXPECT_EQ(PackColour(c.r, c.g, c.b), c.l565) << c.r << "," << c.g << "," << c.b;
  }
  // The game state outlives the test, so the layout must not stay at 2 for later ones.
  game.PixelLayout = 1;
}

TEST(Fonts, TheFontHeightFollowsTheScreenSize) {
  // Modes 0..3 are 320 x 240 to 1024 x 768; any other mode plays at 640 x 480.
  struct Case {
    uint8_t mode;
    int32_t height;
  };
  for (const Case c : {Case{0, 12}, Case{1, 19}, Case{2, 23}, Case{3, 30}, Case{4, 19}, Case{255, 19}}) {
    game.ScreenMode = c.mode;
    OpenFonts();
    EXPECT_EQ(game.FontHeight, c.height) << int(c.mode);
  }
  game.ScreenMode = 1;
  OpenFonts();
}

TEST(Fills, NullSurfaceDoesNothingAndAFillUsesTheLow16Bits) {
  EXPECT_EQ(FillSurface(nullptr, 5), 0);
  EXPECT_EQ(FillSurfaceRect(nullptr, 5, plat::Rect{0, 0, 1, 1}), 0);
  plat::Surface s(4, 2, plat::MemoryClass::System);
  FillSurface(&s, 0x1ABCD);
  EXPECT_EQ(s.Pixels()[7], 0xABCD);
  // Right and bottom are exclusive: columns 1 and 2 of row 1 are filled, which are pixels 5 and 6,
  // while pixel 4 keeps the earlier fill.
  FillSurfaceRect(&s, 3, plat::Rect{1, 1, 3, 2});
  EXPECT_EQ(s.Pixels()[4], 0xABCD);
  EXPECT_EQ(s.Pixels()[5], 3);
  EXPECT_EQ(s.Pixels()[6], 3);
}

TEST(PixelFormat, DisplayLayoutDecides) {
  plat::TheDisplay().SetPixelLayout(plat::Layout::RGB565);
  DetectPixelFormat();
  EXPECT_EQ(game.PixelLayout, 2);
  plat::TheDisplay().SetPixelLayout(plat::Layout::RGB555);
  DetectPixelFormat();
  EXPECT_EQ(game.PixelLayout, 1);
}

}  // namespace
}  // namespace torvane
