// The quit question, asked when Escape is pressed during a round or in the
// store: "STOP GAME, ARE YOU SURE (YES/NO) ?", answered with Y or N only.
#pragma once

namespace torvane {

constexpr int kQuitFromRound = 1;  // the frozen battlefield shows behind the question
constexpr int kQuitFromStore = 2;  // a plain dark background

inline constexpr const char* kQuitQuestion = "STOP GAME, ARE YOU SURE (YES/NO) ?";

// 1 when the player pressed Y, 0 when N. Every effect stops while it is
// asked; declining during a round starts the round's weather loop again.
int ConfirmQuit(int mode);

}  // namespace torvane
