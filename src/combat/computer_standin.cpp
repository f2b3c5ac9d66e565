// STAND-IN until the computer opponent is built: after a few frames it fires
// an arrow straight up from its castle.
#include "combat/castles.h"
#include "combat/computer.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "game/game_state.h"

namespace torvane {

void ComputerTurnStep() {
  if (game.ShotFired != 0) return;
  // AiSearchSpeed counts the frames of the wait here; the turn change resets it.
  if (++game.AiSearchSpeed < 30) return;
  const PlayerSlot& p = game.players[game.CurrentPlayer];
  game.ShotFired = 1;
  LaunchProjectile(kArrow + 1, kArrow, LaunchPointX(p), LaunchPointY(p), 0.0f, -8.0f, 10);
}

}  // namespace torvane
