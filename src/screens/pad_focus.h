// The pad's focus on the screens. Every button a screen hit-tests with the
// pointer in a frame is a place the focus can go; moving the focus puts the
// pointer on the button, so the pad's A presses it as a click would. While
// the pad is in use (game.PadInUse) the button in focus is framed; with the
// keyboard and mouse nothing of this is drawn.
#pragma once

#include <cstdint>

namespace torvane {

// A button of this frame: `frame` drawn at (x, y).
void NoteFocusTarget(int frame, int32_t x, int32_t y);
// The screen on show has buttons (noted in its latest frame).
bool ScreenHasFocusTargets();
// The pointer is on one of them.
bool PointerOnFocusTarget();
// The focus to the nearest button in the direction (dx, dy), each -1, 0 or
// 1; from no button, to the one nearest the pointer. False when there is
// none that way.
bool MoveFocus(int dx, int dy);
// The button under the pointer is framed, when the pad is in use.
void DrawFocusMark();
// Forgets the buttons (a new game, a test).
void ClearFocusTargets();

}  // namespace torvane
