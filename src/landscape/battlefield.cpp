#include "landscape/battlefield.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprites.h"
#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"
#include "state/data_files.h"
#include "state/game_state.h"
#include "state/random.h"

namespace torvane {

std::array<int16_t, 10> PlacedItemX{};
int PlacedItemCount = 0;

namespace {

struct EdgeColour {
  int32_t r, g, b;
};

constexpr EdgeColour kEdgeColours[kTextureCount] = {{8, 16, 28},  {15, 26, 6}, {0, 11, 26},
                                                    {24, 15, 26}, {31, 24, 5}, {0, 0, 31}};

// Foot offsets by item set and group; groups not listed have 0, 0.
constexpr FootOffsets kFootOffsets[3][5] = {
    {{93, 93}, {82, 82}, {92, 92}, {89, 89}, {90, 90}},
    {{82, 83}, {79, 77}, {79, 78}, {77, 76}, {0, 0}},
    {{89, 86}, {88, 90}, {83, 86}, {88, 89}, {0, 0}},
};

// Texture numbers beyond the last take the last.
int Texture() { return std::min<int>(game.TextureIndex, kTextureCount - 1); }

plat::Surface* Battlefield() { return MainSprites[kBattlefieldFrame].surface.get(); }

// Step 1: the texture tile, repeated over the layer.
void TileTexture(plat::Surface* layer, const SpriteFrame& tile) {
  // A texture frame without a size cannot be repeated; the layer keeps what it held.
  if (tile.width == 0 || tile.height == 0) return;
  for (int r = 0; r <= kTerrainHeight / tile.height; ++r)
    for (int c = 0; c <= kTerrainWidth / tile.width; ++c)
      DrawFrameOnBattlefield(layer, tile, static_cast<int16_t>(c * tile.width), static_cast<int16_t>(r * tile.height));
}

bool AnyItemGroup() {
  // g runs 0..10 (10 only when rand() returns 32767).
  for (int g = 0; g <= kItemGroups; ++g)
    if (ItemSprites[ItemPictureFrame(g)].width != 0) return true;
  return false;
}

bool TooClose(int16_t x) {
  for (int i = 0; i < PlacedItemCount; ++i)
    if (std::abs(PlacedItemX[i] - x) < 100) return true;
  return false;
}

// Step 7: up to five decoration items, each standing on the ground with both
// feet. An item that cannot be placed in 15 attempts ends the placing.
void PlaceItems(int set, plat::Surface* battlefield, const SpriteFrame& layer) {
  // A set without a single item (its file missing) would have the group draw
  // run for ever; such a round simply has no items.
  if (!AnyItemGroup()) return;
  while (PlacedItemCount < kItemsPerRound) {
    int g;
    do {
      g = RandomInt(kItemGroups);
    } while (ItemSprites[ItemPictureFrame(g)].width == 0);
    const SpriteFrame& item = ItemSprites[ItemPictureFrame(g)];
    const FootOffsets feet = ItemFootOffsets(set, g);
    bool placed = false;
    for (int attempts = 1; !placed; ++attempts) {
      if (attempts > kItemAttempts) return;
      const int16_t x = static_cast<int16_t>(RandomInt(1436 - item.width) + 50);
      int16_t y = static_cast<int16_t>(RandomInt(600) + 10);
      if (TooClose(x)) continue;
      if (FramesOverlap(item, x, y, layer, 0, 0)) continue;
      for (;;) {
        y = static_cast<int16_t>(y + 10);
        if (y > kTerrainHeight - item.height) break;
        if (FramesOverlap(ItemSprites[ItemFootProbeFrame(g, 0)], x, y + feet.first, layer, 0, 0) &&
            FramesOverlap(ItemSprites[ItemFootProbeFrame(g, 1)], x, y + feet.second, layer, 0, 0)) {
          DrawFrame(battlefield, item, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
          PlacedItemX[PlacedItemCount++] = x;
          placed = true;
          break;
        }
      }
    }
  }
}

void DrawBorderStrip(plat::Surface* battlefield) {
  const SpriteFrame& piece = MainSprites[kBorderFrame + Texture()];
  for (int i = 0; i < kBorderPieces; ++i)
    DrawFrame(battlefield, piece, static_cast<uint16_t>(kBorderLeft + kBorderStep * i), kBorderTop);
}

}  // namespace

uint16_t EdgePixel(int texture) {
  const EdgeColour& e = kEdgeColours[std::clamp(texture, 0, kTextureCount - 1)];
  return static_cast<uint16_t>(PackColour(e.r, e.g, e.b));
}

FootOffsets ItemFootOffsets(int set, int group) {
  if (set < 0 || set > 2 || group < 0 || group > 4) return {};
  return kFootOffsets[set][group];
}

void DrawTerrainOutline(plat::Surface& layer) {
  const uint16_t edge = EdgePixel(Texture());
  uint16_t* pixels = layer.Lock();
  if (!pixels) return;
  OutlineBuffer(pixels, static_cast<size_t>(layer.Pitch()), layer.Width(), layer.Height(), edge);
  layer.Unlock();
}

void BuildBattlefield() {
  const SpriteFrame& layerFrame = MainSprites[kTerrainLayerFrame];
  plat::Surface* layer = layerFrame.surface.get();
  plat::Surface* battlefield = Battlefield();

  TileTexture(layer, MainSprites[kTextureFrame + Texture()]);
  if (layer) {
    GenerateTerrainMask(*layer);
    DrawTerrainOutline(*layer);
  }
  FillSurfaceRect(battlefield, 0, plat::Rect{0, 0, kTerrainWidth, kTerrainHeight});

  int set = RandomInt(3);
  if (set == 3) set = 2;
  LoadItemSprites(kItemSpriteFiles[set]);

  PlacedItemX.fill(0);
  PlacedItemCount = 0;
  PlaceItems(set, battlefield, layerFrame);

  DrawFrame(battlefield, layerFrame, 0, 0);
  DrawBorderStrip(battlefield);
  CutLandscapeTiles();
}

void CutCrater(plat::Surface* surface, int32_t cx, int32_t cy, int32_t r) {
  if (!surface) return;
  // The square of offsets, clipped to the battlefield (and to the surface, so
  // that a smaller one is never written past its end). 64-bit, so that no
  // centre or radius overflows.
  const int64_t width = std::min(kTerrainWidth, surface->Width());
  const int64_t height = std::min(kTerrainHeight, surface->Height());
  const int64_t x = cx, y = cy, radius = r;
  const int64_t dx0 = std::max(-radius, -x), dx1 = std::min(radius, width - x);
  const int64_t dy0 = std::max(-radius, -y), dy1 = std::min(radius, height - y);
  uint16_t* pixels = surface->Lock();
  if (!pixels) return;
  const uint16_t edge = EdgePixel(Texture());
  const int64_t outer = radius * radius;
  const int64_t inner = outer - 3 * radius;
  for (int64_t dy = dy0; dy < dy1; ++dy) {
    uint16_t* row = pixels + static_cast<size_t>(y + dy) * static_cast<size_t>(surface->Pitch());
    for (int64_t dx = dx0; dx < dx1; ++dx) {
      uint16_t& p = row[x + dx];
      if (p == 0) continue;
      const int64_t d2 = dx * dx + dy * dy;
      if (d2 < inner) {
        p = 0;
      } else if (d2 <= outer) {
        p = edge;
      }
    }
  }
  surface->Unlock();
  RefreshBattlefieldTiles(cx, cy, r);
}

void StampWall(const SpriteFrame& frame, int32_t cx, int32_t cy) {
  const int64_t left = int64_t{cx} - frame.width / 2;
  const int64_t top = int64_t{cy} - frame.height / 2;
  // A wall wholly off the battlefield draws nothing; one that reaches it has a
  // corner the clipped copy can take (no position wraps in 16 bits).
  const bool reaches = left < kTerrainWidth && top < kTerrainHeight && left + frame.width > 0 && top + frame.height > 0;
  if (reaches && left >= std::numeric_limits<int16_t>::min() && top >= std::numeric_limits<int16_t>::min())
    DrawFrameOnBattlefield(Battlefield(), frame, static_cast<int16_t>(left), static_cast<int16_t>(top));
  RefreshBattlefieldTiles(cx, cy, frame.width / 2);
}

void RefreshBattlefieldTiles(int32_t cx, int32_t cy, int32_t r) {
  plat::Surface* battlefield = Battlefield();
  DrawBorderStrip(battlefield);
  const int64_t xs[2] = {int64_t{cx} - r, int64_t{cx} + r};
  const int64_t ys[2] = {int64_t{cy} - r, int64_t{cy} + r};
  for (int row = 0; row < kTileRows; ++row) {
    for (int c = 0; c < kTileColumns; ++c) {
      const int64_t left = kTileWidth * c, top = kTileHeight * row;
      bool touched = false;
      for (int64_t X : xs)
        for (int64_t Y : ys) touched |= left < X && X < left + kTileWidth && top < Y && Y < top + kTileHeight;
      if (!touched) continue;
      DrawFramePartOpaque(TileSprites[kTileColumns * row + c].surface.get(), MainSprites[kBattlefieldFrame],
                          static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                          static_cast<uint16_t>(left + kTileWidth), static_cast<uint16_t>(top + kTileHeight), 0, 0);
    }
  }
}

void HashTerrainInto(StateHasher& h) { HashFrameInto(h, MainSprites[kBattlefieldFrame]); }

}  // namespace torvane
