// STAND-IN until the screens are built (see screens_standin.h): no screen is
// shown, the store lets the next round follow, and Escape in a round leaves
// the game without asking.
#include "game/screens_standin.h"

#include "game/game_state.h"

namespace torvane {

void RunEndOfRoundScreen() {
  game.LeftButton.store(0);
  game.LastKey.store(0);
}

int RunStore() {
  game.LastKey.store(0);
  return 0;
}

int ConfirmQuit(int) {
  game.LastKey.store(0);
  return 1;
}

}  // namespace torvane
