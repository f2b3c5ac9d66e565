// Ctrl-C and SIGTERM end the game from any screen: in the middle of a round
// in a window and headless, and while a message box waits for the player
// (where the machine can show one: without X core fonts SDL shows none, and
// the game says the message on standard error and stops as after the box).
// The game ends on its own shutdown path: the recording and the state dump
// are whole, and it exits with 128 + the signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/e2e/game_process.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

struct Case {
  const char* name;
  int signal;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EndingSignal : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string error;
    const std::vector<std::string> settings = {"game.ini", "music.ini", "name.ini"};
    ASSERT_TRUE(testsupport::AddDataFiles(dir_.Path(), testsupport::DataFiles::Links, settings, &error)) << error;
    for (const std::string& name : settings) fs::copy_file(testsupport::DataFolder() / name, dir_.Path() / name);
  }
  void TearDown() override {
    if (game_ > 0) StopGroup(game_);
    Stop(x_.pid);
  }
  bool StartX() {
    x_ = StartXvfb();
    return x_.display >= 0;
  }
  // Sends the signal and waits for the end (bounded): the exit status, or -1.
  int EndWith(int signal) {
    kill(game_, signal);
    const int status = WaitFor(game_, std::chrono::seconds(60));
    if (status != -1) game_ = -1;
    return status;
  }
  std::string Errors() const { return ReadText(dir_.Path() / "stderr.txt"); }
  // Whether the game has a process of its own: SDL's message box.
  bool HasChild() const {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(game_) + "/task", ec)) {
      std::ifstream children(task.path() / "children");
      pid_t pid = 0;
      if (children >> pid) return true;
    }
    return false;
  }

  testsupport::TempDir dir_;
  XServer x_;
  pid_t game_ = -1;
};

TEST_P(EndingSignal, EndsARoundInAWindow) {
  if (!StartX()) GTEST_SKIP() << "no Xvfb to run the window on";
  game_ = StartInWindow(dir_.Path(), x_.display,
                        {"--window", "--record", "rec.txt", "--new-game", "easy,hard", "--say-frame", "40"});
  ASSERT_TRUE(WaitWhileRunning(game_, [&] { return Errors().find("frame 40 reached") != std::string::npos; }))
      << Errors();
  const int status = EndWith(GetParam().signal);
  ASSERT_NE(status, -1) << "the game went on: " << Errors();
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << ": " << Errors();
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal) << Errors();
  // The recording is closed whole: its last line ends.
  const std::string recording = ReadText(dir_.Path() / "rec.txt");
  ASSERT_FALSE(recording.empty());
  EXPECT_EQ(recording.back(), '\n');
  EXPECT_EQ(Errors().find("Sanitizer"), std::string::npos) << Errors();
}

TEST_P(EndingSignal, EndsAHeadlessGameAndItsStateIsWritten) {
  const fs::path dump = dir_.Path() / "state.json";
  game_ = fork();
  if (game_ == 0) {
    if (chdir(dir_.Path().c_str()) != 0) _exit(126);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDERR_FILENO);
    execl(TORVANE_BINARY, "torvane", "--headless", "--new-game", "easy,hard", "--rounds", "1000", "--say-frame", "30",
          "--dump-state", "state.json", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(WaitWhileRunning(game_, [&] { return Errors().find("frame 30 reached") != std::string::npos; }))
      << Errors();
  const int status = EndWith(GetParam().signal);
  ASSERT_NE(status, -1) << "the game went on: " << Errors();
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << ": " << Errors();
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal) << Errors();
  const std::string state = ReadText(dump);
  EXPECT_NE(state.find("\"framesPresented\""), std::string::npos) << state;
}

// Without its pictures the game stops at a message box naming the file.
TEST_P(EndingSignal, ClosesAMessageBoxThatWaitsForThePlayer) {
  fs::remove(dir_.Path() / "mouse.spr");
  if (!StartX()) GTEST_SKIP() << "no Xvfb to run the window on";
  game_ = StartInWindow(dir_.Path(), x_.display, {"--window"});
  const bool boxShown = WaitWhileRunning(game_, [&] { return HasChild(); });
  if (!boxShown) {
    // No box could be shown here: the game said it and stopped.
    const int status = WaitFor(game_, std::chrono::seconds(60));
    game_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << Errors();
    EXPECT_EQ(WEXITSTATUS(status), 1);
  } else {
    const int status = EndWith(GetParam().signal);
    ASSERT_NE(status, -1) << "the box held the game: " << Errors();
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << ": " << Errors();
    // Ended by the signal; or, where the box's process could not show it
    // (under the sanitizers it may not survive its start), by itself at once.
    EXPECT_TRUE(WEXITSTATUS(status) == 128 + GetParam().signal || WEXITSTATUS(status) == 1) << Errors();
  }
  EXPECT_NE(Errors().find("Error open SPR file mouse.spr"), std::string::npos) << Errors();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
