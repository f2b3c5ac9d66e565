// What happens when the X server goes away under a running game.
#pragma once

namespace plat {

// From now on, a lost connection to the X server (the server killed, the
// session ended) ends the process at once with a message and exit status 1.
// Call on the window thread once SDL's X11 video driver is up.
void EndProcessWhenXServerLost();

}  // namespace plat
