#include "platform/sdl/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace plat {
namespace {

// Xlib's own handler prints a line and calls exit(), which runs the static
// destructors on the window thread while the game thread is still drawing
// and mixing with those objects: a use after free or a double free at best.
int OnXServerLost(::Display*) { EndProcessForLostDisplay(); }

}  // namespace

// Nothing is left to save here (settings and the player list are written
// when they change, an input recording line by line), and without its window
// the game cannot go on, so the process ends without running destructors.
// Only async-signal-safe calls: Xlib, or SDL's Wayland driver, may be in any
// state.
void EndProcessForLostDisplay() {
  static const char kMessage[] = "torvane: lost the connection to the display\n";
  ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)written;
  _exit(1);
}

void EndProcessWhenXServerLost() { XSetIOErrorHandler(OnXServerLost); }

}  // namespace plat
