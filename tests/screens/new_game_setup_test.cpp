// The new game setup: adding players, the buttons, the next free design and
// typing the name.
#include "screens/new_game_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "audio/effects.h"
#include "gfx/draw.h"
#include "screens/screen_harness.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {
namespace {

using screentest::ClickAt;
using screentest::Press;
using screentest::ScreenTest;

// Button centres at 640 x 480 with the test pictures.
constexpr int kCastleX = 320, kCastleY = 100;
constexpr int kKindX = 320, kKindY = 262;
constexpr int kDifficultyX = 320, kDifficultyY = 358;
constexpr int kStartX = 160, kStartY = 406;
constexpr int kNextX = 480, kNextY = 406;

// Runs the setup screen from a known start: one player in the game, a human with design 0. Tests
// script clicks and keys by frame, call RunSetup, then read the global player list.
class Setup : public ScreenTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function. The wrapper makes this
    // one return as well, so the resets do not run on a harness that failed to start.
    ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
    ResetPlayersAtStartup();
    ResetPlayersForNewGame();
    // Global, so it could still be set by an earlier test. While it is false, a joining player's
    // design moves on by at least one, which the expected designs in these tests count on.
    designsRemembered = false;
  }
  // 1 after a start and 0 after a cancel. The initial -1 means that the screen never returned.
  int result_ = -1;
  bool RunSetup(std::vector<plat::InputEvent> script) {
    return Run([&] { result_ = RunNewGameSetup(); }, std::move(script));
  }
};

// The click at 2 lands where the start button will be, but one player is not enough to show it.
// Had it worked, the setup would have ended there with one player and not at frame 61 with two.
TEST_F(Setup, TheStartButtonAppearsWithTheSecondPlayer) {
  std::vector<plat::InputEvent> s;
  ClickAt(s, 2, kStartX, kStartY);  // hidden: nothing happens
  ClickAt(s, 10, kNextX, kNextY);
  ClickAt(s, 60, kStartX, kStartY);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(game.PlayerCount, 2);
  EXPECT_EQ(Frames(), 61);
  EXPECT_EQ(game.LeftButton.load(), 0);
}

