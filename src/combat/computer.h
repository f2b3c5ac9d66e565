// The computer opponent: aims by simulating shots against the battlefield and
// fires with an error set by its strength.
//
// The search tries a fan of 40 angles per frame at one launch speed, six fans
// per speed (every direction but the quarter pointing down), from speed 4 up
// to the weapon's speed limit, and keeps the shot that ends closest to the
// aim point of an enemy castle, (x + 40, y + 10). Then the power bar climbs,
// one a frame, to the power of that shot, and the shot is fired with the
// strength's error. The working state is GameState's Ai* members, set back by
// every change of turn.
#pragma once

#include <array>
#include <cstdint>

#include "platform/surface.h"

namespace torvane {

constexpr int kAiFanAngles = 40;
constexpr float kAiAngleStep = 0.02f;
constexpr int16_t kAiFirstSpeed = 4;
// A best shot ending farther than this from every aim point makes the
// opponent give up a special weapon for an arrow.
constexpr float kAiFallbackMiss = 40.0f;
// Flight steps after which a simulated shot is dropped. With the weapons'
// gravities a shot leaves the battlefield long before; the limit keeps a
// search finite whatever it is given.
constexpr int kAiMaxFlightSteps = 20000;

// How a simulated shot ended (AiShotResult).
enum AiShotEnd : uint8_t { kAiNoShot = 0, kAiOnCastle = 1, kAiOnGround = 2 };

// Once per frame of a computer player's turn, in place of the human's turn.
void ComputerTurnStep();

// One fan of angles at one speed for the current player and the selected
// weapon, against the battlefield picture: the shots that end are measured
// against every enemy castle's aim point, and the closest becomes the best
// shot (AiBestMiss, AiShotVx, AiShotVy, AiShotPower, AiShotResult). A
// picture that cannot be locked tests nothing.
void SimulateAiShots(plat::Surface* battlefield, int16_t speed, float gravity, float maxSpeed, float firstAngle);

// The angles of the fan that starts at firstAngle: firstAngle, then 0.02
// radians less each, while above firstAngle - pi/4 (40 angles).
struct AiFan {
  std::array<float, kAiFanAngles + 8> angles{};
  int count = 0;
};
AiFan AiFanAngles(float firstAngle);

// The spread n of the firing error: 104 for "Easy", 54 for "Normal", 4 for
// "Hard". A strength outside 0..2 counts as the nearest one.
int32_t AiErrorSpread(int16_t difficulty);

// The error added to one velocity component for the draw r (0..32767):
// (r * n / 32767 - n / 2) / 30, with n / 2 an integer division.
double AiAimError(int r, int32_t spread);

}  // namespace torvane
