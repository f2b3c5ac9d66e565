/*
 * Checks the two player resets and the table of screen sizes. The startup reset replaces
 * everything tested in a slot, while the new game reset clears progress and keeps who is playing.
 * Tests dirty the global game state first, so a field that a reset passes over shows up.
 */
#include "state/game_state.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(Players, StartupResetGivesNamedHumanPlayersOfNormalStrength) {
  game.players[2].isComputer = 1;
  game.players[2].upgradeLevel = 3;
  ResetPlayersAtStartup();
  for (int i = 0; i < kPlayerSlots; ++i) {
    const PlayerSlot& p = game.players[i];
    EXPECT_EQ(p.name, "NONAME 0" + std::to_string(i + 1));
    EXPECT_EQ(p.castleDesign, i);
    EXPECT_EQ(p.isComputer, 0);
    EXPECT_EQ(p.difficulty, 1);
    EXPECT_EQ(p.weaponCount[0], kUnlimitedStock);
    // Starts at 1 because weapon 0 has unlimited stock, checked just above.
    for (int w = 1; w < kFiredWeapons; ++w) EXPECT_EQ(p.weaponCount[w], 0);
  }
}

// Name, computer flag and difficulty are choices made before the game and must survive; money,
// upgrades, damage and orbit angles must not.
TEST(Players, NewGameResetKeepsNamesAndComputerSettings) {
  ResetPlayersAtStartup();
  game.players[1].name = "Morgana";
  game.players[1].isComputer = 1;
  game.players[1].difficulty = 2;
  game.players[1].money = 900;
  game.players[1].upgradeLevel = 4;
  game.players[1].upgradePart = {2, 2, 2, 2, 0};
  game.players[1].damage = 300;
  game.OrbitAngle = {1, 2, 3, 4, 5};
  ResetPlayersForNewGame();
  const PlayerSlot& p = game.players[1];
  EXPECT_EQ(p.name, "Morgana");
  EXPECT_EQ(p.isComputer, 1);
  EXPECT_EQ(p.difficulty, 2);
  EXPECT_EQ(p.money, 0);
  EXPECT_EQ(p.upgradeLevel, 0);
  EXPECT_EQ(p.damage, 0);
  EXPECT_EQ(p.upgradePart, (std::array<int16_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(p.weaponCount, (std::array<int16_t, 10>{10000, 1, 1, 1, 0, 1, 1, 1, 1, 10}));
  EXPECT_EQ(game.OrbitAngle, (std::array<float, 5>{0, 0, 0, 0, 0}));
}

TEST(Screen, ModesGiveTheirSizesAndOthersKeep640x480) {
  struct Case {
    uint8_t mode;
    uint16_t w, h;
  };
  // Modes 4 and 255 are outside the table and must fall back to 640x480.
  for (const Case c : {Case{0, 320, 240}, Case{1, 640, 480}, Case{2, 800, 600}, Case{3, 1024, 768}, Case{4, 640, 480},
                       Case{255, 640, 480}}) {
    // Starting from zero proves that the call writes both sizes, also for an unknown mode.
    uint16_t w = 0, h = 0;
    ScreenSizeForMode(c.mode, &w, &h);
    EXPECT_EQ(w, c.w) << int(c.mode);
    EXPECT_EQ(h, c.h) << int(c.mode);
  }
}

}  // namespace
}  // namespace torvane
