// The three sprite sets: every picture the game draws is a frame of one of
// them, named by its frame number (gfx/frames.h names the numbers).
#pragma once

#include <array>
#include <cstdint>

#include "platform/surface.h"
#include "state/state_hash.h"

namespace torvane {

struct SpriteFrame {
  plat::SurfacePtr surface;  // null while the slot is empty
  uint16_t width = 0;        // 0 marks an empty slot: drawing skips it
  uint16_t height = 0;
};

constexpr int kMainSpriteSlots = 1024;
constexpr int kTileSpriteSlots = 100;
constexpr int kItemSpriteSlots = 100;

using MainSpriteSet = std::array<SpriteFrame, kMainSpriteSlots>;
using TileSpriteSet = std::array<SpriteFrame, kTileSpriteSlots>;
using ItemSpriteSet = std::array<SpriteFrame, kItemSpriteSlots>;

// Allocated once at start-up, never freed.
extern MainSpriteSet MainSprites;
extern TileSpriteSet TileSprites;
extern ItemSpriteSet ItemSprites;

// A MainSprites frame by number; numbers outside the set give an empty frame,
// which is never drawn and never hits anything.
const SpriteFrame& MainFrame(int frame);

// Adds a frame's size and pixels to the hash (a frame without pixels, or
// whose surface is lost, by its size alone).
void HashFrameInto(StateHasher& h, const SpriteFrame& frame);

}  // namespace torvane
