#include "screens/quit_confirmation.h"

#include "audio/effects.h"
#include "audio/sound_mixer.h"
#include "gfx/screen.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "view/battlefield_view.h"

namespace torvane {

int ConfirmQuit(int mode) {
  game.LeftButton.store(0);
  game.LastKey.store(0);
  mixer.StopAll();
  PlayClickSound();
  int32_t key = 0;
  for (;;) {
    ReadMousePos();
    if (mode == kQuitFromRound) {
      DrawBattlefield();
    } else {
      FillSurfaceRect(BackBuffer(), PackColour(10, 0, 10), plat::Rect{0, 0, game.W, game.H});
    }
    DrawFramedPanel(Back(), 10, game.H / 2 - 30, game.W - 50, 25);
    DrawFontTextCentred(game.W / 2, game.H / 2 - 10, kQuitQuestion);
    PresentFrame();
    key = game.LastKey.load();
    if (key == kKeyY || key == kKeyN || key == kKeyPadA || key == kKeyPadB) break;
  }
  PlayClickSound();
  game.LastKey.store(0);
  if (key == kKeyY || key == kKeyPadA) return 1;
  // The weather loop of the round starts again; the sounds of projectiles in
  // flight stay stopped.
  if (mode == kQuitFromRound) StartWeatherSound();
  return 0;
}

}  // namespace torvane
