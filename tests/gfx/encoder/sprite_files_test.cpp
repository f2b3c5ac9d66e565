// The generated sprite files against the geometry the game relies on: sizes
// and placement of the castle and its probes, explosion radii that follow
// the crater rule, solid textures whose pixels the outline pass never takes
// for empty, item probes that match the foot offsets, the blank pictures
// built at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx/encoder/reference_decoder.h"
#include "gfx/frames.h"

namespace {

using namespace torvane::frames;
using spritetest::Decode;
using spritetest::Frame;

// Load turns one generated file into frames, and the fixture keeps the results in files_, filled
// once before the first test and then only read. Tests reach the frames through F, Small or the
// map itself, and compare sizes and pixels with the constants of gfx/frames.h. A file that cannot
// be opened or decoded is reported and leaves an empty list, so tests that depend on it fail as
// well. Throughout, pixel value 0 counts as empty.
std::vector<Frame> Load(const std::string& name) {
  const std::string path = std::string(TORVANE_DATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto decoded = Decode(bytes);
  if (!decoded) {
    ADD_FAILURE() << path << " does not decode";
    return {};
  }
  return decoded->frames;
}

class SpriteFiles : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the six files are not decoded again for each test.
  static void SetUpTestSuite() {
    for (const char* name : {"small.spr", "smallf.spr", "it1.spr", "it2.spr", "it3.spr", "mouse.spr"})
      files_[name] = Load(name);
  }
  static const std::vector<Frame>& Small() { return files_["small.spr"]; }
  // at() throws for a frame the file does not have, and a negative number turns into a huge index
  // and throws too. The test then fails instead of reading past the list.
  static const Frame& F(int n) { return Small().at(static_cast<size_t>(n)); }
  static std::map<std::string, std::vector<Frame>> files_;
};

std::map<std::string, std::vector<Frame>> SpriteFiles::files_;

// Each comparison adds 0 or 1, so the result is the number of non-zero pixels.
int Opaque(const Frame& f) {
  int n = 0;
  for (uint16_t p : f.px) n += p != 0;
  return n;
}

bool AllZero(const Frame& f) {
  for (uint16_t p : f.px)
    if (p != 0) return false;
  return true;
}

TEST_F(SpriteFiles, EveryFrameUpToTheLastHasAWidth) {
  for (const auto& [name, frames] : files_) {
    ASSERT_FALSE(frames.empty()) << name;
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_GT(frames[i].w, 0) << name << " frame " << i;
  }
  // The constant is an index, so the file needs at least one frame more than its value.
  EXPECT_GE(Small().size(), kBackdropFrame + 1u);
}

TEST_F(SpriteFiles, BlankPicturesBuiltAtRunTime) {
  for (int n : {kBattlefieldFrame, kPanelFillFrame, kTerrainLayerFrame}) {
    EXPECT_EQ(F(n).w, 1536) << n;
    EXPECT_EQ(F(n).h, 768) << n;
    EXPECT_TRUE(AllZero(F(n))) << n;
  }
  const auto& tiles = files_["smallf.spr"];
  // An exact count: the last tile must also be the last frame of the file.
  ASSERT_EQ(tiles.size(), kLandscapeTileLast + 1u);
  for (const auto& t : tiles) {
    EXPECT_EQ(t.w, 256);
    EXPECT_EQ(t.h, 192);
    EXPECT_TRUE(AllZero(t));
  }
}

TEST_F(SpriteFiles, CastleFitsItsBoxAndCarriesTheBalance) {
  const Frame& plain = F(kCastleFrame);
  const Frame& upgraded = F(kUpgradedCastleFrame);
  ASSERT_EQ(plain.w, 80);
  ASSERT_EQ(plain.h, 50);
  ASSERT_EQ(upgraded.w, 80);
  ASSERT_EQ(upgraded.h, 50);
  // the computer aims here and projectiles start just left of it
  EXPECT_NE(plain.at(40, 10), 0);
  EXPECT_NE(plain.at(35, 10), 0);
  const int n = Opaque(plain);
  // The box holds 4000 pixels, so between 62.5 and 80 percent of it must be opaque.
  EXPECT_GE(n, 2500);
  EXPECT_LE(n, 3200);
  // restoring a castle draws 94 over whatever 2 left: it must cover it
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) {
      // The check goes one way: the upgraded castle may have pixels where the plain one is empty,
      // but not the reverse.
      if (plain.at(x, y) != 0) {
        ASSERT_NE(upgraded.at(x, y), 0) << x << "," << y;
      }
    }
  for (int i = kCastlePictureFirst; i <= kCastlePictureLast; ++i) {
    EXPECT_GE(F(i).w, 80) << i;
    EXPECT_GE(F(i).h, 50) << i;
  }
}

