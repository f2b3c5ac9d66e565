// The music each screen asks for: the menu theme when the menu starts, the
// fade of the end-of-round screen, the store's piece, the options screen's
// levels while the music knob moves.
#include <gtest/gtest.h>

#include "game/menu_loop.h"
#include "platform/headless/testing.h"
#include "platform/music_library.h"
#include "screens/end_of_round.h"
#include "screens/options.h"
#include "screens/screen_harness.h"
#include "screens/store.h"

namespace torvane {
namespace {

using screentest::ButtonDown;
using screentest::ButtonUp;
using screentest::KeyDown;
using screentest::KeyUp;
using screentest::MoveTo;
using screentest::Press;
using screentest::ScreenTest;

// A call as the tests compare it: its name with the file it opened, or with
// its levels.
using Call = std::pair<std::string, std::vector<int64_t>>;

class ScreenMusic : public ScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
    plat::TraceMusicCalls(true);
  }
  void TearDown() override {
    plat::TraceMusicCalls(false);
    ScreenTest::TearDown();
  }
  // Stops, the files opened as streams (the first try of every piece) and
  // the levels, in order.
  static std::vector<Call> Sequence() {
    std::vector<Call> out;
    for (const plat::MusicCall& c : plat::TakeMusicCalls()) {
      if (c.name == "Stop") out.push_back({"Stop", {}});
      if (c.name == "StreamCreateFile") out.push_back({c.file, {}});
      if (c.name == "SetGlobalVolumes") out.push_back({"Volumes", c.args});
    }
    return out;
  }
  static Call Volumes(int64_t music, int64_t other = 63) { return {"Volumes", {music, other, other}}; }
};

TEST_F(ScreenMusic, TheMenuStartsItsThemeAgainAfterACancelledSetupButNotAfterHelp) {
  std::vector<plat::InputEvent> s = {KeyDown(0, 'A'), KeyUp(5, 'A')};
  s[0].stamp = {2, 3};
  s.push_back(MoveTo(10, 300, 140 + 2 * 54 + 20));
  s.push_back(ButtonDown(11));
  s.push_back(ButtonUp(13));
  Press(s, 20, kKeyEscape);  // closes the help
  Press(s, 30, kKeySpace);
  Press(s, 40, kKeyEscape);
  Press(s, 60, kKeyEscape);
  Press(s, 65, kKeyY);
  ResetPlayersAtStartup();
  ASSERT_TRUE(Run(MainMenuLoop, s));
  const Call stop{"Stop", {}}, theme{"data2.ddm", {}};
  EXPECT_EQ(Sequence(), (std::vector<Call>{stop, theme, Volumes(50), stop, theme, Volumes(50)}));
}

TEST_F(ScreenMusic, TheResultsFadeTheMusicOneStepAFrame) {
  game.MusicVolume = 3;
  game.PlayerCount = 2;
  game.players[0].isComputer = 1;
  game.players[1].isComputer = 1;
  ASSERT_TRUE(Run([] { ShowRoundResults(); }, {}));
  std::vector<Call> expected = {Volumes(3), Volumes(2), Volumes(1)};
  expected.resize(70, Volumes(0));
  EXPECT_EQ(Sequence(), expected);
}

TEST_F(ScreenMusic, TheStorePlaysItsPieceAtTheMusicVolume) {
  game.PlayerCount = 2;
  game.players[0].isComputer = 1;
  game.players[1].isComputer = 1;
  game.players[0].money = 0;
  game.players[1].money = 0;
  ASSERT_TRUE(Run([] { RunStore(); }, {}));
  const std::vector<plat::MusicCall> calls = plat::TakeMusicCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().name, "Stop");
  EXPECT_EQ(calls[1].file, "data3.ddm");
  EXPECT_EQ(calls.back().name, "SetGlobalVolumes");
  EXPECT_EQ(calls.back().args, (std::vector<int64_t>{50, 63, 63}));
  // The level is set 300 ms after the piece starts.
  EXPECT_EQ(calls.back().timeNs - calls[1].timeNs, 300 * 1000000LL);
}

TEST_F(ScreenMusic, TheMusicKnobSetsTheLevelAtOnceWithTheOtherLevelsAt99) {
  // The music knob (50 on its slider) has its centre at (264, 278).
  ASSERT_TRUE(Run(RunOptions, {MoveTo(2, 264, 278), ButtonDown(3), MoveTo(5, 143 + 240, 278), ButtonUp(7),
                               KeyDown(10, kKeyEscape)}));
  // Taken at 264 the knob says 49 (121 x 99 / 240); then the far right.
  EXPECT_EQ(Sequence(), (std::vector<Call>{Volumes(49, 99), Volumes(49, 99), Volumes(99, 99), Volumes(99, 99)}));
  EXPECT_EQ(game.MusicVolume, 99);
}

}  // namespace
}  // namespace torvane
