// The store after every round: each player in turn, from player 0 to the
// last, spends money on weapons and castle upgrades. A human picks a weapon in
// a row of slots and buys one per click on the dollar button; NEXT passes the
// store on. A computer shops by a fixed rule, one purchase every 20 frames,
// and passes on by itself.
#pragma once

#include <cstdint>
#include <string>

#include "combat/weapons.h"

namespace torvane {

constexpr int16_t kMaxUpgradeLevel = 5;

// The store's own state. The selection carries over from one player to the
// next; the shopping delay from one computer to the next.
struct StoreState {
  uint16_t selection = 2;     // the weapon shown and bought, 1..10
  int32_t shoppingDelay = 0;  // frames until a computer's next decision
};
extern StoreState store;

// 1 = the players left the game (through the quit question), 0 = go on with
// the next round.
int RunStore();
// One frame of the store's picture.
void DrawStore();
// A human player's clicks for one frame.
void StoreHumanInput();
// One frame of a computer player's shopping.
void StoreComputerShopping();

// Whether the player can buy the weapon now: its price is within the money,
// and an upgrade is not already the fifth.
bool CanBuy(const PlayerSlot& p, uint16_t weapon);

// The computer's decision: the weapon it buys next, or 0 when it is done
// shopping. Draws random numbers only when the fixed preferences do not
// decide.
uint16_t ComputerStoreChoice(const PlayerSlot& p);

// The text over the dollar button for the selection.
std::string StoreItemText(const PlayerSlot& p, uint16_t selection);

}  // namespace torvane
