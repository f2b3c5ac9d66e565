// Shared by the decoration item sets (it1.spr - it3.spr): each item group g
// is three frames, the picture (3g) and its two foot probes (3g + 1, 3g + 2):
// ItemPictureFrame and ItemFootProbeFrame of gfx/frames.h.
//
// The battlefield builder lowers an item in 10 px steps until both probes,
// tested at the item's x and at its y plus the group's foot offset, touch
// ground. So each probe is as wide as the picture, 10 px tall, with one
// 8 px block under a foot, and each picture reaches 10 px below its foot
// offset: whatever height the ground stops it at, the item's base reaches
// into the ground (which is drawn over it) and never floats.
#pragma once

#include "gfx/frames.h"
#include "sprites/sprite_sheet.h"

namespace assetgen {

inline draw::Image ItemProbe(int width, int footX) {
  draw::Image probe(width, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = footX; x < footX + 8 && x < width; ++x) probe.at(x, y) = 0x7FFF;
  return probe;
}

inline void PutItem(SpriteSheet& sheet, int group, draw::Image picture, int leftFootX, int rightFootX) {
  const int w = picture.w;
  sheet.Put(torvane::ItemPictureFrame(group), std::move(picture));
  sheet.Put(torvane::ItemFootProbeFrame(group, 0), ItemProbe(w, leftFootX));
  sheet.Put(torvane::ItemFootProbeFrame(group, 1), ItemProbe(w, rightFootX));
}

}  // namespace assetgen