TEST_F(SpriteFiles, PlacementMaskAndFootProbes) {
  const Frame& mask = F(kCastleBodyMask);
  EXPECT_EQ(mask.w, 80);
  EXPECT_LE(mask.h, 46) << "the mask leaves the castle's bottom rows out";
  EXPECT_GT(Opaque(mask), 1500);
  std::vector<int> feet;
  for (int k = kFootProbeFirst; k <= kFootProbeLast; ++k) {
    const Frame& probe = F(k);
    ASSERT_EQ(probe.w, 80) << k;
    ASSERT_EQ(probe.h, 10) << k;
    // Start values outside the frame, so the first opaque pixel replaces both. A blank probe keeps
    // them, and the block test below then expects (-1 - 80 + 1) * 10 = -800 pixels, finds 0 and
    // fails.
    int left = 80, right = -1;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 80; ++x)
        if (probe.at(x, y) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          // both bytes set: the probe meets any ground pixel
          EXPECT_NE(probe.at(x, y) & 0xFF, 0);
          EXPECT_NE(probe.at(x, y) >> 8, 0);
        }
    // All opaque pixels lie between left and right in ten rows, so a count equal to that
    // rectangle's area leaves no room for a hole.
    EXPECT_EQ(Opaque(probe), (right - left + 1) * 10) << "one solid block, " << k;
    EXPECT_LE(right - left + 1, 10) << k;
    feet.push_back(left);
  }
  // The probes must be numbered from left to right, with no two starting at the same column.
  for (size_t i = 1; i < feet.size(); ++i) EXPECT_GT(feet[i], feet[i - 1]);
  for (int k : {kFoundationFrame, kUpgradedFoundationFrame}) {
    EXPECT_EQ(F(k).w, 80) << k;
    EXPECT_GE(F(k).h, 60) << "foundation " << k << " reaches below the feet";
  }
}

TEST_F(SpriteFiles, ExplosionRadiusFollowsTheCraterRule) {
  for (int k = kExplosionFirst; k <= kExplosionLast; ++k) {
    const Frame& f = F(k);
    // The cast drops the fraction before 10 is added: the second frame gives 2.25, so 12, and the
    // fourth 6.75, so 16.
    const int r = static_cast<int>((k - kExplosionFirst) * 2.25) + 10;
    const double cx = f.w / 2.0, cy = f.h / 2.0;
    double reach = 0;
    int inside = 0, filled = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        // The half pixel measures from the pixel's centre, in step with cx and cy, which lie
        // between pixels when the size is even.
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (f.at(x, y) != 0) reach = std::max(reach, d);
        // The outer three pixels are left out, so a ragged rim does not count against the fill.
        if (d < r - 3) {
          ++inside;
          filled += f.at(x, y) != 0;
        }
      }
    EXPECT_NEAR(reach, r, 2.0) << "frame " << k;
    // At least nine tenths of the inner disc must be opaque; reach alone would also accept a thin
    // ring.
    EXPECT_GE(filled, inside * 9 / 10) << "frame " << k << " should be nearly solid";
  }
}

TEST_F(SpriteFiles, FlagPolesStandOverTheRightTower) {
  for (int k = kCastleFlagFirst; k <= kAllCastleFlagsLast; ++k) {
    const Frame& f = F(k);
    ASSERT_GE(f.h, 72) << k;
    // The bottom 32 rows of columns 2 and 3 must be unbroken. The asserted height of 72 keeps the
    // start row from going negative.
    for (int y = f.h - 32; y < f.h; ++y) {
      EXPECT_NE(f.at(2, y), 0) << k;
      EXPECT_NE(f.at(3, y), 0) << k;
    }
  }
}

TEST_F(SpriteFiles, TexturesAreSolidForTheOutlinePass) {
  for (int t = 0; t < 5; ++t) {
    const Frame& f = F(kTextureFrame + t);
    EXPECT_GE(f.w, 64);
    EXPECT_GE(f.h, 64);
    // The assertions are fatal so that a bad texture gives one message and not one for each pixel.
    for (uint16_t p : f.px) {
      ASSERT_NE(p, 0) << "texture " << t << " has a hole";
      // blue at least 1: the low byte is non-zero in both pixel layouts
      ASSERT_NE(p & 31, 0) << "texture " << t;
    }
    EXPECT_EQ(F(kBorderFrame + t).w, 40) << "border piece " << t;
    EXPECT_LE(F(kBorderFrame + t).h, 38) << "border piece " << t;
  }
}

TEST_F(SpriteFiles, HudGeometry) {
  for (int k : {kFullPowerBarFrame, kEmptyPowerBarFrame}) {
    EXPECT_EQ(F(k).w, 100) << k;
    EXPECT_EQ(F(k).h, 10) << k;
  }
  // Widths run from 3 to 9, one pixel more per dot.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(F(kSightDotFirst + i).w, 3 + i) << "sight dot " << i;
  const Frame& slot = F(kWeaponSlotFrame);
  EXPECT_EQ(slot.w, 22);
  EXPECT_EQ(slot.h, 22);
  EXPECT_EQ(Opaque(slot), 22 * 22) << "clicks are tested against every pixel of the slot";
}

