// Families of sprite frames. Each family draws a related group of frames (the
// castles, the explosions, the menu items...) into one sprite file and
// registers itself from a static initialiser in its own source file:
//
//   static const bool registered = assetgen::RegisterFamily(
//       {"castles", assetgen::SpriteFile::Small, &DrawCastles});
//
// The "sprites" generator runs every family, fills the frames nobody drew with
// a 1 x 1 placeholder pixel (a frame of width 0 would end the set early), and
// writes the six sprite files.
#pragma once

#include <string>
#include <vector>

#include "sprites/sprite_sheet.h"

namespace assetgen {

enum class SpriteFile { Mouse, Small, SmallF, It1, It2, It3 };

struct SpriteFamily {
  std::string name;
  SpriteFile file;
  void (*draw)(SpriteSheet& sheet);
};

bool RegisterFamily(const SpriteFamily& family);
const std::vector<SpriteFamily>& Families();

}  // namespace assetgen
