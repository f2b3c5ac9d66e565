// The computer opponent: aims by simulating shots against the battlefield and
// fires with an error set by its strength.
#pragma once

namespace torvane {

// Once per frame of a computer player's turn, in place of the human's turn.
void ComputerTurnStep();

}  // namespace torvane
