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

#include "app/e2e/game_process.h"
#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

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
  std::vector<std::string> args = {"--window", "--record", "rec.txt"};
  args.insert(args.end(), std::begin(kGame), std::end(kGame));
  if (frame > 0) args.insert(args.end(), {"--say-frame", std::to_string(frame)});
  const pid_t game = StartInWindow(dir.Path(), x.display, args);
  // The recording is opened once the window's side is up (and the X server
  // watched); the game then starts its rounds.
  const std::string reached = "frame " + std::to_string(frame) + " reached";
  const bool ready = WaitWhileRunning(game, [&] {
    return fs::exists(recording) && (frame == 0 || ReadText(errors).find(reached) != std::string::npos);
  });
  if (!ready) {
    StopGroup(game);
    Stop(x.pid);
    FAIL() << "the game did not come up on the X server or reach frame " << frame << ":\n" << ReadText(errors);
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
