// The store: a human's purchases by clicks, the computer's shopping rule at
// its money edges, the selection carried between players, the quit question.
#include "screens/store.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

#include "audio/effects.h"
#include "gfx/draw.h"
#include "screens/quit_confirmation.h"
#include "screens/screen_harness.h"
#include "state/preferences.h"
#include "state/random.h"

namespace torvane {
namespace {

using screentest::ClickAt;
using screentest::Press;
using screentest::ScreenTest;

// Centres at 640 x 480 with the test pictures: slot i at (32 + 64 (i - 1), 288),
// 36 x 36; the upgrade slot at (302, 242); the dollar button (60 x 40) at
// (290, 432); NEXT (100 x 44) at (539, 432).
int SlotX(int weapon) { return 32 + 64 * (weapon - 1) + 18; }
// Click points are the centres of the pictures: 288 + 18 for a slot, 302 + 18 and 242 + 18 for the
// upgrade, 290 + 30 and 432 + 20 for the dollar button, 539 + 50 and 432 + 22 for NEXT. If a size
// in the test art changes, these must follow.
constexpr int kSlotY = 306;
constexpr int kUpgradeX = 320, kUpgradeY = 260;
constexpr int kDollarX = 320, kDollarY = 452;
constexpr int kNextX = 589, kNextY = 454;

// Fixture for whole visits to the store: a test sets the players, scripts clicks by frame number,
// runs the store and then checks the global game state.
class Store : public ScreenTest {
 protected:
  void SetUp() override {
    // The base set-up can fail fatally, and a fatal failure only leaves the function it happens
    // in. The wrapper stops here too, so the players are not reset on a half-made screen.
    ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
    ResetPlayersAtStartup();
    ResetPlayersForNewGame();
  }
  // Each pair is (isComputer, money), in playing order. Only these two fields and PlayerCount are
  // set; stock and upgrades keep what the resets in SetUp gave.
  void Players(std::initializer_list<std::pair<int16_t, int32_t>> kindAndMoney) {
    game.PlayerCount = static_cast<uint16_t>(kindAndMoney.size());
    int i = 0;
    for (auto [isComputer, money] : kindAndMoney) {
      game.players[i].isComputer = isComputer;
      game.players[i].money = money;
      ++i;
    }
  }
  // Starts at a value neither ending gives: the tests below expect 0 when the last player has
  // passed on and 1 when the quit question is answered with Y.
  int result_ = -1;
  // The returned bool is that of Run, not of the store, whose own result is left in result_.
  bool RunTheStore(std::vector<plat::InputEvent> script) {
    return Run([&] { result_ = RunStore(); }, std::move(script));
  }
};

TEST_F(Store, AHumanBuysWhileTheMoneyLastsThenTheComputerShops) {
  Players({{0, 4000}, {1, 1000}});
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, SlotX(3), kSlotY);     // SUPER GRENADE, 1900
  ClickAt(s, 10, kDollarX, kDollarY);  // 2100 left
  ClickAt(s, 15, kDollarX, kDollarY);  // 200 left
  ClickAt(s, 20, kDollarX, kDollarY);  // no button any more: nothing
  ClickAt(s, 25, kNextX, kNextY);
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(game.players[0].weaponCount[3], 3);
  EXPECT_EQ(game.players[0].money, 200);
  // The computer buys GIMLET while it has fewer than 14 and 400 or more.
  EXPECT_EQ(game.players[1].weaponCount[9], 13);
  // 1000 pays for three at 250: 750, 500, then 250, which is under the 400 limit although it would
  // still pay for a fourth.
  EXPECT_EQ(game.players[1].money, 250);
  // The computer's choice is written to the same selection the human's clicks use, and stays there
  // after the store has closed.
  EXPECT_EQ(store.selection, 9);
  // One past the last player: the store ends when the turn moves beyond PlayerCount - 1.
  EXPECT_EQ(game.CurrentPlayer, 2);
  // Two by the human and three by the computer. The third dollar click finds 200 left against a
  // price of 1900 and makes no sound.
  EXPECT_EQ(CountEffect(kSoundPurchase), 5);
  EXPECT_EQ(CountEffect(kSoundClick), 3);  // the slot, NEXT, the computer passing on
  // Three purchases 21 frames apart from the computer's first frame, then
  // its decision to stop.
  EXPECT_EQ(Frames(), 26 + 1 + 3 * 21);
}

TEST_F(Store, TheExactPriceCanBeBoughtAndLeavesNothing) {
  // The second player has no money and is there only to be passed over, which takes the second
  // NEXT.
  Players({{0, 12000}, {0, 0}});
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, kUpgradeX, kUpgradeY);
  ClickAt(s, 10, kDollarX, kDollarY);
  ClickAt(s, 15, kDollarX, kDollarY);
  ClickAt(s, 20, kNextX, kNextY);
  // Far enough after the first NEXT for its animation to have ended; a click during it would be
  // ignored and the store would never finish.
  ClickAt(s, 60, kNextX, kNextY);
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(game.players[0].upgradeLevel, 1);
  EXPECT_EQ(game.players[0].money, 0);
}

