// The end-of-round screen: ranking, score padding, line colours, the pause
// before it can be left, and who may leave it.
#include "screens/end_of_round.h"

#include <gtest/gtest.h>

#include <ostream>

#include "audio/effects.h"
#include "screens/screen_harness.h"
#include "state/controls.h"

namespace torvane {
namespace {

using screentest::ButtonDown;
using screentest::KeyDown;
using screentest::KeyUp;
using screentest::Press;
using screentest::ScreenTest;

// The order lists player indices, the best first, and is as long as roundsWon, whose size also
// sets the player count.
struct RankCase {
  const char* what;
  std::vector<int32_t> roundsWon;
  std::vector<int> order;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const RankCase& c, std::ostream* os) { *os << c.what; }
};

class Ranking : public ::testing::TestWithParam<RankCase> {};

// RankPlayers works on the global game, so the case is copied there first. Just the first
// PlayerCount entries of its result are compared; what follows them is not checked.
TEST_P(Ranking, MostRoundsFirstLowerIndexAmongEquals) {
  const RankCase& c = GetParam();
  game.PlayerCount = static_cast<uint16_t>(c.roundsWon.size());
  for (size_t i = 0; i < c.roundsWon.size(); ++i) game.players[i].roundsWon = c.roundsWon[i];
  const auto order = RankPlayers();
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + game.PlayerCount), c.order);
}

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores and wants no duplicates. In the fourth case players 1 and 3 lead with 4 rounds, 0
// and 2 follow with 1, and each pair stays in index order.
INSTANTIATE_TEST_SUITE_P(EndOfRound, Ranking,
                         ::testing::Values(RankCase{"two_in_order", {3, 1}, {0, 1}},
                                           RankCase{"two_reversed", {1, 3}, {1, 0}},
                                           RankCase{"ties_keep_index_order", {2, 2, 2}, {0, 1, 2}},
                                           RankCase{"tie_behind_a_leader", {1, 4, 1, 4, 0}, {1, 3, 0, 2, 4}},
                                           RankCase{"all_zero", {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.what); });

// Four digits are a least width, not a limit: 12345 comes out whole.
TEST(EndOfRoundScore, FourDigitsPaddedUpTo9999) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0000"},   {7, "0007"},   {9, "0009"},    {10, "0010"},   {99, "0099"},
      {100, "0100"}, {999, "0999"}, {1000, "1000"}, {9999, "9999"}, {12345, "12345"},
  };
  for (auto [won, text] : cases) EXPECT_EQ(FormatScore(won), text) << won;
}

// A RoundTime of 0 means that time ran out, and then a survivor gets the same colour as a
// destroyed player. With 1234 left, destroyed 0 gives 0x000FFF and destroyed 1 gives 0x0FFF0F.
TEST(EndOfRoundColour, SurvivorsStandOutOnlyWhenTheRoundDidNotRunOutOfTime) {
  struct Case {
    int16_t destroyed;
    int32_t roundTime;
    uint32_t colour;
  } cases[] = {
      {0, 1234, 0x000FFF},
      {1, 1234, 0x0FFF0F},
      {0, 0, 0x0FFF0F},
      {1, 0, 0x0FFF0F},
  };
  for (const Case& c : cases) {
    PlayerSlot p;
    p.destroyed = c.destroyed;
    game.RoundTime = c.roundTime;
    EXPECT_EQ(ResultLineColour(p), c.colour) << c.destroyed << " " << c.roundTime;
  }
}

TEST(EndOfRoundLayout, RankedLinesStartThreeLinesBelowTheQuarter) {
  game.H = 480;
  game.FontHeight = 19;
  EXPECT_EQ(ResultLineTop(1), 19 + 120 + 10 + 57);
  EXPECT_EQ(ResultLineTop(5), 5 * 19 + 120 + 10 + 57);
  game.H = 768;
  game.FontHeight = 30;
  EXPECT_EQ(ResultLineTop(2), 60 + 192 + 10 + 90);
}

class Results : public ScreenTest {
 protected:
  // Takes one flag per player, 1 for a computer and 0 for a human; the number of flags becomes the
  // player count.
  void Players(std::initializer_list<int16_t> computers) {
    game.PlayerCount = static_cast<uint16_t>(computers.size());
    int i = 0;
    for (int16_t c : computers) game.players[i++].isComputer = c;
  }
};

// With no human there is nobody to wait for, so an empty script is enough and the screen ends with
// the pause.
TEST_F(Results, ComputersOnlyCloseAfterExactly70Frames) {
  Players({1, 1, 1});
  ASSERT_TRUE(Run([] { ShowRoundResults(); }, {}));
  EXPECT_EQ(Frames(), kResultsPause);
  EXPECT_EQ(Effects(), (std::vector<int>{kSoundRoundOver, kSoundClick}));
}

