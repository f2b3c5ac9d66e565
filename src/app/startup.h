// The start-up on the window thread, before the game thread runs.
#pragma once

namespace torvane {

// Music library, settings files, display, pixel format, fonts, sprite tables,
// "mouse.spr". Returns false when the game cannot run: the display could not
// be brought up, or data it needs (the sprite files, the fonts) is missing or
// damaged, which stops start-up with one message naming the file and marks
// the run as failed.
bool InitResources();

}  // namespace torvane
