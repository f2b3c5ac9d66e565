#include "landscape/terrain_mask.h"

#include <gtest/gtest.h>

#include <vector>

#include "landscape/catalogue.h"
#include "platform/surface.h"

namespace torvane {
namespace {

// The ground test written out plainly, in the arithmetic type T: the landscape's
// own verdict must be the single-precision one.
template <typename T>
bool PlainVerdict(const LandscapeParams& p, int x, int y) {
  const T dx = (static_cast<T>(p.xMax) - static_cast<T>(p.xMin)) / static_cast<T>(1535);
  const T dy = (static_cast<T>(p.yMax) - static_cast<T>(p.yMin)) / static_cast<T>(767);
  T zx = static_cast<T>(x) * dx + static_cast<T>(p.xMin);
  T zy = static_cast<T>(y) * dy + static_cast<T>(p.yMin);
  for (long n = 1;; ++n) {
    const T a = zx * zx, b = zy * zy;
    const T nextY = static_cast<T>(2) * zx * zy + static_cast<T>(p.cIm);
    zx = a - b + static_cast<T>(p.cRe);
    zy = nextY;
    if (a + b > static_cast<T>(100)) return false;
    if (n > static_cast<long>(p.iterations) + 1) return true;
  }
}

LandscapeParams Dragon() {
  LandscapeParams p;
  p.xMin = -1.6f;
  p.yMin = -0.2f;
  p.xMax = 1.6f;
  p.yMax = 1.4f;
  p.cRe = -0.8f;
  p.cIm = 0.156f;
  p.iterations = 30;
  return p;
}

// Column x shows the real number x, every row the real axis.
LandscapeParams NumberLine(uint16_t iterations) {
  LandscapeParams p;
  p.xMin = 0.0f;
  p.xMax = 1535.0f;
  p.iterations = iterations;
  return p;
}

TEST(TerrainMask, EveryPixelGetsTheSinglePrecisionVerdict) {
  const LandscapeParams p = Dragon();
  const std::vector<uint8_t> mask = GroundMask(p, 1);
  long differsInDouble = 0;
  for (int y = 0; y < kTerrainHeight; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) {
      const bool single = PlainVerdict<float>(p, x, y);
      ASSERT_EQ(mask[static_cast<size_t>(y) * kTerrainWidth + x] != 0, single) << x << "," << y;
      differsInDouble += PlainVerdict<double>(p, x, y) != single;
    }
  // The landscape is one on which the precision shows, so the test tells them apart.
  EXPECT_GT(differsInDouble, 0);
}

TEST(TerrainMask, OnePixelAndManyAtATimeAgree) {
  const LandscapeParams p = Dragon();
  struct Case {
    int y, x0, step, count;
  };
  for (const Case c : {Case{0, 0, 1, 1536}, Case{300, 5, 7, 13}, Case{767, 1535, 1, 1}, Case{411, 3, 16, 95}}) {
    std::vector<uint8_t> out(static_cast<size_t>(c.count), 2);
    GroundVerdicts(p, c.y, c.x0, c.step, c.count, out.data());
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(out[i] != 0, IsGroundPixel(p, c.x0 + i * c.step, c.y)) << c.y << " " << i;
  }
}

TEST(TerrainMask, TheStepCountDecidesHowManyOrbitValuesAreTested) {
  // On the number line with c = 0: z1 = z0^2, z2 = z0^4, and so on. Ground means
  // |z0|^2 .. |z(iterations+1)|^2 are all at most 100.
  struct Case {
    int x;
    uint16_t iterations;
    bool ground;
  };
  const Case cases[] = {
      {0, 0, true},      {1, 1000, true},  // never leaves
      {2, 0, true},      {2, 1, false},    // 4, 16 stay; z2 = 16 has |z2|^2 = 256
      {3, 0, true},      {3, 1, false},    // 9, 81 stay; then 6561
      {4, 0, false},                       // |z1|^2 = 256: even a step count of 0 tests z1
      {10, 0, false},                      // |z0|^2 = 100 is not beyond, |z1|^2 = 10^4 is
      {11, 1000, false},                   // starts beyond radius 10: empty whatever the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " iterations " << c.iterations);
    EXPECT_EQ(IsGroundPixel(NumberLine(c.iterations), c.x, 0), c.ground);
    EXPECT_EQ(GroundMask(NumberLine(c.iterations))[static_cast<size_t>(300) * kTerrainWidth + c.x] != 0, c.ground);
  }
}

TEST(TerrainMask, TheLargestStepCountsStillEnd) {
  // A 16-bit step counter could never pass 65535 + 1; the mask must still end.
  LandscapeParams p;
  p.iterations = 65535;
  EXPECT_TRUE(IsGroundPixel(p, 0, 0));
  std::vector<uint16_t> pixels(16 * 2, 7);
  CutToJuliaSet(p, pixels.data(), 16, 16, 2);
  for (uint16_t v : pixels) EXPECT_EQ(v, 7);
}

TEST(TerrainMask, TheGroundFollowsAtMostTheStepCap) {
  // With c just above 1/4 the orbit of 0 creeps past the parabolic point and
  // escapes at step 6830: within a record's 65535 steps, beyond the cap.
  LandscapeParams p;
  p.cRe = 0.2500002f;
  p.iterations = 65535;
  ASSERT_FALSE(PlainVerdict<float>(p, 0, 0)) << "the orbit escapes within 65535 steps";
  EXPECT_TRUE(IsGroundPixel(p, 0, 0));
  uint8_t verdict = 0;
  GroundVerdicts(p, 0, 0, 1, 1, &verdict);
  EXPECT_EQ(verdict, 1);
  p.iterations = kLandscapeStepCap;
  EXPECT_TRUE(PlainVerdict<float>(p, 0, 0));
}

TEST(TerrainMask, TheAllZeroLandscapeIsGroundEverywhere) {
  const std::vector<uint8_t> mask = GroundMask(LandscapeParams{});
  for (uint8_t v : mask) ASSERT_EQ(v, 255);
}

TEST(TerrainMask, SwappedBoundsGiveTheMirrorImage) {
  const LandscapeParams p = Dragon();
  LandscapeParams mirrored = p;
  std::swap(mirrored.xMin, mirrored.xMax);
  const std::vector<uint8_t> a = GroundMask(p), b = GroundMask(mirrored);
  long ground = 0, differ = 0;
  for (int y = 0; y < kTerrainHeight; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) {
      const bool g = a[static_cast<size_t>(y) * kTerrainWidth + x] != 0;
      ground += g;
      differ += g != (b[static_cast<size_t>(y) * kTerrainWidth + (kTerrainWidth - 1 - x)] != 0);
    }
  ASSERT_GT(ground, 100000);
  // The plane points of mirrored columns are equal up to rounding, so only a
  // few pixels on the very edge of the ground may come out differently.
  EXPECT_LT(differ, ground / 1000);
}

TEST(TerrainMask, CuttingKeepsTheGroundPixelsAndEmptiesTheRest) {
  const LandscapeParams p = Dragon();
  std::vector<uint16_t> layer(static_cast<size_t>(kTerrainWidth) * kTerrainHeight);
  for (size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<uint16_t>(0x1000 + i % 977);
  CutToJuliaSet(p, layer.data(), kTerrainWidth, kTerrainWidth, kTerrainHeight);
  const std::vector<uint8_t> mask = GroundMask(p);
  for (size_t i = 0; i < layer.size(); ++i) ASSERT_EQ(layer[i], mask[i] ? 0x1000 + i % 977 : 0) << i;
}

TEST(TerrainMask, ASmallerBufferIsCutOnlyWithinItsOwnSize) {
  // Rows are 40 pixels apart, the buffer is 30 wide: the 10 pixels at the end
  // of each row are not the buffer's and stay as they are.
  const LandscapeParams p = Dragon();
  std::vector<uint8_t> buffer(40 * 20, 9);
  CutToJuliaSet(p, buffer.data(), 40, 30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t expected = x < 30 ? (IsGroundPixel(p, x, y) ? 9 : 0) : 9;
      ASSERT_EQ(buffer[y * 40 + x], expected) << x << "," << y;
    }
}

TEST(TerrainMask, ALayerThatCannotBeLockedStaysAllGround) {
  plat::Surface layer(kTerrainWidth, kTerrainHeight, plat::MemoryClass::System);
  std::fill(layer.Pixels(), layer.Pixels() + kTerrainWidth * kTerrainHeight, 0x4321);
  layer.MarkLost();
  CurrentLandscape = Dragon();
  GenerateTerrainMask(layer);
  for (int i = 0; i < kTerrainWidth * kTerrainHeight; ++i) ASSERT_EQ(layer.Pixels()[i], 0x4321);
}

TEST(TerrainMask, TheLayerIsCutToTheCurrentLandscape) {
  plat::Surface layer(kTerrainWidth, kTerrainHeight, plat::MemoryClass::System);
  std::fill(layer.Pixels(), layer.Pixels() + kTerrainWidth * kTerrainHeight, 0x4321);
  CurrentLandscape = Dragon();
  GenerateTerrainMask(layer);
  const std::vector<uint8_t> mask = GroundMask(Dragon());
  for (int i = 0; i < kTerrainWidth * kTerrainHeight; ++i) ASSERT_EQ(layer.Pixels()[i], mask[i] ? 0x4321 : 0);
}

// The outline pass on small pictures drawn as text: '.' empty, '#' ground,
// 'e' the edge colour, 'h' a pixel whose low byte is zero (0x1200).
struct Picture {
  int w = 0, h = 0;
  std::vector<uint16_t> px;
};

constexpr uint16_t kEdge = 0x7C1F;

Picture Parse(const std::vector<const char*>& rows) {
  Picture p;
  p.h = static_cast<int>(rows.size());
  p.w = static_cast<int>(std::string(rows[0]).size());
  for (const char* row : rows)
    for (const char* c = row; *c; ++c) p.px.push_back(*c == '#' ? 0x2345 : *c == 'e' ? kEdge : *c == 'h' ? 0x1200 : 0);
  return p;
}

TEST(TerrainOutline, EdgePixelsAndTheirLeftAndUpperNeighboursTakeTheEdgeColour) {
  struct Case {
    const char* name;
    std::vector<const char*> before, after;
  };
  const Case cases[] = {
      {"a lone pixel writes itself, its left and its upper neighbour",
       {".....", ".....", "..#..", ".....", "....."},
       {".....", "..e..", ".ee..", ".....", "....."}},
      {"a block is outlined two to three pixels thick, growing up and to the left",
       {"........", "........", "..####..", "..####..", "..####..", "..####..", "........"},
       {"........", "..eeee..", ".eeeee..", ".ee#ee..", ".eeeee..", ".eeeee..", "........"}},
      {"the outer rows and columns are never tested, only written", {"#.#", ".#.", "#.#"}, {"#e#", "ee.", "#.#"}},
      {"a pixel whose low byte is zero counts as empty and is never outlined itself",
       {".###.", ".##h.", ".###."},
       {".ee#.", "eeeh.", ".###."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = Parse(c.before);
    const Picture expected = Parse(c.after);
    OutlineBuffer(p.px.data(), static_cast<size_t>(p.w), p.w, p.h, kEdge);
    EXPECT_EQ(p.px, expected.px);
  }
}

TEST(TerrainOutline, TheByteFormOutlinesLikeThePixelForm) {
  const LandscapeParams p = Dragon();
  std::vector<uint8_t> bytes = GroundMask(p, 1);
  std::vector<uint16_t> pixels(bytes.begin(), bytes.end());
  OutlineBuffer(bytes.data(), kTerrainWidth, kTerrainWidth, kTerrainHeight, 2);
  OutlineBuffer(pixels.data(), kTerrainWidth, kTerrainWidth, kTerrainHeight, 2);
  ASSERT_EQ(bytes.size(), pixels.size());
  long written = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], pixels[i]) << i;
    written += bytes[i] == 2;
  }
  EXPECT_GT(written, 1000);
}

}  // namespace
}  // namespace torvane
