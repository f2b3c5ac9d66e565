// The new game setup: the players are set up one at a time on one screen:
// castle design, human or computer, strength and name. A button adds the next
// player (up to five), another starts the game (from two players on), Escape
// cancels. The name list is saved either way.
//
// The player shown is the last one unless the player goes back: the left and
// right arrows move between the players, Delete removes the one shown (the
// others move up), and NEXT on an earlier player moves on to the following
// one instead of adding another. With the additions on the screen also says
// which player it shows ("PLAYER 2 OF 3"), has BACK and REMOVE buttons for
// the same, and says when a name is full.
#pragma once

#include <cstdint>
#include <string>

#include "screens/widgets.h"

namespace torvane {

// The setup's own state, for the screen and its tests.
struct SetupState {
  uint8_t startRequest = 0;    // set by the start button
  uint8_t caretCounter = 0;    // frames of the blinking caret
  int shown = 0;               // the player being set up, 0..PlayerCount - 1
  int32_t nameFullFrames = 0;  // frames the "name is full" note still shows
};
extern SetupState setup;

// 1 = start the game with `PlayerCount` players, 0 = cancelled.
int RunNewGameSetup();
// One frame of the screen: the picture and its buttons.
void DrawSetupScreen();

// The keys of one frame for the name of the player being set up: Backspace
// deletes, A-Z, 0-9 and Space type while the name is narrower than 200 pixels
// of the sprite font (a key refused there starts the "name is full" note);
// the arrows move between the players and Delete removes the one shown.
// Returns true when the key was Escape.
bool SetupKeys();

// Moves player p to the next castle design that no other player of the game
// has (always at least one step).
void ChooseNextFreeDesign(int p);
// The design of a player who joins: the remembered one when it is free, else
// the next free one.
void ChooseJoiningDesign(int p);
// Removes player p: the players after it move up one place and its record
// goes to the end of the list; at least one player stays.
void RemovePlayer(int p);

// "PLAYER 2 OF 5": the player shown and the count.
std::string PlayerCountText();

// Texts of the strengths 0..2; an empty text for anything else.
const char* DifficultyText(int16_t difficulty);

// The name is typed up to this width of the sprite font.
constexpr int32_t kNameWidthLimit = 200;
// Frames the "name is full" note shows after a refused key.
constexpr int32_t kNameFullNoteFrames = 90;

constexpr int32_t kKeyDelete = 0x2E;

}  // namespace torvane