// The human never clicks a slot, so the purchase at frame 100 can only be of what the computer had
// selected. The computer's 700 goes to 450 and then 200, where it stops.
TEST_F(Store, TheSelectionCarriesOverFromTheComputerToTheNextHuman) {
  Players({{1, 700}, {0, 1000}});
  std::vector<plat::InputEvent> s;
  // The computer buys two GIMLET (frames 1 and 22) and passes on at 43.
  ClickAt(s, 100, kDollarX, kDollarY);
  ClickAt(s, 110, kNextX, kNextY);
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(game.players[0].weaponCount[9], 12);
  EXPECT_EQ(game.players[0].money, 200);
  EXPECT_EQ(game.players[1].weaponCount[9], 11);
  EXPECT_EQ(game.players[1].money, 750);
}

TEST_F(Store, TheSelectionCarriesOverBetweenHumans) {
  Players({{0, 0}, {0, 3000}});
  std::vector<plat::InputEvent> s;
  // An item can be selected without the money for it. Player 1 buys nothing, and player 2's dollar
  // click then buys a BALLOON without choosing a slot: 3000 - 2300 = 700.
  ClickAt(s, 5, SlotX(5), kSlotY);  // BALLOON, 2300: too dear for player 1
  ClickAt(s, 10, kNextX, kNextY);
  ClickAt(s, 50, kDollarX, kDollarY);
  ClickAt(s, 60, kNextX, kNextY);
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(game.players[0].weaponCount[5], 1);
  EXPECT_EQ(game.players[1].weaponCount[5], 2);
  EXPECT_EQ(game.players[1].money, 700);
}

TEST_F(Store, NextPassesOnOncePerClickAndTheStoreOpensOnGrenade) {
  // Three players, so that a second pass would show as CurrentPlayer 2 instead of ending the store
  // with result 0. The money is exactly one GRENADE, bought without selecting a slot first.
  Players({{0, 450}, {0, 0}, {0, 0}});
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, kDollarX, kDollarY);  // GRENADE at 450
  ClickAt(s, 10, kNextX, kNextY);
  ClickAt(s, 15, kNextX, kNextY);  // the button is still playing: ignored
  Press(s, 100, kKeyEscape);
  Press(s, 110, kKeyY);
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(game.players[0].weaponCount[2], 2);
  EXPECT_EQ(game.players[0].money, 0);
  EXPECT_EQ(game.CurrentPlayer, 1);
}

TEST_F(Store, EscapeAsksAndNoReturnsToTheSamePlayer) {
  Players({{0, 5000}, {0, 0}});
  // Weather is set so that the check for the rain sound at the end has something to catch.
  game.WeatherKind = 1;
  std::vector<plat::InputEvent> s;
  Press(s, 5, kKeyEscape);
  ClickAt(s, 10, 320, 240);  // a click does not answer
  Press(s, 20, 'X');         // nor does another key
  Press(s, 30, kKeyN);
  // Buying after the "no" shows that the store takes clicks again and that the same player is
  // still on turn.
  ClickAt(s, 40, SlotX(9), kSlotY);
  ClickAt(s, 45, kDollarX, kDollarY);
  Press(s, 60, kKeyEscape);
  Press(s, 70, kKeyY);
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(game.CurrentPlayer, 0);
  EXPECT_EQ(game.players[0].weaponCount[9], 11);
  // The key that answered must be used up, or it would still be waiting for whatever runs next.
  EXPECT_EQ(game.LastKey.load(), 0);
  // In the store a "no" does not start the weather loop again.
  EXPECT_EQ(CountEffect(kSoundRain), 0);
  EXPECT_EQ(CountEffect(kSoundClick), 5);  // two questions opened and answered, the slot
}

