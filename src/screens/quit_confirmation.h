// The quit question, asked when Escape is pressed during a round, in the
// store or at the main menu: "STOP GAME, ARE YOU SURE (YES/NO) ?", answered
// with Y or N, or with a click on the YES or NO of the question. With the
// additions on, YES and NO buttons under the question take clicks too.
#pragma once

#include <cstdint>

namespace torvane {

constexpr int kQuitFromRound = 1;  // the frozen battlefield shows behind the question
constexpr int kQuitFromStore = 2;  // a plain dark background
constexpr int kQuitFromMenu = 3;   // the menu's background

inline constexpr const char* kQuitQuestion = "STOP GAME, ARE YOU SURE (YES/NO) ?";

// 1 when the player pressed Y, 0 when N. Every effect stops while it is
// asked; declining during a round starts the round's weather loop again.
int ConfirmQuit(int mode);

// Where a click answers: a rectangle, right and bottom exclusive.
struct AnswerArea {
  int32_t left, top, right, bottom;
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};
// The YES and NO words of the question as drawn, and (with the additions) the
// buttons under it.
AnswerArea QuestionWordArea(bool yes);
AnswerArea AnswerButtonArea(bool yes);

}  // namespace torvane
