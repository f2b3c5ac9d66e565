// The new game setup: the players are set up one at a time on one screen.
// The player being set up is always the last one, `PlayerCount` - 1: its
// castle design, human or computer, strength and name. A button adds the next
// player (up to five), another starts the game (from two players on), Escape
// cancels. The name list is saved either way.
#pragma once

#include <cstdint>

namespace torvane {

// The setup's own state, for the screen and its tests.
struct SetupState {
  uint8_t startRequest = 0;  // set by the start button
  uint8_t caretCounter = 0;  // frames of the blinking caret
};
extern SetupState setup;

// 1 = start the game with `PlayerCount` players, 0 = cancelled.
int RunNewGameSetup();
// One frame of the screen: the picture and its buttons.
void DrawSetupScreen();

// The keys of one frame for the name of the player being set up: Backspace
// deletes, A-Z, 0-9 and Space type while the name is narrower than 200 pixels
// of the sprite font. Returns true when the key was Escape.
bool SetupKeys();

// Moves player `PlayerCount` - 1 to the next castle design that no earlier
// player has (always at least one step).
void ChooseNextFreeDesign();

// Texts of the strengths 0..2; an empty text for anything else.
const char* DifficultyText(int16_t difficulty);

// The name is typed up to this width of the sprite font.
constexpr int32_t kNameWidthLimit = 200;

}  // namespace torvane
