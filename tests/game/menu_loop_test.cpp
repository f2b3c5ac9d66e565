// The main menu loop: the wait after loading, the items and their clicks,
// Space and Escape, and the screens it opens.
#include "game/menu_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "audio/effects.h"
#include "platform/headless/testing.h"
#include "screens/screen_harness.h"

namespace torvane {
namespace {

using screentest::ButtonDown;
using screentest::ButtonUp;
using screentest::ClickAt;
using screentest::KeyDown;
using screentest::KeyUp;
using screentest::MoveTo;
using screentest::Press;
using screentest::ScreenTest;

// The start-up picture is flipped twice; then the game sleeps while it
// loads and waits. An event at {2, n} comes with the wait's n-th look.
plat::InputEvent AtWait(plat::InputEvent e, int64_t sleeps) {
  e.stamp = {2, sleeps};
  return e;
}

// Item i's centre at 640 x 480 with the test pictures (320 x 40 at
// (160, 140 + 54 i)).
int ItemY(int i) { return 140 + 54 * i + 20; }

class Menu : public ScreenTest {
 protected:
  bool RunMenu(std::vector<plat::InputEvent> script) {
    ResetPlayersAtStartup();
    return Run(MainMenuLoop, std::move(script));
  }
};

TEST_F(Menu, TheKeyThatEndsTheWaitIsNotPassedOnToTheMenu) {
  // Escape held down through the wait and beyond: the menu does not see it.
  ASSERT_TRUE(RunMenu({AtWait(KeyDown(0, kKeyEscape), 8), KeyUp(40, kKeyEscape), KeyDown(50, kKeyEscape)}));
  EXPECT_EQ(Frames(), 50);
}

TEST_F(Menu, AClickEndsTheWaitToo) {
  ASSERT_TRUE(RunMenu({AtWait(ButtonDown(0), 4), ButtonUp(10), KeyDown(20, kKeyEscape)}));
  EXPECT_EQ(Frames(), 20);
}

TEST_F(Menu, AClickOverNoItemWaitsAndActsWhenThePointerReachesAnItem) {
  ASSERT_TRUE(RunMenu(
      {AtWait(KeyDown(0, 'A'), 3), KeyUp(5, 'A'), MoveTo(10, 600, 20), ButtonDown(12), MoveTo(30, 300, ItemY(4))}));
  // The button went down over nothing at 12 and was still held when the
  // pointer came onto EXIT.
  EXPECT_EQ(Frames(), 30);
  EXPECT_EQ(Effects(), (std::vector<int>{kSoundHover, kSoundClick}));
}

TEST_F(Menu, EscapeLeavesAtOnce) {
  ASSERT_TRUE(RunMenu({AtWait(KeyDown(0, 'A'), 3), KeyUp(5, 'A'), KeyDown(9, kKeyEscape)}));
  EXPECT_EQ(Frames(), 9);
  EXPECT_EQ(Effects(), std::vector<int>{});
}

TEST_F(Menu, SpaceOpensTheSetupAndEscapeThereComesBackToTheMenu) {
  std::vector<plat::InputEvent> s = {AtWait(KeyDown(0, 'A'), 3), KeyUp(5, 'A')};
  Press(s, 10, kKeySpace);
  Press(s, 30, 'Z');  // typed into player 1's name
  Press(s, 40, kKeyEscape);
  Press(s, 60, kKeyEscape);
  ASSERT_TRUE(RunMenu(s));
  EXPECT_EQ(Frames(), 60);
  EXPECT_EQ(game.PlayerCount, 1);
  EXPECT_EQ(game.players[0].name, "NONAME 01Z");
  EXPECT_FALSE(testsupport::ReadBytes("name.ini").empty());
}

TEST_F(Menu, OptionsHelpAndCreditsReturnToTheMenu) {
  std::vector<plat::InputEvent> s = {AtWait(KeyDown(0, 'A'), 3), KeyUp(5, 'A')};
  ClickAt(s, 10, 300, ItemY(1));  // options
  Press(s, 20, kKeyEscape);       // leaves the options
  ClickAt(s, 30, 300, ItemY(2));  // help
  Press(s, 40, kKeyEscape);       // closes the help, not the game
  ClickAt(s, 50, 300, ItemY(3));  // credits
  ClickAt(s, 60, 300, ItemY(3));  // a click closes them
  Press(s, 80, kKeyEscape);
  ASSERT_TRUE(RunMenu(s));
  EXPECT_EQ(Frames(), 80);
  EXPECT_EQ(testsupport::ReadBytes("music.ini").size(), 3u);
  const std::vector<int> expected = {
      kSoundHover, kSoundClick, kSoundRain,  kSoundClick,  // options: click, rain loop, click on return
      kSoundHover, kSoundClick, kSoundClick,               // help opened and closed
      kSoundHover, kSoundClick, kSoundClick,               // credits opened and closed
  };
  EXPECT_EQ(Effects(), expected);
}

// The menu draws its picture again only into a buffer that does not hold it
// already. Played twice, once as it is and once with every back buffer
// marked as drawn into after each flip (so every frame is drawn whole), the
// same script must present the same pictures; at rest the first run leaves
// the buffers untouched.
TEST_F(Menu, AMenuAtRestIsNotDrawnAgainAndShowsWhatAWholeRedrawShows) {
  std::vector<plat::InputEvent> s = {AtWait(KeyDown(0, 'A'), 3), KeyUp(5, 'A')};
  s.push_back(MoveTo(10, 300, ItemY(1)));  // onto OPTIONS: lit
  s.push_back(MoveTo(40, 300, ItemY(2)));  // onto HELP
  s.push_back(MoveTo(70, 560, 40));        // onto no item
  s.push_back(ButtonDown(80));             // sparks follow the held button
  for (int f = 81; f < 95; ++f) s.push_back(MoveTo(f, 560 + 3 * (f - 80), 40 + 5 * (f - 80)));
  s.push_back(ButtonUp(95));
  s.push_back(MoveTo(200, 300, ItemY(3)));  // after the sparks have gone

  struct Played {
    std::vector<uint64_t> pictures;  // a hash of each presented picture
    int untouched = 0;               // presented as it was when presented two frames before
  };
  auto play = [&](bool drawWhole) {
    Played p;
    std::map<uint64_t, plat::Surface::Stamp> lastPresented;
    plat::SetPresentObserver([&](const plat::Surface& front) {
      uint64_t h = 1469598103934665603ull;
      for (int i = 0; i < front.Width() * front.Height(); ++i) h = (h ^ front.Pixels()[i]) * 1099511628211ull;
      p.pictures.push_back(h);
      const plat::Surface::Stamp stamp = front.CurrentStamp();
      if (lastPresented[stamp.surface] == stamp) ++p.untouched;
      lastPresented[stamp.surface] = stamp;
      if (drawWhole) plat::TheDisplay().BackBuffer()->Lock();
    });
    StartScreen(640, 480, 19);
    ResetPlayersAtStartup();
    // The menu has no end of its own here: the run stops after four seconds.
    EXPECT_FALSE(Run(MainMenuLoop, s, 4.0));
    plat::SetPresentObserver(nullptr);
    return p;
  };
  const Played still = play(false);
  const Played whole = play(true);
  ASSERT_GT(still.pictures.size(), 200u);
  EXPECT_EQ(still.pictures, whole.pictures);
  EXPECT_EQ(whole.untouched, 0);
  // Rest: about 20 frames on OPTIONS, 20 on HELP, 100 after the sparks.
  EXPECT_GT(still.untouched, 120);
  EXPECT_LT(still.untouched, static_cast<int>(still.pictures.size()) - 40);
}

}  // namespace
}  // namespace torvane
