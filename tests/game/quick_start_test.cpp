/*
 * Checks that a comma-separated list of player kinds is parsed into seats, which a separate step
 * then copies into the shared game state, and that a bad list gives no seats but a reason.
 */
#include "game/quick_start.h"

#include <gtest/gtest.h>

#include "state/game_state.h"

namespace torvane {
namespace {

TEST(QuickStart, PlayersFromTheList) {
  std::string error;
  auto players = ParseQuickStartPlayers("human,easy,normal,hard", &error);
  ASSERT_TRUE(players) << error;
  ASSERT_EQ(players->size(), 4u);
  EXPECT_EQ((*players)[0].isComputer, 0);
  EXPECT_EQ((*players)[1].isComputer, 1);
  EXPECT_EQ((*players)[1].difficulty, 0);
  EXPECT_EQ((*players)[2].difficulty, 1);
  EXPECT_EQ((*players)[3].difficulty, 2);

  // Set before applying, since the list carries no names and must leave this one alone.
  game.players[2].name = "KEPT";
  ApplyQuickStartPlayers(*players);
  EXPECT_EQ(game.PlayerCount, 4);
  EXPECT_EQ(game.players[3].isComputer, 1);
  EXPECT_EQ(game.players[3].difficulty, 2);
  EXPECT_EQ(game.players[2].name, "KEPT");
}

TEST(QuickStart, BadListsAreRefusedWithAReason) {
  // In turn: empty, one player, six, an unknown word, an empty entry, a trailing comma, a capital
  // letter.
  for (const char* list : {"", "human", "human,human,human,human,human,human", "human,robot", "human,,hard",
                           "human,hard,", "Human,hard"}) {
    std::string error;
    EXPECT_FALSE(ParseQuickStartPlayers(list, &error)) << list;
    EXPECT_FALSE(error.empty()) << list;
  }
  // Five seats are accepted, even with no human, and the error pointer may be null.
  EXPECT_TRUE(ParseQuickStartPlayers("hard,hard,hard,hard,hard", nullptr));
}

}  // namespace
}  // namespace torvane
