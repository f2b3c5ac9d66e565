// What happens when the display goes away under a running game: the X server
// or the Wayland compositor killed, the session ended.
#pragma once

namespace plat {

// Ends the process at once with a message and exit status 1, running no
// destructors. Async-signal-safe.
[[noreturn]] void EndProcessForLostDisplay();

// From now on, a lost connection to the X server ends the process so. Call
// on the window thread once SDL's X11 video driver is up.
void EndProcessWhenXServerLost();

}  // namespace plat
