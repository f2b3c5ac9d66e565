// A sprite set of plain rectangles with the sizes the battle's geometry
// needs, and an empty battlefield: for the combat tests and the battle
// benchmark.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/frames.h"
#include "gfx/sprite_set.h"
#include "platform/surface.h"

namespace battletest {

using torvane::MainSprites;
using torvane::SpriteFrame;

constexpr uint16_t kSolid = 0x7FFF;  // both bytes non-zero
constexpr uint16_t kGround = 0x1234;

inline SpriteFrame Filled(uint16_t w, uint16_t h, uint16_t value) {
  SpriteFrame f;
  f.surface = std::make_shared<plat::Surface>(w, h, plat::MemoryClass::System);
  f.width = w;
  f.height = h;
  for (int i = 0; i < w * h; ++i) f.surface->Pixels()[i] = value;
  return f;
}

inline void FillRange(int first, int last, uint16_t w, uint16_t h) {
  for (int n = first; n <= last; ++n) MainSprites[n] = Filled(w, h, kSolid);
}

// Frame sizes: castle 80 x 50 with a body mask of its upper 45 rows and four
// 4 x 4 feet; projectiles 5 x 5; explosions squares from 5 x 5 (frame 18) to
// 41 x 41 (frame 36); walls 20 x 10; the shield 100 x 80 around the castle;
// add-ons 10 x 10; crates 20 x 20 with a 20 x 4 foot probe.
inline void BuildSprites() {
  using namespace torvane::frames;
  for (auto& f : MainSprites) f = SpriteFrame{};
  MainSprites[kBattlefieldFrame] = Filled(1536, 768, 0);
  MainSprites[kCastleFrame] = Filled(80, 50, kSolid);
  MainSprites[kUpgradedCastleFrame] = Filled(80, 50, 0x03E0);
  MainSprites[kCastleBodyMask] = Filled(80, 45, kSolid);
  for (int i = 0; i < 4; ++i) {
    SpriteFrame probe = Filled(80, 4, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) probe.surface->Pixels()[y * 80 + 8 + 20 * i + x] = kSolid;
    MainSprites[kFootProbeFirst + i] = probe;
  }
  for (int i = 0; i < 5; ++i) MainSprites[kCastlePictureFirst + i] = Filled(80, 50, kSolid);
  FillRange(kMouseProbeFrame, kMouseProbeFrame, 3, 3);
  FillRange(kWeaponSlotFrame, kWeaponSlotFrame, 20, 20);
  // Explosions: frame n a square of side 2 (n - 16) + 1, so that every frame
  // erases a different amount of a castle.
  for (int n = kExplosionFirst + 2; n <= kExplosionLast; ++n) {
    const auto side = static_cast<uint16_t>(2 * (n - kExplosionFirst) + 1);
    MainSprites[n] = Filled(side, side, kSolid);
  }
  FillRange(kArrowFirst, kArrowLast, 5, 5);                         // arrow headings
  FillRange(kBigArrowFirst, kMissileLast, 5, 5);                    // big arrow, grenade, missile
  FillRange(kShieldFirst, kShieldLast, 100, 80);                    // shield
  FillRange(kGroundDefenseLaunchFirst, kGroundDefenseFrame, 5, 5);  // ground defense launch and flight
  FillRange(kWallFirst, kWallLast, 20, 10);                         // walls
  FillRange(kBallGrenadeFirst, kSuperGrenadeLast, 5, 5);            // ball grenade, gimlet, super grenade
  FillRange(kMissileLaunchFirst, kBigArrowLaunchLast, 5, 5);        // launches, balloon, bomb
  FillRange(kMoneyCrateFirst, kWeaponCrateLast, 20, 20);            // crates
  MainSprites[kCrateProbeFrame] = Filled(20, 4, kSolid);
  FillRange(kAddOnBFirst, kAddOnFrame4, 10, 10);                 // add-ons
  FillRange(kSparkFrame, kSparkLast, 6, 6);                      // sparks
  FillRange(kTwoWeaponCrateFirst, kTwoWeaponCrateLast, 20, 20);  // crates
}

inline uint16_t* Field() { return MainSprites[torvane::kBattlefieldFrame].surface->Pixels(); }

inline void FillField(int x0, int y0, int x1, int y1, uint16_t value) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Field()[y * 1536 + x] = value;
}

inline uint16_t FieldAt(int x, int y) { return Field()[y * 1536 + x]; }

}  // namespace battletest
