// Building the battlefield picture from a landscape, a texture and the items.
#include "landscape/battlefield.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "gfx/frames.h"
#include "landscape/battlefield_support.h"
#include "state/random.h"

namespace torvane::landtest {
namespace {

// c = 0 and a step count of 0: ground wherever |z|^2 <= 10. The view shows a
// thin slice around the imaginary axis, so the ground is a level shelf from
// about row 424 to row 726 and sky above it.
LandscapeParams Shelf() {
  LandscapeParams p;
  p.xMin = -0.5f;
  p.xMax = 0.5f;
  p.yMin = -12.0f;
  p.yMax = 4.0f;
  return p;
}

constexpr int kShelfTop = 424;

class BuildTest : public BattlefieldFixture {};

TEST_F(BuildTest, WithTheEmptyLandscapeTheWholeLayerStaysGroundAndHasNoOutline) {
  BuildBattlefield();
  for (int y = 0; y < kTerrainHeight; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) ASSERT_EQ(At(Layer(), x, y), kGround) << x << "," << y;
  // No item finds room in solid ground; the picture is the ground and the strip.
  EXPECT_EQ(PlacedItemCount, 0);
  for (int y = 0; y < kTerrainHeight; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) {
      const bool strip = y >= kBorderTop && x >= kBorderLeft && x < kBorderLeft + kBorderStep * kBorderPieces;
      ASSERT_EQ(At(Picture(), x, y), strip ? kBorder : kGround) << x << "," << y;
    }
  for (int k = 0; k < kTileColumns * kTileRows; ++k) EXPECT_TRUE(TileMatchesPicture(k)) << k;
}

TEST_F(BuildTest, TheTextureIsRepeatedOverTheLayerAndCutAtItsEdges) {
  auto colour = [](int x, int y) { return static_cast<uint16_t>(0x4000 | ((x * 3 + y * 5) % 200 + 1)); };
  MainSprites[kTextureFrame + 1] = FrameOf(100, 70, colour);
  BuildBattlefield();
  const std::pair<int, int> points[] = {{0, 0}, {99, 69}, {100, 70}, {777, 333}, {1499, 699}, {1535, 767}};
  for (auto [x, y] : points) EXPECT_EQ(At(Layer(), x, y), colour(x % 100, y % 70)) << x << "," << y;
}

TEST_F(BuildTest, TexturePixelsWithAZeroLowByteCountAsEmptyForTheOutline) {
  const uint16_t hole = 0x0300;
  MainSprites[kTextureFrame + 1] =
      FrameOf(100, 70, [hole](int x, int y) { return x == 50 && y == 35 ? hole : kGround; });
  BuildBattlefield();
  const uint16_t e = EdgePixel(1);
  // Around the hole at (150, 105), in the order the pass writes: the pixel above
  // it, then its left and right neighbours with their left and upper neighbours.
  // The right neighbour overwrites the hole itself, so the pixel below it no
  // longer sees anything empty and keeps its texture.
  const std::pair<int, int> edge[] = {{150, 103}, {149, 104}, {150, 104}, {151, 104},
                                      {148, 105}, {149, 105}, {150, 105}, {151, 105}};
  const std::pair<int, int> untouched[] = {{150, 106}, {152, 105}, {147, 105}, {150, 102}, {149, 106}, {10, 10}};
  for (auto [x, y] : edge) EXPECT_EQ(At(Layer(), x, y), e) << x << "," << y;
  for (auto [x, y] : untouched) EXPECT_EQ(At(Layer(), x, y), kGround) << x << "," << y;
}

TEST_F(BuildTest, ItemsStandOnTheGroundAtLeastAHundredPixelsApart) {
  CurrentLandscape = Shelf();
  for (uint32_t seed : {1u, 2u, 77u, 12345u}) {
    SCOPED_TRACE(seed);
    SetRandomState(seed);
    BuildBattlefield();
    ASSERT_GE(PlacedItemCount, 1);
    ASSERT_LE(PlacedItemCount, kItemsPerRound);
    for (int i = 0; i < PlacedItemCount; ++i) {
      for (int j = 0; j < i; ++j) EXPECT_GE(std::abs(PlacedItemX[i] - PlacedItemX[j]), 100);
      // The item shows in the sky just above the shelf ...
      bool shows = false;
      for (int y = kShelfTop - 20; y < kShelfTop; ++y) shows |= At(Picture(), PlacedItemX[i] + 20, y) == kItem;
      EXPECT_TRUE(shows) << "item at " << PlacedItemX[i];
    }
    // ... and the ground, drawn over the items, hides whatever of them reaches into it.
    for (int y = kShelfTop + 15; y < kBorderTop; ++y)
      for (int x = 0; x < kTerrainWidth; ++x) ASSERT_NE(At(Picture(), x, y), kItem) << x << "," << y;
    for (int k = 0; k < kTileColumns * kTileRows; ++k) EXPECT_TRUE(TileMatchesPicture(k)) << k;
  }
}

TEST_F(BuildTest, AnItemThatCannotStandEndsThePlacingAfterFifteenAttempts) {
  WriteItemFiles(ItemFile(5, 40, 95, false));  // probes that touch nothing
  CurrentLandscape = Shelf();
  const uint32_t start = 4242;
  // The draws the build must make: the item set, the group (redrawn while it
  // names one of the empty groups 5..10), then x and y for each of 15 attempts.
  SetRandomState(start);
  RandomInt(3);
  while (RandomInt(10) > 4) {
  }
  for (int i = 0; i < 2 * kItemAttempts; ++i) Rand();
  const uint32_t expected = RandomState();

  SetRandomState(start);
  BuildBattlefield();
  EXPECT_EQ(PlacedItemCount, 0);
  EXPECT_EQ(RandomState(), expected);
  for (int y = 0; y < kTerrainHeight; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) ASSERT_NE(At(Picture(), x, y), kItem);
}

TEST_F(BuildTest, AnItemSetWithoutItemsPlacesNoneAndStillFinishesTheBuild) {
  for (const char* name : {"it1.spr", "it2.spr", "it3.spr"}) std::filesystem::remove(name);
  CurrentLandscape = Shelf();
  BuildBattlefield();
  EXPECT_EQ(PlacedItemCount, 0);
  EXPECT_EQ(At(Picture(), 700, kShelfTop + 50), kGround);
  EXPECT_EQ(At(Picture(), 700, 100), 0);
  EXPECT_EQ(At(Picture(), 700, 740), kBorder);
}

TEST_F(BuildTest, ALayerThatCannotBeLockedLeavesAPictureWithOnlyTheStrip) {
  CurrentLandscape = Shelf();
  Layer().surface->MarkLost();
  BuildBattlefield();
  EXPECT_EQ(PlacedItemCount, 0);
  for (int y = 0; y < kBorderTop; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) ASSERT_EQ(At(Picture(), x, y), 0);
  EXPECT_EQ(At(Picture(), 700, 740), kBorder);
}

}  // namespace
}  // namespace torvane::landtest
