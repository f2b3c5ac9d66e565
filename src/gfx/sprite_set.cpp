/*
 * Holds the sprite sets' storage and a range-checked frame lookup.
 */
#include "gfx/sprite_set.h"

namespace torvane {

MainSpriteSet MainSprites;
TileSpriteSet TileSprites;
ItemSpriteSet ItemSprites;

const SpriteFrame& MainFrame(int frame) {
  // Static, so the returned reference outlives the call.
  static const SpriteFrame kEmpty{};
  if (frame < 0 || frame >= kMainSpriteSlots) return kEmpty;
  return MainSprites[frame];
}

}  // namespace torvane
