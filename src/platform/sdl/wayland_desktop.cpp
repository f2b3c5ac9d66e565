#include "platform/sdl/wayland_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace plat {
namespace {

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto* desktop = static_cast<WaylandDesktop*>(data);
  const std::string name = interface;
  if (name == "wl_compositor") desktop->compositor = true;
  if (name == "xdg_wm_base") desktop->shell = true;
  if (name == "wl_seat") desktop->seat = true;
  if (name == "wl_shm") desktop->sharedMemory = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

std::vector<std::string> DriverList(const char* text) {
  std::vector<std::string> drivers;
  std::stringstream in(text ? text : "");
  for (std::string name; std::getline(in, name, ',');) {
    if (!name.empty()) drivers.push_back(name);
  }
  return drivers;
}

bool Has(const std::vector<std::string>& drivers, const char* name) {
  return std::find(drivers.begin(), drivers.end(), name) != drivers.end();
}

}  // namespace

std::string WaylandDesktop::Unusable() const {
  if (!compositor) return "the Wayland compositor makes no surfaces (no wl_compositor)";
  if (!shell) return "the Wayland compositor makes no windows (no xdg_wm_base)";
  if (!seat) return "the Wayland compositor has no input seat (no wl_seat)";
  if (!sharedMemory) return "the Wayland compositor shares no memory (no wl_shm)";
  return "";
}

std::optional<WaylandDesktop> ProbeWaylandDesktop() {
  // A socket handed over in WAYLAND_SOCKET is taken by the first connection
  // made on it, and that has to be SDL's: such a compositor is not asked.
  if (std::getenv("WAYLAND_SOCKET")) return WaylandDesktop{true, true, true, true};
  // A socket named relative to no runtime folder cannot be reached, and
  // libwayland would say so on standard error (an X11 session through ssh).
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("XDG_RUNTIME_DIR") && !(name && name[0] == '/')) return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return std::nullopt;
  WaylandDesktop desktop;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(registry, &listener, &desktop);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return desktop;
}

bool WaylandMayBeTried(const char* requested) {
  const std::vector<std::string> drivers = DriverList(requested);
  return drivers.empty() || Has(drivers, "wayland");
}

VideoDriverPlan PlanVideoDrivers(const char* requested, const std::optional<WaylandDesktop>& wayland) {
  VideoDriverPlan plan;
  std::vector<std::string> drivers = DriverList(requested);
  const bool named = Has(drivers, "wayland");
  if (!drivers.empty() && !named) return plan;
  const std::string unusable = wayland ? wayland->Unusable() : "no Wayland compositor answers";
  if (unusable.empty()) {
    // SDL's own order tries X11 first, then Wayland; Wayland by name gets
    // X11 behind it.
    if (named && !Has(drivers, "x11")) drivers.push_back("x11");
    if (named) plan.drivers = drivers;
    return plan;
  }
  // Without a compositor SDL's own choice passes Wayland over by itself.
  if (!named && !wayland) return plan;
  drivers.erase(std::remove(drivers.begin(), drivers.end(), "wayland"), drivers.end());
  if (!Has(drivers, "x11")) drivers.push_back("x11");
  plan.drivers = drivers;
  plan.note = unusable + ": the game tries X11 instead";
  return plan;
}

bool WindowSurfaceWithoutOpenGl(const char* driver) { return !driver || std::strcmp(driver, "wayland") != 0; }

bool WaylandConnectionLost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  return wl_display_get_error(info.info.wl.display) != 0;
}

}  // namespace plat
