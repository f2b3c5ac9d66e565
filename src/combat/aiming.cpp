/*
 * Turns the mouse and keyboard state into a shot. HumanTurn runs its steps in a fixed order: a
 * mouse click that picks a weapon or a missile target is used up first, so that it does not also
 * charge the shot, and only then does Power grow and, on release, FireHumanShot act. ShotFired
 * then blocks further charging and targeting. AimSight keeps sightAngle, from which the launch
 * direction is taken.
 */
#include "combat/aiming.h"

#include <cmath>

#include "audio/effects.h"
#include "combat/castles.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace torvane {

std::array<float, kPlayerSlots> LastShotPower{};

namespace {

bool ControlHeld() { return game.LeftButton.load() == 1 || game.SpaceHeld.load() == 1; }

// A click on the weapon bar selects the weapon under the pointer when it is
// in stock; the click is used up either way.
void WeaponBarClick() {
  // Power must still be zero, so a button held to charge a shot cannot change the weapon when the
  // pointer crosses the bar.
  if (game.LeftButton.load() != 1 || game.Power != 0.0f) return;
  const PlayerSlot& p = game.players[game.CurrentPlayer];
  for (int i = 0; i < kFiredWeapons; ++i) {
    if (!FramesOverlap(MainFrame(kMouseProbeFrame), game.MousePos[0] - 4, game.MousePos[1] - 4,
                       MainFrame(kWeaponSlotFrame), i * 24 + 10, game.H - 30)) {
      continue;
    }
    if (p.weaponCount[i] > 0) game.SelectedWeapon = static_cast<uint16_t>(i);
    game.LeftButton.store(0);
  }
}

void ChooseMissileTarget() {
  if (!ControlHeld() || game.ShotFired != 0 || game.MissileTargetSet != 0 || game.SelectedWeapon != kDirectMissile) {
    return;
  }
  game.LeftButton.store(0);
  game.MissileTargetSet = 1;
  game.MissileTarget[0] = static_cast<float>(game.MousePos[0] + game.CameraX);
  game.MissileTarget[1] = static_cast<float>(game.MousePos[1] + game.CameraY);
  SetMissileTarget(game.MissileTarget[0], game.MissileTarget[1]);
}

}  // namespace

void FireHumanShot() {
  PlayerSlot& p = game.players[game.CurrentPlayer];
  const uint16_t weapon = game.SelectedWeapon < kFiredWeapons ? game.SelectedWeapon : uint16_t{kArrow};
  const auto power = static_cast<uint16_t>(game.Power);
  // Both steps drop fractions: a power of 57.8 becomes 57, and a divisor of 2 would give speed 28.
  const uint16_t speed = static_cast<uint16_t>(power / LaunchSpeedDivisor(weapon));
  const float x0 = LaunchPointX(p);
  const float y0 = LaunchPointY(p);
  const float vx = static_cast<float>(std::cos(static_cast<double>(p.sightAngle))) * speed;
  const float vy = static_cast<float>(std::sin(static_cast<double>(p.sightAngle))) * speed;
  LastShotPower[game.CurrentPlayer % kPlayerSlots] = game.Power;
  game.Power = 0;
  if (weapon != kDefense) {
    LaunchProjectile(static_cast<uint16_t>(weapon + 1), weapon, x0, y0, vx, vy, 10);
  } else {
    // Set, not added: a shield still standing goes back to 3 charges.
    p.shieldCharges = 3;
    PlayOneShot(kSoundDefenseRaised, game.EffectsVolume);
  }
  game.ShotFired = 1;
  if (p.weaponCount[weapon] != kUnlimitedStock) p.weaponCount[weapon] -= 1;
}

void HumanTurn() {
  WeaponBarClick();
  ChooseMissileTarget();
  if (ControlHeld() && game.ShotFired == 0 && game.Power < kMaxPower) game.Power += game.FrameScale * 1.0f;
  if (game.Power >= kMaxPower) {
    // Full power lets go of the control: the shot fires in this frame.
    game.LeftButton.store(0);
    game.SpaceHeld.store(0);
  }
  if (game.LeftButton.load() == 0 && game.SpaceHeld.load() == 0 && game.Power > 0) FireHumanShot();
}

void AimSight() {
  PlayerSlot& p = game.players[game.CurrentPlayer];
  const int32_t key = game.LastKey.load();
  if (key == controls.KeyFor(Action::SightRight)) p.sightAngle += 0.02f;
  if (key == controls.KeyFor(Action::SightLeft)) p.sightAngle -= 0.02f;
  const float twoPi = 2.0f * kPi;
  if (p.sightAngle > twoPi) p.sightAngle -= twoPi;
  if (p.sightAngle < 0) p.sightAngle += twoPi;
  if (game.RightButton.load() == 1) {
    float dx = static_cast<float>(game.MousePos[0] + game.CameraX) - (p.x + 40.0f);
    const float dy = static_cast<float>(game.MousePos[1] + game.CameraY) - (p.y + 10.0f);
    // With the pointer straight above or below, a tiny positive dx avoids dividing by zero, and
    // atan gives a quarter turn with the sign of dy.
    if (dx == 0.0f) dx += 0.000000001f;
    float angle = static_cast<float>(std::atan(static_cast<double>(dy / dx)));
    // atan covers only the right half circle, so a pointer to the left needs half a turn more: dx
    // = -10, dy = 10 gives -0.785 + 3.142 = 2.356. A pointer up and to the right leaves a negative
    // angle, which the wrap above brings into range on the next call.
    if (dx < 0) angle += kPi;
    p.sightAngle = angle;
  }
}

}  // namespace torvane
