// What the X server the game runs on offers, asked before the window is made.
#pragma once

#include <optional>

namespace plat {

struct X11Desktop {
  // A window manager that follows the desktop conventions runs: it puts a
  // window into full screen when asked. Without one, the window covers the
  // screen by its own size and place.
  bool windowManager = false;
  // The server offers direct rendering (DRI2 or DRI3): OpenGL can run on a
  // GPU. Xvfb and servers without a GPU driver offer neither, and their
  // OpenGL is a software rasteriser.
  bool directRendering = false;
};

// The X server of $DISPLAY; nullopt when it cannot be reached.
std::optional<X11Desktop> ProbeX11Desktop();

}  // namespace plat
