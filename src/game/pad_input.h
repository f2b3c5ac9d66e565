// What the pads do, by where the game is:
// - on a screen with buttons, the d-pad or the left stick moves the focus
//   between them, A presses the one in focus (held, A with the d-pad drags a
//   slider's knob) and B goes back (Escape);
// - in a battle, the d-pad or the left stick turns the sight, A or the right
//   trigger charges and fires (held, then let go, as the fire key), the
//   shoulders choose the weapon before and after, B leaves (asks first) and
//   the right stick scrolls the view, Start pauses (P); only the pad of the
//   player whose turn it is aims and fires (game_state.h, PadOfPlayer);
// - elsewhere (the questions, the help, the controls and settings screens,
//   the paused battle) A and B are the keys kKeyPadA and kKeyPadB, the d-pad
//   the arrow keys and Start the pause key.
// A pad pulled out lets go of everything it held. The main window's handler
// passes every pad event here, at the input layer's fixed points, so a
// recorded game with pads replays exactly.
#pragma once

#include "platform/input.h"

namespace torvane {

void OnPadEvent(const plat::InputEvent& e);
// Every frame of a round: the pads then play the battle.
void NoteBattleFrame();
// Forgets every pad and what it held.
void ResetPads();

}  // namespace torvane
