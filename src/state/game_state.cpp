/*
 * Holds the shared game record and the small operations on it: the size for a screen mode, the pad
 * for a player slot, and two resets of the player slots. Both resets go through ClearCastle and
 * then set stock and money, but only the start-up one sets names and the computer flag.
 */
#include "state/game_state.h"

#include <cstdio>

namespace torvane {

GameState game;

void ScreenSizeForMode(uint8_t mode, uint16_t* w, uint16_t* h) {
  switch (mode) {
    case 0:
      *w = 320;
      *h = 240;
      break;
    case 1:
      *w = 640;
      *h = 480;
      break;
    case 2:
      *w = 800;
      *h = 600;
      break;
    case 3:
      *w = 1024;
      *h = 768;
      break;
    default:
      *w = 640;
      *h = 480;
      break;
  }
}

int PadOfPlayer(int slot) {
  if (slot < 0 || slot >= kPlayerSlots || game.players[static_cast<size_t>(slot)].isComputer != 0) return -1;
  // Counts the humans in earlier slots, then passes over that many connected pads. With slots 0
  // and 2 human, slot 1 a computer and pads 0 and 3 connected, slot 2 has one human before it and
  // gets pad 3.
  int humansBefore = 0;
  for (int i = 0; i < slot; ++i) humansBefore += game.players[static_cast<size_t>(i)].isComputer == 0 ? 1 : 0;
  for (int pad = 0; pad < plat::kPadSlots; ++pad) {
    if (game.PadConnected[static_cast<size_t>(pad)] == 0) continue;
    if (humansBefore == 0) return pad;
    --humansBefore;
  }
  return -1;
}

namespace {

void ClearCastle(PlayerSlot& p, int i) {
  p.x = p.y = p.vx = p.vy = 0;
  // Each slot gets the design of its own number, so the castles start out different.
  p.castleDesign = static_cast<int16_t>(i);
  p.destroyed = 0;
  p.damage = 0;
  p.shieldCharges = 0;
}

}  // namespace

void ResetPlayersAtStartup() {
  for (int i = 0; i < kPlayerSlots; ++i) {
    PlayerSlot& p = game.players[i];
    ClearCastle(p, i);
    p.isComputer = 0;
    p.difficulty = 1;
    p.weaponCount = {kUnlimitedStock, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    p.roundsWon = 0;
    p.money = 0;
    char name[20];  // room for any int
    std::snprintf(name, sizeof name, "NONAME 0%i", i + 1);
    p.name = name;
  }
}

// Leaves name, isComputer and difficulty alone, so the chosen line-up carries over into the new
// game.
void ResetPlayersForNewGame() {
  for (int i = 0; i < kPlayerSlots; ++i) {
    PlayerSlot& p = game.players[i];
    ClearCastle(p, i);
    // Unlimited arrows, one of most weapons, no missile, ten gimlets.
    p.weaponCount = {kUnlimitedStock, 1, 1, 1, 0, 1, 1, 1, 1, 10};
    p.money = 0;
    p.roundsWon = 0;
    p.upgradeLevel = 0;
    p.upgradePart = {0, 0, 0, 0, 0};
  }
  game.OrbitAngle = {0, 0, 0, 0, 0};
}

}  // namespace torvane
