// STAND-IN until the battlefield view and its HUD are built: draws the
// battlefield picture and the castles through the camera, nothing else.
#include "combat/castles.h"
#include "game/game_state.h"
#include "gfx/battlefield_view.h"
#include "gfx/display.h"
#include "gfx/draw.h"

namespace torvane {

void DrawBattlefield() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  FillSurfaceRect(back, PackColour(12, 18, 28), plat::Rect{0, 0, game.W, game.H});
  for (int i = 0; i < game.PlayerCount; ++i) {
    const FramePlacement c = CastlePlacement(i);
    DrawFrameClipped(back, MainFrame(c.frame), static_cast<int16_t>(c.x - game.CameraX),
                     static_cast<int16_t>(c.y - game.CameraY));
  }
  DrawFrameClipped(back, MainFrame(1), static_cast<int16_t>(-game.CameraX), static_cast<int16_t>(-game.CameraY));
}

}  // namespace torvane
