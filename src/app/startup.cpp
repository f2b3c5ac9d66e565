#include "app/startup.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "audio/music.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "gfx/sprites.h"
#include "platform/display.h"
#include "platform/text.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace torvane {

namespace {

// Stops the start-up: one message that names the file, and a failed run.
bool StopAt(const std::string& problem) {
  std::error_code ec;
  const std::string folder = std::filesystem::current_path(ec).string();
  plat::ReportFatalError(problem + "\n(data folder: " + folder + ")\nThe game cannot run without it.");
  return false;
}

}  // namespace

bool InitResources() {
  InitMusic();
  game.EffectsVolume = 0;
  game.MusicVolume = 0;
  // What the game cannot run without is checked before anything else, so
  // that a folder without the game's data gives one message, not one for
  // each file, and a damaged file stops the game before it shows anything.
  if (auto problem = FindUnusableSpriteFile()) return StopAt(*problem);
  if (auto problem = plat::FindUnusableFont()) return StopAt("The font " + *problem);
  ReadMusicSettings();
  ReadGameSettings();
  const bool displayUp = InitDisplay();
  DetectPixelFormat();
  if (!OpenFonts()) return StopAt("The fonts do not open at the screen mode's size");
  MainSprites.fill(SpriteFrame{});
  ItemSprites.fill(SpriteFrame{});
  TileSprites.fill(SpriteFrame{});
  LoadMouseSprites();
  SetDisplayRestoredHook(&RedrawPanelAfterDisplayLoss);
  return displayUp;
}

}  // namespace torvane