// One item as seen by one player: the first three values go in, canBuy and text are expected back.
struct ItemCase {
  const char* what;
  uint16_t selection;
  int32_t money;
  int16_t upgradeLevel;
  bool canBuy;
  const char* text;
  friend void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.what; }
};

class StoreItem : public ScreenTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(StoreItem, TextAndDollarButton) {
  const ItemCase& c = GetParam();
  PlayerSlot p;
  p.money = c.money;
  p.upgradeLevel = c.upgradeLevel;
  EXPECT_EQ(CanBuy(p, c.selection), c.canBuy);
  EXPECT_EQ(StoreItemText(p, c.selection), c.text);
}

// The text depends on the item and the upgrade level, not on the money: one dollar short still
// shows the price. An upgrade is numbered one above the level held, so level 4 offers number 5. At
// level 5 the text is empty and even 50000 buys nothing.
INSTANTIATE_TEST_SUITE_P(Store, StoreItem,
                         ::testing::Values(ItemCase{"exact_price", 3, 1900, 0, true, "SUPER GRENADE: $1900"},
                                           ItemCase{"one_short", 3, 1899, 0, false, "SUPER GRENADE: $1900"},
                                           ItemCase{"gimlet", 9, 250, 0, true, "GIMLET: $250"},
                                           ItemCase{"first_upgrade", 10, 12000, 0, true, "UPGRADE CASTLE 1: $12000"},
                                           ItemCase{"fifth_upgrade", 10, 12000, 4, true, "UPGRADE CASTLE 5: $12000"},
                                           ItemCase{"no_sixth_upgrade", 10, 50000, 5, false, ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// A computer player's money and stock with the choice expected: 0 means stop shopping, 10 the
// castle upgrade, other positive numbers a weapon.
struct ShoppingCase {
  const char* what;
  int32_t money;
  int16_t upgradeLevel;
  int16_t gimlets, defense, groundDefense;
  int expected;  // -1: some random weapon the computer can pay for
  friend void PrintTo(const ShoppingCase& c, std::ostream* os) { *os << c.what; }
};

class ComputerShopping : public ::testing::TestWithParam<ShoppingCase> {};

TEST_P(ComputerShopping, Decides) {
  const ShoppingCase& c = GetParam();
  // A fixed state makes the cases that reach the random draw give the same choice on every run.
  SetRandomState(1);
  PlayerSlot p;
  p.money = c.money;
  p.upgradeLevel = c.upgradeLevel;
  // Indexed by weapon number: 6 is defense, 7 ground defense and 9 GIMLET, the three whose stock
  // steers the choice.
  p.weaponCount = {kUnlimitedStock, 1, 1, 1, 0, 1, c.defense, c.groundDefense, 1, c.gimlets};
  const uint16_t choice = ComputerStoreChoice(p);
  if (c.expected >= 0) {
    EXPECT_EQ(choice, c.expected);
  } else {
    // With -1 the exact weapon is left open; it must only be a real purchase, not a stop, not 4,
    // not an upgrade, and within the money.
    EXPECT_NE(choice, 0);
    EXPECT_NE(choice, 4);
    EXPECT_NE(choice, kUpgradeCastle);
    EXPECT_TRUE(CanBuy(p, choice)) << choice;
  }
}

// The cases pin the order of the rules as well as their limits. Below five upgrades, 12000 buys
// one even with no GIMLET held, and 7001 to 11999 is saved even with only 10. Then GIMLET comes
// before defense (13 held and no defense gives 9), defense before ground defense, and a random
// weapon last.
INSTANTIATE_TEST_SUITE_P(Store, ComputerShopping,
                         ::testing::Values(ShoppingCase{"m399_stops", 399, 0, 10, 0, 0, 0},
                                           ShoppingCase{"m400_buys_gimlet", 400, 0, 10, 0, 0, 9},
                                           ShoppingCase{"m400_with_14_gimlets_still_finds_one", 400, 0, 14, 1, 1, 9},
                                           ShoppingCase{"m7000_goes_on_shopping", 7000, 0, 14, 1, 1, -1},
                                           ShoppingCase{"m7001_saves_for_the_upgrade", 7001, 0, 10, 0, 0, 0},
                                           ShoppingCase{"m11999_saves_for_the_upgrade", 11999, 4, 10, 0, 0, 0},
                                           ShoppingCase{"m7001_with_five_upgrades_shops", 7001, 5, 14, 1, 1, -1},
                                           ShoppingCase{"m12000_upgrades_first", 12000, 0, 0, 0, 0, 10},
                                           ShoppingCase{"m12000_fifth_upgrade", 12000, 4, 0, 0, 0, 10},
                                           ShoppingCase{"m12000_after_five_upgrades_gimlet", 12000, 5, 13, 0, 0, 9},
                                           ShoppingCase{"defense_when_none", 1200, 0, 14, 0, 0, 6},
                                           ShoppingCase{"ground_defense_when_defense_too_dear", 1199, 0, 14, 0, 0, 7},
                                           ShoppingCase{"ground_defense_when_defense_held", 5000, 0, 14, 1, 0, 7}),
                         [](const auto& info) { return std::string(info.param.what); });

// The state after which the generator's next value is its top one, 32767.
uint32_t StateBeforeTopValue() {
  // The loop needs no bound: the multiplier is odd, so the step maps the 2^32 states one to one
  // and some state must lead to the top value.
  for (uint32_t s = 0;; ++s) {
    if ((((s * 214013u + 2531011u) >> 16) & 0x7FFF) == 0x7FFF) return s;
  }
}

TEST(ComputerShoppingDraws, ASixthUpgradeFromTheTopDrawIsNotBoughtTheComputerDrawsAgain) {
  PlayerSlot p;
  p.money = 50000;
  p.upgradeLevel = 5;
  // Stocks that satisfy the GIMLET and defense rules, so that the choice gets as far as the random
  // draw. With 50000 in hand, only the five upgrades can rule out a sixth.
  p.weaponCount = {kUnlimitedStock, 1, 1, 1, 0, 1, 1, 1, 1, 14};
  const uint32_t s = StateBeforeTopValue();
  SetRandomState(s);
  ASSERT_EQ(RandomInt(9) + 1, 10);  // the first draw would be an upgrade
  const uint32_t afterOneDraw = RandomState();
  // The check above used up a draw, so the state is put back for the choice to start from the same
  // one.
  SetRandomState(s);
  const uint16_t choice = ComputerStoreChoice(p);
  EXPECT_NE(choice, kUpgradeCastle);
  EXPECT_NE(choice, 0);
  EXPECT_NE(RandomState(), afterOneDraw);  // it drew again
  // With four upgrades the same money buys the fifth before any draw.
  p.upgradeLevel = 4;
  SetRandomState(s);
  EXPECT_EQ(ComputerStoreChoice(p), kUpgradeCastle);
  // An unchanged state proves that no random number was taken.
  EXPECT_EQ(RandomState(), s);
}

TEST(ComputerShoppingDraws, NeverADirectMissileAndBigArrowOnlyThroughIt) {
  PlayerSlot p;
  p.money = 1000000;
  p.upgradeLevel = 5;
  p.weaponCount = {kUnlimitedStock, 1, 1, 1, 0, 1, 1, 1, 1, 14};
  SetRandomState(1);
  std::map<int, int> seen;
  // Nothing is bought in the loop, so all 3000 choices are made from the same money and stock.
  for (int i = 0; i < 3000; ++i) seen[ComputerStoreChoice(p)] += 1;
  // count() does not insert, unlike the [] used below, so a missing key stays missing.
  EXPECT_EQ(seen.count(4), 0u);
  EXPECT_EQ(seen.count(10), 0u);
  EXPECT_EQ(seen.count(0), 0u);
  // 1 comes only from a drawn 4, so about as often as each other weapon.
  for (int w : {1, 2, 3, 5, 6, 7, 8, 9}) {
    EXPECT_GT(seen[w], 3000 / 8 * 3 / 4) << w;
    EXPECT_LT(seen[w], 3000 / 8 * 5 / 4) << w;
  }
}

// Taking purchases back within the visit: Backspace always, the UNDO button
// with the additions (drawn across from NEXT).
constexpr int kUndoX = 3 * (640 / 20) + 5, kUndoY = 432 + 8 + 10;

struct UndoCase {
  const char* what;
  bool additions;
  std::function<void(std::vector<plat::InputEvent>&)> undo;  // from frame 30 on
  int32_t money;                                             // of the first player afterwards
  int16_t grenades, upgrades;
  friend void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.what; }
};

// Built on Store for its player set-up and RunTheStore, with the undo step as the parameter.
class StoreUndo : public Store, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(StoreUndo, GivesTheMoneyBackLastPurchaseFirst) {
  const UndoCase& c = GetParam();
  // Set before the store runs, since it decides whether the UNDO button is there to be clicked.
  preferences.additions = c.additions;
  Players({{0, 13000}, {0, 0}});
  std::vector<plat::InputEvent> s;
  ClickAt(s, 5, kUpgradeX, kUpgradeY);
  ClickAt(s, 10, kDollarX, kDollarY);  // UPGRADE CASTLE: 1000 left
  ClickAt(s, 15, SlotX(2), kSlotY);
  ClickAt(s, 20, kDollarX, kDollarY);  // GRENADE: 550 left
  // The step adds its events between the last purchase and NEXT, so they must come before frame 60
  // to fall in the first player's turn.
  c.undo(s);
  ClickAt(s, 60, kNextX, kNextY);
  // Must not reach back into the first player's visit, whose money and stock are checked below.
  Press(s, 100, kKeyBackspace);     // the next player has bought nothing
  ClickAt(s, 110, kNextX, kNextY);  // once NEXT's animation is over
  ASSERT_TRUE(RunTheStore(s));
  EXPECT_EQ(game.players[0].money, c.money);
  EXPECT_EQ(game.players[0].weaponCount[2], c.grenades);
  EXPECT_EQ(game.players[0].upgradeLevel, c.upgrades);
  EXPECT_EQ(game.players[1].money, 0);
}

// From 550, taking back the GRENADE gives 550 + 450 = 1000, and the upgrade then 1000 + 12000 =
// 13000. The last case makes the same click as the one before it, but with the additions off it
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Store, StoreUndo,
                         ::testing::Values(UndoCase{"nothing_taken_back", false, [](auto&) {}, 550, 2, 1},
                                           UndoCase{"backspace_takes_back_the_grenade", false,
                                                    [](auto& s) { Press(s, 30, kKeyBackspace); }, 1000, 1, 1},
                                           UndoCase{"backspace_twice_takes_back_both", false,
                                                    [](auto& s) {
                                                      Press(s, 30, kKeyBackspace);
                                                      Press(s, 35, kKeyBackspace);
                                                      Press(s, 40, kKeyBackspace);  // nothing more to take back
                                                    },
                                                    13000, 1, 0},
                                           UndoCase{"the_undo_button", true,
                                                    [](auto& s) { ClickAt(s, 30, kUndoX, kUndoY); }, 1000, 1, 1},
                                           UndoCase{"no_undo_button_without_the_additions", false,
                                                    [](auto& s) { ClickAt(s, 30, kUndoX, kUndoY); }, 550, 2, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Store, TheItemUnderThePointer) {
  // The last point lies over no item, for which the answer is 0.
  const std::pair<std::pair<int, int>, uint16_t> cases[] = {
      {{SlotX(1), kSlotY}, 1}, {{SlotX(9), kSlotY}, 9}, {{kUpgradeX, kUpgradeY}, kUpgradeCastle}, {{320, 20}, 0}};
  for (const auto& [at, item] : cases) {
    game.MousePos = {at.first, at.second};
    EXPECT_EQ(HoveredStoreItem(), item) << at.first << "," << at.second;
  }
}

TEST_F(Store, UnaffordableSlotsAreGreyedOnlyWithTheAdditions) {
  Players({{0, 500}});  // GRENADE (450) and GIMLET (250) only
  // DrawStore is called directly here, without RunStore, so the test itself sets whose money
  // counts.
  game.CurrentPlayer = 0;
  const int x = SlotX(3), y = kSlotY;  // SUPER GRENADE, 1900
  DrawStore();
  const uint16_t classic = BackPixel(x, y);
  const uint16_t affordable = BackPixel(SlotX(2), y);
  preferences.additions = true;
  DrawStore();
  // Black halved is still black, so the comparison below would prove nothing on a zero pixel.
  EXPECT_NE(classic, 0);
  // Halves each 5-bit colour part. The mask clears bits 4, 9 and 14, where the shift drops the
  // lowest bit of the part above: 0x0063 becomes 0x0031, then 0x0021, so 3 and 3 give 1 and 1.
  EXPECT_EQ(BackPixel(x, y), (classic >> 1) & 0x3DEF);
  EXPECT_EQ(BackPixel(SlotX(2), y), affordable);
}

TEST(StoreText, EveryItemHasADescriptionAndLongNamesAreCut) {
  for (uint16_t w = 0; w < kWeaponCount; ++w) EXPECT_STRNE(WeaponDescription(w), "") << w;
  EXPECT_EQ(FitFontText("ANNA", 200), "ANNA");
  const std::string cut = FitFontText(std::string(40, 'W'), 200);
  EXPECT_LE(FontTextWidth(cut), 200);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // The cut must not be too eager either: the room left over is less than one more W with its
  // dots.
  EXPECT_GT(FontTextWidth(cut), 200 - FontTextWidth("W..."));
}

// The fitting as it reads: the longest start of the text that leaves room
// for "...", found by measuring ever shorter starts.
std::string FitByShortening(const std::string& text, int32_t width) {
  if (FontTextWidth(text) <= width) return text;
  std::string cut = text;
  while (!cut.empty() && FontTextWidth(cut + "...") > width) cut.pop_back();
  return cut + "...";
}

TEST(StoreText, ACutNameIsTheLongestStartThatFitsWithItsDots) {
  const std::string names[] = {"",
                               "ANNA",
                               "NONAME 01",
                               std::string(40, 'W'),
                               std::string(300, 'I'),
                               "lower case and signs: !?",
                               std::string("ZERO\0AFTER IT", 14),
                               std::string("LONG NAME\0") + std::string(300, 'W'),
                               std::string(30, 'W') + '\0' + "X",
                               "\xC8\xC2\xC0\xCD \xCF\xC5\xD2\xD0\xCE\xC2"};
  for (const std::string& name : names) {
    for (const int32_t width : {-5, 0, 3, 10, 11, 12, 40, 100, 186, 200, 1000}) {
      EXPECT_EQ(FitFontText(name, width), FitByShortening(name, width)) << name << " in " << width;
    }
  }
}

// A name as long as the file's counted string allows costs what a name just
// too long for the panel does: the characters past the panel's width are
// never measured.
TEST(StoreText, ALongNameIsFittedInWorkBoundedByTheWidth) {
  const auto measured = [](size_t length) {
    const std::string name(length, 'W');
    const uint64_t before = FontGlyphsMeasured();
    const std::string cut = FitFontText(name, 186);
    const uint64_t glyphs = FontGlyphsMeasured() - before;
    EXPECT_EQ(cut, FitByShortening(name.substr(0, 200), 186));
    return glyphs;
  };
  const uint64_t shortName = measured(200);
  EXPECT_LE(shortName, 2u * (186 + 1) + 3);
  ASSERT_EQ(measured(5000), shortName);
  EXPECT_EQ(measured(70000), shortName);
}

}  // namespace
}  // namespace torvane
