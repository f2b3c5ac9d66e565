// The whole game played with a pad, headless, from input scripts with pad
// events: a turn of a battle played with the pad against the same turn played
// with the keyboard and mouse, pads plugged and pulled during the game, the
// menus walked, and the focus mark drawn only while the pad is in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using testsupport::GameRun;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteText;

// A human (ANNA, who has the first turn) against a hard computer, at
// 640 x 480 with weather and wind, normal speed.
constexpr const char* kBattle = "--new-game human,hard --seed 1";
constexpr const char* kBattleFrames = "--frames 200";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One data folder for every run: the generated data, fresh settings.
class PadGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    std::string error;
    ASSERT_TRUE(testsupport::AddDataFiles(dir_->Path(), testsupport::DataFiles::Links,
                                          {"game.ini", "music.ini", "name.ini", "controls.txt"}, &error))
        << error;
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    WriteBytes(dir_->Path() / "game.ini", {1, 0, 1, 1, 1, 0, 0, 150});
    WriteBytes(dir_->Path() / "music.ini", {80, 60, 75});
    std::filesystem::remove(dir_->Path() / "name.ini");
  }

  // Runs the game with `script` as its input.
  static GameRun Run(const std::string& script, const std::string& args) {
    WriteText(dir_->Path() / "in.txt", script);
    return testsupport::RunGameHeadless(dir_->Path(), args + " --input in.txt");
  }
  static std::filesystem::path Path(const std::string& name) { return dir_->Path() / name; }

  static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> PadGame::dir_;

// Each turn played with the pad gives the very game the keyboard and mouse
// give with the keys the pad stands for.
TEST_F(PadGame, ATurnPlayedWithThePadIsTheTurnPlayedWithTheKeys) {
  struct Case {
    const char* what;
    const char* pad;
    const char* keys;
  };
  const Case cases[] = {
      {"the stick turns the sight, a shoulder takes the next weapon, the trigger charges and fires",
       "1 pad 0 added\n60 pad 0 axis leftx -30000\n70 pad 0 axis leftx -12000\n80 pad 0 axis leftx 0\n"
       "90 pad 0 button rightshoulder down\n91 pad 0 button rightshoulder up\n"
       "100 pad 0 axis righttrigger 32767\n130 pad 0 axis righttrigger 0\n",
       "60 key 0x25 down\n80 key 0x25 up\n90 key 0x32 down\n91 key 0x32 up\n100 key 0x20 down\n130 key 0x20 up\n"},
      {"the d-pad turns the sight (a tap within a frame too), A charges and fires",
       "1 pad 0 added\n60 pad 0 button dpright down\n75 pad 0 button dpright up\n"
       "76 pad 0 button dpleft down\n76 pad 0 button dpleft up\n100 pad 0 button a down\n120 pad 0 button a up\n",
       "60 key 0x27 down\n75 key 0x27 up\n76 key 0x25 down\n76 key 0x25 up\n100 key 0x20 down\n120 key 0x20 up\n"},
      {"the left shoulder takes the weapon before, the right stick scrolls as the pointer at the edge does",
       "1 pad 0 added\n50 pad 0 button leftshoulder down\n51 pad 0 button leftshoulder up\n"
       "60 pad 0 axis rightx 16384\n80 pad 0 axis rightx 3000\n",
       "50 key 0x30 down\n51 key 0x30 up\n60 mouse 639 240\n80 mouse 320 240\n"},
      {"pulled out while it aims and while it charges, it lets go; plugged in again, it plays on",
       "1 pad 0 added\n20 pad 0 removed\n40 pad 0 added\n60 pad 0 axis leftx 32767\n70 pad 0 removed\n"
       "100 pad 0 added\n101 pad 0 button a down\n130 pad 0 removed\n",
       "60 key 0x27 down\n70 key 0x27 up\n101 key 0x20 down\n130 key 0x20 up\n"},
      {"Start pauses the battle, A plays on",
       "1 pad 0 added\n60 pad 0 button start down\n61 pad 0 button start up\n"
       "80 pad 0 button a down\n81 pad 0 button a up\n",
       "60 key 0x50 down\n61 key 0x50 up\n80 lbutton down\n81 lbutton up\n"},
      {"with a second pad plugged in first, ANNA's is still the first one",
       "1 pad 1 added\n2 pad 0 added\n60 pad 0 button dpleft down\n70 pad 0 button dpleft up\n",
       "60 key 0x25 down\n70 key 0x25 up\n"},
  };
  const GameRun idle = Run("1 mouse 320 240\n", std::string(kBattle) + " " + kBattleFrames);
  ASSERT_EQ(idle.exitCode, 0);
  for (const Case& c : cases) {
    const std::string args = std::string(kBattle) + " " + kBattleFrames;
    const GameRun pad = Run(std::string("1 mouse 320 240\n") + c.pad, args);
    const GameRun keys = Run(std::string("1 mouse 320 240\n") + c.keys, args);
    ASSERT_EQ(pad.exitCode, 0) << c.what;
    ASSERT_EQ(keys.exitCode, 0) << c.what;
    EXPECT_NE(keys.state, idle.state) << c.what << ": the keys change the game";
    EXPECT_EQ(pad.state, keys.state) << c.what;
  }
}

