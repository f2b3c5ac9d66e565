// The weapons and the projectile kinds: names, prices, store icons, the stock
// a new game starts with, and one `WeaponDef` row per projectile kind. All of
// it is constant.
//
// Weapon w (0..9) flies as projectile kind w + 1; "DEFENSE" (6) is never
// launched, it raises a shield; "UPGRADE CASTLE" (10) is only bought. Kind 11
// is the balloon's bomb, kinds 12..14 fall from the sky in an air raid.
#pragma once

#include <array>
#include <cstdint>

#include "audio/effect_ids.h"
#include "state/game_state.h"

namespace torvane {

enum Weapon : uint16_t {
  kArrow = 0,
  kBigArrow = 1,
  kGrenade = 2,
  kSuperGrenade = 3,
  kDirectMissile = 4,
  kBalloon = 5,
  kDefense = 6,
  kGroundDefense = 7,
  kBallGrenade = 8,
  kGimlet = 9,
  kUpgradeCastle = 10,
};

// Projectile kinds that behave specially.
constexpr uint16_t kKindGroundDefense = 8;
constexpr uint16_t kKindGimlet = 10;
constexpr uint16_t kKindBalloonBomb = 11;
constexpr uint16_t kKindFallingWall = 12;
constexpr uint16_t kKindFallingDrill = 13;
constexpr uint16_t kKindFallingBomb = 14;
constexpr int kProjectileKinds = 14;

// A row of the table. A field a row leaves out is 0, but for the kind's one
// crater, the camera that follows it and the shooter it pays.
struct WeaponDef {
  // Flight pictures: entry 0 until the first heading is known, entries 1..36
  // the headings 0, 10, ..., 350 degrees clockwise from straight up.
  std::array<uint16_t, 37> frames;
  uint16_t spinFrames = 0;  // the flight picture cycles frames[h] + 0..spinFrames
  uint16_t launchFrame = 0;
  uint16_t launchTicks = 0;  // slow ticks in the launch state
  uint16_t explosionFrame = 0;
  uint16_t explosionTicks = 0;  // slow ticks the explosion shows before it acts
  uint16_t bounceRadius = 0;    // 0 = explodes on ground, else bounces and rolls
  float maxSpeed = 0;           // limit of each velocity component
  float gravity = 0;
  uint16_t craterCount = 1;
  uint16_t childKind = 0;  // what the behaviour script spawns
  uint16_t buildsWall = 0;
  float childOffsetX = 0, childOffsetY = 0;
  // The sounds, by their slot in the bank.
  uint16_t flightSound = kSoundNone;
  uint16_t launchEndSound = kSoundNone;
  uint16_t explosionSound = kSoundNone;
  uint16_t bounceSound = kSoundNone;
  int32_t debrisExtra = 0;
  uint16_t cameraFollows = 1;
  uint16_t paysShooter = 1;
};

extern const std::array<WeaponDef, kProjectileKinds> WeaponDefs;

// The row of a projectile kind 1..14.
const WeaponDef& WeaponDefOfKind(int kind);
// The row a fired weapon 0..9 flies with.
inline const WeaponDef& WeaponDefOfWeapon(int weapon) { return WeaponDefOfKind(weapon + 1); }

// "ARROW" .. "UPGRADE CASTLE".
extern const std::array<const char*, kWeaponCount> WeaponNames;
extern const std::array<int32_t, kWeaponCount> WeaponPrices;
extern const std::array<uint16_t, kWeaponCount> WeaponStoreIcons;
// The stock of weapons 0..9 every player starts a new game with.
extern const std::array<int16_t, kFiredWeapons> NewGameInventory;

// The human launcher's divisor: trunc(100 / maxSpeed) of the weapon's row.
uint16_t LaunchSpeedDivisor(int weapon);

}  // namespace torvane
