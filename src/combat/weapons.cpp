/*
 * Fixed tables drive how each projectile looks, flies and explodes, and what a new game's weapons
 * cost and start with. Two constexpr helpers expand a first picture into the 37-entry heading list
 * that opens each WeaponDefs row, and the named fractions fill the speed and gravity columns. Rows
 * are positional, so their order must match both the kind numbers and the field order of
 * WeaponDef. Lookups go through WeaponDefOfKind, which turns a 1-based kind into a 0-based row;
 * LaunchSpeedDivisor reaches it by way of the weapon number.
 */
#include "combat/weapons.h"

#include "gfx/frames.h"

namespace torvane {
namespace {

// frames[0] = first, frames[1..36] = first .. first + 35.
constexpr std::array<uint16_t, 37> Headings(uint16_t first) {
  std::array<uint16_t, 37> f{};
  f[0] = first;
  // Entry 1 is heading 0, hence the minus one: entry 10 (90 degrees) gets first + 9. Entries 0 and
  // 1 therefore show the same picture, so a projectile with no heading yet looks as if it points
  // straight up.
  for (int i = 1; i <= 36; ++i) f[i] = static_cast<uint16_t>(first + i - 1);
  return f;
}

// Every entry the same picture.
constexpr std::array<uint16_t, 37> Still(uint16_t frame) {
  std::array<uint16_t, 37> f{};
  // With all 37 entries equal, turning never changes the picture; movement comes from spinFrames,
  // counted up from this frame. The grenade's 19 gives kGrenadeFirst + 0 to + 19, twenty pictures
  // that must lie next to each other.
  for (auto& v : f) v = frame;
  return f;
}

// The speeds are fractions; each is held as the nearest single-precision value
// (a float division of two exact integers rounds correctly).
constexpr float kTen = 10.0f;
constexpr float kEight = 8.0f;
// About 8.667, shared by kinds 2, 6, 8 and 12; a change here alters all four.
constexpr float k26Thirds = 26.0f / 3.0f;
constexpr float k28Thirds = 28.0f / 3.0f;
constexpr float kGravityLight = 1.0f / 15.0f;
constexpr float kGravityBigArrow = 7.0f / 50.0f;      // 0.14
// Written 7 / 75 because 1.4 has no exact float value, so 1.4f / 15 would round twice. Kinds 3, 6,
// 8 and 12 share it.
constexpr float kGravityGrenade = 7.0f / 75.0f;       // 1.4 / 15
constexpr float kGravitySuperGrenade = 1.0f / 10.0f;  // 0.1
constexpr float kGravityFloat = 1.0f / 30.0f;
constexpr float kGravityHeavy = 1.0f / 5.0f;    // 0.2
// Scaled to whole numbers for the same reason: 1.1 is not exact in binary.
constexpr float kGravityBall = 11.0f / 150.0f;  // 1.1 / 15

}  // namespace

// clang-format off
const std::array<WeaponDef, kProjectileKinds> WeaponDefs = {{
  // frames                    spin launch                     ticks expl                  ticks bounce maxSpeed   gravity               craters child wall offX offY fly end expl bnc debris cam pay
  {Headings(kArrowFirst),      0,   kArrowFirst,               0,    kExplosionFirst + 3,  6,    0,     kTen,      kGravityLight,        1,      0,    0,   0,   0,   8,  0,  21,  0,  2,     1,  1},  // 1 ARROW
  {Headings(kBigArrowFirst),   0,   kBigArrowLaunchFirst,      3,    kExplosionFirst + 9,  9,    0,     k26Thirds, kGravityBigArrow,     1,      0,    0,   0,   0,   8,  0,  13,  0,  0,     1,  1},  // 2 BIG ARROW
  {Still(kGrenadeFirst),       19,  kGrenadeFirst,             0,    kExplosionFirst + 6,  5,    7,     k28Thirds, kGravityGrenade,      1,      0,    0,   0,   0,   9,  0,  15,  4,  0,     1,  1},  // 3 GRENADE
  {Still(kSuperGrenadeFirst),  19,  kSuperGrenadeFirst,        1,    kExplosionFirst + 14, 5,    11,    k28Thirds, kGravitySuperGrenade, 1,      3,    0,   0,   0,   10, 3,  13,  4,  0,     1,  1},  // 4 SUPER GRENADE
  {Headings(kMissileFirst),    0,   kMissileLaunchFirst,       3,    kExplosionFirst + 2,  9,    0,     kTen,      kGravityFloat,        1,      0,    0,   0,   0,   8,  0,  21,  0,  0,     1,  1},  // 5 DIRECT MISSILE
  {Still(kBalloonFirst),       9,   kBalloonLaunchFirst,       3,    kExplosionFirst + 9,  5,    0,     k26Thirds, kGravityGrenade,      1,      11,   0,   0,   0,   10, 0,  13,  0,  0,     1,  1},  // 6 BALLOON
  {Still(kGrenadeFirst),       19,  kGrenadeFirst,             0,    kExplosionFirst + 12, 5,    0,     kTen,      kGravityHeavy,        1,      0,    0,   0,   0,   0,  0,  13,  0,  0,     1,  1},  // 7 DEFENSE (never made)
  {Still(kGroundDefenseFrame), 0,   kGroundDefenseLaunchFirst, 10,   kWallFirst,           9,    0,     k26Thirds, kGravityGrenade,      1,      0,    1,   0,   0,   9,  0,  19,  0,  0,     1,  1},  // 8 GROUND DEFENSE
  {Still(kBallGrenadeFirst),   19,  kBallGrenadeLaunchFirst,   3,    kExplosionFirst + 12, 5,    13,    kEight,    kGravityBall,         1,      0,    0,   0,   0,   12, 0,  20,  5,  0,     1,  1},  // 9 BALL GRENADE
  {Headings(kGimletFirst),     0,   kGimletFirst,              0,    kExplosionFirst + 14, 5,    0,     kTen,      kGravityLight,        5,      0,    0,   0,   0,   9,  16, 13,  0,  0,     1,  1},  // 10 GIMLET
  {Still(kBalloonBombFrame),   0,   kBalloonBombFrame,         0,    kExplosionFirst + 2,  3,    0,     kEight,    kGravityFloat,        1,      0,    0,   0,   0,   7,  0,  14,  0,  0,     1,  1},  // 11 balloon bomb
  {Still(kGroundDefenseFrame), 0,   kGroundDefenseLaunchFirst, 10,   kWallFirst,           3,    0,     k26Thirds, kGravityGrenade,      1,      0,    1,   0,   0,   0,  0,  19,  0,  0,     0,  0},  // 12 falling wall
  {Headings(kGimletFirst),     0,   kGimletFirst,              0,    kExplosionFirst + 14, 3,    0,     kTen,      kGravityLight,        5,      0,    0,   0,   0,   0,  0,  13,  0,  0,     0,  0},  // 13 falling drill
  {Still(kBalloonBombFrame),   0,   kBalloonBombFrame,         0,    kExplosionFirst + 2,  3,    0,     kEight,    kGravityFloat,        1,      0,    0,   0,   0,   0,  0,  14,  0,  0,     0,  0},  // 14 falling bomb
}};
// clang-format on

const std::array<const char*, kWeaponCount> WeaponNames = {
    "ARROW",   "BIG ARROW",      "GRENADE",      "SUPER GRENADE", "DIRECT MISSILE", "BALLOON",
    "DEFENSE", "GROUND DEFENSE", "BALL GRENADE", "GIMLET",        "UPGRADE CASTLE",
};

// Indexed by weapon, in the order of WeaponNames, with the castle upgrade last at 12000. An entry
// left out would not fail to compile: the later prices would move down one and the last would
// become 0.
const std::array<int32_t, kWeaponCount> WeaponPrices = {0, 1400, 450, 1900, 1000, 2300, 1200, 900, 1500, 250, 12000};

const std::array<uint16_t, kWeaponCount> WeaponStoreIcons = {
    kArrowIconFrame,       kBigArrowIconFrame, kGrenadeIconFrame, kSuperGrenadeIconFrame,
    kMissileIconFrame,     kBalloonIconFrame,  kDefenseIconFrame, kGroundDefenseIconFrame,
    kBallGrenadeIconFrame, kGimletIconFrame,   kUpgradeIconFrame,
};

// Covers weapons 0..9 only, as the castle upgrade is never held as stock. The direct missile is
// the one weapon that starts at 0.
const std::array<int16_t, kFiredWeapons> NewGameInventory = {kUnlimitedStock, 1, 1, 1, 0, 1, 1, 1, 1, 10};

// The reference points into the constant table, so it stays valid for the whole run. A free slot's
// kind 0 yields the arrow's row.
const WeaponDef& WeaponDefOfKind(int kind) {
  // Callers pass kinds 1..14; anything else reads the arrow's row rather than
  // outside the table.
  if (kind < 1 || kind > kProjectileKinds) kind = 1;
  return WeaponDefs[kind - 1];
}

uint16_t LaunchSpeedDivisor(int weapon) {
  // The cast drops the fraction: 26/3 gives 11.54 and so 11, 28/3 gives 10, and 8 gives 12.5 and
  // so 12. A row's maxSpeed must stay above zero, since an infinite quotient has no defined
  // conversion to uint16_t.
  return static_cast<uint16_t>(100.0 / static_cast<double>(WeaponDefOfWeapon(weapon).maxSpeed));
}

}  // namespace torvane
