// The widgets every screen shares: the framed panel and its fill, the
// pointer hit test, the menu items with their hover sound, the shadowed text.
#include "screens/widgets.h"

#include <gtest/gtest.h>

#include <tuple>

#include "audio/effects.h"
#include "gfx/frames.h"
#include "screens/screen_harness.h"
#include "screens/sparks.h"

namespace torvane {
namespace {

using screentest::ArtPixel;
using screentest::ScreenTest;

class Widgets : public ScreenTest {};

// What DrawFramedPanel must put at offset (dx, dy) of a panel of inner size
// w x h, given as the border pixel (bx, by) it shows, or (-1, -1) for the
// fill.
std::pair<int, int> ExpectedBorderSource(int dx, int dy, int w, int h) {
  auto axis = [](int d, int inner) {
    if (d < 15) return d;           // first corner half
    if (d < 15 + inner) return 14;  // the repeated middle row or column
    return d - inner;               // second corner half, 15..29
  };
  const int bx = axis(dx, w), by = axis(dy, h);
  const bool inBorder = dx < 15 || dy < 15 || dx >= 15 + w || dy >= 15 + h;
  if (!inBorder) return {-1, -1};
  return {bx, by};
}

TEST_F(Widgets, FramedPanelPutsEachBorderPieceInItsPlaceAndTheFillInside) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{7, 3}, std::pair{40, 25}}) {
    SCOPED_TRACE(testing::Message() << "w " << w << " h " << h);
    BuildPanelFill();
    plat::Surface* back = Back();
    plat::FillRect(*back, {0, 0, back->Width(), back->Height()}, 0);
    const int x = 100, y = 60;
    DrawFramedPanel(back, x, y, w, h);
    // Nothing outside (x, y)-(x + w + 30, y + h + 30).
    for (int py = y - 2; py < y + h + 32; ++py) {
      for (int px = x - 2; px < x + w + 32; ++px) {
        const bool inside = px >= x && py >= y && px < x + w + 30 && py < y + h + 30;
        const uint16_t v = BackPixel(px, py);
        if (!inside) {
          ASSERT_EQ(v, 0) << px << "," << py;
          continue;
        }
        const auto [bx, by] = ExpectedBorderSource(px - x, py - y, w, h);
        if (bx >= 0) {
          ASSERT_EQ(v, ArtPixel(kPanelBorderFrame, bx, by)) << px << "," << py;
        } else {
          // The fill, from its own (0, 0) at (x + 10, y + 10).
          ASSERT_EQ(v, ArtPixel(kPanelTileFrame, px - x - 10, py - y - 10)) << px << "," << py;
        }
      }
    }
  }
}

TEST_F(Widgets, AFullScreenPanelFitsTheScreenAtEveryMode) {
  for (auto [w, h, fh] :
       {std::tuple{320, 240, 12}, std::tuple{640, 480, 19}, std::tuple{800, 600, 23}, std::tuple{1024, 768, 30}}) {
    StartScreen(static_cast<uint16_t>(w), static_cast<uint16_t>(h), fh);
    BuildPanelFill();
    DrawFramedPanel(Back(), 0, 0, w - 30, h - 30);
    EXPECT_EQ(BackPixel(0, 0), ArtPixel(kPanelBorderFrame, 0, 0)) << w;
    EXPECT_EQ(BackPixel(w - 1, h - 1), ArtPixel(kPanelBorderFrame, 29, 29)) << w;
    EXPECT_EQ(BackPixel(w / 2, h / 2), ArtPixel(kPanelTileFrame, (w / 2 - 10) % 256, (h / 2 - 10) % 256)) << w;
  }
}

TEST_F(Widgets, PanelFillIsTheTileFourAcrossAndThreeDown) {
  BuildPanelFill();
  const plat::Surface& fill = *MainSprites[kPanelFillFrame].surface;
  for (auto [x, y] :
       {std::pair{0, 0}, std::pair{255, 255}, std::pair{256, 0}, std::pair{1023, 767}, std::pair{600, 300}}) {
    EXPECT_EQ(fill.Pixels()[y * fill.Width() + x], ArtPixel(kPanelTileFrame, x % 256, y % 256)) << x << "," << y;
  }
  // DrawPanelFill copies its top-left w x h.
  plat::Surface* back = Back();
  plat::FillRect(*back, {0, 0, back->Width(), back->Height()}, 0);
  DrawPanelFill(back, 5, 7, 20, 10);
  EXPECT_EQ(BackPixel(5, 7), ArtPixel(kPanelTileFrame, 0, 0));
  EXPECT_EQ(BackPixel(24, 16), ArtPixel(kPanelTileFrame, 19, 9));
  EXPECT_EQ(BackPixel(25, 16), 0);
  EXPECT_EQ(BackPixel(24, 17), 0);
}

TEST_F(Widgets, PointerOverTestsTheProbeAroundThePointer) {
  // The probe is 9 x 9 at (pointer - 4); a 36 x 36 slot at (200, 100).
  struct Case {
    int mx, my;
    uint8_t over;
  } cases[] = {
      {195, 120, 0},  // probe ends at x 199
      {196, 120, 1},  // probe reaches x 200
      {239, 120, 1},  // probe starts at 235, the slot's last column
      {240, 120, 0}, {220, 95, 0}, {220, 96, 1}, {220, 139, 1}, {220, 140, 0},
  };
  for (const Case& c : cases) {
    game.MousePos = {c.mx, c.my};
    EXPECT_EQ(PointerOver(442, 200, 100), c.over) << c.mx << "," << c.my;
  }
}

