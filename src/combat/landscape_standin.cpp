// STAND-IN until the landscape module is on main (see landscape_standin.h).
#include "combat/landscape_standin.h"

#include "game/game_state.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "platform/display.h"

namespace torvane {

// Stores the number only; BuildBattlefield makes the same ground for every index.
void SelectLandscape(int32_t n) { game.LandscapeIndex = n; }

void BuildBattlefield() {
  SpriteFrame& field = MainSprites[1];
  // A surface of the right size is kept and painted over. After a failed creation the missing
  // surface makes the next call try again.
  if (!field.surface || field.width != kWorldWidth || field.height != kWorldHeight) {
    field.surface = plat::TheDisplay().CreateSurface(kWorldWidth, kWorldHeight, plat::MemoryClass::System);
    field.width = kWorldWidth;
    field.height = kWorldHeight;
  }
  if (!field.surface) return;
  // Zero is open air to the collision tests, so the old round's ground must be cleared before the
  // new ground is painted from row 600 down.
  FillSurfaceRect(field.surface.get(), 0, plat::Rect{0, 0, kWorldWidth, kWorldHeight});
  FillSurfaceRect(field.surface.get(), PackColour(12, 20, 6), plat::Rect{0, 600, kWorldWidth, kWorldHeight});
}

void CutCrater(plat::Surface* surface, int32_t cx, int32_t cy, int32_t r) {
  if (!surface) return;
  uint16_t* pixels = surface->Lock();
  if (!pixels) return;
  for (int dy = -r; dy < r; ++dy) {
    for (int dx = -r; dx < r; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height()) continue;
      uint16_t& p = pixels[y * surface->Pitch() + x];
      if (p == 0) continue;
      const int d2 = dx * dx + dy * dy;
      // For r = 20 pixels with d2 below 340 are cleared, and those from 340 to 400 are recoloured
      // as a rim. Open pixels were skipped above, so no rim appears in the air.
      if (d2 < r * r - 3 * r) {
        p = 0;
      } else if (d2 <= r * r) {
        p = static_cast<uint16_t>(PackColour(0, 0, 31));
      }
    }
  }
  surface->Unlock();
}

void StampWall(const SpriteFrame& frame, int32_t cx, int32_t cy) {
  // The draw call takes a top-left corner, hence half the frame's size is taken off the centre.
  DrawFrameOnBattlefield(MainSprites[1].surface.get(), frame, static_cast<int16_t>(cx - frame.width / 2),
                         static_cast<int16_t>(cy - frame.height / 2));
}

}  // namespace torvane
