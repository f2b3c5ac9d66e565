/*
 * Checks how the SDL video driver is chosen from two inputs: the text of SDL_VIDEODRIVER and a
 * description of the Wayland compositor. PlanVideoDrivers answers with an ordered driver list and
 * a note, and the tables here pin both. The descriptions are constants built by hand, so the
 * expected plans do not depend on the desktop running the tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/wayland_desktop.h"

namespace plat {
namespace {

using Drivers = std::vector<std::string>;

constexpr WaylandDesktop kUsable{true, true, true, true};
// The flags go by position, the shell second and the seat third, so reordering WaylandDesktop's
// members would silently change what these constants lack.
constexpr WaylandDesktop kNoSeat{true, true, false, true};
constexpr WaylandDesktop kNoShell{true, false, true, true};

TEST(VideoDriver, WaylandIsPassedOverWhereItCannotBeUsedAndX11FollowsItByName) {
  struct Case {
    const char* what;
    const char* requested;  // SDL_VIDEODRIVER
    // nullopt is no compositor at all: with nothing asked it gives no note, while a compositor
    // lacking a part does.
    std::optional<WaylandDesktop> wayland;
    Drivers want;  // empty: SDL's own choice
    bool noted;
  };
  // An x11 already asked for is not listed twice: "wayland" and "wayland,x11" both give wayland,
  // x11.
  const Case cases[] = {
      {"nothing asked, a usable compositor", nullptr, kUsable, {}, false},
      {"nothing asked, no compositor", nullptr, std::nullopt, {}, false},
      {"nothing asked, a compositor without a seat", nullptr, kNoSeat, {"x11"}, true},
      {"an empty variable is nothing asked", "", kNoSeat, {"x11"}, true},
      {"wayland asked, usable", "wayland", kUsable, {"wayland", "x11"}, false},
      {"wayland then x11 asked, usable", "wayland,x11", kUsable, {"wayland", "x11"}, false},
      {"wayland asked, no seat", "wayland", kNoSeat, {"x11"}, true},
      {"wayland asked, no shell", "wayland", kNoShell, {"x11"}, true},
      {"wayland asked, no compositor", "wayland", std::nullopt, {"x11"}, true},
      {"x11 then wayland asked, no seat", "x11,wayland", kNoSeat, {"x11"}, true},
      {"x11 asked", "x11", kNoSeat, {}, false},
      {"the tests' dummy driver", "dummy", std::nullopt, {}, false},
  };
  for (const Case& c : cases) {
    const VideoDriverPlan plan = PlanVideoDrivers(c.requested, c.wayland);
    EXPECT_EQ(plan.drivers, c.want) << c.what;
    EXPECT_EQ(!plan.note.empty(), c.noted) << c.what << ": " << plan.note;
  }
}

TEST(VideoDriver, TheNoteSaysWhatTheCompositorLacks) {
  EXPECT_NE(PlanVideoDrivers("wayland", kNoSeat).note.find("no input seat"), std::string::npos);
  EXPECT_NE(PlanVideoDrivers("wayland", kNoShell).note.find("xdg_wm_base"), std::string::npos);
  EXPECT_NE(PlanVideoDrivers("wayland", std::nullopt).note.find("no Wayland compositor"), std::string::npos);
  EXPECT_NE(PlanVideoDrivers("wayland", kNoSeat).note.find("X11"), std::string::npos);
}

TEST(VideoDriver, ACompositorIsUsableWithSurfacesWindowsASeatAndSharedMemory) {
  EXPECT_EQ(kUsable.Unusable(), "");
  for (int lacking = 0; lacking < 4; ++lacking) {
    WaylandDesktop d = kUsable;
    // The pointers lead into this round's copy, so exactly one part is missing each time.
    bool* parts[] = {&d.compositor, &d.shell, &d.seat, &d.sharedMemory};
    *parts[lacking] = false;
    EXPECT_NE(d.Unusable(), "") << lacking;
  }
}

// Wayland may stand anywhere in the list: "x11,wayland" still counts.
TEST(VideoDriver, WaylandMayBeTriedUnlessOtherDriversAreNamed) {
  EXPECT_TRUE(WaylandMayBeTried(nullptr));
  EXPECT_TRUE(WaylandMayBeTried(""));
  EXPECT_TRUE(WaylandMayBeTried("wayland"));
  EXPECT_TRUE(WaylandMayBeTried("x11,wayland"));
  EXPECT_FALSE(WaylandMayBeTried("x11"));
  EXPECT_FALSE(WaylandMayBeTried("dummy"));
}

// A null driver name counts as having a window surface.
TEST(VideoDriver, OnlyWaylandLacksAWindowSurfaceWithoutOpenGl) {
  EXPECT_FALSE(WindowSurfaceWithoutOpenGl("wayland"));
  EXPECT_TRUE(WindowSurfaceWithoutOpenGl("x11"));
  EXPECT_TRUE(WindowSurfaceWithoutOpenGl("dummy"));
  EXPECT_TRUE(WindowSurfaceWithoutOpenGl(nullptr));
}

}  // namespace
}  // namespace plat
