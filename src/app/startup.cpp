#include "app/startup.h"

#include "audio/music.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "gfx/sprites.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace torvane {

bool InitResources() {
  InitMusic();
  game.EffectsVolume = 0;
  game.MusicVolume = 0;
  ReadMusicSettings();
  ReadGameSettings();
  const bool displayUp = InitDisplay();
  DetectPixelFormat();
  OpenFonts();
  MainSprites.fill(SpriteFrame{});
  ItemSprites.fill(SpriteFrame{});
  TileSprites.fill(SpriteFrame{});
  LoadMouseSprites();
  SetDisplayRestoredHook(&RedrawPanelAfterDisplayLoss);
  return displayUp;
}

}  // namespace torvane
