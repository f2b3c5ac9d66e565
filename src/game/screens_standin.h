// STAND-IN until the screens are built: the three screens the round loop
// calls after and during a round, as thin versions in screens_standin.cpp.
// Remove both files when src/screens provides them.
#pragma once

namespace torvane {

// The end-of-round results.
void RunEndOfRoundScreen();
// The store; 1 when the players left the game there, 0 for the next round.
int RunStore();
// "STOP GAME, ARE YOU SURE (YES/NO) ?"; 1 = yes. fromRound: 1 in a round,
// 2 in the store.
int ConfirmQuit(int fromRound);

}  // namespace torvane
