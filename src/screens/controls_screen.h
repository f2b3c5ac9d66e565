// The controls screen, reached from the options screen with C: each battle
// action with its key. Up and Down choose an action, Enter waits for its new
// key (Escape gives up waiting), D gives every action its default key back
// and Escape (or, with the additions on, BACK) leaves, saving "controls.txt" when anything changed. A key bound
// to two actions is named in a warning at the bottom.
#pragma once

#include <string>

#include "state/controls.h"

namespace torvane {

constexpr int32_t kKeyControls = 0x43;  // C, on the options screen

void RunControlsScreen();

// The warning for the first key bound to more than one action ("F IS BOUND
// TWICE: FIRE AND LEAVE"), empty when every key is bound once.
std::string TwiceBoundWarning(const Controls& c);

}  // namespace torvane
