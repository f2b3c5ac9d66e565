// The pads in a battle, event by event: the left stick's positions and the
// sight they turn.
#include "game/pad_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat/aiming.h"
#include "platform/input.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace torvane {
namespace {

class PadInBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPads();
    controls = DefaultControls();
    game.PlayerCount = 2;
    game.players[0].isComputer = 0;
    game.players[1].isComputer = 0;
    game.CurrentPlayer = 0;
    game.LastKey.store(0);
    plat::InputEvent added;
    added.kind = plat::InputKind::PadAdded;
    OnPadEvent(added);
  }
  void TearDown() override {
    ResetPads();
    game.LastKey.store(0);
  }

  // The left stick of pad 0, the current player's, moves across in a battle frame.
  static void Stick(int position) {
    plat::InputEvent e;
    e.kind = plat::InputKind::PadAxis;
    e.control = static_cast<int>(plat::PadAxis::LeftX);
    e.value = position;
    NoteBattleFrame();
    OnPadEvent(e);
  }
};

// A stick is never quite still: resting in its dead zone, or leaning short of
// a push, it turns nothing; pushed, it turns the sight until it is let back
// into the dead zone.
TEST_F(PadInBattle, TheStickTurnsTheSightOnlyPastItsDeadZone) {
  struct Case {
    const char* what;
    std::vector<int> positions;
    int turn;  // the sight's step: -1 left, 0 none, 1 right
  };
  const Case cases[] = {
      {"at rest", {0}, 0},
      {"trembling about the middle", {1200, -900, 300, -40}, 0},
      {"at the dead zone's edge", {7999}, 0},
      {"at the dead zone's other edge", {-7999}, 0},
      {"leaning short of a push", {15999}, 0},
      {"pushed right", {16000}, 1},
      {"pushed all the way left", {plat::kPadAxisMin}, -1},
      {"pushed, then let back into the dead zone", {plat::kPadAxisMax, 5000}, 0},
      {"pushed, then eased off short of the dead zone", {plat::kPadAxisMax, 12000}, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    game.players[0].sightAngle = 1.0f;
    for (const int position : c.positions) Stick(position);
    AimSight();
    EXPECT_FLOAT_EQ(game.players[0].sightAngle, 1.0f + 0.02f * static_cast<float>(c.turn)) << c.what;
  }
}

}  // namespace
}  // namespace torvane
