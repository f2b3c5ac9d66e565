// Plain stand-in pictures for the screens' tests: every frame the screens
// draw or hit-test, as a solid plate of a known size and a colour of its own,
// so that a test knows exactly where each button is. Used in process (the
// frames are put into MainSprites directly) and by the end-to-end runs (the
// same frames written as "small.spr").
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gfx/frames.h"

namespace screentest {

struct ArtSize {
  uint16_t w, h;
};

constexpr int kArtFrames = torvane::kOptionsExitLitFrame + 1;

// The size of frame n; 1 x 1 for the frames the screens do not use, so that
// the sprite file has no empty frame that would end the set early.
inline ArtSize ArtFrameSize(int n) {
  using namespace torvane::frames;
  if (n == kPanelFrame || n == kMenuBackgroundFrame || n == kStoreBackgroundFrame) return {640, 480};
  if (n == kCastleFrame || n == kUpgradedCastleFrame) return {80, 50};
  if (n == kPointerFrame) return {11, 11};
  if (n == kMouseProbeFrame) return {9, 9};
  if (n >= kCastleFlagFirst && n <= kAllCastleFlagsLast) return {18, 40};
  if (n == kDifficultyButtonFrame || n == kComputerButtonFrame || n == kHumanButtonFrame) return {200, 44};
  if (n == kArrowIconFrame || n == kGrenadeIconFrame || n == kMissileIconFrame || n == kGroundDefenseIconFrame ||
      n == kGimletIconFrame || n == kSuperGrenadeIconFrame || n == kBallGrenadeIconFrame || n == kBalloonIconFrame ||
      n == kBigArrowIconFrame || n == kDefenseIconFrame || n == kUpgradeIconFrame)
    return {20, 20};
  if (n == kStartButtonFrame) return {140, 44};
  if (n == kStoreSlotFrame || n == kSelectedStoreSlotFrame) return {36, 36};
  if (n == kPanelBorderFrame) return {30, 30};
  if (n == kPanelTileFrame) return {256, 256};
  if (n >= kComputerMarkerFirst && n <= kComputerMarkerLast) return {12, 12};
  if (n >= kNextButtonAtRest && n <= kNextButtonLast) return {100, 44};
  if (n == kPanelFillFrame) return {1024, 768};
  if (n == kPressAnyKeyFrame) return {300, 90};
  // The menu items are 40 high, 54 apart: a pointer can rest between them.
  if (n >= kMenuItemFrame && n <= kMenuItemLitLast) return {320, 40};
  if (n >= kSparkFrame && n <= kSparkLast) return {6, 6};
  if (n == kSliderTrackFrame) return {40, 16};
  if (n == kSliderKnobFrame) return {16, 40};
  if (n >= kSliderLabelFirst && n <= kSliderLabelLast) return {120, 18};
  if (n >= kDollarButtonFirst && n <= kDollarButtonLast) return {60, 40};
  if (n == kFontFrame) return {1000, 20};
  if (n == kOptionsExitFrame || n == kOptionsExitLitFrame) return {160, 44};
  return {1, 1};
}

// The border pieces and the panel tile carry their own coordinates, so that a
// test can tell which source pixel landed where; every other frame is one
// colour (a 5-5-5 value, never 0). The panel fill is blank, as in the game's
// file: the game builds it.
inline uint16_t ArtPixel(int n, int x, int y) {
  if (n == torvane::kPanelBorderFrame) return static_cast<uint16_t>(1 + x + 30 * y);
  if (n == torvane::kPanelTileFrame) return static_cast<uint16_t>(0x4000 | ((x & 0x7F) << 7) | (y & 0x7F));
  if (n == torvane::kPanelFillFrame) return 0;
  return static_cast<uint16_t>(n + 1);
}

// The frames as a sprite file: a run for each row of one colour, literals
// for the patterned frames.
inline std::vector<uint8_t> EncodeTestArt() {
  std::vector<uint8_t> out;
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  };
  u32(kArtFrames);
  uint32_t offset = 0;
  for (int n = 0; n < kArtFrames; ++n) {
    const ArtSize s = ArtFrameSize(n);
    u16(s.w);
    u16(s.h);
    u32(offset);
    offset += uint32_t{s.w} * s.h;
  }
  for (int n = 0; n < kArtFrames; ++n) {
    const ArtSize s = ArtFrameSize(n);
    const bool patterned = n == torvane::kPanelBorderFrame || n == torvane::kPanelTileFrame;
    for (int y = 0; y < s.h; ++y) {
      if (patterned) {
        for (int x = 0; x < s.w; ++x) u16(ArtPixel(n, x, y));
      } else {
        u16(static_cast<uint16_t>(0x8000 + s.w));
        u16(ArtPixel(n, 0, y));
      }
    }
  }
  return out;
}

inline void WriteTestArt(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = EncodeTestArt();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace screentest
