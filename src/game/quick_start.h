// A game started at once from the command line (`--new-game human,hard`):
// the menu's wait and the new game setup are skipped, everything after them
// runs as in a game started from the menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

struct QuickStartPlayer {
  int16_t isComputer = 0;
  int16_t difficulty = 1;  // 0 Easy, 1 Normal, 2 Hard
  bool remote = false;     // a human at another computer (a network game)
  std::string name;        // Windows-1251; empty: as "name.ini" gives it
};

// 2 to 5 comma-separated entries, each "human", "easy", "normal", "hard" or
// "remote" (a seat a player joining a network game takes).
// nullopt with `error` filled for anything else.
std::optional<std::vector<QuickStartPlayer>> ParseQuickStartPlayers(const std::string& list, std::string* error);

// The players of the game to start at once; empty when the menu runs as usual.
extern std::vector<QuickStartPlayer> quickStartPlayers;

// Sets PlayerCount and each player's human or computer flag and strength;
// the names stay as "name.ini" gave them, but those the players name.
void ApplyQuickStartPlayers(const std::vector<QuickStartPlayer>& players);

}  // namespace torvane
