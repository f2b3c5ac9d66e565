// The battlefield: at the start of every round the current landscape and the
// round's texture become one 1536 x 768 picture (MainSprites frame 1) that is
// the terrain for every purpose: pixel 0 is empty space, every other value is
// solid. During the round explosions cut craters into it and walls are
// stamped into it; each change is copied again into the 24 display tiles.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/sprite_set.h"
#include "platform/surface.h"
#include "state/state_hash.h"

namespace torvane {

constexpr int kTextureCount = 6;  // texture numbers 0..5
constexpr int kBorderPieces = 36;
constexpr int kBorderLeft = 50, kBorderStep = 40, kBorderTop = 730;

constexpr int kTileColumns = 6, kTileRows = 4;
constexpr int kTileWidth = 256, kTileHeight = 192;

constexpr int kItemGroups = 10;
constexpr int kItemsPerRound = 5;
constexpr int kItemAttempts = 15;

// The outline and crater-rim colour of texture t, as a pixel (PackColour).
// Texture numbers beyond the table take its last entry.
uint16_t EdgePixel(int texture);

// Foot offsets of item group g of item set s: the two probes are tested at the
// item's y plus these.
struct FootOffsets {
  int16_t first = 0, second = 0;
};
FootOffsets ItemFootOffsets(int set, int group);

// The x positions of the items placed this round, and how many there are.
extern std::array<int16_t, 10> PlacedItemX;
extern int PlacedItemCount;

// Builds the battlefield picture, its display tiles and this round's items
// from CurrentLandscape and game.TextureIndex (draws from the game's random
// numbers: the item set and the items' places).
void BuildBattlefield();

// Draws the edge colour of the round's texture along the ground's border in
// the layer. A layer that cannot be locked is left without an outline.
void DrawTerrainOutline(plat::Surface& layer);

// Cuts a crater of radius r around (cx, cy) into the surface (the battlefield
// picture): the inside becomes empty, the ground around it gets a rim in the
// edge colour. Then refreshes the tiles around it. A surface that cannot be
// locked is left as it is, without a refresh.
void CutCrater(plat::Surface* surface, int32_t cx, int32_t cy, int32_t r);

// Draws a frame centred on (cx, cy) into the battlefield picture, clipped to
// it, and refreshes the tiles around it. Its pixels become solid ground.
void StampWall(const SpriteFrame& frame, int32_t cx, int32_t cy);

// Redraws the border strip and copies the battlefield picture again into every
// tile that holds a corner of the square of half-size r around (cx, cy).
void RefreshBattlefieldTiles(int32_t cx, int32_t cy, int32_t r);

// Adds the terrain, the battlefield picture pixel by pixel, to the hash. Its
// display tiles are copies of it and are left out.
void HashTerrainInto(StateHasher& h);

}  // namespace torvane
