// The battlefield view: one complete picture of the battle in the back
// buffer, drawn once per frame of a round and behind the screens that show
// the battle (end of round, quit confirmation).
//
// Back to front: sky, far weather, clouds, the castles with their shields,
// flags, foundations, computer markers and add-ons, bonus crates, the
// landscape tiles, wind, the sight and the power dots, the missile target,
// projectiles, debris, near weather, the lightning flash, and the HUD (power
// bar, weapon bar, the additions of view/battle_hud.h while they are on,
// texts, pointer). The view only reads the game, with two
// exceptions: it counts the lightning flash down, and during a computer
// player's charge it turns that player's sight to the shot it is about to
// fire.
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

void DrawBattlefield();

// The steps of DrawBattlefield that stand on their own.
// The gradient sky from SkyColour, duller under the heavy clouds.
void DrawSky();
// The power bar at the bottom right: full on the left, empty on the right.
void DrawPowerBar();
// Every projectile in use, with the picture of its state.
void DrawProjectiles();
void DrawBonusCrates();
void DrawDebris();

// The colour of a player's castle design on the 0-31 scale: weapon-bar
// plate and selection.
struct PlayerColour {
  int32_t r, g, b;
};
PlayerColour PlayerColourOfDesign(int16_t castleDesign);

// Where the sight's dot i (0..20) and its frame: 21 dots at full power, four
// pixels apart, growing every third dot (kSightDotFirst + i / 3).
constexpr int kPowerDots = 21;
// How many power dots a power shows: every i with i < 21 x Power / MaxPower.
int PowerDotCount(float power);

// The HUD's weapon line: "%s : %i" with the selected weapon's name and the
// current player's stock of it, or "%s : UNLIMITED" for a stock of 10000.
std::string WeaponStockText();

// The wind flag frame of a wind strength, and the arrow segments drawn beside
// it; the picture shows at most five segments.
int WindFlagFrame(int16_t wind);
int WindSegmentCount(int16_t wind);

}  // namespace torvane