// The key at 10 and the button at 20 fall within the 70 frames of the pause and are let go in it,
// so neither counts later. The key that closes the screen at 100 is also cleared from LastKey,
// which keeps it from acting on whatever comes next.
TEST_F(Results, AKeyDuringThePauseDoesNotCloseButOneAfterItDoes) {
  Players({0, 1});
  std::vector<plat::InputEvent> s;
  Press(s, 10, 'A');
  s.push_back(ButtonDown(20));
  s.push_back(screentest::ButtonUp(22));
  Press(s, 100, 'A');
  ASSERT_TRUE(Run([] { ShowRoundResults(); }, s));
  EXPECT_EQ(Frames(), 100);
  EXPECT_EQ(game.LastKey.load(), 0);
}

// Input held when the pause ends (a shot still held as the round ended) has
// to be let go and pressed again.
struct HeldCase {
  const char* what;
  std::vector<plat::InputEvent> script;
  int64_t closesAt;
  friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.what; }
};

// The fixture already brings GoogleTest's Test base, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class HeldInput : public Results, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldInput, NeedsAFreshPress) {
  Players({0, 0});
  ASSERT_TRUE(Run([] { ShowRoundResults(); }, GetParam().script));
  EXPECT_EQ(Frames(), GetParam().closesAt);
}

// What matters is whether the input is still down when the pause ends at frame 70. In the first
// case A is held across it, so letting go at 200 merely arms the screen and B closes it at 230. In
// the last case A is up again at 20, so a press at 80 closes at once.
INSTANTIATE_TEST_SUITE_P(
    EndOfRound, HeldInput,
    ::testing::Values(
        HeldCase{"key_held_then_pressed_again", {KeyDown(10, 'A'), KeyUp(200, 'A'), KeyDown(230, 'B')}, 230},
        HeldCase{"button_held_then_clicked_again", {ButtonDown(10), screentest::ButtonUp(150), ButtonDown(160)}, 160},
        HeldCase{"letting_go_alone_does_not_close", {KeyDown(10, 'A'), KeyUp(200, 'A'), ButtonDown(300)}, 300},
        HeldCase{"a_press_let_go_in_the_pause_is_not_held", {KeyDown(10, 'A'), KeyUp(20, 'A'), KeyDown(80, 'A')}, 80}),
    [](const auto& info) { return std::string(info.param.what); });

// Waiting for a held key to be let go applies when a human is playing; here A stays down and the
// screen still ends with the pause.
TEST_F(Results, ComputersOnlyStillCloseWhileAKeyIsHeld) {
  Players({1, 1});
  ASSERT_TRUE(Run([] { ShowRoundResults(); }, {KeyDown(10, 'A')}));
  EXPECT_EQ(Frames(), kResultsPause);
}

// A game length of 0 leaves out the "OF" part.
TEST(EndOfRoundText, TheRoundAndTheLengthOfTheGame) {
  EXPECT_EQ(RoundText(3, 0), "ROUND 3");
  EXPECT_EQ(RoundText(2, 5), "ROUND 2 OF 5");
}

// The roundsWon and money lists run in parallel by player index and need the same length, as the
// test walks both with the size of roundsWon.
struct StandingsCase {
  const char* what;
  std::vector<int32_t> roundsWon, money;
  std::vector<int> order;
  friend void PrintTo(const StandingsCase& c, std::ostream* os) { *os << c.what; }
};

class FinalStandings : public ::testing::TestWithParam<StandingsCase> {};

TEST_P(FinalStandings, RoundsWonThenMoneyThenIndex) {
  const StandingsCase& c = GetParam();
  game.PlayerCount = static_cast<uint16_t>(c.roundsWon.size());
  for (size_t i = 0; i < c.roundsWon.size(); ++i) {
    game.players[i].roundsWon = c.roundsWon[i];
    game.players[i].money = c.money[i];
  }
  const auto order = RankFinalStandings();
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + game.PlayerCount), c.order);
}

// In "five" player 3 leads with 4 rounds. Players 1 and 2 both have 2, and 2 goes first with 3
// money against 2; players 4 and 0 have none, and 4 goes first with 5 against 1.
INSTANTIATE_TEST_SUITE_P(EndOfRound, FinalStandings,
                         ::testing::Values(StandingsCase{"rounds_first", {1, 3}, {9000, 10}, {1, 0}},
                                           StandingsCase{"money_breaks_a_tie", {2, 2, 1}, {100, 700, 9999}, {1, 0, 2}},
                                           StandingsCase{"full_tie_keeps_index_order", {1, 1}, {5, 5}, {0, 1}},
                                           StandingsCase{"five", {0, 2, 2, 4, 0}, {1, 2, 3, 4, 5}, {3, 2, 1, 4, 0}}),
                         [](const auto& info) { return std::string(info.param.what); });

// A is down from frame 10 to 100, across the end of the pause, so the standings follow the same
// rule as the round results and close on the new press at 120.
TEST_F(Results, FinalStandingsWaitForAFreshPressOfAHuman) {
  Players({0, 1});
  ASSERT_TRUE(Run([] { ShowFinalStandings(3); }, {KeyDown(10, 'A'), KeyUp(100, 'A'), KeyDown(120, 'A')}));
  EXPECT_EQ(Frames(), 120);
}

