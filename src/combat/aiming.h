// The human player's side of a turn: choosing a weapon on the weapon bar,
// the DIRECT MISSILE target, charging the power while the fire control is
// held and firing on release; and turning the breech-sight, which works on
// the current player's sight whoever's turn it is.
#pragma once

#include <array>
#include <cstdint>

#include "state/game_state.h"

namespace torvane {

// Every frame in which the current player is human.
void HumanTurn();
// Every frame of a round.
void AimSight();

// Fires the selected weapon of the current player with the power reached:
// the launch, or the shield for DEFENSE; ends the shot and uses up stock.
void FireHumanShot();

// The power of each player's last shot in this round (0: none yet), for the
// mark on the power bar; cleared when a round starts.
extern std::array<float, kPlayerSlots> LastShotPower;

}  // namespace torvane
