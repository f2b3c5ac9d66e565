/*
 * Calls the main window's key and mouse button handlers directly, with no window, and checks what
 * they leave in the global game state. The fixture puts that state and the global key bindings
 * into a known human turn before each test. The tests then follow a key to the last key seen, the
 * held fire flag and the selected weapon, first with the default bindings and then with rebound
 * ones.
 */
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace torvane {
namespace {

class KeyTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayersForNewGame();
    game.CurrentPlayer = 1;
    game.players[1].isComputer = 0;
    game.Power = 0;
    game.SelectedWeapon = 0;
    // Starts at 1 so that a handler clearing it can be told from one that leaves it alone.
    game.MissileTargetSet = 1;
    game.LastKey = 0;
    game.SpaceHeld = 0;
    controls = DefaultControls();
  }
  // The bindings are global, so a rebound key would otherwise carry over into whatever test runs
  // next in this process.
  void TearDown() override { controls = DefaultControls(); }
};

TEST_F(KeyTable, EveryKeyDownSetsLastKeyAndSpaceIsHeld) {
  MainWindow::OnKeyDown(0x25);
  EXPECT_EQ(game.LastKey.load(), 0x25);
  MainWindow::OnKeyDown(0x20);
  MainWindow::OnKeyDown(0x20);  // auto-repeat
  EXPECT_EQ(game.LastKey.load(), 0x20);
  EXPECT_EQ(game.SpaceHeld.load(), 1);
  // Releasing another key clears LastKey but Space stays held.
  MainWindow::OnKeyUp(0x41);
  EXPECT_EQ(game.LastKey.load(), 0);
  EXPECT_EQ(game.SpaceHeld.load(), 1);
  MainWindow::OnKeyUp(0x20);
  EXPECT_EQ(game.SpaceHeld.load(), 0);
}

TEST_F(KeyTable, WeaponKeysSelectOnlyUnderTheirConditions) {
  struct Case {
    const char* what;
    int key;
    int16_t stock;
    int16_t isComputer;
    float power;
    int16_t shield;
    // Zero-based weapon index; 0 means the key was refused, since that is the selection SetUp
    // leaves.
    uint16_t expected;
  };
  const Case cases[] = {
      {"3 selects GRENADE", 0x33, 1, 0, 0, 0, 2},      {"0 selects GIMLET", 0x30, 10, 0, 0, 0, 9},
      {"9 selects BALL GRENADE", 0x39, 1, 0, 0, 0, 8}, {"out of stock", 0x33, 0, 0, 0, 0, 0},
      {"computer's turn", 0x33, 1, 1, 0, 0, 0},        {"while charging", 0x33, 1, 0, 0.5f, 0, 0},
      {"DEFENSE with no shield", 0x37, 1, 0, 0, 0, 6}, {"DEFENSE while the shield is up", 0x37, 1, 0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    // The cases share one fixture object, so without this a weapon selected by one case would
    // still be selected in the next.
    SetUp();
    // The digit row starts at weapon 0 on key 1: 0x33 gives 2, while 0x30 stands for the tenth
    // weapon, index 9.
    const int weapon = c.key == 0x30 ? 9 : c.key - 0x31;
    game.players[1].weaponCount[weapon] = c.stock;
    game.players[1].isComputer = c.isComputer;
    game.players[1].shieldCharges = c.shield;
    game.Power = c.power;
    MainWindow::OnKeyDown(c.key);
    EXPECT_EQ(game.SelectedWeapon, c.expected) << c.what;
    // Holds for the refused cases too, such as no stock or a computer's turn.
    EXPECT_EQ(game.MissileTargetSet, 0) << c.what << ": every weapon key clears the missile target";
    EXPECT_EQ(game.LastKey.load(), c.key) << c.what;
  }
}

// Fire and the weapons follow the player's keys; the keys they left do
// nothing in battle, but every key still reaches LastKey as it is.
TEST_F(KeyTable, FireAndTheWeaponsTakeTheKeysThePlayerBound) {
  controls.Bind(Action::Fire, 'F');
  // Counts on the weapon actions being consecutive: Weapon1 + 2 is the action for index 2, stocked
  // below.
  controls.Bind(static_cast<Action>(static_cast<int>(Action::Weapon1) + 2), 'G');
  game.players[1].weaponCount[2] = 1;
  MainWindow::OnKeyDown('3');
  EXPECT_EQ(game.SelectedWeapon, 0);
  EXPECT_EQ(game.MissileTargetSet, 1) << "a key that is no weapon's leaves the missile target";
  MainWindow::OnKeyDown('G');
  EXPECT_EQ(game.SelectedWeapon, 2);
  EXPECT_EQ(game.LastKey.load(), 'G');
  MainWindow::OnKeyDown(0x20);
  // SpaceHeld follows the fire action, not the Space key itself.
  EXPECT_EQ(game.SpaceHeld.load(), 0);
  EXPECT_EQ(game.LastKey.load(), 0x20);
  MainWindow::OnKeyDown('F');
  EXPECT_EQ(game.SpaceHeld.load(), 1);
  MainWindow::OnKeyUp(0x20);
  // Letting go of Space must not end a shot being held with F.
  EXPECT_EQ(game.SpaceHeld.load(), 1);
  MainWindow::OnKeyUp('F');
  EXPECT_EQ(game.SpaceHeld.load(), 0);
}

TEST_F(KeyTable, MouseButtons) {
  MainWindow::OnLButtonDown();
  EXPECT_EQ(game.LeftButton.load(), 1);
  MainWindow::OnLButtonUp();
  EXPECT_EQ(game.LeftButton.load(), 0);
  MainWindow::OnRButtonDown();
  EXPECT_EQ(game.RightButton.load(), 1);
  MainWindow::OnRButtonUp();
  EXPECT_EQ(game.RightButton.load(), 0);
}

}  // namespace
}  // namespace torvane