// The animation lasts 9 x 3 = 27 frames, so the click at 20 falls inside the one begun at 10, and
// the click at 50 falls after it. Two accepted clicks make three players; a fourth would mean that
// the middle click had counted.
TEST_F(Setup, TheNextPlayerButtonIgnoresClicksWhileItsAnimationPlays) {
  std::vector<plat::InputEvent> s;
  ClickAt(s, 10, kNextX, kNextY);
  ClickAt(s, 20, kNextX, kNextY);  // 9 slow ticks of 3 frames: still playing
  ClickAt(s, 50, kNextX, kNextY);
  Press(s, 80, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(game.PlayerCount, 3);
}

// Clicks are 40 frames apart, longer than the 27-frame animation, so the last two are refused
// because of the limit of five and not because the button is busy.
TEST_F(Setup, FivePlayersAtMostEachWithADesignOfItsOwn) {
  std::vector<plat::InputEvent> s;
  for (int i = 0; i < 6; ++i) ClickAt(s, 10 + 40 * i, kNextX, kNextY);
  Press(s, 300, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(game.PlayerCount, 5);
  // There are five designs for five players, so five marks mean that no design was used twice. The
  // design is used as an index and must stay within 0 to 4.
  std::array<bool, 5> used{};
  for (int i = 0; i < 5; ++i) used[game.players[i].castleDesign] = true;
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 5);
}

// The buttons act on the player shown, which changes from the first to the second at frame 10. The
// next player button is still animating at 15, but that blocks only its own clicks, so the other
// buttons answer at once.
TEST_F(Setup, TheButtonsChangeOnlyThePlayerBeingSetUp) {
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, kCastleX, kCastleY);           // player 1: design 0 -> 1
  ClickAt(s, 10, kNextX, kNextY);              // player 2 starts at 1, taken: moves on to 2
  ClickAt(s, 15, kKindX, kKindY);              // player 2 becomes a computer
  ClickAt(s, 20, kDifficultyX, kDifficultyY);  // Normal -> Hard
  ClickAt(s, 25, kDifficultyX, kDifficultyY);  // Hard -> Easy
  ClickAt(s, 30, kCastleX, kCastleY);          // player 2: 2 -> 3
  Press(s, 40, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(game.players[0].castleDesign, 1);
  EXPECT_EQ(game.players[0].isComputer, 0);
  EXPECT_EQ(game.players[1].castleDesign, 3);
  EXPECT_EQ(game.players[1].isComputer, 1);
  // Difficulty goes round from 1 to 2 to 0, so two clicks from Normal end on Easy.
  EXPECT_EQ(game.players[1].difficulty, 0);
  EXPECT_EQ(CountEffect(kSoundClick), 7);  // six buttons and the Escape
}

TEST_F(Setup, TheDifficultyButtonIsThereForComputersOnly) {
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, kDifficultyX, kDifficultyY);  // a human: no button
  Press(s, 20, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  // Still the starting value. A click that got through would have made it 2.
  EXPECT_EQ(game.players[0].difficulty, 1);
}

// The name grows as A, AB, A, A7, then A7 with a space, and the C ends it. F1 changes nothing and
// makes no sound. Cancelling throws the game away but not the name, which is written to the list
// all the same.
TEST_F(Setup, TypedNameWithBackspaceIsSavedWhenTheSetupIsCancelled) {
  // Emptied so that the result holds just what was typed, without the default name in front.
  game.players[0].name = "";
  std::vector<plat::InputEvent> s;
  Press(s, 5, 'A');
  Press(s, 10, 'B');
  Press(s, 15, kKeyBackspace);
  Press(s, 20, '7');
  Press(s, 25, kKeySpace);
  Press(s, 30, 0x70);  // F1: not a name key
  Press(s, 35, 'C');
  Press(s, 40, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(game.players[0].name, "A7 C");
  EXPECT_EQ(CountEffect(kSoundClick), 7);  // five letters, the Backspace, the Escape
  // The name list holds the new name first.
  const std::vector<uint8_t> saved = testsupport::ReadBytes("name.ini");
  // Asserted because the next line reads up to the fifth byte. The name itself begins at the
  // second byte.
  ASSERT_GE(saved.size(), 5u);
  EXPECT_EQ(std::string(saved.begin() + 1, saved.begin() + 5), "A7 C");
  // SetupKeys leaves an Escape in LastKey, so the loop around it has to clear it, or the screen
  // that follows would see it too.
  EXPECT_EQ(game.LastKey.load(), 0);
}

TEST_F(Setup, TheNameListIsSavedWhenTheGameStarts) {
  // The name is put in the slot before that player has joined. Joining takes over the record as it
  // stands, so the name must come through to the file.
  game.players[1].name = "SECOND";
  std::vector<plat::InputEvent> s;
  ClickAt(s, 10, kNextX, kNextY);
  ClickAt(s, 20, kStartX, kStartY);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(result_, 1);
  const std::vector<uint8_t> saved = testsupport::ReadBytes("name.ini");
  const std::string text(saved.begin(), saved.end());
  EXPECT_NE(text.find("SECOND"), std::string::npos);
}

struct KeyCase {
  const char* what;
  std::string name;
  int32_t key;
  std::string after;
  // 0 when the key was used, and the key itself when it was ignored.
  int32_t lastKeyAfter;
  int clicks;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }
};

// Calls SetupKeys directly, one key at a time, with no screen loop. That makes visible what the
// loop would hide, such as a key left in LastKey.
class SetupKeysTest : public ScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SetupKeysTest, NameKeys) {
  const KeyCase& c = GetParam();
  // The loop normally sets the number of players and the one shown; here they are set by hand so
  // that the typing goes to player 0.
  game.PlayerCount = 1;
  setup.shown = 0;
  game.players[0].name = c.name;
  game.LastKey = c.key;
  const bool escape = SetupKeys();
  EXPECT_EQ(game.players[0].name, c.after);
  EXPECT_EQ(game.LastKey.load(), c.lastKeyAfter);
  EXPECT_EQ(CountEffect(kSoundClick), c.clicks);
  // The return value tells the loop to leave, and is true for Escape alone.
  EXPECT_EQ(escape, c.key == kKeyEscape);
}

