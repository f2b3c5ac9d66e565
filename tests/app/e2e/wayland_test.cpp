// The game on a Wayland compositor (Weston, skipped where it is not
// installed). A compositor without an input seat, where SDL's own Wayland
// start-up crashes: the game says so and opens its window on X11, or ends
// with the message and status 1 when there is no X server either. A
// compositor that dies under the game: the game ends with a message and
// status 1, as when the X server dies (SDL tells of it as a wish to quit).
// The window's picture without a GPU, seen in the compositor's screenshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/e2e/game_process.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

bool WestonInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    if (access((dirs.substr(start, end - start) + "/weston").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Weston in `runtime` (the private XDG_RUNTIME_DIR) on the socket
// "wayland-test": headless (no input devices, so no seat), or in a window on
// X display `display` (its keyboard and mouse are the seat). Waits until the
// desktop shell is up, so every global the compositor has is offered.
struct Weston {
  pid_t pid = -1;
  bool ready = false;
};

Weston StartWeston(const fs::path& runtime, int display) {
  Weston w;
  const std::string log = (runtime / "weston.log").string();
  w.pid = fork();
  if (w.pid == 0) {
    setpgid(0, 0);  // with the shell's processes it starts
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string logArg = "--log=" + log;
    if (display < 0) {
      unsetenv("DISPLAY");
      execlp("weston", "weston", "--backend=headless-backend.so", "--socket=wayland-test", "--idle-time=0",
             "--no-config", logArg.c_str(), static_cast<char*>(nullptr));
    } else {
      setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
      // --debug lets weston-screenshooter take the output's picture.
      execlp("weston", "weston", "--backend=x11-backend.so", "--use-pixman", "--width=800", "--height=600",
             "--socket=wayland-test", "--idle-time=0", "--no-config", "--debug", logArg.c_str(),
             static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  setpgid(w.pid, w.pid);
  w.ready = WaitWhileRunning(
      w.pid, [&] { return ReadText(log).find("weston-desktop-shell") != std::string::npos; }, std::chrono::seconds(30));
  return w;
}

void StopWeston(const Weston& w) {
  if (w.pid <= 0) return;
  kill(-w.pid, SIGKILL);
  waitpid(w.pid, nullptr, 0);
}

struct Rgb {
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;  // three bytes a pixel, row after row
};

std::optional<Rgb> ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Rgb rgb{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  rgb.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return rgb;
}

// The compositor's output now, taken by weston-screenshooter in `dir`.
std::optional<Rgb> Screenshot(const fs::path& dir, const fs::path& runtime) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("wayland-screenshot", 0) == 0) fs::remove(entry.path());
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    execlp("weston-screenshooter", "weston-screenshooter", static_cast<char*>(nullptr));
    _exit(127);
  }
  const int status = WaitFor(pid, std::chrono::seconds(30));
  if (status == -1) Stop(pid);
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("wayland-screenshot", 0) == 0) return ReadPng(entry.path());
  }
  return std::nullopt;
}

// How much of `now` differs from `before`, and in how many colours.
struct Change {
  double share = 0;
  size_t colours = 0;
};

Change Compare(const Rgb& before, const Rgb& now) {
  Change c;
  if (before.pixels.size() != now.pixels.size() || now.pixels.empty()) return c;
  std::set<uint32_t> colours;
  size_t changed = 0;
  for (size_t i = 0; i + 2 < now.pixels.size(); i += 3) {
    const uint32_t a = before.pixels[i] << 16 | before.pixels[i + 1] << 8 | before.pixels[i + 2];
    const uint32_t b = now.pixels[i] << 16 | now.pixels[i + 1] << 8 | now.pixels[i + 2];
    if (a == b) continue;
    ++changed;
    colours.insert(b);
  }
  c.share = static_cast<double>(changed) / static_cast<double>(now.pixels.size() / 3);
  c.colours = colours.size();
  return c;
}

size_t Colours(const Rgb& rgb) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < rgb.pixels.size(); i += 3) {
    colours.insert(rgb.pixels[i] << 16 | rgb.pixels[i + 1] << 8 | rgb.pixels[i + 2]);
  }
  return colours.size();
}

class WaylandGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WestonInstalled()) GTEST_SKIP() << "no weston to run the game on";
    std::string error;
    // The game's data and its settings, so that it starts without a box.
    const std::vector<std::string> settings = {"game.ini", "music.ini", "name.ini"};
    ASSERT_TRUE(testsupport::AddDataFiles(dir_.Path(), testsupport::DataFiles::Links, settings, &error)) << error;
    for (const std::string& name : settings) fs::copy_file(testsupport::DataFolder() / name, dir_.Path() / name);
    fs::create_directory(dir_.Path() / "runtime", ec_);
    fs::permissions(dir_.Path() / "runtime", fs::perms::owner_all, ec_);
  }

  fs::path Runtime() const { return dir_.Path() / "runtime"; }
  std::string Errors() const { return ReadText(dir_.Path() / "stderr.txt"); }

  pid_t StartGame(int display, std::vector<std::string> args) {
    return StartInWindow(
        dir_.Path(), display, std::move(args),
        {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", Runtime().string()}});
  }

  testsupport::TempDir dir_;
  std::error_code ec_;
};

TEST_F(WaylandGame, ACompositorWithoutASeatIsToldAndWithoutAnXServerTheGameEnds) {
  const Weston weston = StartWeston(Runtime(), -1);
  if (!weston.ready) {
    StopWeston(weston);
    GTEST_SKIP() << "weston's headless compositor did not start";
  }
  const pid_t game = StartGame(-1, {"--window"});
  const int status = WaitFor(game, std::chrono::seconds(60));
  StopGroup(game);
  StopWeston(weston);
  const std::string text = Errors();
  ASSERT_NE(status, -1) << "the game did not end:\n" << text;
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << ":\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_NE(text.find("torvane: the Wayland compositor has no input seat"), std::string::npos) << text;
  EXPECT_NE(text.find("torvane: cannot open the display"), std::string::npos) << text;
}

TEST_F(WaylandGame, ACompositorWithoutASeatIsPassedOverForTheXServer) {
  XServer x = StartXvfb();
  if (x.display < 0) {
    Stop(x.pid);
    GTEST_SKIP() << "no Xvfb to run the window on";
  }
  const Weston weston = StartWeston(Runtime(), -1);
  if (!weston.ready) {
    StopWeston(weston);
    Stop(x.pid);
    GTEST_SKIP() << "weston's headless compositor did not start";
  }
  // The recording is opened once the window's side is up.
  const pid_t game = StartGame(x.display, {"--window", "--record", "rec.txt"});
  const bool up = WaitWhileRunning(game, [&] { return fs::exists(dir_.Path() / "rec.txt"); });
  StopGroup(game);
  waitpid(game, nullptr, 0);  // reaped here unless StopGroup did
  StopWeston(weston);
  Stop(x.pid);
  const std::string text = Errors();
  EXPECT_TRUE(up) << "the game did not come up on the X server:\n" << text;
  EXPECT_NE(text.find("no input seat (no wl_seat): the game tries X11"), std::string::npos) << text;
}

TEST_F(WaylandGame, ACompositorGoneEndsTheGameWithAMessage) {
  XServer x = StartXvfb();
  if (x.display < 0) {
    Stop(x.pid);
    GTEST_SKIP() << "no Xvfb for the compositor's window";
  }
  const Weston weston = StartWeston(Runtime(), x.display);
  if (!weston.ready) {
    StopWeston(weston);
    Stop(x.pid);
    GTEST_SKIP() << "weston did not start on Xvfb";
  }
  // No X server for the game itself: it is on Wayland or nowhere. The
  // compositor dies with a round under way (frame 40, after the intro).
  const pid_t game =
      StartGame(-1, {"--window", "--new-game", "easy,hard", "--rounds", "5", "--seed", "3", "--say-frame", "40"});
  const bool reached = WaitWhileRunning(game, [&] { return Errors().find("frame 40 reached") != std::string::npos; });
  StopWeston(weston);
  const int status = reached ? WaitFor(game, std::chrono::seconds(60)) : -1;
  StopGroup(game);
  Stop(x.pid);
  const std::string text = Errors();
  ASSERT_TRUE(reached) << "the game did not reach frame 40 on Wayland:\n" << text;
  ASSERT_NE(status, -1) << "the game went on without its compositor:\n" << text;
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << ":\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_NE(text.find("torvane: lost the connection to the display"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
}

// Without a GPU the game chooses the software path, which on Wayland goes
// through SDL's own window texture: the window shows the game's picture
// (before, it never showed at all). The picture covers most of the output,
// in the title screen's many colours.
TEST_F(WaylandGame, TheSoftwarePathShowsThePicture) {
  XServer x = StartXvfb();
  if (x.display < 0) {
    Stop(x.pid);
    GTEST_SKIP() << "no Xvfb for the compositor's window";
  }
  const Weston weston = StartWeston(Runtime(), x.display);
  // The desktop as the shell has drawn it: its background's many colours,
  // the same in two screenshots.
  std::optional<Rgb> desktop;
  const bool drawn = weston.ready && WaitWhileRunning(weston.pid, [&] {
                       std::optional<Rgb> now = Screenshot(dir_.Path(), Runtime());
                       const bool same = now && desktop && Compare(*desktop, *now).share == 0 && Colours(*now) > 64;
                       desktop = std::move(now);
                       return same;
                     });
  if (!drawn) {
    StopWeston(weston);
    Stop(x.pid);
    GTEST_SKIP() << "weston did not show its desktop on Xvfb";
  }
  const pid_t game = StartGame(-1, {"--window", "--renderer", "software"});
  Change change;
  const bool shown = WaitWhileRunning(
      game,
      [&] {
        if (const std::optional<Rgb> now = Screenshot(dir_.Path(), Runtime())) change = Compare(*desktop, *now);
        return change.share > 0.4 && change.colours > 64;
      },
      std::chrono::seconds(60));
  StopGroup(game);
  waitpid(game, nullptr, 0);  // reaped here unless StopGroup did
  StopWeston(weston);
  Stop(x.pid);
  EXPECT_TRUE(shown) << "changed " << change.share << " of the output in " << change.colours << " colours:\n"
                     << Errors();
  EXPECT_EQ(Errors().find("Sanitizer"), std::string::npos) << Errors();
}

}  // namespace
