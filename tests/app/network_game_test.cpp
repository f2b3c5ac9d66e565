// A network player who left, as the lockstep hands it to the game thread: the
// seat's event reaching the main window's handler.
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "platform/input.h"
#include "state/game_state.h"

namespace torvane {
namespace {

// A player who leaves while charging a shot lets go of it: the computer player
// taking the seat does not go on charging it. Another player's leaving leaves
// the charge of the player whose turn it is alone.
TEST(SeatToComputer, AShotBeingChargedIsLetGoOfOnlyByThePlayerWhoseTurnItIs) {
  struct Case {
    const char* what;
    int leaving;
    int32_t held;
  };
  const Case cases[] = {
      {"the player whose turn it is leaves", 1, 0},
      {"another player leaves", 2, 1},
  };
  for (const Case& c : cases) {
    ResetPlayersForNewGame();
    game.PlayerCount = 3;
    for (int i = 0; i < 3; ++i) game.players[i].isComputer = 0;
    game.CurrentPlayer = 1;
    game.Power = 40;
    game.SpaceHeld.store(1);
    plat::InputEvent e;
    e.kind = plat::InputKind::SeatToComputer;
    e.key = c.leaving;
    MainWindow::OnInput(e);
    EXPECT_EQ(game.players[c.leaving].isComputer, 1) << c.what;
    EXPECT_EQ(game.SpaceHeld.load(), c.held) << c.what;
  }
  game.SpaceHeld.store(0);
  game.Power = 0;
}

}  // namespace
}  // namespace torvane
