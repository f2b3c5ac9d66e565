#include "combat/computer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "audio/effects.h"
#include "combat/castles.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "gfx/frames.h"
#include "gfx/sprite_set.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/settings.h"

namespace torvane {
namespace {

// The aim point of a castle, from its top-left corner.
constexpr double kAimOffsetX = kCastleBoxWidth / 2.0;
constexpr double kAimOffsetY = 10.0;

// The fans of one speed start at pi/4, 0, ..., -pi; the next would start
// below -pi - pi/4. Compared in double: the float sum of six quarter turns
// equals the float -5pi/4 exactly and would give a seventh fan.
constexpr double kLastSectorLimit = -std::numbers::pi - std::numbers::pi / 4.0;

// An enemy castle as the search sees it: its box and its picture, locked for
// the search frame.
struct Target {
  float x = 0, y = 0;                // the castle's position
  int32_t left = 0, top = 0;         // the picture's placement, truncated
  plat::Surface* picture = nullptr;  // locked for the search frame, or none
  const uint16_t* pixels = nullptr;
  int32_t pitch = 0, width = 0, height = 0;
};

struct Targets {
  std::array<Target, kPlayerSlots> list{};
  int count = 0;
};

// The standing castles of every player but the current one.
Targets EnemyCastles() {
  Targets t;
  for (int j = 0; j < game.PlayerCount && j < kPlayerSlots; ++j) {
    if (j == game.CurrentPlayer) continue;
    const PlayerSlot& p = game.players[j];
    if (p.destroyed != 0) continue;
    Target& e = t.list[t.count++];
    e.x = p.x;
    e.y = p.y;
    e.left = static_cast<int32_t>(p.x);
    e.top = static_cast<int32_t>(p.y);
    const SpriteFrame& picture = CastlePicture(j);
    // A castle without a picture is still aimed at but never hit.
    if (picture.width == 0 || !picture.surface) continue;
    e.pixels = picture.surface->Lock();
    if (!e.pixels) continue;
    e.picture = picture.surface.get();
    e.pitch = picture.surface->Pitch();
    e.width = std::min<int32_t>(picture.width, picture.surface->Width());
    e.height = std::min<int32_t>(picture.height, picture.surface->Height());
  }
  return t;
}

bool PointOnCastle(const Target& e, int32_t x, int32_t y) {
  if (!e.pixels) return false;
  const int32_t lx = x - e.left, ly = y - e.top;
  if (lx < 0 || ly < 0 || lx >= e.width || ly >= e.height) return false;
  return e.pixels[ly * e.pitch + lx] != 0;
}

// Measures a shot that ended at (px, py) against every enemy's aim point and
// keeps it when it is the best so far.
void EvaluateShot(const Targets& targets, float px, float py, float angle, int16_t speed, uint8_t result) {
  for (int k = 0; k < targets.count; ++k) {
    const Target& e = targets.list[k];
    const int32_t dx = std::abs(static_cast<int32_t>(px - e.x - kAimOffsetX));
    const int32_t dy = std::abs(static_cast<int32_t>(py - e.y - kAimOffsetY));
    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    if (d < game.AiBestMiss) {
      game.AiBestMiss = d;
      game.AiShotVx = std::cos(angle) * speed;
      game.AiShotVy = std::sin(angle) * speed;
      game.AiShotPower = speed;
      game.AiShotResult = result;
    }
  }
}

// The search's next fan: a quarter turn further, and after the sixth the
// next speed.
void AdvanceSector() {
  game.AiSectorStart -= kPi / 4.0f;
  if (static_cast<double>(game.AiSectorStart) < kLastSectorLimit) {
    game.AiSearchSpeed += 1;
    game.AiSectorStart = kPi / 4.0f;
  }
}

void RestartSearch() {
  game.AiSearchSpeed = kAiFirstSpeed;
  game.AiSectorStart = kPi / 4.0f;
}

// The opponent never fires a DIRECT MISSILE (it has no target to steer to)
// nor a weapon it has none of: such a choice becomes an arrow.
uint16_t UsableWeapon(uint16_t weapon, const PlayerSlot& p) {
  if (weapon >= kFiredWeapons || weapon == kDirectMissile || p.weaponCount[weapon] <= 0) return kArrow;
  return weapon;
}

bool KeepsItsWeapon(uint16_t weapon) { return weapon == kArrow || weapon == kGimlet || weapon == kDefense; }

void FireComputerShot(PlayerSlot& p) {
  game.ShotFired = 1;
  uint16_t weapon = game.SelectedWeapon;
  // An arrow whose best path ends in the ground is better bored with a gimlet.
  if (weapon == kArrow && game.AiShotResult == kAiOnGround && p.weaponCount[kGimlet] > 0) weapon = kGimlet;
  game.SelectedWeapon = weapon;
  if (p.weaponCount[weapon] != kUnlimitedStock) p.weaponCount[weapon] -= 1;
  game.Power = 0;

  const int32_t n = AiErrorSpread(p.difficulty);
  game.AiShotVx += AiAimError(Rand(), n);
  game.AiShotVy += AiAimError(Rand(), n);
  if (weapon == kSuperGrenade) game.AiShotVy -= Rand() * 120 / 32767.0 / 60.0;
  if (weapon == kBalloon) game.AiShotVy -= Rand() * 60 / 32767.0 / 60.0;
  if (weapon == kGroundDefense) game.AiShotVy += Rand() * 120 / 32767.0 / 60.0;

  if (weapon == kDefense) {
    p.shieldCharges = 3;
    PlayOneShot(kSoundDefenseRaised, game.EffectsVolume);
  } else {
    LaunchProjectile(static_cast<uint16_t>(weapon + 1), weapon, LaunchPointX(p), LaunchPointY(p), game.AiShotVx,
                     game.AiShotVy, 10);
  }
  char line[128];
  std::snprintf(line, sizeof line, "выстрел компа %i: xs=%f  ys=%f  en=%i", static_cast<int>(game.CurrentPlayer),
                static_cast<double>(game.AiShotVx), static_cast<double>(game.AiShotVy),
                static_cast<int>(game.AiShotPower));
  WriteLogUtf8(line);
}

}  // namespace

AiFan AiFanAngles(float firstAngle) {
  AiFan fan;
  const float end = firstAngle - kPi / 4.0f;
  for (float a = firstAngle; a > end && fan.count < static_cast<int>(fan.angles.size()); a -= kAiAngleStep) {
    fan.angles[fan.count++] = a;
  }
  return fan;
}

int32_t AiErrorSpread(int16_t difficulty) {
  const int32_t d = difficulty < 0 ? 0 : (difficulty > 2 ? 2 : difficulty);
  return (2 - d) * 50 + 4;
}

double AiAimError(int r, int32_t spread) { return (r * spread / 32767.0 - spread / 2) / 30.0; }

void SimulateAiShots(plat::Surface* battlefield, int16_t speed, float gravity, float maxSpeed, float firstAngle) {
  if (!battlefield) return;
  const uint16_t* field = battlefield->Lock();
  if (!field) return;
  // Ground beyond a picture smaller than the battlefield counts as open.
  const int32_t fieldWidth = std::min(battlefield->Width(), kWorldWidth);
  const int32_t fieldHeight = std::min(battlefield->Height(), kWorldHeight);
  const int32_t pitch = battlefield->Pitch();
  const Targets targets = EnemyCastles();
  const PlayerSlot& me = game.players[game.CurrentPlayer];
  const float x0 = LaunchPointX(me), y0 = LaunchPointY(me);
  const float drift = static_cast<float>(game.Wind) / 300.0f;

  const AiFan fan = AiFanAngles(firstAngle);
  for (int k = 0; k < fan.count; ++k) {
    const float a = fan.angles[k];
    float px = x0, py = y0;
    float vx = std::cos(a) * speed, vy = std::sin(a) * speed;
    for (int step = 0; step < kAiMaxFlightSteps; ++step) {
      px += vx;
      py += vy;
      vy += gravity;
      vx += drift;
      if (vy > maxSpeed) vy = maxSpeed;
      if (vx > maxSpeed) vx = maxSpeed;
      if (px > kWorldWidth - 1 || px < 0 || py > kWorldHeight - 1) break;  // left the battlefield
      if (py < 0) continue;                                                // above the battlefield nothing is hit
      const auto ix = static_cast<int32_t>(px), iy = static_cast<int32_t>(py);
      uint8_t result = kAiNoShot;
      for (int t = 0; t < targets.count; ++t) {
        const Target& e = targets.list[t];
        if (e.x < px && px < e.x + kCastleBoxWidth && e.y < py && py < e.y + kCastleBoxHeight &&
            PointOnCastle(e, ix, iy)) {
          result = kAiOnCastle;
          break;
        }
      }
      if (result == kAiNoShot && ix < fieldWidth && iy < fieldHeight && field[iy * pitch + ix] != 0) {
        result = kAiOnGround;
      }
      if (result != kAiNoShot) {
        EvaluateShot(targets, px, py, a, speed, result);
        break;
      }
    }
  }
  battlefield->Unlock();
  for (int t = 0; t < targets.count; ++t) {
    if (targets.list[t].picture) targets.list[t].picture->Unlock();
  }
}

void ComputerTurnStep() {
  PlayerSlot& p = game.players[game.CurrentPlayer];
  if (game.AiDecided == 0) game.SelectedWeapon = UsableWeapon(game.SelectedWeapon, p);

  for (;;) {
    if (game.AiDecided == 0) {
      const WeaponDef& def = WeaponDefOfWeapon(game.SelectedWeapon);
      SimulateAiShots(MainSprites[kBattlefieldFrame].surface.get(), game.AiSearchSpeed, def.gravity, def.maxSpeed,
                      game.AiSectorStart);
      AdvanceSector();
    }
    // Nothing near an enemy with a special weapon: search again with an
    // arrow, keeping the best shot found so far.
    const float maxSpeed = WeaponDefOfWeapon(game.SelectedWeapon).maxSpeed;
    if (game.AiSearchSpeed > maxSpeed && !KeepsItsWeapon(game.SelectedWeapon) && game.AiBestMiss > kAiFallbackMiss) {
      game.SelectedWeapon = kArrow;
      RestartSearch();
      continue;
    }
    break;
  }

  const float maxSpeed = WeaponDefOfWeapon(game.SelectedWeapon).maxSpeed;
  if (game.AiSearchSpeed > maxSpeed) {
    game.AiDecided = 1;
    game.AiSearchSpeed = 0;
    game.AiShotPower = static_cast<int16_t>(game.AiShotPower * 100 / static_cast<int32_t>(maxSpeed));
  }

  if (game.AiDecided != 1 || game.ShotFired != 0) return;
  if (game.AiShotPower > game.Power) {
    game.Power += 1.0f;
    return;
  }
  FireComputerShot(p);
}

}  // namespace torvane
