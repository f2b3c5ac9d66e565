// Everything that flies: the pool of 400 projectile slots, the behaviour
// scripts that steer them, creating them, the per-frame collision pass and
// update (animation and physics), bouncing off the ground, and the camera's
// focus on what is in flight.
//
// A projectile goes through the states launching (1), flying (2), hit (3)
// and exploding (4); it is freed when its explosion takes effect or when it
// leaves the area around the battlefield.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/sprite_set.h"
#include "state/game_state.h"
#include "state/state_hash.h"

namespace torvane {

struct Projectile {
  float x = 0, y = 0;        // centre, battlefield pixels
  float vx = 0, vy = 0;      // pixels per frame
  uint16_t kind = 0;         // 1..14; 0 = free slot
  uint16_t frameIndex = 0;   // heading 0..36 into the kind's frames
  uint16_t animCounter = 0;  // slow ticks within the state
  uint16_t script = 0;
  uint16_t step = 0;
  uint16_t stepTicksLeft = 0;
  uint16_t state = 0;         // 1 launching, 2 flying, 3 hit, 4 exploding
  int16_t channel = 0;        // this projectile's own sound channel
  int16_t flightChannel = 0;  // where its flight sound was started, 0 if none
  int16_t graceTicks = 0;     // slow ticks in which it cannot hit its own castle
};

enum ProjectileState : uint16_t { kLaunching = 1, kFlying = 2, kHit = 3, kExploding = 4 };

// One step of a behaviour script.
struct ScriptStep {
  uint16_t command = 0;
  float p1 = 0, p2 = 0;
  uint16_t duration = 0;  // frames
};

// Script commands, and the two markers met when the step advances.
constexpr uint16_t kCommandAccelerate = 0;  // vx += p1, vy += p2, then limit
constexpr uint16_t kCommandHome = 3;        // steer to (p1, p2) with the next step's p1, p2
constexpr uint16_t kCommandChild = 4;       // spawn childKind with script p1
constexpr uint16_t kCommandHit = 7;
constexpr uint16_t kCommandParameters = 255;  // carries parameters only
constexpr uint16_t kMarkerEnd = 256;          // back to step 0
constexpr uint16_t kMarkerBack = 257;         // back by its duration

constexpr int kScriptCount = 14;
constexpr int kMaxScriptSteps = 8;  // the longest script and its end marker
constexpr int kMissileScript = 4;
constexpr int kMissileTargetStep = 1;

struct BehaviourScript {
  std::array<ScriptStep, kMaxScriptSteps> steps{};
  int length = 0;  // steps held, the end marker included
};

extern std::array<Projectile, kProjectileSlots> projectiles;
extern std::array<BehaviourScript, kScriptCount> behaviourScripts;

// Rebuilds the 14 scripts from their constant list of floats (this also sets
// the direct missile's target back to (0, 0)).
void RebuildBehaviourScripts();
// Frees every slot without touching sound (start of a round).
void ClearProjectiles();
// The direct missile's target: the parameters of the homing step, shared by
// every missile in flight.
void SetMissileTarget(float x, float y);

// Creates a projectile; returns its slot, or -1 when the pool is full (after
// the message).
int LaunchProjectile(uint16_t kind, uint16_t script, float x, float y, float vx, float vy, int16_t grace);
int SpawnProjectile(uint16_t kind, uint16_t script, float x, float y);
void FreeProjectile(int slot);

int CountProjectilesInUse();

// Adds every projectile in use, by slot (the order they are updated in), and
// the behaviour scripts (the missiles' target is in them) to the hash. The
// sound channels are this computer's own and are left out.
void HashProjectilesInto(StateHasher& h);

// The per-frame steps, in this order among the round's steps.
void FocusOnProjectiles();
void UpdateProjectileCollisions();
void UpdateProjectiles();

// 1 when it bounced the projectile off the ground, else 0.
int BounceOnTerrain(int slot);

// The heading index (1..36; 0 = none yet) for a velocity; `current` is kept
// when the projectile stands still.
uint16_t HeadingIndex(float vx, float vy, uint16_t current);
// The MainSprites frame a projectile shows (and collides with) in its state.
int ProjectileFrame(const Projectile& p);

}  // namespace torvane
