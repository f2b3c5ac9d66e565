// Craters, walls and the refresh of the display tiles.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <vector>

#include "landscape/battlefield.h"
#include "landscape/battlefield_support.h"
#include "state/state_hash.h"

namespace torvane::landtest {
namespace {

class TerrainDamageTest : public BattlefieldFixture {
 protected:
  void FillPicture(uint16_t value) {
    std::fill(Picture().surface->Pixels(), Picture().surface->Pixels() + kTerrainWidth * kTerrainHeight, value);
  }
  std::vector<uint16_t> PictureCopy() const {
    return {Picture().surface->Pixels(), Picture().surface->Pixels() + kTerrainWidth * kTerrainHeight};
  }
  std::set<int> FreshTiles() const {
    std::set<int> fresh;
    for (int k = 0; k < kTileColumns * kTileRows; ++k)
      if (!TileIsStale(k)) {
        EXPECT_TRUE(TileMatchesPicture(k)) << "tile " << k;
        fresh.insert(k);
      }
    return fresh;
  }
};

TEST(EdgeColours, EachTextureHasItsEdgeColourInBothLayouts) {
  const int rgb[kTextureCount][3] = {{8, 16, 28}, {15, 26, 6}, {0, 11, 26}, {24, 15, 26}, {31, 24, 5}, {0, 0, 31}};
  for (int layout : {1, 2}) {
    game.PixelLayout = layout;
    for (int t = 0; t < kTextureCount; ++t) {
      // 5-5-5: red from bit 10, green from bit 5; 5-6-5: red from bit 11, green from bit 6.
      const int expected =
          layout == 1 ? rgb[t][0] << 10 | rgb[t][1] << 5 | rgb[t][2] : rgb[t][0] << 11 | rgb[t][1] << 6 | rgb[t][2];
      EXPECT_EQ(EdgePixel(t), expected) << "layout " << layout << " texture " << t;
    }
    // A texture number beyond the table takes its last entry instead of reading past it.
    EXPECT_EQ(EdgePixel(9), EdgePixel(5));
  }
  game.PixelLayout = 1;
}

TEST_F(TerrainDamageTest, TheInsideOfACraterEmptiesAndTheGroundAroundItTakesTheRim) {
  FillPicture(kGround);
  const uint16_t rim = EdgePixel(1);
  CutCrater(Picture().surface.get(), 700, 400, 20);  // r^2 = 400, r^2 - 3r = 340
  struct Case {
    int dx, dy;
    uint16_t expected;
  };
  const Case cases[] = {
      {0, 0, 0},        {10, 10, 0},      {18, 0, 0},           // d^2 below 340: empty
      {18, 4, rim},     {19, 0, rim},     {14, 14, rim},        // 340 <= d^2 <= 400: rim
      {-20, 0, rim},    {0, -20, rim},    {-15, -15, kGround},  // d^2 = 450: untouched
      {20, 0, kGround}, {0, 20, kGround},                       // offsets run up to r - 1 only
  };
  for (const Case& c : cases) EXPECT_EQ(At(Picture(), 700 + c.dx, 400 + c.dy), c.expected) << c.dx << "," << c.dy;
}

TEST_F(TerrainDamageTest, ACraterPastTheLeftAndTopEdgesIsCutOnlyInsideWithItsRimOnlyOnGround) {
  FillPicture(kGround);
  for (int y = 0; y < 40; ++y) Pixel(Picture(), 0, y) = 0;  // an empty column along the edge
  const uint16_t rim = EdgePixel(1);
  CutCrater(Picture().surface.get(), 3, 2, 10);  // r^2 = 100, r^2 - 3r = 70
  EXPECT_EQ(At(Picture(), 3, 2), 0);
  EXPECT_EQ(At(Picture(), 1, 0), 0);
  EXPECT_EQ(At(Picture(), 12, 2), rim);      // d^2 = 81
  EXPECT_EQ(At(Picture(), 3, 11), rim);      // d^2 = 81
  EXPECT_EQ(At(Picture(), 0, 10), 0);        // d^2 = 73 would be rim, but there was no ground
  EXPECT_EQ(At(Picture(), 13, 2), kGround);  // dx = r is not cut
  EXPECT_EQ(At(Picture(), 20, 20), kGround);
}

TEST_F(TerrainDamageTest, ACraterInTheAirChangesNoPixelButRefreshesTheStripAndTheTilesNearIt) {
  CutCrater(Picture().surface.get(), 300, 300, 10);
  EXPECT_EQ(At(Picture(), 300, 300), 0);
  EXPECT_EQ(At(Picture(), 50, 730), kBorder);
  EXPECT_EQ(At(Picture(), 1489, 767), kBorder);
  EXPECT_EQ(FreshTiles(), std::set<int>{7});
  // A plain copy: the tile's stale pixels give way to the picture's empty ones.
  EXPECT_EQ(At(TileSprites[7], 0, 0), 0);
}

TEST_F(TerrainDamageTest, ACraterAcrossTheBorderStripIsFilledAgainByTheStripAtOnce) {
  FillPicture(kGround);
  RefreshBattlefieldTiles(-1000, -1000, 0);  // draws the strip
  CutCrater(Picture().surface.get(), 700, 750, 30);
  EXPECT_EQ(At(Picture(), 700, 750), kBorder);  // the strip is back
  EXPECT_EQ(At(Picture(), 700, 730), kBorder);
  EXPECT_EQ(At(Picture(), 700, 729), 0);  // the ground above it is gone
  EXPECT_EQ(At(Picture(), 700, 725), 0);
  CutCrater(Picture().surface.get(), 20, 750, 15);  // left of the strip there is nothing to redraw
  EXPECT_EQ(At(Picture(), 20, 750), 0);
  EXPECT_EQ(FreshTiles(), (std::set<int>{18, 20}));
}

TEST_F(TerrainDamageTest, APictureThatCannotBeLockedIsLeftAsItIsWithoutARefresh) {
  FillPicture(kGround);
  Picture().surface->MarkLost();
  CutCrater(Picture().surface.get(), 300, 300, 10);
  EXPECT_EQ(At(Picture(), 300, 300), kGround);
  EXPECT_EQ(At(Picture(), 50, 730), kGround);  // no strip drawn either
  EXPECT_TRUE(FreshTiles().empty());
}

TEST_F(TerrainDamageTest, HugeCentresAndRadiiNeitherOverflowNorReachPastThePicture) {
  FillPicture(kGround);
  const std::vector<uint16_t> before = PictureCopy();
  CutCrater(Picture().surface.get(), INT_MAX, INT_MIN, INT_MAX);
  CutCrater(Picture().surface.get(), INT_MIN, INT_MAX, INT_MAX);
  CutCrater(Picture().surface.get(), 700, 400, -20);
  for (int y = 0; y < kBorderTop; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) ASSERT_EQ(At(Picture(), x, y), before[y * kTerrainWidth + x]);
  // A radius far beyond the picture empties all of it; only the strip comes back.
  for (int k = 0; k < kTileColumns * kTileRows; ++k) TileSprites[k] = Filled(kTileWidth, kTileHeight, kStale);
  CutCrater(Picture().surface.get(), 700, 400, 100000);
  for (int y = 0; y < kBorderTop; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) ASSERT_EQ(At(Picture(), x, y), 0);
  EXPECT_EQ(At(Picture(), 700, 740), kBorder);
  EXPECT_TRUE(FreshTiles().empty());  // no corner of that square lies in a tile
}

TEST_F(TerrainDamageTest, TheTilesHoldingACornerOfTheSquareAreCopiedAgain) {
  for (int y = 0; y < kTerrainHeight; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) Pixel(Picture(), x, y) = static_cast<uint16_t>((x * 7 + y * 13) & 0x3FF);
  struct Case {
    const char* what;
    int cx, cy, r;
    std::set<int> tiles;
  };
  const std::vector<Case> cases = {
      {"inside one tile", 300, 300, 10, {7}},
      {"over the corner of four tiles", 256, 192, 10, {0, 1, 6, 7}},
      {"corners on tile edges are in no tile", 266, 202, 10, {7}},
      {"a corner on the far edge", 246, 100, 10, {0}},
      {"partly off the battlefield", 5, 5, 10, {0}},
      {"the bottom-right tile", 1530, 760, 10, {23}},
      {"off the battlefield", 2000, 2000, 10, {}},
      {"a square wider than a tile reaches only its corners' tiles", 768, 384, 200, {2, 3, 20, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < kTileColumns * kTileRows; ++k) TileSprites[k] = Filled(kTileWidth, kTileHeight, kStale);
    RefreshBattlefieldTiles(c.cx, c.cy, c.r);
    EXPECT_EQ(FreshTiles(), c.tiles);
  }
}

TEST_F(TerrainDamageTest, EveryRefreshRedrawsTheWholeBorderStrip) {
  RefreshBattlefieldTiles(300, 300, 0);
  for (int i = 0; i < kBorderPieces; ++i) {
    EXPECT_EQ(At(Picture(), kBorderLeft + kBorderStep * i, kBorderTop), kBorder) << i;
    EXPECT_EQ(At(Picture(), kBorderLeft + kBorderStep * i + 39, kTerrainHeight - 1), kBorder) << i;
  }
  EXPECT_EQ(At(Picture(), 49, 740), 0);
  EXPECT_EQ(At(Picture(), 1490, 740), 0);
  EXPECT_EQ(At(Picture(), 700, 729), 0);
}

TEST_F(TerrainDamageTest, AWallIsStampedCentredWithItsKeyAndBecomesGround) {
  FillPicture(kGround);
  for (int y = 280; y < 320; ++y)
    for (int x = 270; x < 330; ++x) Pixel(Picture(), x, y) = 0;  // a hole to build in
  // 21 x 11: its top-left corner goes to (cx - 10, cy - 5); the middle pixel is transparent.
  const SpriteFrame wall = FrameOf(21, 11, [](int x, int y) { return x == 10 && y == 5 ? 0 : kItem; });
  StampWall(wall, 300, 300);
  EXPECT_EQ(At(Picture(), 290, 295), kItem);
  EXPECT_EQ(At(Picture(), 310, 305), kItem);
  EXPECT_EQ(At(Picture(), 300, 300), 0);  // the wall's transparent pixel leaves the picture alone
  EXPECT_EQ(At(Picture(), 289, 295), 0);
  EXPECT_EQ(At(Picture(), 311, 305), 0);
  EXPECT_EQ(At(Picture(), 290, 294), 0);
  EXPECT_EQ(FreshTiles(), std::set<int>{7});
}

TEST_F(TerrainDamageTest, AWallPartlyOutsideIsClippedAndOneFarOutsideDrawsNothing) {
  const SpriteFrame wall = Filled(21, 11, kItem);
  StampWall(wall, 5, 3);  // top-left corner (-5, -2)
  EXPECT_EQ(At(Picture(), 0, 0), kItem);
  EXPECT_EQ(At(Picture(), 15, 8), kItem);
  EXPECT_EQ(At(Picture(), 16, 8), 0);
  EXPECT_EQ(At(Picture(), 0, 9), 0);

  FillPicture(0);
  // Positions that a 16-bit corner would wrap onto the battlefield (65536 + 300).
  StampWall(wall, 65836, 300);
  StampWall(wall, 300, 65836);
  StampWall(wall, -100000, -100000);
  for (int y = 0; y < kBorderTop; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) ASSERT_EQ(At(Picture(), x, y), 0) << x << "," << y;
}

uint64_t TerrainHash() {
  StateHasher h;
  HashTerrainInto(h);
  return h.value;
}

TEST_F(TerrainDamageTest, EveryChangeToTheGroundChangesTheTerrainHashAndTheSameGroundHashesTheSame) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const SpriteFrame wall = Filled(21, 11, kItem);
  const Case cases[] = {
      {"a crater", [] { CutCrater(MainSprites[kBattlefieldFrame].surface.get(), 700, 400, 20); }},
      {"a crater in the far corner", [] { CutCrater(MainSprites[kBattlefieldFrame].surface.get(), 1535, 767, 3); }},
      {"a wall in the sky", [&wall] { StampWall(wall, 300, 100); }},
      {"the last pixel erased", [] { Pixel(MainSprites[kBattlefieldFrame], 1535, 767) = 0; }},
  };
  auto ground = [this] {
    FillPicture(0);
    for (int y = 300; y < kTerrainHeight; ++y)
      for (int x = 0; x < kTerrainWidth; ++x) Pixel(Picture(), x, y) = kGround;
    // The border strip, which every crater and wall draws again, stands already.
    RefreshBattlefieldTiles(-1000, -1000, 0);
  };
  ground();
  const uint64_t untouched = TerrainHash();
  // The display tiles are copies of the picture: they are not the terrain.
  TileSprites[3] = Filled(kTileWidth, kTileHeight, 0);
  EXPECT_EQ(TerrainHash(), untouched);
  for (const Case& c : cases) {
    ground();
    c.damage();
    const uint64_t damaged = TerrainHash();
    EXPECT_NE(damaged, untouched) << c.name;
    // The same battle on another computer: a picture of its own, the same
    // ground, the same damage.
    MainSprites[kBattlefieldFrame] = Filled(kTerrainWidth, kTerrainHeight, 0);
    ground();
    c.damage();
    EXPECT_EQ(TerrainHash(), damaged) << c.name;
  }
}

}  // namespace
}  // namespace torvane::landtest
