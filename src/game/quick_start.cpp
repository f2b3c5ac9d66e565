/*
 * Turns a comma-separated player list into seat records, and separately writes such records into
 * the leading player slots of the game state. Parsing changes no game state, so a rejected list
 * leaves the slots as they were.
 */
#include "game/quick_start.h"

#include <sstream>

#include "state/game_state.h"

namespace torvane {

std::vector<QuickStartPlayer> quickStartPlayers;

std::optional<std::vector<QuickStartPlayer>> ParseQuickStartPlayers(const std::string& list, std::string* error) {
  std::vector<QuickStartPlayer> players;
  // getline drops an empty last entry: a trailing comma is an empty player.
  const std::string entries = !list.empty() && list.back() == ',' ? list + " " : list;
  std::istringstream in(entries);
  std::string entry;
  while (std::getline(in, entry, ',')) {
    QuickStartPlayer p;
    // The match is exact, with no trimming: "human, hard" fails on " hard" because of its space.
    if (entry == "human" || entry == "remote") {
      p.isComputer = 0;
      p.remote = entry == "remote";
    } else if (entry == "easy" || entry == "normal" || entry == "hard") {
      p.isComputer = 1;
      p.difficulty = entry == "easy" ? 0 : (entry == "normal" ? 1 : 2);
    } else {
      if (error) *error = "unknown player \"" + entry + "\" (human, easy, normal, hard or remote)";
      return std::nullopt;
    }
    players.push_back(p);
  }
  // An empty list yields no entries, so it is refused here by the count and not as an unknown
  // player.
  if (players.size() < 2 || players.size() > static_cast<size_t>(kPlayerSlots)) {
    if (error) *error = "a game has 2 to 5 players, got \"" + list + "\"";
    return std::nullopt;
  }
  return players;
}

void ApplyQuickStartPlayers(const std::vector<QuickStartPlayer>& players) {
  game.PlayerCount = static_cast<uint16_t>(players.size());
  for (size_t i = 0; i < players.size() && i < static_cast<size_t>(kPlayerSlots); ++i) {
    // The remote flag is not copied: in the slot, a remote seat looks like a local human.
    game.players[i].isComputer = players[i].isComputer;
    game.players[i].difficulty = players[i].difficulty;
    if (!players[i].name.empty()) game.players[i].name = players[i].name;
  }
}

}  // namespace torvane
