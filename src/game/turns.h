// Turns, wind and the camera. A player fires one shot per turn; once the shot
// is fired (or the turn timer ran out) and every projectile is gone, the turn
// passes 50 frames later to the next standing player, with a fresh wind. The
// camera is steered smoothly to a focus point and can be pushed by moving the
// pointer to a screen edge (or a pad's right stick), which holds the steering
// for a while.
#pragma once

#include <cstdint>

namespace torvane {

constexpr int16_t kSettleFrames = 50;

// Every frame of a round: counts the settling down and passes the turn.
void PassTurn();
// Points the camera's focus at the current player's castle.
void FocusOnCastle();
// Every frame: steps the camera towards the focus (not while held).
void CameraFollow();
// Every frame: scrolls when the pointer is at a screen edge, or as a pad's
// right stick pushes.
void EdgeScroll();

// Draws WindSign and Wind (0 when the wind is switched off).
void DrawWind();
// The computer opponent's working state at the start of a turn.
void ResetComputerTurnState();
// The weapon a computer player starts its turn with, for the draw r (0..45).
uint16_t ComputerTurnWeapon(int32_t r, int player);

}  // namespace torvane
