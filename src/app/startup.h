// The start-up on the window thread, before the game thread runs.
#pragma once

namespace torvane {

// Music library, settings files, display, pixel format, fonts, sprite tables,
// "mouse.spr". Each step runs whether or not the earlier ones succeeded.
// Returns false when the display could not be brought up (the game cannot run
// without it).
bool InitResources();

}  // namespace torvane