TEST_F(SpriteFiles, WallsAreSolid) {
  // Only two frames of the range are examined, the fifth and the last.
  for (int k : {kWallFirst + 4, kWallLast}) {
    const Frame& f = F(k);
    // below the battlements every pixel is wall
    for (int y = f.h / 5; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) ASSERT_NE(f.at(x, y), 0) << k << " at " << x << "," << y;
  }
  EXPECT_GE(F(kWallLast).w, 40);
  EXPECT_GE(F(kWallLast).h, 40);
}

TEST_F(SpriteFiles, CratesRestOnTheirProbe) {
  for (int base : {kMoneyCrateFirst, kWeaponCrateFirst, kTwoWeaponCrateFirst})
    for (int k = base; k < base + 20; ++k) {
      const Frame& f = F(k);
      ASSERT_EQ(f.w, 30) << k;
      ASSERT_EQ(f.h, 22) << k;
      int bottom = 0;
      for (int x = 0; x < 30; ++x) bottom += f.at(x, 21) != 0;
      // Row 21 is the last of 22, and at least 21 of its 30 pixels must be opaque.
      EXPECT_GT(bottom, 20) << "crate " << k << " stands on its bottom row";
    }
  EXPECT_EQ(F(kCrateProbeFrame).w, 30);
  EXPECT_EQ(Opaque(F(kCrateProbeFrame)), F(kCrateProbeFrame).w * F(kCrateProbeFrame).h);
}

TEST_F(SpriteFiles, ProjectileHeadingsAreSquareAndCentred) {
  for (int first : {kArrowFirst, kBigArrowFirst, kMissileFirst, kGimletFirst})
    for (int k = first; k < first + 36; ++k) {
      const Frame& f = F(k);
      EXPECT_EQ(f.w, f.h) << k;
      EXPECT_LE(f.w, 32) << k;
      // For an even width such as 32 this is pixel 16, just right of and below the true centre;
      // for 31 it is pixel 15, the exact middle.
      EXPECT_NE(f.at(f.w / 2, f.h / 2), 0) << "frame " << k << " is hit-tested around its centre";
    }
}

TEST_F(SpriteFiles, ShieldCoversTheCastle) {
  // At 100 x 80 the shield is larger than the 80 x 50 castle box in both directions.
  for (int k = kShieldFirst; k <= kShieldLast; ++k) {
    EXPECT_EQ(F(k).w, 100) << k;
    EXPECT_EQ(F(k).h, 80) << k;
  }
}

// Foot offsets of the item sets: (left probe, right probe) by group.
const int kFootOffsets[3][5][2] = {
    {{93, 93}, {82, 82}, {92, 92}, {89, 89}, {90, 90}},
    {{82, 83}, {79, 77}, {79, 78}, {77, 76}, {0, 0}},
    {{89, 86}, {88, 90}, {83, 86}, {88, 89}, {0, 0}},
};

TEST_F(SpriteFiles, ItemProbesMatchTheFootOffsets) {
  const char* names[3] = {"it1.spr", "it2.spr", "it3.spr"};
  // The second and third sets have four groups, so the {0, 0} pairs that fill their rows of
  // kFootOffsets are not read.
  const size_t groups[3] = {5, 4, 4};
  for (int s = 0; s < 3; ++s) {
    const auto& items = files_[names[s]];
    ASSERT_EQ(items.size(), kItemFramesPerGroup * groups[s]) << names[s];
    for (size_t g = 0; g < groups[s]; ++g) {
      const Frame& pic = items[ItemPictureFrame(g)];
      // The deeper foot sets the height: the first group of it2.spr has 82 and 83, so its picture
      // must be 93 rows high.
      const int deepest = std::max(kFootOffsets[s][g][0], kFootOffsets[s][g][1]);
      EXPECT_EQ(pic.h, deepest + 10) << names[s] << " group " << g << " reaches 10 px below its foot";
      for (int p = 1; p <= 2; ++p) {
        const Frame& probe = items[ItemFootProbeFrame(g, p - 1)];
        EXPECT_EQ(probe.w, pic.w) << names[s] << " group " << g;
        EXPECT_EQ(probe.h, 10) << names[s] << " group " << g;
        // the probe's block lies under the picture's foot
        const int off = kFootOffsets[s][g][p - 1];
        int under = 0, blocks = 0;
        for (int x = 0; x < probe.w; ++x) {
          // The top row alone decides which columns belong to the probe's block.
          if (probe.at(x, 0) == 0) continue;
          ++blocks;
          // Counts the picture's pixels from the foot offset down to its bottom edge. That is ten
          // rows for the deeper foot and more for the other: offsets 79 and 77 give a height of
          // 89, so 12 rows for the second.
          for (int y = off; y < pic.h; ++y) under += pic.at(x, y) != 0;
        }
        EXPECT_EQ(blocks, 8) << names[s] << " group " << g << " probe " << p;
        // With eight columns this asks for more than 40 opaque pixels, over half of the 80 in a
        // ten-row strip.
        EXPECT_GT(under, blocks * 5) << names[s] << " group " << g << " probe " << p;
      }
    }
  }
}

}  // namespace
