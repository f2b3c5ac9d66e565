// The game as a process of its own under the tests of the whole program: a
// private X server to run its window on, and waits for the process.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

struct XServer {
  pid_t pid = -1;
  int display = -1;
};

// Xvfb on a display number it picks itself; display -1 when there is none.
inline XServer StartXvfb() {
  XServer x;
  int fds[2];
  if (pipe(fds) != 0) return x;
  x.pid = fork();
  if (x.pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes its display number once it accepts clients.
  std::string text;
  pollfd p{fds[0], POLLIN, 0};
  while (text.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (text.find('\n') != std::string::npos) x.display = std::stoi(text);
  return x;
}

inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The game and anything it started.
inline void StopGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, WNOHANG);
}

// Waits up to `limit` for the child; -1 if it is still running.
inline int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game in a window on X display `display` (none when -1), in `dir`, its
// standard output and error in dir/stderr.txt; `args` after the program's
// name; `env` set over the environment (an empty value unsets).
inline pid_t StartInWindow(const std::filesystem::path& dir, int display, std::vector<std::string> args,
                           const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::string suppressions = std::filesystem::path(TORVANE_TESTS_DIR) / "tsan-system.supp";
  const std::string leaks = std::filesystem::path(TORVANE_TESTS_DIR) / "lsan-system.supp";
  const std::string errors = (dir / "stderr.txt").string();
  const pid_t game = fork();
  if (game != 0) return game;
  setpgid(0, 0);  // its own group, so whatever it starts is ended with it
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(err, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("TSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
  setenv("LSAN_OPTIONS", ("suppressions=" + leaks).c_str(), 1);
  if (display < 0) unsetenv("DISPLAY");
  for (const auto& [name, value] : env) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  args.insert(args.begin(), "torvane");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(TORVANE_BINARY, argv.data());
  _exit(127);
}

// Waits until `done` holds while the game runs (bounded): false when the
// game ended first or the bound passed.
inline bool WaitWhileRunning(pid_t game, const std::function<bool()>& done,
                             std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(game), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == game)
      return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace e2e
