// The end-of-round screen, over the last picture of the battlefield: how the
// round ended, the players ranked by rounds won with their money, and after a
// pause of 70 frames "PRESS ANY KEY". The music fades out while it shows.
// With the additions on it also names the round and heads the columns.
//
// A key or button still held when the pause ends does not leave the screen:
// the players must let go and press again, so a shot held at the end of the
// round does not skip the results. The fire key held from the battle as the
// screen opens is no press, by its repeats, until it has been let go.
//
// With the additions on, a round won by a computer is titled with its name
// ("HAL WINS") instead of congratulating, and one nobody survived
// "NO WINNER".
//
// A game of a set number of rounds ends with the final standings after the
// last round's results.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/game_state.h"

namespace torvane {

constexpr int32_t kResultsPause = 70;

// Runs the screen until it is left. `round` is the round just played (from
// 1; 0 names none) and `rounds` the rounds the game lasts (0: no end).
void ShowRoundResults(int32_t round = 0, int32_t rounds = 0);
// The name the round loop calls it by.
inline void RunEndOfRoundScreen(int32_t round, int32_t rounds) { ShowRoundResults(round, rounds); }

// The end of a game of `rounds` rounds: the players ranked by rounds won,
// then money, until a key or click (by itself after the pause when only
// computers play).
void ShowFinalStandings(int32_t rounds);

// The players of the round in ranking order: most rounds won first, the lower
// index first among equals. Entries past `PlayerCount` are unused.
std::array<int, kPlayerSlots> RankPlayers();
// The final order: most rounds won, then most money, then the lower index.
std::array<int, kPlayerSlots> RankFinalStandings();

// The results' title: "END OF TIME", else "CONGRATULATION!!!"; with the
// additions on "<NAME> WINS" when the one survivor is a computer and
// "NO WINNER" when nobody survived.
std::string ResultsTitle();

// "ROUND 3", or "ROUND 3 OF 5" in a game of a set length.
std::string RoundText(int32_t round, int32_t rounds);

// Rounds won written with four digits ("0007"); 10000 and more unpadded.
std::string FormatScore(int32_t roundsWon);

// The colour of a ranked line: survivors of a round that did not run out of
// time stand out.
uint32_t ResultLineColour(const PlayerSlot& p);

// The top of rank r's lines (r from 1).
int32_t ResultLineTop(int rank);

}  // namespace torvane
