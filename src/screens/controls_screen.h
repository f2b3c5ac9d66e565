// The controls screen, reached from the options screen with C: each battle
// action with its key. Up and Down choose an action, Enter waits for its new
// key (Escape gives up waiting), D gives every action its default key back
// and Escape (or, with the additions on, BACK) leaves, saving "controls.txt"
// when anything changed. A new key that another action had swaps the two
// actions' keys, and a note at the bottom says so; a key bound to two actions
// (from the file) is named in a warning there.
#pragma once

#include <string>

#include "state/controls.h"

namespace torvane {

constexpr int32_t kKeyControls = 0x43;  // C, on the options screen

void RunControlsScreen();

// The warning for the first key bound to more than one action ("F IS BOUND
// TWICE: FIRE AND LEAVE"), empty when every key is bound once.
std::string TwiceBoundWarning(const Controls& c);

// Binds `key` to `a`. An action that had the key takes the key `a` had, so
// that every action keeps a key of its own; the note for the screen says so
// ("LEFT WAS SIGHT LEFT'S: SIGHT LEFT NOW HAS SPACE"), and is empty when no
// other action had the key.
std::string BindSwapping(Controls& c, Action a, int32_t key);

}  // namespace torvane
