// The store after every round: each player in turn, from player 0 to the
// last, spends money on weapons and castle upgrades. A human picks a weapon in
// a row of slots and buys one per click on the dollar button; NEXT passes the
// store on. A computer shops by a fixed rule, one purchase every 20 frames,
// and passes on by itself.
//
// A human can take back the purchases of the visit, last first, with
// Backspace. With the additions on the store also tells what the item under
// the pointer is, costs and does, greys what the player cannot afford,
// has an UNDO button, and shows the player's name and money on a panel of
// their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/weapons.h"
#include "state/game_state.h"

namespace torvane {

constexpr int16_t kMaxUpgradeLevel = 5;

// The store's own state. The selection carries over from one player to the
// next; the shopping delay from one computer to the next.
struct StoreState {
  uint16_t selection = 2;        // the weapon shown and bought, 1..10
  int32_t shoppingDelay = 0;     // frames until a computer's next decision
  std::vector<uint16_t> bought;  // the current player's purchases this visit, in order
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

// What a weapon (0..10) does, in one line.
const char* WeaponDescription(uint16_t weapon);

// The item whose slot is under the pointer (1..10), or 0.
uint16_t HoveredStoreItem();

// Takes back the current player's last purchase of this visit: the money
// comes back and the item goes. False when there is none.
bool UndoPurchase();

// The text cut with "..." to at most `width` pixels of the sprite font.
std::string FitFontText(const std::string& text, int32_t width);

}  // namespace torvane