TEST_F(Widgets, HoverSoundsOncePerArrivalAndTheItemUnderThePointerIsLit) {
  // Items at (160, 140 + 54 i), 320 x 40.
  const int x = 300;
  const int item2 = 140 + 2 * 54 + 20;
  const int between = 140 + 54 + 47;  // rows 234..247 belong to no item; the probe spans 4 each way
  struct Step {
    int y;
    uint16_t highlight;
    int hoversSoFar;
  } steps[] = {
      {item2, 2, 1}, {item2, 2, 1},      {item2 + 5, 2, 1},    {between, kNoMenuItem, 1},
      {item2, 2, 2}, {item2 + 54, 3, 3}, {20, kNoMenuItem, 3},
  };
  for (const Step& s : steps) {
    game.MousePos = {x, s.y};
    // Two frames with the pointer in one place: the hover sounds on the
    // first only.
    for (int frame = 0; frame < 2; ++frame) {
      DrawMenuItems(UpdateMenuHighlight());
      EXPECT_EQ(game.MenuHighlight, s.highlight) << s.y;
      EXPECT_EQ(CountEffect(kSoundHover), s.hoversSoFar) << s.y;
    }
    for (int i = 0; i < 5; ++i) {
      const int frame = game.MenuHighlight == i ? kMenuItemLitFrame + i : kMenuItemFrame + i;
      EXPECT_EQ(BackPixel(160, 140 + 54 * i), ArtPixel(frame, 0, 0)) << i;
    }
  }
}

TEST_F(Widgets, TheItemThePointerLeftStaysLitForThatFrame) {
  game.MousePos = {300, 140 + 2 * 54 + 20};
  DrawMenuItems(UpdateMenuHighlight());
  game.MousePos = {300, 140 + 3 * 54 + 20};
  DrawMenuItems(UpdateMenuHighlight());
  // Item 2 was drawn before the highlight moved on to item 3.
  EXPECT_EQ(BackPixel(160, 140 + 2 * 54), ArtPixel(kMenuItemLitFrame + 2, 0, 0));
  EXPECT_EQ(BackPixel(160, 140 + 3 * 54), ArtPixel(kMenuItemLitFrame + 3, 0, 0));
  DrawMenuItems(UpdateMenuHighlight());
  EXPECT_EQ(BackPixel(160, 140 + 2 * 54), ArtPixel(kMenuItemFrame + 2, 0, 0));
}

std::vector<std::tuple<int, int, std::string, uint32_t>> g_printed;
void RecordPrint(uint16_t x, uint16_t y, const std::string& text, uint32_t colour) {
  g_printed.emplace_back(x, y, text, colour);
}

TEST_F(Widgets, ShadowedTextIsTheShadowThenTheTextOnePixelUpAndLeft) {
  g_printed.clear();
  PrintShadowed(&RecordPrint, 50, 30, "HELP", 0xFFFF00);
  ASSERT_EQ(g_printed.size(), 2u);
  EXPECT_EQ(g_printed[0], std::make_tuple(50, 30, std::string("HELP"), uint32_t{0x0F0F0F}));
  EXPECT_EQ(g_printed[1], std::make_tuple(49, 29, std::string("HELP"), uint32_t{0xFFFF00}));
}

TEST_F(Widgets, PointerIsDrawnCentredAndClippedAtTheEdge) {
  plat::Surface* back = Back();
  plat::FillRect(*back, {0, 0, back->Width(), back->Height()}, 0);
  game.MousePos = {2, 100};  // the 11 x 11 picture starts at x -3
  DrawPointer();
  EXPECT_EQ(BackPixel(0, 95), ArtPixel(kPointerFrame, 0, 0));
  EXPECT_EQ(BackPixel(7, 105), ArtPixel(kPointerFrame, 0, 0));
  EXPECT_EQ(BackPixel(8, 105), 0);
  EXPECT_EQ(BackPixel(0, 94), 0);
}

TEST_F(Widgets, MenuOverlayDrawsTheLiveSparksOverTheItems) {
  ClearSparks();
  sparks[3] = {200.0f, 150.0f, 0.0f, 2};
  sparks[4] = {0.0f, 170.0f, 0.0f, 1};  // x 0: a free slot, not drawn
  game.MousePos = {600, 20};
  plat::Surface* back = Back();
  plat::FillRect(*back, {0, 0, back->Width(), back->Height()}, 0);
  DrawMenuOverlay(UpdateMenuHighlight(), false);
  EXPECT_EQ(BackPixel(200, 150), ArtPixel(kSparkFrame + 2, 0, 0));
  EXPECT_EQ(BackPixel(2, 172), 0);
  ClearSparks();
}

TEST_F(Widgets, SparksFollowAMovingPointerAndFadeAtEight) {
  game.LeftButton.store(1);
  game.MousePos = {100, 100};
  game.SlowTickCounter = 1;
  UpdateSparks();
  ASSERT_NE(sparks[0].x, 0.0f);
  EXPECT_NEAR(sparks[0].x, 100 - 3, 5.01);
  UpdateSparks();
  EXPECT_EQ(sparks[1].x, 0.0f) << "a still pointer makes no second spark";
  game.MousePos = {120, 130};
  UpdateSparks();
  EXPECT_NE(sparks[1].x, 0.0f);
  game.LeftButton.store(0);
  sparks[0].age = 7;
  game.SlowTickCounter = 0;
  UpdateSparks();
  EXPECT_EQ(sparks[0].x, 0.0f) << "cleared at age 8";
}

}  // namespace
}  // namespace torvane
