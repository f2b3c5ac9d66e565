#include "gfx/sprite_set.h"

namespace torvane {

MainSpriteSet MainSprites;
TileSpriteSet TileSprites;
ItemSpriteSet ItemSprites;

}  // namespace torvane
