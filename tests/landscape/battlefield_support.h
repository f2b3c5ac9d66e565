// Frames and sprite files for the battlefield tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/frames.h"
#include "gfx/sprite_encoder.h"
#include "gfx/sprite_set.h"
#include "landscape/battlefield.h"
#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/surface.h"
#include "state/game_state.h"
#include "support/temp_dir.h"

namespace torvane::landtest {

inline SpriteFrame FrameOf(int w, int h, const std::function<uint16_t(int, int)>& colour) {
  SpriteFrame f;
  f.surface = std::make_shared<plat::Surface>(w, h, plat::MemoryClass::System);
  f.width = static_cast<uint16_t>(w);
  f.height = static_cast<uint16_t>(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.surface->Pixels()[y * w + x] = colour(x, y);
  return f;
}

inline SpriteFrame Filled(int w, int h, uint16_t value) {
  return FrameOf(w, h, [value](int, int) { return value; });
}

inline uint16_t At(const SpriteFrame& f, int x, int y) { return f.surface->Pixels()[y * f.width + x]; }
inline uint16_t& Pixel(const SpriteFrame& f, int x, int y) { return f.surface->Pixels()[y * f.width + x]; }

// Pixel values of the fixtures (5-5-5, every byte non-zero unless said).
constexpr uint16_t kGround = 0x2A52;
constexpr uint16_t kBorder = 0x1111;
constexpr uint16_t kItem = 0x0F0F;
constexpr uint16_t kStale = 0x7777;  // what a tile holds before it is copied again

// An item set of one or more groups as a sprite file: each group a picture of
// w x h and two probes, solid blocks of w x 4 at the top of their frames (or
// transparent frames when `probesTouch` is false).
inline std::vector<uint8_t> ItemFile(int groups, int w, int h, bool probesTouch) {
  std::vector<std::vector<uint16_t>> pixels;
  std::vector<SpriteFrameView> views;
  for (int g = 0; g < groups; ++g) {
    pixels.emplace_back(static_cast<size_t>(w * h), kItem);
    std::vector<uint16_t> probe(static_cast<size_t>(w * 8), 0);
    if (probesTouch) std::fill(probe.begin(), probe.begin() + w * 4, kItem);
    pixels.push_back(probe);
    pixels.push_back(probe);
  }
  for (size_t i = 0; i < pixels.size(); ++i) {
    const bool picture = i % 3 == 0;
    views.push_back({static_cast<uint16_t>(w), static_cast<uint16_t>(picture ? h : 8), pixels[i]});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(EncodeSpriteFile(views, bytes, error)) << error;
  return bytes;
}

// Sets up the frames the battlefield uses: an empty picture and layer, six
// textures of 100 x 70 in kGround, six border pieces of 40 x 38 in kBorder, 24
// tiles, and item files it1-it3.spr in a working folder of its own.
class BattlefieldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearMessagesShown();
    game.PixelLayout = 1;
    game.TextureIndex = 1;
    MainSprites[kBattlefieldFrame] = Filled(kTerrainWidth, kTerrainHeight, 0);
    MainSprites[kTerrainLayerFrame] = Filled(kTerrainWidth, kTerrainHeight, 0);
    for (int t = 0; t < kTextureCount; ++t) {
      MainSprites[kTextureFrame + t] = Filled(100, 70, kGround);
      MainSprites[kBorderFrame + t] = Filled(40, 38, kBorder);
    }
    for (int k = 0; k < kTileColumns * kTileRows; ++k) TileSprites[k] = Filled(kTileWidth, kTileHeight, kStale);
    WriteItemFiles(ItemFile(5, 40, 95, true));
    CurrentLandscape = LandscapeParams{};
  }

  void TearDown() override {
    for (SpriteFrame& f : MainSprites) f = SpriteFrame{};
    for (SpriteFrame& f : TileSprites) f = SpriteFrame{};
    for (SpriteFrame& f : ItemSprites) f = SpriteFrame{};
  }

  void WriteItemFiles(const std::vector<uint8_t>& bytes) {
    for (const char* name : {"it1.spr", "it2.spr", "it3.spr"}) testsupport::WriteBytes(name, bytes);
  }

  const SpriteFrame& Picture() const { return MainSprites[kBattlefieldFrame]; }
  const SpriteFrame& Layer() const { return MainSprites[kTerrainLayerFrame]; }

  // True when tile k holds exactly its rectangle of the battlefield picture.
  bool TileMatchesPicture(int k) const {
    const int c = k % kTileColumns, r = k / kTileColumns;
    for (int y = 0; y < kTileHeight; ++y)
      for (int x = 0; x < kTileWidth; ++x)
        if (At(TileSprites[k], x, y) != At(Picture(), kTileWidth * c + x, kTileHeight * r + y)) return false;
    return true;
  }

  bool TileIsStale(int k) const {
    for (int y = 0; y < kTileHeight; ++y)
      for (int x = 0; x < kTileWidth; ++x)
        if (At(TileSprites[k], x, y) != kStale) return false;
    return true;
  }

  testsupport::InTempDir dir_;
};

}  // namespace torvane::landtest
