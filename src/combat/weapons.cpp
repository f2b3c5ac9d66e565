/*
 * Holds the constant tables of the game's weapons and builds one flight row per projectile kind.
 * Small constexpr helpers fill the 37 heading pictures, and the rows that two kinds share are
 * named constants: the air-raid variants are altered copies of them, so an edit to a shared row
 * reaches both its own kind and the falling one. Two numberings meet here: names, prices, icons
 * and stock are indexed by weapon from 0, the rows by kind from 1. Lookups by kind go through
 * WeaponDefOfKind, which does the shift and the range check, and LaunchSpeedDivisor reads its
 * speed limit that way too.
 */
#include "combat/weapons.h"

#include "gfx/frames.h"

namespace torvane {
namespace {

// frames[0] = first, frames[1..36] = first .. first + 35.
constexpr std::array<uint16_t, 37> Headings(uint16_t first) {
  std::array<uint16_t, 37> f{};
  // Until a heading is known the projectile shows the straight-up picture, the same one as entry
  // 1.
  f[0] = first;
  // Entry i stands for (i - 1) * 10 degrees: 90 degrees is entry 10, which holds first + 9. The
  // sum is computed as int and cut back to 16 bits, so first may be at most 65500 for first + 35
  // to fit.
  for (int i = 1; i <= 36; ++i) f[i] = static_cast<uint16_t>(first + i - 1);
  return f;
}

// Every entry the same picture.
constexpr std::array<uint16_t, 37> Still(uint16_t frame) {
  std::array<uint16_t, 37> f{};
  // Entry 0 is filled as well, so the picture is the same before and after the heading is known.
  // In a row with spinFrames this is the base of the cycle: 19 gives 20 pictures, frame to frame +
  // 19, whatever the heading.
  for (auto& v : f) v = frame;
  return f;
}

// The speeds are fractions; each is held as the nearest single-precision value
// (a float division of two exact integers rounds correctly).
constexpr float kTen = 10.0f;
constexpr float kEight = 8.0f;
// About 8.667. The f suffixes matter in these quotients: with integers 26 / 3 would give 8, and 1
// / 15 below would give no gravity at all.
constexpr float k26Thirds = 26.0f / 3.0f;
constexpr float k28Thirds = 28.0f / 3.0f;
constexpr float kGravityLight = 1.0f / 15.0f;
constexpr float kGravityBigArrow = 7.0f / 50.0f;      // 0.14
constexpr float kGravityGrenade = 7.0f / 75.0f;       // 1.4 / 15
constexpr float kGravitySuperGrenade = 1.0f / 10.0f;  // 0.1
constexpr float kGravityFloat = 1.0f / 30.0f;
constexpr float kGravityHeavy = 1.0f / 5.0f;    // 0.2
constexpr float kGravityBall = 11.0f / 150.0f;  // 1.1 / 15

// A kind that falls from the sky in an air raid: the row of the weapon's own
// kind, but silent in flight, its explosion acting after three slow ticks,
// neither followed by the camera nor paying the shooter.
constexpr WeaponDef FallingFromTheSky(WeaponDef def) {
  // def is a by-value copy, so the kind's own row keeps its count: 9 for the wall and 5 for the
  // drill become 3 here, while the bomb already has 3.
  def.explosionTicks = 3;
  def.flightSound = kSoundNone;
  // Matters for the drill, whose own row names a sound here. The explosion sound is left alone, so
  // the impact is still heard.
  def.launchEndSound = kSoundNone;
  // This field and the next default to 1 in WeaponDef, so they have to be cleared explicitly.
  def.cameraFollows = 0;
  def.paysShooter = 0;
  return def;
}

// 8 GROUND DEFENSE
constexpr WeaponDef kGroundDefenseRow = {.frames = Still(kGroundDefenseFrame),
                                         .launchFrame = kGroundDefenseLaunchFirst,
                                         .launchTicks = 10,
                                         .explosionFrame = kWallFirst,
                                         .explosionTicks = 9,
                                         .maxSpeed = k26Thirds,
                                         .gravity = kGravityGrenade,
                                         .buildsWall = 1,
                                         .flightSound = kSoundLightLaunch,
                                         .explosionSound = kSoundGroundExplosion};

// 10 GIMLET
constexpr WeaponDef kGimletRow = {.frames = Headings(kGimletFirst),
                                  .launchFrame = kGimletFirst,
                                  .explosionFrame = kExplosionFirst + 14,
                                  .explosionTicks = 5,
                                  .maxSpeed = kTen,
                                  .gravity = kGravityLight,
                                  .craterCount = 5,
                                  .flightSound = kSoundLightLaunch,
                                  .launchEndSound = kSoundGimletDrilling,
                                  .explosionSound = kSoundExplosion};

// 11 balloon bomb
constexpr WeaponDef kBalloonBombRow = {.frames = Still(kBalloonBombFrame),
                                       .launchFrame = kBalloonBombFrame,
                                       .explosionFrame = kExplosionFirst + 2,
                                       .explosionTicks = 3,
                                       .maxSpeed = kEight,
                                       .gravity = kGravityFloat,
                                       .flightSound = kSoundBombRelease,
                                       .explosionSound = kSoundBombExplosion};

}  // namespace

// One row per kind, naming the fields it sets in the order of WeaponDef.
const std::array<WeaponDef, kProjectileKinds> WeaponDefs = {{
    // 1 ARROW
    {.frames = Headings(kArrowFirst),
     .launchFrame = kArrowFirst,
     .explosionFrame = kExplosionFirst + 3,
     .explosionTicks = 6,
     .maxSpeed = kTen,
     .gravity = kGravityLight,
     .flightSound = kSoundArrowLaunch,
     .explosionSound = kSoundArrowHit,
     .debrisExtra = 2},
    // 2 BIG ARROW
    {.frames = Headings(kBigArrowFirst),
     .launchFrame = kBigArrowLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 9,
     .explosionTicks = 9,
     .maxSpeed = k26Thirds,
     .gravity = kGravityBigArrow,
     .flightSound = kSoundArrowLaunch,
     .explosionSound = kSoundExplosion},
    // 3 GRENADE
    {.frames = Still(kGrenadeFirst),
     .spinFrames = 19,
     .launchFrame = kGrenadeFirst,
     .explosionFrame = kExplosionFirst + 6,
     .explosionTicks = 5,
     .bounceRadius = 7,
     .maxSpeed = k28Thirds,
     .gravity = kGravityGrenade,
     .flightSound = kSoundLightLaunch,
     .explosionSound = kSoundGrenadeExplosion,
     .bounceSound = kSoundGrenadeBounce},
    // 4 SUPER GRENADE
    {.frames = Still(kSuperGrenadeFirst),
     .spinFrames = 19,
     .launchFrame = kSuperGrenadeFirst,
     .launchTicks = 1,
     .explosionFrame = kExplosionFirst + 14,
     .explosionTicks = 5,
     .bounceRadius = 11,
     .maxSpeed = k28Thirds,
     .gravity = kGravitySuperGrenade,
     .childKind = 3,
     .flightSound = kSoundHeavyLaunch,
     .launchEndSound = kSoundSuperGrenadeFlight,
     .explosionSound = kSoundExplosion,
     .bounceSound = kSoundGrenadeBounce},
    // 5 DIRECT MISSILE
    {.frames = Headings(kMissileFirst),
     .launchFrame = kMissileLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 2,
     .explosionTicks = 9,
     .maxSpeed = kTen,
     .gravity = kGravityFloat,
     .flightSound = kSoundArrowLaunch,
     .explosionSound = kSoundArrowHit},
    // 6 BALLOON
    {.frames = Still(kBalloonFirst),
     .spinFrames = 9,
     .launchFrame = kBalloonLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 9,
     .explosionTicks = 5,
     .maxSpeed = k26Thirds,
     .gravity = kGravityGrenade,
     .childKind = kKindBalloonBomb,
     .flightSound = kSoundHeavyLaunch,
     .explosionSound = kSoundExplosion},
    // 7 DEFENSE (never made)
    {.frames = Still(kGrenadeFirst),
     .spinFrames = 19,
     .launchFrame = kGrenadeFirst,
     .explosionFrame = kExplosionFirst + 12,
     .explosionTicks = 5,
     .maxSpeed = kTen,
     .gravity = kGravityHeavy,
     .explosionSound = kSoundExplosion},
    kGroundDefenseRow,  // 8 GROUND DEFENSE
    // 9 BALL GRENADE
    {.frames = Still(kBallGrenadeFirst),
     .spinFrames = 19,
     .launchFrame = kBallGrenadeLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 12,
     .explosionTicks = 5,
     .bounceRadius = 13,
     .maxSpeed = kEight,
     .gravity = kGravityBall,
     .flightSound = kSoundBallLaunch,
     .explosionSound = kSoundBallExplosion,
     .bounceSound = kSoundBallBounce},
    kGimletRow,                            // 10 GIMLET
    kBalloonBombRow,                       // 11 balloon bomb
    FallingFromTheSky(kGroundDefenseRow),  // 12 falling wall
    FallingFromTheSky(kGimletRow),         // 13 falling drill
    FallingFromTheSky(kBalloonBombRow),    // 14 falling bomb
}};

// Indexed by weapon, not by kind: entry 0 is kind 1. The order must match the Weapon enum, and an
// entry left out would shift the later names and leave a null pointer at the end without a compile
// error.
const std::array<const char*, kWeaponCount> WeaponNames = {
    "ARROW",   "BIG ARROW",      "GRENADE",      "SUPER GRENADE", "DIRECT MISSILE", "BALLOON",
    "DEFENSE", "GROUND DEFENSE", "BALL GRENADE", "GIMLET",        "UPGRADE CASTLE",
};

// In Weapon order, so the direct missile (4) costs 1000 and the castle upgrade (10) costs 12000. A
// missing entry would shift the later prices and make the last one 0.
const std::array<int32_t, kWeaponCount> WeaponPrices = {0, 1400, 450, 1900, 1000, 2300, 1200, 900, 1500, 250, 12000};

// Same order as WeaponNames and WeaponPrices; a new weapon needs an entry in all three.
const std::array<uint16_t, kWeaponCount> WeaponStoreIcons = {
    kArrowIconFrame,       kBigArrowIconFrame, kGrenadeIconFrame, kSuperGrenadeIconFrame,
    kMissileIconFrame,     kBalloonIconFrame,  kDefenseIconFrame, kGroundDefenseIconFrame,
    kBallGrenadeIconFrame, kGimletIconFrame,   kUpgradeIconFrame,
};

// Arrows carry the unlimited marker rather than a count, the direct missile starts at 0 and the
// gimlet at 10. The castle upgrade has no slot here, so this table must not be indexed with weapon
// 10.
const std::array<int16_t, kFiredWeapons> NewGameInventory = {kUnlimitedStock, 1, 1, 1, 0, 1, 1, 1, 1, 10};

// The result refers into the constant table, so it stays valid for the whole run.
// WeaponDefOfWeapon adds 1 before calling, so weapon 10 would arrive as kind 11, pass the range
// check and get the balloon bomb's row, not the arrow's.
const WeaponDef& WeaponDefOfKind(int kind) {
  // Callers pass kinds 1..14; anything else reads the arrow's row rather than
  // outside the table.
  if (kind < 1 || kind > kProjectileKinds) kind = 1;
  // Kinds start at 1 and the array at 0: kind 14 is entry 13.
  return WeaponDefs[kind - 1];
}

// The cast drops the fraction: a limit of 10 gives 10, 28/3 gives 10 (from 10.71), 26/3 gives 11
// (from 11.54) and 8 gives 12 (from 12.5). Each row must set a nonzero maxSpeed, since the field
// defaults to 0 and the quotient would then not fit the result.
uint16_t LaunchSpeedDivisor(int weapon) {
  return static_cast<uint16_t>(100.0 / static_cast<double>(WeaponDefOfWeapon(weapon).maxSpeed));
}

}  // namespace torvane
