/*
 * Turns a projectile's hit into its effects in two stages: StartExplosion throws up debris and
 * plays the sound, and FinishExplosion, once the fireball has been shown, builds a wall or erases
 * castle pixels and digs craters. Damage only adds up in the player's slot; CheckCastleDestruction
 * turns it into the destroyed flag. Debris and crates live in fixed pools where look 0 or
 * crateType 0 marks a free slot. Crates fall until they meet the ground, and the projectiles'
 * collision pass gives out their reward and frees them.
 */
#include "combat/explosions.h"

#include <string>

#include "audio/effects.h"
#include "audio/sound_mixer.h"
#include "combat/castles.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "landscape/battlefield.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/random.h"

namespace torvane {

std::array<Debris, kDebrisSlots> debris;
std::array<BonusCrate, kBonusCrateSlots> bonusCrates;

namespace {

// Indexed by crateType; entry 0 is a filler, because the types in use start at 1.
constexpr int kCrateFirstFrame[4] = {0, kMoneyCrateFirst, kWeaponCrateFirst, kTwoWeaponCrateFirst};

bool DoesNoDamage(uint16_t kind) {
  return kind == kKindGroundDefense || kind == kKindGimlet || kind == kKindFallingDrill;
}

}  // namespace

// The crater of frame n is as large as the fireball of frame n - 1.
int32_t CraterRadius(int frame) { return static_cast<int32_t>((frame - 1 - kExplosionFirst) * 4.5 / 2.0) + 10; }

uint8_t CrateTypeForDraw(int32_t draw) {
  switch (draw) {
    case 1:
    case 4: return 1;
    case 2:
    case 5: return 2;
    case 3: return 3;
    default: return 0;  // the top draw (6) names no crate type: nothing drops
  }
}

// The width of a band is the weapon's chance: a grenade takes the draws 6 to 15, a defense just 29
// to 31.
int BonusCrateWeapon(int32_t w) {
  if (w < 6) return kBigArrow;
  if (w < 16) return kGrenade;
  if (w < 21) return kSuperGrenade;
  if (w < 27) return kDirectMissile;
  if (w < 29) return kBalloon;
  if (w < 32) return kDefense;
  if (w < 37) return kGroundDefense;
  if (w < 40) return kBallGrenade;
  return kGimlet;
}

int CratePictureFrame(const BonusCrate& crate) {
  // A type outside 1 to 3 is shown as a money crate, which keeps the index off the filler entry.
  const int type = crate.crateType >= 1 && crate.crateType <= 3 ? crate.crateType : 1;
  return kCrateFirstFrame[type] + animation.crateStep;
}

void ClearDebris() { debris.fill(Debris{}); }
void ClearBonusCrates() { bonusCrates.fill(BonusCrate{}); }

void SpawnDebris(float x, float y, float vx, float vy, int16_t look) {
  for (Debris& d : debris) {
    if (d.look != 0) continue;
    d = Debris{x, y, vx, vy, look};
    return;
  }
}

void StartExplosion(int slot) {
  Projectile& p = projectiles[slot];
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  // The debris shows the explosion's picture one frame on.
  const auto look = static_cast<int16_t>(def.explosionFrame + 1 - kExplosionFirst + def.debrisExtra);
  // Five particles fan out from the hit. y grows downwards, so -4 throws them up; at FrameScale 1
  // the 0.2 a frame added in UpdateDebris stops their rise after 20 frames.
  for (int vx = -2; vx <= 2; ++vx) SpawnDebris(p.x, p.y, static_cast<float>(vx), -4.0f, look);
  if (def.explosionSound != kSoundNone) {
    // Silences the projectile's own channel but keeps it taken; FinishExplosion releases it.
    mixer.StopChannel(p.channel);
    PlayOneShotQuiet(def.explosionSound, game.EffectsVolume);
  }
}

void FinishExplosion(int slot) {
  Projectile& p = projectiles[slot];
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  const int e = def.explosionFrame;
  // Animate calls this at the first count above explosionTicks. With 5 ticks a is 6, and the blast
  // picture e - 1 + a is e + 5, the last one shown.
  int a = p.animCounter;
  int32_t px = static_cast<int32_t>(p.x), py = static_cast<int32_t>(p.y);
  if (def.buildsWall == 1) {
    StampWall(MainFrame(e + a), px, py);
  } else {
    if (!DoesNoDamage(p.kind)) {
      const SpriteFrame& blast = MainFrame(e - 1 + a);
      // The shooter's own castle is cut too, and its lost pixels count as damage and pay like
      // those of the others.
      for (int j = 0; j < game.PlayerCount; ++j) {
        const FramePlacement castle = CastlePlacement(j);
        const int16_t n =
            CutFrameOut(blast, px - blast.width / 2, py - blast.height / 2, CastlePicture(j), castle.x, castle.y);
        PlayerSlot& hit = game.players[j];
        hit.damage = static_cast<int16_t>(hit.damage + n);
        if (def.paysShooter == 1) game.players[game.CurrentPlayer].money += n;
      }
    }
    // The craters step along the flight, each smaller than the last: a
    // GIMLET bores a tunnel.
    for (int c = 0; c < def.craterCount; ++c) {
      // A ground defense runs through the steps below but leaves the ground whole.
      if (p.kind != kKindGroundDefense)
        CutCrater(MainSprites[kBattlefieldFrame].surface.get(), px, py, CraterRadius(e + a));
      p.x += 2.0f * p.vx;
      p.y += 2.0f * p.vy;
      px = static_cast<int32_t>(p.x);
      py = static_cast<int32_t>(p.y);
      // One frame less takes 2.25 off the radius before truncation: five frames past
      // kExplosionFirst gives 19, then come 16 and 14.
      a -= 1;
    }
  }
  mixer.StopChannel(p.channel);
  mixer.ReleaseChannel(p.channel);
}

void UpdateDebris() {
  const float scale = game.FrameScale;
  for (Debris& d : debris) {
    if (d.look == 0) continue;
    d.x += scale * d.vx;
    d.y += scale * d.vy;
    // look is both picture and lifetime: it counts down through the explosion frames, and reaching
    // 0 frees the slot.
    if (DebrisTick()) d.look -= 1;
    // The walls' particles start at 245 and end at 235.
    if (d.look == 235) d.look = 0;
    d.vy += scale * 0.2f;
  }
}

void DropBonusCrates() {
  // The draws 0, 1 and 2 go on, about three calls in 5000. A place refused further down is not
  // retried; the crate is simply dropped.
  if (RandomInt(5000) > 2) return;
  BonusCrate* crate = nullptr;
  for (BonusCrate& c : bonusCrates) {
    if (c.crateType == 0) {
      crate = &c;
      break;
    }
  }
  if (!crate) return;
  const float x = static_cast<float>(RandomFloat(1400.0) + 60.0);
  const uint8_t type = CrateTypeForDraw(RandomInt(5) + 1);
  if (type == 0) return;
  for (const BonusCrate& other : bonusCrates) {
    if (&other == crate || other.crateType == 0) continue;
    // Compares x alone, so a crate already lying on the ground also keeps its column closed to new
    // ones.
    if (other.x <= x + kCrateBoxWidth && x <= other.x + kCrateBoxWidth) return;
  }
  // No crate falls onto a castle.
  for (int i = 0; i < game.PlayerCount; ++i) {
    const float cx = game.players[i].x;
    // For a castle at x = 500 this refuses crates from 470 to 586, both ends included.
    if (cx <= x + 30.0f && x <= cx + 86.0f) return;
  }
  *crate = BonusCrate{x, -24.0f, 0.0f, type};
}

void UpdateBonusCrates() {
  for (BonusCrate& c : bonusCrates) {
    if (c.crateType == 0) continue;
    c.vy += game.FrameScale * 0.1f;
    if (FramesOverlap(MainFrame(kCrateProbeFrame), static_cast<int32_t>(c.x),
                      static_cast<int32_t>(c.y) + kCrateProbeDrop, MainSprites[kBattlefieldFrame], 0, 0)) {
      // Tested again on each call, so a crate whose ground is blasted away starts falling again
      // from rest.
      c.vy = 0;
    }
    c.y += c.vy;
  }
}

void CheckCastleDestruction() {
  for (int i = 0; i < game.PlayerCount; ++i) {
    PlayerSlot& p = game.players[i];
    // Damage equal to the threshold leaves the castle standing. The flag is tested first so that
    // the sound plays once and not on each later call.
    if (p.destroyed == 0 && p.damage > kDestructionThreshold) {
      p.destroyed = 1;
      PlayOneShot(kSoundCastleDestroyed, game.EffectsVolume);
    }
  }
}

void CollectBonusCrate(const BonusCrate& crate) {
  PlayerSlot& p = game.players[game.CurrentPlayer];
  if (crate.crateType == 1) {
    const int32_t amount = 1000 + RandomInt(1000);
    p.money += amount;
    game.StatusMessage = p.name + " : $" + std::to_string(amount);
  } else if (crate.crateType == 2 || crate.crateType == 3) {
    const int weapon = BonusCrateWeapon(RandomInt(50));
    const std::string name = WeaponNames[weapon];
    if (crate.crateType == 2) {
      p.weaponCount[weapon] += 1;
      game.StatusMessage = p.name + " : " + name;
    } else {
      p.weaponCount[weapon] += 2;
      game.StatusMessage = p.name + " : 2 " + name + "S";
    }
  }
  game.MessageTimer = 100;
}

void RemoveBonusCrate(BonusCrate& crate) { crate = BonusCrate{}; }

void HashDebrisInto(StateHasher& h) {
  for (int i = 0; i < kDebrisSlots; ++i) {
    const Debris& d = debris[i];
    if (d.look == 0) continue;
    h.Add(i);
    for (const float v : {d.x, d.y, d.vx, d.vy}) h.Add(v);
    h.Add(d.look);
  }
  // -1 cannot be a slot number, so it marks where the debris ends and keeps an empty pool distinct
  // from the data hashed next.
  h.Add(-1);
}

void HashBonusCratesInto(StateHasher& h) {
  for (int i = 0; i < kBonusCrateSlots; ++i) {
    const BonusCrate& c = bonusCrates[i];
    if (c.crateType == 0) continue;
    h.Add(i);
    for (const float v : {c.x, c.y, c.vy}) h.Add(v);
    h.Add(c.crateType);
  }
  h.Add(-1);
}

}  // namespace torvane
