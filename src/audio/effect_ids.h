// The slots of the sound bank "sound.sdf", by name: the sample number each
// effect of the game plays, and the slot tools/assetgen writes it into. Each
// number has its name here and nowhere else; slot 1 and those above 26 hold
// nothing.
//
// The names live in the inline namespace torvane::effect_ids, so that the
// asset generator can take them alone (using namespace torvane::effect_ids).
#pragma once

#include <cstdint>

namespace torvane {
inline namespace effect_ids {

enum EffectId : int32_t {
  kSoundNone = 0,  // plays nothing
  kSoundPurchase = 2,
  kSoundSuperGrenadeFlight = 3,
  kSoundGrenadeBounce = 4,
  kSoundBallBounce = 5,
  kSoundRoundOver = 6,
  kSoundBombRelease = 7,
  kSoundArrowLaunch = 8,
  kSoundLightLaunch = 9,
  kSoundHeavyLaunch = 10,
  kSoundDefenseRaised = 11,
  kSoundBallLaunch = 12,
  kSoundExplosion = 13,
  kSoundBombExplosion = 14,
  kSoundGrenadeExplosion = 15,
  kSoundGimletDrilling = 16,
  kSoundHover = 17,
  kSoundClick = 18,
  kSoundGroundExplosion = 19,
  kSoundBallExplosion = 20,
  kSoundArrowHit = 21,
  kSoundCastleDestroyed = 22,
  kSoundRain = 23,  // loops
  kSoundSnow = 24,  // loops
  kSoundThunder = 25,
  kSoundAirRaid = 26,
};

}  // namespace effect_ids
}  // namespace torvane
