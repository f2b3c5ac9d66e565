#include "combat/weapons.h"

#include "gfx/frames.h"

namespace torvane {
namespace {

// frames[0] = first, frames[1..36] = first .. first + 35.
constexpr std::array<uint16_t, 37> Headings(uint16_t first) {
  std::array<uint16_t, 37> f{};
  f[0] = first;
  for (int i = 1; i <= 36; ++i) f[i] = static_cast<uint16_t>(first + i - 1);
  return f;
}

// Every entry the same picture.
constexpr std::array<uint16_t, 37> Still(uint16_t frame) {
  std::array<uint16_t, 37> f{};
  for (auto& v : f) v = frame;
  return f;
}

// The speeds are fractions; each is held as the nearest single-precision value
// (a float division of two exact integers rounds correctly).
constexpr float kTen = 10.0f;
constexpr float kEight = 8.0f;
constexpr float k26Thirds = 26.0f / 3.0f;
constexpr float k28Thirds = 28.0f / 3.0f;
constexpr float kGravityLight = 1.0f / 15.0f;
constexpr float kGravityBigArrow = 7.0f / 50.0f;      // 0.14
constexpr float kGravityGrenade = 7.0f / 75.0f;       // 1.4 / 15
constexpr float kGravitySuperGrenade = 1.0f / 10.0f;  // 0.1
constexpr float kGravityFloat = 1.0f / 30.0f;
constexpr float kGravityHeavy = 1.0f / 5.0f;    // 0.2
constexpr float kGravityBall = 11.0f / 150.0f;  // 1.1 / 15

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
     .craterCount = 1,
     .flightSound = kSoundArrowLaunch,
     .explosionSound = kSoundArrowHit,
     .debrisExtra = 2,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 2 BIG ARROW
    {.frames = Headings(kBigArrowFirst),
     .launchFrame = kBigArrowLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 9,
     .explosionTicks = 9,
     .maxSpeed = k26Thirds,
     .gravity = kGravityBigArrow,
     .craterCount = 1,
     .flightSound = kSoundArrowLaunch,
     .explosionSound = kSoundExplosion,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 3 GRENADE
    {.frames = Still(kGrenadeFirst),
     .spinFrames = 19,
     .launchFrame = kGrenadeFirst,
     .explosionFrame = kExplosionFirst + 6,
     .explosionTicks = 5,
     .bounceRadius = 7,
     .maxSpeed = k28Thirds,
     .gravity = kGravityGrenade,
     .craterCount = 1,
     .flightSound = kSoundLightLaunch,
     .explosionSound = kSoundGrenadeExplosion,
     .bounceSound = kSoundGrenadeBounce,
     .cameraFollows = 1,
     .paysShooter = 1},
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
     .craterCount = 1,
     .childKind = 3,
     .flightSound = kSoundHeavyLaunch,
     .launchEndSound = kSoundSuperGrenadeFlight,
     .explosionSound = kSoundExplosion,
     .bounceSound = kSoundGrenadeBounce,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 5 DIRECT MISSILE
    {.frames = Headings(kMissileFirst),
     .launchFrame = kMissileLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 2,
     .explosionTicks = 9,
     .maxSpeed = kTen,
     .gravity = kGravityFloat,
     .craterCount = 1,
     .flightSound = kSoundArrowLaunch,
     .explosionSound = kSoundArrowHit,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 6 BALLOON
    {.frames = Still(kBalloonFirst),
     .spinFrames = 9,
     .launchFrame = kBalloonLaunchFirst,
     .launchTicks = 3,
     .explosionFrame = kExplosionFirst + 9,
     .explosionTicks = 5,
     .maxSpeed = k26Thirds,
     .gravity = kGravityGrenade,
     .craterCount = 1,
     .childKind = kKindBalloonBomb,
     .flightSound = kSoundHeavyLaunch,
     .explosionSound = kSoundExplosion,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 7 DEFENSE (never made)
    {.frames = Still(kGrenadeFirst),
     .spinFrames = 19,
     .launchFrame = kGrenadeFirst,
     .explosionFrame = kExplosionFirst + 12,
     .explosionTicks = 5,
     .maxSpeed = kTen,
     .gravity = kGravityHeavy,
     .craterCount = 1,
     .explosionSound = kSoundExplosion,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 8 GROUND DEFENSE
    {.frames = Still(kGroundDefenseFrame),
     .launchFrame = kGroundDefenseLaunchFirst,
     .launchTicks = 10,
     .explosionFrame = kWallFirst,
     .explosionTicks = 9,
     .maxSpeed = k26Thirds,
     .gravity = kGravityGrenade,
     .craterCount = 1,
     .buildsWall = 1,
     .flightSound = kSoundLightLaunch,
     .explosionSound = kSoundGroundExplosion,
     .cameraFollows = 1,
     .paysShooter = 1},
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
     .craterCount = 1,
     .flightSound = kSoundBallLaunch,
     .explosionSound = kSoundBallExplosion,
     .bounceSound = kSoundBallBounce,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 10 GIMLET
    {.frames = Headings(kGimletFirst),
     .launchFrame = kGimletFirst,
     .explosionFrame = kExplosionFirst + 14,
     .explosionTicks = 5,
     .maxSpeed = kTen,
     .gravity = kGravityLight,
     .craterCount = 5,
     .flightSound = kSoundLightLaunch,
     .launchEndSound = kSoundGimletDrilling,
     .explosionSound = kSoundExplosion,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 11 balloon bomb
    {.frames = Still(kBalloonBombFrame),
     .launchFrame = kBalloonBombFrame,
     .explosionFrame = kExplosionFirst + 2,
     .explosionTicks = 3,
     .maxSpeed = kEight,
     .gravity = kGravityFloat,
     .craterCount = 1,
     .flightSound = kSoundBombRelease,
     .explosionSound = kSoundBombExplosion,
     .cameraFollows = 1,
     .paysShooter = 1},
    // 12 falling wall
    {.frames = Still(kGroundDefenseFrame),
     .launchFrame = kGroundDefenseLaunchFirst,
     .launchTicks = 10,
     .explosionFrame = kWallFirst,
     .explosionTicks = 3,
     .maxSpeed = k26Thirds,
     .gravity = kGravityGrenade,
     .craterCount = 1,
     .buildsWall = 1,
     .explosionSound = kSoundGroundExplosion},
    // 13 falling drill
    {.frames = Headings(kGimletFirst),
     .launchFrame = kGimletFirst,
     .explosionFrame = kExplosionFirst + 14,
     .explosionTicks = 3,
     .maxSpeed = kTen,
     .gravity = kGravityLight,
     .craterCount = 5,
     .explosionSound = kSoundExplosion},
    // 14 falling bomb
    {.frames = Still(kBalloonBombFrame),
     .launchFrame = kBalloonBombFrame,
     .explosionFrame = kExplosionFirst + 2,
     .explosionTicks = 3,
     .maxSpeed = kEight,
     .gravity = kGravityFloat,
     .craterCount = 1,
     .explosionSound = kSoundBombExplosion},
}};

const std::array<const char*, kWeaponCount> WeaponNames = {
    "ARROW",   "BIG ARROW",      "GRENADE",      "SUPER GRENADE", "DIRECT MISSILE", "BALLOON",
    "DEFENSE", "GROUND DEFENSE", "BALL GRENADE", "GIMLET",        "UPGRADE CASTLE",
};

const std::array<int32_t, kWeaponCount> WeaponPrices = {0, 1400, 450, 1900, 1000, 2300, 1200, 900, 1500, 250, 12000};

const std::array<uint16_t, kWeaponCount> WeaponStoreIcons = {
    kArrowIconFrame,       kBigArrowIconFrame, kGrenadeIconFrame, kSuperGrenadeIconFrame,
    kMissileIconFrame,     kBalloonIconFrame,  kDefenseIconFrame, kGroundDefenseIconFrame,
    kBallGrenadeIconFrame, kGimletIconFrame,   kUpgradeIconFrame,
};

const std::array<int16_t, kFiredWeapons> NewGameInventory = {kUnlimitedStock, 1, 1, 1, 0, 1, 1, 1, 1, 10};

const WeaponDef& WeaponDefOfKind(int kind) {
  // Callers pass kinds 1..14; anything else reads the arrow's row rather than
  // outside the table.
  if (kind < 1 || kind > kProjectileKinds) kind = 1;
  return WeaponDefs[kind - 1];
}

uint16_t LaunchSpeedDivisor(int weapon) {
  return static_cast<uint16_t>(100.0 / static_cast<double>(WeaponDefOfWeapon(weapon).maxSpeed));
}

}  // namespace torvane
