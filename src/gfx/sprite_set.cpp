/*
 * Gives the sprite sets their global storage and feeds single frames into a state hash.
 */
#include "gfx/sprite_set.h"

namespace torvane {

MainSpriteSet MainSprites;
TileSpriteSet TileSprites;
ItemSpriteSet ItemSprites;

const SpriteFrame& MainFrame(int frame) {
  static const SpriteFrame kEmpty{};
  if (frame < 0 || frame >= kMainSpriteSlots) return kEmpty;
  return MainSprites[frame];
}

void HashFrameInto(StateHasher& h, const SpriteFrame& frame) {
  h.Add(frame.width);
  h.Add(frame.height);
  const uint16_t* pixels = frame.surface ? frame.surface->Read() : nullptr;
  // Added before the early return, so a frame without readable pixels still hashes a 0 here.
  h.Add(static_cast<uint8_t>(pixels != nullptr));
  if (!pixels) return;
  const plat::Surface& s = *frame.surface;
  // Pitch counts pixels, so any row padding is hashed too.
  h.AddPixels(pixels, static_cast<size_t>(s.Pitch()) * static_cast<size_t>(s.Height()));
}

}  // namespace torvane