TEST_F(Results, FinalStandingsCloseByThemselvesForComputers) {
  Players({1, 1});
  ASSERT_TRUE(Run([] { ShowFinalStandings(3); }, {}));
  EXPECT_EQ(Frames(), kResultsPause);
}

// The script never lets the button go, so the 0 in LeftButton shows that the screen itself took
// the click.
TEST_F(Results, AClickClosesItAfterThePause) {
  Players({1, 0});
  ASSERT_TRUE(Run([] { ShowRoundResults(); }, {ButtonDown(90)}));
  EXPECT_EQ(Frames(), 90);
  EXPECT_EQ(game.LeftButton.load(), 0);
}

// The key and button are set before the screen opens, as leftovers of the battle would be. Run has
// to fail here, and more than 500 frames, far beyond the pause, show that the screen stayed open.
TEST_F(Results, TheInputThatWasThereWhenItOpenedIsCleared) {
  Players({0, 1});
  game.LastKey = 'A';
  game.LeftButton = 1;
  // Nothing pressed afterwards: a human still has to answer.
  EXPECT_FALSE(Run([] { ShowRoundResults(); }, {}, 10));
  EXPECT_GT(Frames(), 500);
}

// The fire key held as the round ended repeats on the results; its repeats
// after the pause do not close them, a new press after it was let go does.
struct HeldFireCase {
  const char* what;
  bool fireHeldAtTheStart;
  std::vector<plat::InputEvent> script;
  int64_t closesAt;
};

// SpaceHeld tells the screen that the fire key was already down. In the first case the key-downs
// at 80, 90 and 100 are then taken for repeats, the release at 110 ends that, and 130 closes.
// Without the flag the same key-down at 80 closes. Another key or the button closes even while
// fire is held.
TEST_F(Results, TheFireKeyHeldFromTheBattleIsNoPressUntilLetGo) {
  constexpr int kSpace = 0x20;
  const HeldFireCase cases[] = {
      {"repeats, let go, pressed again",
       true,
       {KeyDown(80, kSpace), KeyDown(90, kSpace), KeyDown(100, kSpace), KeyUp(110, kSpace), KeyDown(130, kSpace)},
       130},
      {"another key while it repeats", true, {KeyDown(80, kSpace), KeyDown(90, kSpace), KeyDown(105, 'A')}, 105},
      {"a button while it repeats", true, {KeyDown(80, kSpace), ButtonDown(95)}, 95},
      {"not held: the first press closes", false, {KeyDown(80, kSpace)}, 80},
  };
  for (const HeldFireCase& c : cases) {
    controls = DefaultControls();
    Players({0, 1});
    game.SpaceHeld = c.fireHeldAtTheStart ? 1 : 0;
    ASSERT_TRUE(Run([] { ShowRoundResults(); }, c.script)) << c.what;
    EXPECT_EQ(Frames(), c.closesAt) << c.what;
    // Some scripts end with Space still down, so the flag and the last key are cleared before the
    // next case.
    game.SpaceHeld = 0;
    game.LastKey = 0;
  }
}

TEST(EndOfRoundTitle, NamesWhoWonWithTheAdditions) {
  struct Case {
    const char* what;
    bool additions;
    int32_t roundTime;
    std::vector<std::pair<int16_t, uint16_t>> players;  // isComputer, destroyed
    std::string title;
  };
  // Without the additions the title stays the same whether a computer won or nobody survived. With
  // them the time is looked at before the survivors: in the last row both players are undestroyed,
  // yet the title is END OF TIME.
  const Case cases[] = {
      {"a human won", true, 5, {{0, 0}, {1, 1}}, "CONGRATULATION!!!"},
      {"a computer won", true, 5, {{0, 1}, {1, 0}}, "P1 WINS"},
      {"a computer won, classic", false, 5, {{0, 1}, {1, 0}}, "CONGRATULATION!!!"},
      {"nobody survived", true, 5, {{0, 1}, {1, 1}}, "NO WINNER"},
      {"nobody survived, classic", false, 5, {{0, 1}, {1, 1}}, "CONGRATULATION!!!"},
      {"out of time", true, 0, {{0, 0}, {1, 0}}, "END OF TIME"},
  };
  // The test changes global settings without a fixture to reset them, so it keeps the opening
  // values and puts them back at the end.
  const Preferences opened = preferences;
  const int32_t openedTime = game.RoundTime;
  for (const Case& c : cases) {
    preferences.additions = c.additions;
    game.RoundTime = c.roundTime;
    game.PlayerCount = static_cast<uint16_t>(c.players.size());
    for (size_t i = 0; i < c.players.size(); ++i) {
      game.players[i].isComputer = c.players[i].first;
      game.players[i].destroyed = c.players[i].second;
      game.players[i].name = "P" + std::to_string(i);
    }
    EXPECT_EQ(ResultsTitle(), c.title) << c.what;
  }
  preferences = opened;
  game.RoundTime = openedTime;
}

}  // namespace
}  // namespace torvane