// A pad that is no player's (one human, two pads) neither aims nor fires.
TEST_F(PadGame, APadOfNoPlayerPlaysNothing) {
  const std::string args = std::string(kBattle) + " " + kBattleFrames;
  const GameRun idle = Run("1 mouse 320 240\n", args);
  const GameRun other =
      Run("1 mouse 320 240\n1 pad 0 added\n1 pad 1 added\n60 pad 1 axis leftx 32767\n80 pad 1 axis leftx 0\n"
          "100 pad 1 button a down\n130 pad 1 button a up\n90 pad 1 button rightshoulder down\n",
          args);
  ASSERT_EQ(idle.exitCode, 0);
  EXPECT_EQ(other.state, idle.state);
}

// The menus walked with the pad alone: A leaves the start-up picture's wait,
// the d-pad or the stick moves the focus, A presses, B goes back.
TEST_F(PadGame, TheMenusAreWalkedWithThePad) {
  const std::string start = "1 pad 0 added\n2.5 pad 0 button a down\n2.6 pad 0 button a up\n";
  const auto press = [](int frame, const char* button) {
    return std::to_string(frame) + " pad 0 button " + button + " down\n" + std::to_string(frame + 1) +
           " pad 0 button " + button + " up\n";
  };
  {
    SCOPED_TRACE("the options: the effects slider dragged to the right, back with B; EXIT leaves the game");
    const std::string script =
        start + "12 pad 0 axis lefty 30000\n14 pad 0 axis lefty 0\n" + press(22, "dpdown") + press(30, "a") +
        press(40, "dpup") + press(42, "dpup") + press(44, "dpup") + "50 pad 0 button a down\n" + press(52, "dpright") +
        press(54, "dpright") + press(56, "dpright") + "62 pad 0 button a up\n" + press(70, "b") + press(80, "dpdown") +
        press(82, "dpdown") + "84 pad 0 axis lefty 32000\n85 pad 0 axis lefty 0\n" + press(90, "a");
    const GameRun run = Run(script, "--frames 200");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.state["framesPresented"], 90) << "EXIT pressed";
    EXPECT_EQ(run.state["MenuHighlight"], 4);
    const std::string levels = ReadFile(Path("music.ini"));
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_GT(static_cast<unsigned char>(levels[0]), 80) << "the effects louder";
    EXPECT_EQ(static_cast<unsigned char>(levels[1]), 60);
  }
  {
    SCOPED_TRACE("a new game: the castle, the HUMAN button, NEXT for a second human, START");
    const std::string script = start + press(12, "dpdown") + press(20, "a") + press(30, "dpdown") +
                               press(40, "dpdown") + press(50, "dpright") + press(60, "a") + press(70, "dpleft") +
                               press(80, "a");
    const GameRun run = Run(script, "--frames 300");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.state["framesPresented"], 300);
    EXPECT_EQ(run.state["PlayerCount"], 2);
    EXPECT_EQ(run.state["RoundNumber"], 1) << "the battle has begun";
  }
}

// The button in focus is framed while the pad is used; once the mouse moves,
// the picture is the keyboard and mouse picture, pixel for pixel.
TEST_F(PadGame, TheFocusIsFramedOnlyWhileThePadIsUsed) {
  const std::string start = "1 pad 0 added\n2.5 pad 0 button a down\n2.6 pad 0 button a up\n";
  const std::string focus = "12 pad 0 button dpdown down\n13 pad 0 button dpdown up\n";
  const GameRun padRun = Run(start + focus, "--frames 25 --shot 20:pad.png");
  ASSERT_EQ(padRun.exitCode, 0);
  const int x = padRun.state["input"]["MousePos"][0], y = padRun.state["input"]["MousePos"][1];
  const std::string mouse = " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
  ASSERT_EQ(Run(start + "12" + mouse, "--frames 25 --shot 20:mouse.png").exitCode, 0);
  ASSERT_EQ(Run(start + focus + "15" + mouse, "--frames 25 --shot 20:after.png").exitCode, 0);
  const std::string withPad = ReadFile(Path("pad.png")), withMouse = ReadFile(Path("mouse.png"));
  ASSERT_FALSE(withMouse.empty());
  EXPECT_NE(withPad, withMouse) << "the pad's focus is framed";
  EXPECT_EQ(ReadFile(Path("after.png")), withMouse) << "the mouse took the frame away";
}

}  // namespace
