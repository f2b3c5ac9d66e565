// Pictures for looking at the art: contact sheets of the sprite files and a
// mock-up of the battlefield view built from the frames the way the game
// places them. Written only on request (TORVANE_SPRITE_PREVIEW); never part
// of the game's data.
#pragma once

#include <string>

#include "sprites/image.h"

namespace assetgen {

void WritePreview(const SpriteSheet& small, const SpriteSheet& it1, const SpriteSheet& it2,
                  const SpriteSheet& it3, const std::string& dir);

}  // namespace assetgen
