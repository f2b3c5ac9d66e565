// What an explosion does, and the small things that live beside the
// projectiles: debris thrown up by explosions, bonus crates that drop onto the
// battlefield, and the check that declares a castle destroyed.
//
// Damage is physical: an explosion erases the pixels of every castle picture
// it covers, and the count CutFrameOut returns is the damage (and, for the
// players' weapons, the shooter's pay). A castle whose damage passes 4500 is
// destroyed.
#pragma once

#include <array>
#include <cstdint>

#include "state/state_hash.h"

namespace torvane {

struct Debris {
  float x = 0, y = 0;
  float vx = 0, vy = 0;  // per frame before FrameScale
  int16_t look = 0;      // 0 = free; drawn as MainSprites frame kExplosionFirst + look
};

struct BonusCrate {
  float x = 0, y = 0;  // top-left corner of the crate picture
  float vy = 0;
  uint8_t crateType = 0;  // 0 free, 1 money, 2 one weapon, 3 two weapons
};

constexpr int kDebrisSlots = 100;
constexpr int kBonusCrateSlots = 20;

extern std::array<Debris, kDebrisSlots> debris;
extern std::array<BonusCrate, kBonusCrateSlots> bonusCrates;

// The radius of the crater an explosion picture of this frame number cuts.
int32_t CraterRadius(int frame);
// The crate type of the draw rand() * 5 / 32767 + 1 (1..6): types 1 and 2
// twice as likely as 3; 0 (no crate) for the top draw.
uint8_t CrateTypeForDraw(int32_t draw);
// The weapon (1..9) a weapon crate holds, for the draw rand() * 50 / 32767.
int BonusCrateWeapon(int32_t w);

// MainSprites frame of a crate of a type at the current animation step.
int CratePictureFrame(const BonusCrate& crate);

void ClearDebris();
void ClearBonusCrates();

// Called by the projectiles when a projectile passes from hit to exploding:
// five debris particles and the explosion sound.
void StartExplosion(int slot);
// Called when the explosion has been shown for its ticks: a wall, or damage
// to every castle picture it covers and the craters along the flight.
void FinishExplosion(int slot);
// Takes the first free debris slot; nothing when none is free.
void SpawnDebris(float x, float y, float vx, float vy, int16_t look);

void UpdateDebris();
void DropBonusCrates();
void UpdateBonusCrates();
void CheckCastleDestruction();
// The current player shot the crate: its reward and message. The caller
// removes the crate.
void CollectBonusCrate(const BonusCrate& crate);
void RemoveBonusCrate(BonusCrate& crate);

// Adds the debris and the crates in use, by slot, to the hash.
void HashDebrisInto(StateHasher& h);
void HashBonusCratesInto(StateHasher& h);

}  // namespace torvane
