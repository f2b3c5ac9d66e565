// The game in a window on a private X server that dies under it: the process
// ends at once with a message, without running its destructors under the
// game thread (which showed as a use after free or a double free in the
// sanitizer builds). Killed while the window comes up, and with a round
// under way: the game says when it reaches the frame, and the same game run
// headless shows the round at that frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct XServer {
  pid_t pid = -1;
  int display = -1;
};

// Xvfb on a display number it picks itself; display -1 when there is none.
XServer StartXvfb() {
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

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The game and anything it started.
void StopGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, WNOHANG);
}

// Waits up to `limit` for the child; -1 if it is still running.
int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

struct Moment {
  const char* name;
  int frame;  // the frame at which the X server dies; 0: as soon as the window is up
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class XServerLost : public ::testing::TestWithParam<Moment> {};

constexpr const char* kGame[] = {"--new-game", "easy,hard", "--rounds", "5", "--seed", "3"};

TEST_P(XServerLost, EndsTheGameAtOnceWithAMessage) {
  const int frame = GetParam().frame;
  testsupport::TempDir dir;
  std::string error;
  // The game's data, and its settings in place, so that it starts without a
  // message box (SDL shows those from a forked process, which the
  // sanitizers' allocators do not survive).
  const std::vector<std::string> settings = {"game.ini", "music.ini", "name.ini"};
  ASSERT_TRUE(testsupport::AddDataFiles(dir.Path(), testsupport::DataFiles::Links, settings, &error)) << error;
  for (const std::string& name : settings) fs::copy_file(testsupport::DataFolder() / name, dir.Path() / name);
  std::string command;
  for (const char* arg : kGame) command.append(" ").append(arg);
  if (frame > 0) {
    // The same game, headless, is in the middle of its first round there.
    const testsupport::GameRun run =
        testsupport::RunGameHeadless(dir.Path(), command + " --frames " + std::to_string(frame));
    ASSERT_TRUE(run.state.is_object()) << "no state from the headless run";
    ASSERT_LT(run.state["round"]["RoundTime"].get<int>(), 8000) << run.state.dump();
    ASSERT_GT(run.state["round"]["RoundTime"].get<int>(), 0) << run.state.dump();
  }
  XServer x = StartXvfb();
  if (x.display < 0) {
    Stop(x.pid);
    GTEST_SKIP() << "no Xvfb to run the window on";
  }
  const fs::path recording = dir.Path() / "rec.txt";
  const fs::path errors = dir.Path() / "stderr.txt";
  const std::string suppressions = fs::path(TORVANE_TESTS_DIR) / "tsan-system.supp";

  const pid_t game = fork();
  if (game == 0) {
    setpgid(0, 0);  // its own group, so whatever it starts is ended with it
    if (chdir(dir.Path().c_str()) != 0) _exit(126);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const std::string display = std::string(":").append(std::to_string(x.display));
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    std::vector<std::string> args = {"torvane", "--window", "--record", "rec.txt"};
    args.insert(args.end(), std::begin(kGame), std::end(kGame));
    if (frame > 0) args.insert(args.end(), {"--say-frame", std::to_string(frame)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(TORVANE_BINARY, argv.data());
    _exit(127);
  }

  // The recording is opened once the window's side is up (and the X server
  // watched); the game then starts its rounds.
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  int early = -1;
  while (!fs::exists(recording) && Clock::now() < deadline) {
    early = WaitFor(game, std::chrono::seconds(0));
    if (early != -1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (early != -1 || !fs::exists(recording)) {
    StopGroup(game);
    Stop(x.pid);
    FAIL() << "the game did not come up on the X server:\n" << ReadText(errors);
  }
  if (frame > 0) {
    const std::string reached = "frame " + std::to_string(frame) + " reached";
    while (ReadText(errors).find(reached) == std::string::npos && WaitFor(game, std::chrono::seconds(0)) == -1 &&
           Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ReadText(errors).find(reached) == std::string::npos) {
      StopGroup(game);
      Stop(x.pid);
      FAIL() << "the game did not reach frame " << frame << ":\n" << ReadText(errors);
    }
  }

  kill(x.pid, SIGTERM);
  waitpid(x.pid, nullptr, 0);
  const int status = WaitFor(game, std::chrono::seconds(60));
  StopGroup(game);
  const std::string text = ReadText(errors);
  ASSERT_NE(status, -1) << "the game went on without its X server:\n" << text;
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << ":\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("torvane: lost the connection to the display"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
  EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Moments, XServerLost,
                         ::testing::Values(Moment{"WhileTheWindowComesUp", 0}, Moment{"WithARoundUnderWay", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
