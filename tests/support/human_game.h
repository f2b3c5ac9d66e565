// A new game of human players driven as a player drives it: input events
// queued as the window thread queues them and taken by the main window's
// handler at the game's fixed points.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace testsupport {

// Queues an input event as the window thread does; the game takes it at its
// next presented frame or sleep.
void QueueInput(plat::InputKind kind, int key = 0, int x = 0, int y = 0);

// Queues a pad's event (plugged in, pulled out, a button, an axis) as the
// window thread does.
void QueuePadInput(plat::InputKind kind, int pad, int control = 0, int value = 0);

// A new game of `players` humans before its first round is set up: the input
// reset and taken by the main window's handler (no pads), the cursor clipped inside
// the screen, the sounds released, normal speed, wind and weather on,
// single drawing, every player as at a new game.
void NewHumanGame(uint16_t players);

}  // namespace testsupport