// The width is measured before the new character is added, so a name of 199 pixels still takes an
// A and may end beyond the limit. From 200 on, characters are refused, the space included: seven W
// make 196 and the bracket brings them to exactly 200. Backspace is not subject to the limit, or a
// full name could never be shortened.
INSTANTIATE_TEST_SUITE_P(
    Setup, SetupKeysTest,
    ::testing::Values(KeyCase{"letter", "AB", 'C', "ABC", 0, 1}, KeyCase{"digit", "", '0', "0", 0, 1},
                      KeyCase{"space", "A", kKeySpace, "A ", 0, 1},
                      KeyCase{"backspace_deletes_the_last", "ABC", kKeyBackspace, "AB", 0, 1},
                      KeyCase{"backspace_on_empty_only_clicks", "", kKeyBackspace, "", 0, 1},
                      // 'W' is 28 wide with its gap: six W, Y and T make 199, still typed.
                      KeyCase{"typed_at_199", "WWWWWWYT", 'A', "WWWWWWYTA", 0, 1},
                      // At 200 pixels the key is ignored, silently, and stays in LastKey.
                      KeyCase{"ignored_at_200", "WWWWWWW(", 'A', "WWWWWWW(", 'A', 0},
                      KeyCase{"ignored_above_200", "WWWWWWWW", kKeySpace, "WWWWWWWW", kKeySpace, 0},
                      KeyCase{"backspace_works_at_the_limit", "WWWWWWWW", kKeyBackspace, "WWWWWWW", 0, 1},
                      KeyCase{"lower_case_code_is_not_a_letter", "A", 0x61, "A", 0x61, 0},
                      KeyCase{"function_key", "A", 0x70, "A", 0x70, 0},
                      KeyCase{"escape_is_left_for_the_loop", "A", kKeyEscape, "A", kKeyEscape, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// Guards the cases above: if the font widths change, this fails and shows that 199 and 200 are no
// longer hit, even where the typing cases still pass.
TEST(SetupNameWidths, TheEdgeNamesHaveTheWidthsTheCasesSay) {
  EXPECT_EQ(FontTextWidth("WWWWWWYT"), 199);
  EXPECT_EQ(FontTextWidth("WWWWWWW("), 200);
}

// The player under test comes right after those in earlier, so their number is also that player's
// index.
struct DesignCase {
  const char* what;
  std::vector<int16_t> earlier;  // designs of the players before
  int16_t start;
  int16_t expected;
  friend void PrintTo(const DesignCase& c, std::ostream* os) { *os << c.what; }
};

class NextFreeDesign : public ScreenTest, public ::testing::WithParamInterface<DesignCase> {};

// The player choosing is the last one in the game. The count has to include that player, hence the
// + 1.
TEST_P(NextFreeDesign, Moves) {
  const DesignCase& c = GetParam();
  game.PlayerCount = static_cast<uint16_t>(c.earlier.size() + 1);
  for (size_t i = 0; i < c.earlier.size(); ++i) game.players[i].castleDesign = c.earlier[i];
  game.players[c.earlier.size()].castleDesign = c.start;
  ChooseNextFreeDesign(static_cast<int>(c.earlier.size()));
  EXPECT_EQ(game.players[c.earlier.size()].castleDesign, c.expected);
}

// The design moves one step before it is first compared, then goes on while an earlier player has
// it, wrapping from 4 to 0. Starting at 2 with 3, 4 and 0 taken, it passes those three and stops
// at 1. With 0 to 3 taken it comes back to its own 4, so the search ends even with five players.
INSTANTIATE_TEST_SUITE_P(
    Setup, NextFreeDesign,
    ::testing::Values(DesignCase{"first_player_just_steps", {}, 2, 3}, DesignCase{"first_player_wraps", {}, 4, 0},
                      DesignCase{"moves_even_when_free", {0}, 1, 2},
                      DesignCase{"equal_to_the_first_moves_on", {2}, 1, 3},
                      DesignCase{"skips_every_taken_one", {3, 4, 0}, 2, 1},
                      DesignCase{"last_free_one_is_its_own_after_a_full_turn", {0, 1, 2, 3}, 4, 4}),
    [](const auto& info) { return std::string(info.param.what); });

// Going back and forth, removing players and the count, driven by keys
// (always there) and by the buttons of the additions.
constexpr int kBackX = 90, kRemoveX = 550, kNavY = 18;

struct NavigationCase {
  const char* what;
  bool additions;
  // A function and not a finished list, so that cases can share ThreePlayers and then add their
  // own input.
  std::function<void(std::vector<plat::InputEvent>&)> script;
  uint16_t players;
  // Counted from 0, so with three players the last one is 2.
  int shown;
  std::vector<std::string> names;  // of the players in the game, in order
  friend void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.what; }
};

// Built on Setup for its resets and RunSetup, with the parameter added beside it.
class SetupNavigation : public Setup, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(SetupNavigation, ReachesTheExpectedPlayers) {
  const NavigationCase& c = GetParam();
  preferences.additions = c.additions;
  // One letter for each slot, including players not yet in the game, so the final names show which
  // records moved and where to.
  for (int i = 0; i < kPlayerSlots; ++i) game.players[i].name = std::string(1, static_cast<char>('A' + i));
  std::vector<plat::InputEvent> s;
  c.script(s);
  // Later than any input of the cases, whose last press is at 120.
  Press(s, 400, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(game.PlayerCount, c.players);
  EXPECT_EQ(setup.shown, c.shown);
  std::vector<std::string> names;
  for (int i = 0; i < game.PlayerCount; ++i) names.push_back(game.players[i].name);
  EXPECT_EQ(names, c.names);
}

// Three players (NEXT twice), then what the case does.
void ThreePlayers(std::vector<plat::InputEvent>& s) {
  // The second click waits 40 frames so that the button's animation is over. Afterwards the third
  // player, index 2, is the one shown.
  ClickAt(s, 10, kNextX, kNextY);
  ClickAt(s, 50, kNextX, kNextY);
}

INSTANTIATE_TEST_SUITE_P(Setup, SetupNavigation,
                         ::testing::Values(NavigationCase{"left_goes_back_and_typing_renames_that_player",
                                                          false,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            // 0x25 is the left arrow key. Two presses take the
                                                            // shown index from 2 to 0 and the third has nowhere
                                                            // to go, so the X is added to A's name.
                                                            Press(s, 100, 0x25);
                                                            Press(s, 105, 0x25);
                                                            Press(s, 110, 0x25);  // at the first player: nothing
                                                            Press(s, 115, 'X');
                                                          },
                                                          3,
                                                          0,
                                                          {"AX", "B", "C"}},
                                           NavigationCase{"right_goes_forth_but_adds_nobody",
                                                          false,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            Press(s, 100, 0x25);
                                                            Press(s, 105, 0x25);
                                                            // 0x27 is the right arrow key. It brings the index
                                                            // back from 0 to 2 and then stops. Unlike the next
                                                            // player button, it adds nobody at the last player,
                                                            // so the count stays at three.
                                                            Press(s, 110, 0x27);
                                                            Press(s, 115, 0x27);
                                                            Press(s, 120, 0x27);  // at the last: nothing
                                                          },
                                                          3,
                                                          2,
                                                          {"A", "B", "C"}},
                                           NavigationCase{"delete_removes_the_player_shown",
                                                          false,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            Press(s, 100, 0x25);
                                                            // 0x2E is the Delete key. The shown index stays at
                                                            // 1, which is now C, since C moved into the gap.
                                                            Press(s, 105, 0x2E);  // B goes, C moves up
                                                          },
                                                          2,
                                                          1,
                                                          {"A", "C"}},
                                           NavigationCase{"delete_keeps_one_player",
                                                          false,
                                                          [](auto& s) {
                                                            // The last remaining player cannot be removed, so
                                                            // both presses change nothing.
                                                            Press(s, 10, 0x2E);
                                                            Press(s, 20, 0x2E);
                                                          },
                                                          1,
                                                          0,
                                                          {"A"}},
                                           NavigationCase{"next_on_an_earlier_player_moves_on",
                                                          false,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            Press(s, 100, 0x25);
                                                            Press(s, 105, 0x25);
                                                            // On an earlier player the button just moves on,
                                                            // here from index 0 to 1. It adds a player when the
                                                            // last one is shown.
                                                            ClickAt(s, 110, kNextX, kNextY);
                                                          },
                                                          3,
                                                          1,
                                                          {"A", "B", "C"}},
                                           // The removed player's record goes to the end of the list: the
                                           // player who joins next is the one after it.
                                           NavigationCase{"after_a_removal_the_next_in_the_list_joins",
                                                          false,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            // Removing the last player shown moves the view back
                                                            // to B, the new last one. That is why the next click
                                                            // adds a player and does not just step forward.
                                                            Press(s, 100, 0x2E);              // C goes
                                                            ClickAt(s, 110, kNextX, kNextY);  // D joins
                                                          },
                                                          3,
                                                          2,
                                                          {"A", "B", "D"}},
                                           NavigationCase{"back_and_remove_buttons",
                                                          true,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            // The buttons do what the left arrow and Delete do:
                                                            // back to B, then B is removed and C takes its
                                                            // place.
                                                            ClickAt(s, 100, kBackX, kNavY);
                                                            ClickAt(s, 110, kRemoveX, kNavY);
                                                          },
                                                          2,
                                                          1,
                                                          {"A", "C"}},
                                           NavigationCase{"no_buttons_without_the_additions",
                                                          false,
                                                          [](auto& s) {
                                                            ThreePlayers(s);
                                                            // The same two clicks as in the case before, now
                                                            // with the additions off. They hit nothing, so three
                                                            // players remain and the third is still shown.
                                                            ClickAt(s, 100, kBackX, kNavY);
                                                            ClickAt(s, 110, kRemoveX, kNavY);
                                                          },
                                                          3,
                                                          2,
                                                          {"A", "B", "C"}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Setup, TheCountSaysWhichPlayerIsShown) {
  game.PlayerCount = 5;
  // The index starts at 0 and the text at 1, so 1 reads as PLAYER 2.
  setup.shown = 1;
  EXPECT_EQ(PlayerCountText(), "PLAYER 2 OF 5");
}

