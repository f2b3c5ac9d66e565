// The end-of-round screen, over the last picture of the battlefield: how the
// round ended, the players ranked by rounds won with their money, and after a
// pause of 70 frames "PRESS ANY KEY". The music fades out while it shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/game_state.h"

namespace torvane {

constexpr int32_t kResultsPause = 70;

// Runs the screen until it is left.
void ShowRoundResults();
// The name the round loop calls it by.
inline void RunEndOfRoundScreen() { ShowRoundResults(); }

// The players of the round in ranking order: most rounds won first, the lower
// index first among equals. Entries past `PlayerCount` are unused.
std::array<int, kPlayerSlots> RankPlayers();

// Rounds won written with four digits ("0007"); 10000 and more unpadded.
std::string FormatScore(int32_t roundsWon);

// The colour of a ranked line: survivors of a round that did not run out of
// time stand out.
uint32_t ResultLineColour(const PlayerSlot& p);

// The top of rank r's lines (r from 1).
int32_t ResultLineTop(int rank);

}  // namespace torvane
