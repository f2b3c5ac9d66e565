// What the Wayland compositor the game might run on offers, asked before SDL
// starts its video, and the video drivers SDL is then given to try.
//
// SDL 2's Wayland driver cannot run everywhere a compositor answers: without
// an input seat it crashes in its own start-up (a compositor on a server, a
// kiosk without input devices), and it needs the desktop shell to make a
// window at all. So the game asks the compositor first, and where Wayland
// cannot be used (or its start fails) it says so and opens the display on X11.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace plat {

struct WaylandDesktop {
  bool compositor = false;    // wl_compositor: surfaces
  bool shell = false;         // xdg_wm_base: windows
  bool seat = false;          // wl_seat: input devices
  bool sharedMemory = false;  // wl_shm: pixels without a GPU

  // Why SDL cannot use this compositor, in words for the player; empty when
  // it can.
  std::string Unusable() const;
};

// The compositor of $WAYLAND_DISPLAY; nullopt when none answers.
std::optional<WaylandDesktop> ProbeWaylandDesktop();

struct VideoDriverPlan {
  // SDL's video drivers in the order to try them; empty: SDL's own choice, as
  // SDL_VIDEODRIVER (or nothing) asks.
  std::vector<std::string> drivers;
  // Why Wayland is passed over; empty when it is not.
  std::string note;
};

// The drivers to try for `requested` (SDL_VIDEODRIVER's value, a list with
// commas; null when unset) on `wayland` (the probe's answer). Wayland is
// passed over when the compositor cannot be used; where Wayland is asked for
// by name, X11 follows it in case its start fails.
VideoDriverPlan PlanVideoDrivers(const char* requested, const std::optional<WaylandDesktop>& wayland);

// SDL_VIDEODRIVER asks for Wayland, or leaves SDL to choose (and so to try it).
bool WaylandMayBeTried(const char* requested);

// SDL's video driver `driver` gives a window a surface of plain memory
// without OpenGL (SDL 2's Wayland driver has none).
bool WindowSurfaceWithoutOpenGl(const char* driver);

// The window is on Wayland and the connection to the compositor is broken
// (the compositor ended, or it ended the connection for an error).
bool WaylandConnectionLost(SDL_Window* window);

}  // namespace plat