// Eight W are wider than the 200-pixel limit, so the A at frame 10 is refused and starts the
// note's countdown.
TEST_F(Setup, ARefusedKeySaysTheNameIsFullForAWhile) {
  game.players[0].name = "WWWWWWWW";
  std::vector<plat::InputEvent> s;
  Press(s, 10, 'A');
  Press(s, 30, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(game.players[0].name, "WWWWWWWW");
  // Shown from the refused key on; 20 frames gone at the Escape.
  EXPECT_GT(setup.nameFullFrames, kNameFullNoteFrames - 25);
  // Together the two bounds accept a countdown of 1 to 24 frames. About 20 pass between the
  // refused key and the Escape, so the test does not depend on the exact frame on which counting
  // starts.
  EXPECT_LT(setup.nameFullFrames, kNameFullNoteFrames);
}

struct JoinCase {
  const char* what;
  bool remembered;
  // The second design is already in that player's slot while the player is not yet in the game.
  int16_t first, second;  // designs before the second player joins
  int16_t expected;
  friend void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.what; }
};

class JoiningDesign : public Setup, public ::testing::WithParamInterface<JoinCase> {};

// The flag is set here, after SetUp has cleared it. The first player keeps the given design, so
// whether the second may keep its own depends on the flag and on the two being different.
TEST_P(JoiningDesign, KeepsTheRememberedDesignWhenFree) {
  const JoinCase& c = GetParam();
  designsRemembered = c.remembered;
  game.players[0].castleDesign = c.first;
  game.players[1].castleDesign = c.second;
  std::vector<plat::InputEvent> s;
  ClickAt(s, 10, kNextX, kNextY);
  Press(s, 40, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  EXPECT_EQ(game.players[1].castleDesign, c.expected);
}

// A remembered 3 stays if the first player has 0, but moves to 4 if the first player has 3 too.
// Without remembered designs it moves to 4 even though 3 was free.
INSTANTIATE_TEST_SUITE_P(Setup, JoiningDesign,
                         ::testing::Values(JoinCase{"remembered_and_free_stays", true, 0, 3, 3},
                                           JoinCase{"remembered_but_taken_moves_on", true, 3, 3, 4},
                                           JoinCase{"not_remembered_moves_on_as_ever", false, 0, 3, 4}),
                         [](const auto& info) { return std::string(info.param.what); });

// A full round trip through the saved list. Cancelling with Escape is enough to write it, as it is
// for the names.
TEST_F(Setup, TheDesignsAreSavedWithTheNamesAndReadBack) {
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, kCastleX, kCastleY);   // player 1: design 0 -> 1
  ClickAt(s, 10, kNextX, kNextY);      // player 2: 1 -> 2
  ClickAt(s, 30, kCastleX, kCastleY);  // 2 -> 3
  Press(s, 60, kKeyEscape);
  ASSERT_TRUE(RunSetup(s));
  // Resets the players before reading, so that the designs checked below come from the saved list
  // and are not left over from the run. Reading must come second, or the reset would undo it.
  ResetPlayersAtStartup();
  ReadPlayerList();
  // Reading a list that holds designs turns the flag on, which lets players who join later keep a
  // design that is free.
  EXPECT_TRUE(designsRemembered);
  EXPECT_EQ(game.players[0].castleDesign, 1);
  EXPECT_EQ(game.players[1].castleDesign, 3);
}

}  // namespace
}  // namespace torvane
