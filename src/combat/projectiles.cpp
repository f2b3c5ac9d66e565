/*
 * Moves projectiles through their life by two passes over one pool of slots. The collision pass
 * compares pictures at the current positions and marks hits; the update pass then animates on slow
 * ticks, where a hit becomes an explosion and a finished explosion frees its slot, and afterwards
 * moves what is still launching or flying. Movement takes its velocity from a script step, then
 * from a bounce or from gravity and wind. Scripts are shared by index and hold no per-projectile
 * state, so RebuildBehaviourScripts must run before the first launch: an empty script yields just
 * an end marker.
 */
#include "combat/projectiles.h"

#include <algorithm>
#include <cmath>

#include "audio/effects.h"
#include "audio/sound_mixer.h"
#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "platform/display.h"
#include "state/counters.h"

namespace torvane {

std::array<Projectile, kProjectileSlots> projectiles;
std::array<BehaviourScript, kScriptCount> behaviourScripts;

namespace {

// The scripts as one list of floats: four values a step (command, p1, p2,
// duration), 256 closing a script and another 256 closing the list.
// clang-format off
constexpr float kScriptList[] = {
  0, 0, 0, 10000, 256,                                           // 0 ARROW, air raid
  0, 0, 0, 10000, 256,                                           // 1 BIG ARROW
  0, 0, 0, 10000, 256,                                           // 2 GRENADE
  0, 0, 0, 100,  4, 10, 0, 1,  4, 11, 0, 1,  4, 12, 0, 1,  7, 0, 0, 1,  256,  // 3 SUPER GRENADE
  0, 0, 0, 30,  3, 0, 0, 400,  255, 3, 1.4f, 1,  7, 0, 0, 1,  256,           // 4 DIRECT MISSILE
  0, 0, 0, 60,  4, 13, 0, 1,  0, 0, 0, 10,  257, 0, 0, 2,  256,              // 5 BALLOON
  0, 0, 0, 10000, 256,                                           // 6 DEFENSE
  0, 0, 0, 10000, 256,                                           // 7 GROUND DEFENSE
  0, 0, 0, 10000, 256,                                           // 8 BALL GRENADE
  0, 0, 0, 10000, 256,                                           // 9 GIMLET
  0, -1, -7, 1,  0, 0, 0, 10000, 256,                            // 10 child thrown left
  0, 1, -7, 1,  0, 0, 0, 10000, 256,                             // 11 child thrown right
  0, 0, -7, 1,  0, 0, 0, 10000, 256,                             // 12 child thrown up
  0, 0, 0, 10000, 256,                                           // 13 balloon bomb
  256,
};
// clang-format on

constexpr float kScriptEnd = 256.0f;

// A script number out of range falls back to script 0.
const BehaviourScript& ScriptOf(const Projectile& p) {
  return behaviourScripts[p.script < kScriptCount ? p.script : 0];
}

// A step outside the script reads as an end marker, so callers may ask for step + 1 without
// checking the length.
const ScriptStep& StepOf(const BehaviourScript& s, int step) {
  static const ScriptStep kEnd{kMarkerEnd, 0, 0, 0};
  return step >= 0 && step < s.length ? s.steps[step] : kEnd;
}

float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }

// Takes a channel for a projectile sound: no message when none is free.
int16_t TakeQuietChannel() { return static_cast<int16_t>(TakeEffectChannel(true)); }

int CreateProjectile(uint16_t kind, uint16_t script, float x, float y, float vx, float vy, int16_t grace) {
  // Lets the camera follow the new projectile. This happens before the search for a slot, so it
  // takes effect even when the pool is full.
  game.CameraHold = 0;
  int slot = -1;
  for (int i = 0; i < kProjectileSlots; ++i) {
    if (projectiles[i].kind == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    plat::ShowMessage("Не хватает массива для ввода нового гада");
    return -1;
  }
  Projectile& p = projectiles[slot];
  // Clears what the slot's last user left behind, since not all fields are set below.
  p = Projectile{};
  p.kind = kind;
  p.x = x;
  p.y = y;
  p.vx = vx;
  p.vy = vy;
  p.graceTicks = grace;
  p.script = script;
  p.step = 0;
  // AdvanceStep counts down before it tests for zero, so the first step's duration has to be
  // loaded here.
  p.stepTicksLeft = StepOf(ScriptOf(p), 0).duration;
  p.state = kLaunching;
  p.channel = TakeQuietChannel();
  p.flightChannel = 0;
  const WeaponDef& def = WeaponDefOfKind(kind);
  if (def.flightSound != kSoundNone) {
    p.flightChannel = TakeQuietChannel();
    PlayEffect(p.flightChannel, def.flightSound, 1, game.EffectsVolume);
  }
  return slot;
}

// Only marks the hit; the explosion starts at the next slow tick, in Animate. Several tests in one
// pass may call it for the same projectile without further effect.
void Hit(Projectile& p) {
  p.state = kHit;
  p.animCounter = 0;
}

// A projectile's picture as the collision pass sees it: its current frame
// centred on its position, taken once per slot and pass.
struct Picture {
  const SpriteFrame* frame;
  int32_t x, y;
};

Picture PictureOf(const Projectile& p) {
  const SpriteFrame& f = MainFrame(ProjectileFrame(p));
  return {&f, static_cast<int32_t>(p.x) - f.width / 2, static_cast<int32_t>(p.y) - f.height / 2};
}

bool Touches(const Picture& pic, int frame, int32_t x, int32_t y) {
  return FramesOverlap(*pic.frame, pic.x, pic.y, MainFrame(frame), x, y) != 0;
}

bool TouchesGround(const Picture& pic) { return Touches(pic, kBattlefieldFrame, 0, 0); }

bool PassesThroughCastles(uint16_t kind) { return kind == kKindGroundDefense || kind == kKindGimlet; }

// A shield of another player takes a charge and stops the projectile.
void TestShield(Projectile& p, const Picture& pic, int j) {
  PlayerSlot& owner = game.players[j];
  if (j == game.CurrentPlayer || owner.shieldCharges <= 0) return;
  const FramePlacement s = ShieldPlacement(owner);
  if (Touches(pic, s.frame, s.x, s.y)) {
    owner.shieldCharges -= 1;
    Hit(p);
  }
}

// The castle picture stops it wherever pixels of it are left, standing or not.
void TestCastle(Projectile& p, const Picture& pic, int j) {
  const FramePlacement c = CastlePlacement(j);
  if (Touches(pic, c.frame, c.x, c.y)) Hit(p);
}

void CollideFlying(Projectile& p) {
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  // Taken before any test, because Hit switches ProjectileFrame to the explosion picture and the
  // later tests must still use the flight picture.
  const Picture pic = PictureOf(p);
  // Kinds with a bounce radius are left to BounceOnTerrain, which Move calls.
  if (def.bounceRadius == 0 && TouchesGround(pic)) Hit(p);
  // These kinds also skip the shields, crates and add-ons below, so the ground is all that stops
  // them here.
  if (PassesThroughCastles(p.kind)) return;
  for (int j = 0; j < game.PlayerCount; ++j) {
    TestShield(p, pic, j);
    // The shooter's own castle counts once the grace ticks have run out. A hit does not end the
    // loop, so one projectile can use up a shield charge and still be tested against the castle
    // behind it.
    if (p.graceTicks == 0 || j != game.CurrentPlayer) TestCastle(p, pic, j);
  }
  for (BonusCrate& crate : bonusCrates) {
    if (crate.crateType == 0) continue;
    if (!Touches(pic, CratePictureFrame(crate), static_cast<int32_t>(crate.x), static_cast<int32_t>(crate.y))) continue;
    Hit(p);
    // The reward is read from the crate, so it comes before the removal. A kind that pays nothing
    // destroys the crate without a reward.
    if (def.paysShooter != 0) CollectBonusCrate(crate);
    RemoveBonusCrate(crate);
  }
  for (int j = 0; j < game.PlayerCount; ++j) {
    if (j == game.CurrentPlayer) continue;
    PlayerSlot& owner = game.players[j];
    // Each part touched loses one level, and one projectile can wear down several parts in the
    // same pass.
    for (int k = 0; k < kAddOns; ++k) {
      if (owner.upgradePart[k] == 0) continue;
      const FramePlacement a = AddOnPlacement(owner, k);
      if (Touches(pic, a.frame, a.x, a.y)) {
        Hit(p);
        owner.upgradePart[k] -= 1;
      }
    }
  }
}

// While launching, the shooter's castle is left out altogether and crates and add-ons are not
// tested. Bouncing kinds do explode on the ground here, unlike in flight.
void CollideLaunching(Projectile& p) {
  const Picture pic = PictureOf(p);
  if (TouchesGround(pic)) Hit(p);
  if (PassesThroughCastles(p.kind)) return;
  for (int j = 0; j < game.PlayerCount; ++j) {
    if (j == game.CurrentPlayer) continue;
    TestShield(p, pic, j);
    TestCastle(p, pic, j);
  }
}

// Runs once per slow tick for a slot in use and drives the state changes. animCounter restarts at
// 0 with each state, since ProjectileFrame adds it to that state's first picture.
void Animate(int slot) {
  Projectile& p = projectiles[slot];
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  if (p.graceTicks > 0) p.graceTicks -= 1;
  p.animCounter += 1;
  if (p.state == kLaunching && p.animCounter > def.launchTicks) {
    p.state = kFlying;
    p.animCounter = 0;
    p.frameIndex = 0;
    if (def.launchEndSound != kSoundNone) PlayEffect(p.channel, def.launchEndSound, 0, game.EffectsVolume);
  } else {
    p.frameIndex = HeadingIndex(p.vx, p.vy, p.frameIndex);
  }
  // The counter includes both ends: with spinFrames 3 it runs 0, 1, 2, 3 and starts over, showing
  // four pictures.
  if (p.state == kFlying && p.animCounter > def.spinFrames) p.animCounter = 0;
  if (p.state == kHit) {
    p.state = kExploding;
    p.animCounter = 0;
    StartExplosion(slot);
  } else if (p.state == kExploding && p.animCounter > def.explosionTicks) {
    // FinishExplosion reads the slot's position, velocity and channel, so freeing must come
    // second.
    FinishExplosion(slot);
    FreeProjectile(slot);
  }
}

// Carries out the current step once per frame. It changes velocity, state or the pool, but leaves
// the projectile's position to Move.
void RunScriptStep(int slot) {
  Projectile& p = projectiles[slot];
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  const BehaviourScript& script = ScriptOf(p);
  const ScriptStep& s = StepOf(script, p.step);
  switch (s.command) {
    case kCommandAccelerate:
      p.vx = Clamp(p.vx + s.p1, def.maxSpeed);
      p.vy = Clamp(p.vy + s.p2, def.maxSpeed);
      break;
    case kCommandHome: {
      // The homing step holds the target, so the push comes from the step after it. The direct
      // missile's next step holds 3 and 1.4: left of the target it gains 3 in vx each frame until
      // maxSpeed limits it. On an axis where it is exactly level with the target it gets no push.
      const ScriptStep& next = StepOf(script, p.step + 1);
      if (p.x < s.p1) p.vx += next.p1;
      if (p.x > s.p1) p.vx -= next.p1;
      if (p.y < s.p2) p.vy += next.p2;
      if (p.y > s.p2) p.vy -= next.p2;
      p.vx = Clamp(p.vx, def.maxSpeed);
      p.vy = Clamp(p.vy, def.maxSpeed);
      break;
    }
    case kCommandChild:
      if (def.childKind != 0) {
        const float cx = p.x + def.childOffsetX, cy = p.y + def.childOffsetY;
        // p1 picks the child's script: the super grenade passes 10, 11 and 12 to throw its
        // children left, right and up.
        SpawnProjectile(def.childKind, static_cast<uint16_t>(s.p1), cx, cy);
      }
      break;
    case kCommandHit: Hit(p); break;
    default: break;
  }
}

// Counts down the current step and, when it runs out, enters the next one and resolves a marker
// found there. RunScriptStep goes first in Move, so a step of duration 1 acts exactly once.
void AdvanceStep(Projectile& p) {
  p.stepTicksLeft -= 1;
  if (p.stepTicksLeft != 0) return;
  const BehaviourScript& script = ScriptOf(p);
  p.step += 1;
  const ScriptStep& reached = StepOf(script, p.step);
  if (reached.command == kMarkerEnd) {
    p.step = 0;
  } else if (reached.command == kMarkerBack) {
    // A back marker's duration is a distance in steps. The balloon reaches its marker at step 3
    // and goes back 2 to step 1, so after the first 60 frames it drops a bomb every 11 frames.
    p.step = static_cast<uint16_t>(p.step - reached.duration);
  }
  // Loaded after the jump, so that a marker's own duration is not taken for a waiting time.
  p.stepTicksLeft = StepOf(script, p.step).duration;
}

void Move(int slot) {
  RunScriptStep(slot);
  Projectile& p = projectiles[slot];
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  AdvanceStep(p);
  int bounced = 0;
  if (def.bounceRadius != 0) {
    bounced = BounceOnTerrain(slot);
    if (bounced == 1 && def.bounceSound != kSoundNone) PlayOneShot(def.bounceSound, game.EffectsVolume);
    // Both speeds below 0.1 after a bounce means the projectile has come to rest, and it explodes
    // where it lies.
    if (bounced == 1 && p.vx * p.vx < 0.01f && p.vy * p.vy < 0.01f) Hit(p);
  }
  // A frame with a bounce skips gravity and wind, so the reflected velocity is used unchanged for
  // the move below. Otherwise a wind of 30 adds 0.1 to vx each frame.
  if (bounced == 0) {
    p.vy += def.gravity;
    p.vx += static_cast<float>(game.Wind) / 300.0f;
  }
  p.x += p.vx;
  p.y += p.vy;
}

// The upper limit is far away so that a steep shot can leave the picture and fall back. Past any
// limit the slot is freed without an explosion.
bool OutsideTheArea(const Projectile& p) { return p.x > 1596.0f || p.x < -60.0f || p.y > 788.0f || p.y < -10000.0f; }

// Whether any pixel of the square around the probe circle is ground. The
// circle's probes all lie in it, so an empty square spares the scan's 629
// sines and cosines without changing its outcome.
bool GroundInBox(const uint16_t* pixels, int pitch, int width, int height, float x, float y, float r) {
  // The box is one pixel wider than the circle on each side to allow for rounding, and cut to the
  // picture so that no pixel outside it is read.
  const int left = std::max(0, static_cast<int>(std::floor(x - r)) - 1);
  const int right = std::min(width - 1, static_cast<int>(std::ceil(x + r)) + 1);
  const int top = std::max(0, static_cast<int>(std::floor(y - r)) - 1);
  const int bottom = std::min(height - 1, static_cast<int>(std::ceil(y + r)) + 1);
  for (int row = top; row <= bottom; ++row) {
    const uint16_t* line = pixels + static_cast<size_t>(row) * pitch;
    for (int col = left; col <= right; ++col) {
      if (line[col] != 0) return true;
    }
  }
  return false;
}

// Rounds to a multiple of 0.01, halves away from zero.
float RoundToHundredths(float v) {
  // 1.234 becomes 1.239, truncates to 123 hundredths and gives 1.23; -1.236 gives -1.24.
  const float shifted = v > 0 ? v + 0.005f : v - 0.005f;
  return static_cast<float>(static_cast<int32_t>(shifted / 0.01f)) * 0.01f;
}

}  // namespace

// Unpacks the list in one run: pos carries on from script to script, so the order in the list is
// the script number. Each closing 256 is stored as a step of its own, for AdvanceStep to find.
void RebuildBehaviourScripts() {
  size_t pos = 0;
  for (int s = 0; s < kScriptCount; ++s) {
    BehaviourScript& script = behaviourScripts[s];
    script = BehaviourScript{};
    // A script has room for seven steps and its end marker. A longer one would leave pos before
    // its 256, and the scripts after it would be shifted.
    while (pos < std::size(kScriptList) && script.length < kMaxScriptSteps) {
      if (kScriptList[pos] == kScriptEnd) {
        script.steps[script.length++] = ScriptStep{kMarkerEnd, 0, 0, 0};
        pos += 1;
        break;
      }
      ScriptStep& step = script.steps[script.length++];
      step.command = static_cast<uint16_t>(kScriptList[pos]);
      step.p1 = kScriptList[pos + 1];
      step.p2 = kScriptList[pos + 2];
      step.duration = static_cast<uint16_t>(kScriptList[pos + 3]);
      pos += 4;
    }
  }
}

void ClearProjectiles() { projectiles.fill(Projectile{}); }

void SetMissileTarget(float x, float y) {
  // Points at the homing step by fixed position, so a step inserted before it in the list needs a
  // new kMissileTargetStep. Missiles already flying turn to the new target at once.
  ScriptStep& homing = behaviourScripts[kMissileScript].steps[kMissileTargetStep];
  homing.p1 = x;
  homing.p2 = y;
}

int LaunchProjectile(uint16_t kind, uint16_t script, float x, float y, float vx, float vy, int16_t grace) {
  return CreateProjectile(kind, script, x, y, vx, vy, grace);
}

int SpawnProjectile(uint16_t kind, uint16_t script, float x, float y) {
  // A child starts at rest and gets its throw from its script's first step, for example (-1, -7)
  // in script 10. With no grace it can hit the shooter's castle as soon as it is flying.
  return CreateProjectile(kind, script, x, y, 0, 0, 0);
}

void FreeProjectile(int slot) {
  Projectile& p = projectiles[slot];
  // The channel is given back before the reset below wipes its number.
  mixer.StopChannel(p.channel);
  mixer.ReleaseChannel(p.channel);
  p = Projectile{};
}

int CountProjectilesInUse() {
  int n = 0;
  for (const Projectile& p : projectiles) n += p.kind != 0 ? 1 : 0;
  return n;
}

void HashProjectilesInto(StateHasher& h) {
  for (int i = 0; i < kProjectileSlots; ++i) {
    const Projectile& p = projectiles[i];
    if (p.kind == 0) continue;
    h.Add(i);
    for (const float v : {p.x, p.y, p.vx, p.vy}) h.Add(v);
    for (const uint16_t v : {p.kind, p.frameIndex, p.animCounter, p.script, p.step, p.stepTicksLeft, p.state}) h.Add(v);
    h.Add(p.graceTicks);
  }
  h.Add(-1);
  for (const BehaviourScript& script : behaviourScripts) {
    h.Add(script.length);
    // Hashes the unused steps too; the rebuild resets them, so they are equal wherever the scripts
    // are.
    for (const ScriptStep& s : script.steps) {
      h.Add(s.command);
      h.Add(s.p1);
      h.Add(s.p2);
      h.Add(s.duration);
    }
  }
}

void FocusOnProjectiles() {
  for (const Projectile& p : projectiles) {
    if (p.kind == 0 || WeaponDefOfKind(p.kind).cameraFollows != 1) continue;
    // With several followed projectiles in flight the one in the highest slot wins, as it writes
    // last.
    if (game.CameraHold == 0) {
      game.FocusX = static_cast<int16_t>(static_cast<int32_t>(p.x));
      game.FocusY = static_cast<int16_t>(static_cast<int32_t>(p.y));
    }
  }
}

void UpdateProjectileCollisions() {
  for (Projectile& p : projectiles) {
    if (p.kind == 0) continue;
    if (p.state == kFlying) {
      CollideFlying(p);
    } else if (p.state == kLaunching) {
      CollideLaunching(p);
    }
  }
}

void UpdateProjectiles() {
  // The flag is set before a slot is animated or moved, so it stays 1 in the call that frees the
  // last projectile and drops to 0 in the next.
  game.ProjectilesActive = 0;
  if (game.SlowTickCounter == 0) {
    for (int i = 0; i < kProjectileSlots; ++i) {
      if (projectiles[i].kind == 0) continue;
      game.ProjectilesActive = 1;
      Animate(i);
    }
  }
  // A child spawned during this loop into a higher slot is moved in the same frame; one in a lower
  // slot waits for the next.
  for (int i = 0; i < kProjectileSlots; ++i) {
    if (projectiles[i].kind == 0) continue;
    game.ProjectilesActive = 1;
    const uint16_t state = projectiles[i].state;
    if (state == kLaunching || state == kFlying) Move(i);
    if (OutsideTheArea(projectiles[i])) FreeProjectile(i);
  }
}

int BounceOnTerrain(int slot) {
  Projectile& p = projectiles[slot];
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  const float speed = std::sqrt(p.vx * p.vx + p.vy * p.vy);
  // Adding the speed lets the probe circle reach as far as this frame's move, so ground is noticed
  // before the projectile enters it.
  const float r = static_cast<float>(def.bounceRadius) + speed;
  if (p.y < 2.0f * r || p.y > static_cast<float>(kWorldHeight) - 2.0f * r) return 0;

  const SpriteFrame& field = MainSprites[kBattlefieldFrame];
  if (!field.surface || field.width == 0) return 0;
  const uint16_t* pixels = field.surface->Lock();
  if (!pixels) {
    plat::ShowMessage("error lock powerhnost");
    return 0;
  }
  const int pitch = field.surface->Pitch();
  const int fieldHeight = field.height;
  if (!GroundInBox(pixels, pitch, field.width, fieldHeight, p.x, p.y, r)) {
    // Once locked, the surface has to be unlocked on each way out.
    field.surface->Unlock();
    return 0;
  }

  const float u = p.vx != 0.0f ? p.vx : -0.000000001f;
  float theta = static_cast<float>(std::atan(static_cast<double>(p.vy / u)));
  if (u < 0) theta += kPi;

  bool touched = false;
  float first = 0, last = 0;
  // Starts and ends opposite to the flight direction, so ground ahead forms one unbroken run of
  // angles and the mean of first and last points to its middle.
  for (float phi = theta - kPi; phi <= theta + kPi; phi += 0.01f) {
    const float probeX = p.x + r * static_cast<float>(std::cos(static_cast<double>(phi)));
    const float probeY = p.y + r * static_cast<float>(std::sin(static_cast<double>(phi)));
    // Only points inside the picture are read.
    if (!(probeX > 0.0f && probeX < static_cast<float>(kWorldWidth))) continue;
    const int32_t px = static_cast<int32_t>(probeX), py = static_cast<int32_t>(probeY);
    if (py < 0 || py >= fieldHeight || px >= field.width) continue;
    if (pixels[py * pitch + px] == 0) continue;
    if (!touched) first = phi;
    last = phi;
    touched = true;
  }
  field.surface->Unlock();
  if (!touched) return 0;

  const float m = RoundToHundredths((first + last) / 2.0f);
  theta = RoundToHundredths(theta);
  float d = std::fabs(m - theta);
  while (d > 2.0f * kPi) d -= 2.0f * kPi;
  if (d > kPi / 2.0f) return 0;  // the ground touched lies behind

  float psi;
  if (m >= theta) {
    // Mirrors the flight direction about the direction of the ground. Flying right and down, theta
    // = 0.79, onto flat ground, m = 1.57, gives psi = -0.79: right and up.
    psi = 2.0f * m - theta - kPi;
  } else if (u < 0 && p.vy < 0) {
    psi = m - theta;
  } else if (u < 0) {
    psi = m - theta - kPi / 2.0f;
  } else if (p.vy < 0) {
    psi = m - theta + kPi / 2.0f;
  } else {
    psi = m - theta - kPi;
  }
  // A bounce keeps 1 / 1.2 of the speed, so 6 becomes 5; repeated bounces bring it down to the
  // resting test in Move.
  p.vx = static_cast<float>(std::cos(static_cast<double>(psi))) * speed / 1.2f;
  p.vy = static_cast<float>(std::sin(static_cast<double>(psi))) * speed / 1.2f;
  return 1;
}

// Divides the circle into 36 headings, clockwise from straight up: up is 1, right 10, down 19 and
// left 28.
uint16_t HeadingIndex(float vx, float vy, uint16_t current) {
  // Standing still has no direction, and the ratio below would be 0 / 0.
  if (vx == 0.0f && vy == 0.0f) return current;
  const float ratio = std::fabs(vx) / std::fabs(vy);
  const float angle = static_cast<float>(std::atan(static_cast<double>(ratio)));
  // The divisor is just under ten degrees in radians, so a right angle comes out slightly above 9
  // and truncates to 9, not 8.
  const int a = static_cast<int>(angle / 0.17444444444444446);
  int index = current;
  if (vx == 0 && vy < 0) index = 0;
  if (vx >= 0 && vy < 0) index = a;
  if (vx > 0 && vy >= 0) index = 18 - a;
  if (vx <= 0 && vy > 0) index = a + 18;
  if (vx < 0 && vy <= 0) index = 36 - a;
  // Slightly left of straight up the line above gives 36, which would become heading 37; it is
  // folded back to the upward picture.
  if (a == 0 && vy < 0) index = 0;
  return static_cast<uint16_t>(index + 1);
}

int ProjectileFrame(const Projectile& p) {
  const WeaponDef& def = WeaponDefOfKind(p.kind);
  switch (p.state) {
    case kLaunching: return def.launchFrame + p.animCounter;
    case kFlying: return def.frames[std::min<int>(p.frameIndex, 36)] + p.animCounter;
    // Covers hit as well as exploding: a projectile just hit already shows, at counter 0, the
    // first explosion picture.
    default: return def.explosionFrame + p.animCounter;
  }
}

}  // namespace torvane
