/*
 * Checks how key bindings clash and swap, first on Controls values alone and then through the
 * controls screen itself. Plain Bind lets two actions share a key, which TwiceBoundWarning reports
 * as text, while BindSwapping hands the displaced action the key that the other one gave up. The
 * page tests work on the global controls, so these go back to the defaults between cases and after
 * each test.
 */
#include "screens/controls_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screens/screen_harness.h"

namespace torvane {
namespace {

TEST(ControlsScreen, TheWarningNamesTheFirstKeyBoundTwiceAndBothItsActions) {
  struct Case {
    const char* what;
    std::vector<std::pair<Action, int32_t>> binds;
    std::string warning;
  };
  // Weapon10 is bound before Weapon1 in the fourth row, yet the warning names WEAPON 1 first: the
  // order of the actions counts, not that of the binds. In the last row Weapon1 has left '1'
  // before Leave takes it, so nothing is shared.
  const Case cases[] = {
      {"the defaults", {}, ""},
      {"fire on Escape", {{Action::Fire, 0x1B}}, "ESCAPE IS BOUND TWICE: FIRE AND LEAVE"},
      {"the sight on one key",
       {{Action::SightLeft, 'A'}, {Action::SightRight, 'A'}},
       "A IS BOUND TWICE: SIGHT LEFT AND SIGHT RIGHT"},
      {"a weapon on a code",
       {{Action::Weapon10, 0xBA}, {Action::Weapon1, 0xBA}},
       "SEMICOLON IS BOUND TWICE: WEAPON 1 AND WEAPON 10"},
      {"moved, not shared", {{Action::Weapon1, 'Q'}, {Action::Leave, '1'}}, ""},
  };
  for (const Case& c : cases) {
    Controls controls = DefaultControls();
    for (const auto& [action, key] : c.binds) controls.Bind(action, key);
    EXPECT_EQ(TwiceBoundWarning(controls), c.warning) << c.what;
  }
}

TEST(ControlsScreen, ANewKeyThatAnotherActionHadSwapsTheTwoKeys) {
  struct Case {
    const char* what;
    Action action;
    int32_t key;
    std::vector<std::pair<Action, int32_t>> moved;  // besides `action` taking `key`
    std::string note;
  };
  // Weapon1 + 6 is weapon 7, which holds as long as the weapon actions are consecutive
  // enumerators.
  const Case cases[] = {
      {"a free key", Action::Fire, 'Q', {}, ""},
      {"its own key", Action::Fire, 0x20, {}, ""},
      {"the sight's key",
       Action::Fire,
       0x25,
       {{Action::SightLeft, 0x20}},
       "LEFT WAS SIGHT LEFT'S: SIGHT LEFT NOW HAS SPACE"},
      {"a weapon's key",
       Action::Leave,
       '7',
       {{static_cast<Action>(static_cast<int>(Action::Weapon1) + 6), 0x1B}},
       "7 WAS WEAPON 7'S: WEAPON 7 NOW HAS ESCAPE"},
  };
  for (const Case& c : cases) {
    // The expected set is built with plain Bind, so the swap is checked against bindings spelled
    // out by hand.
    Controls controls = DefaultControls();
    Controls expected = controls;
    expected.Bind(c.action, c.key);
    for (const auto& [action, key] : c.moved) expected.Bind(action, key);
    EXPECT_EQ(BindSwapping(controls, c.action, c.key), c.note) << c.what;
    EXPECT_EQ(controls, expected) << c.what;
    EXPECT_EQ(TwiceBoundWarning(controls), "") << c.what;
  }
}

class ControlsPage : public screentest::ScreenTest {
 protected:
  void TearDown() override {
    controls = DefaultControls();
    ScreenTest::TearDown();
  }
};

// Through the page: Enter on Fire, the new key, Escape.
TEST_F(ControlsPage, ANewKeyIsSwappedAndSaved) {
  const std::pair<int32_t, std::vector<std::pair<Action, int32_t>>> cases[] = {
      {'Q', {{Action::Fire, 'Q'}}},
      {0x25, {{Action::Fire, 0x25}, {Action::SightLeft, 0x20}}},
  };
  for (const auto& [key, bound] : cases) {
    controls = DefaultControls();
    Controls expected = controls;
    for (const auto& [action, k] : bound) expected.Bind(action, k);
    std::vector<plat::InputEvent> s;
    screentest::Press(s, 3, kKeyEnter);
    screentest::Press(s, 8, key);
    screentest::Press(s, 14, kKeyEscape);
    ASSERT_TRUE(Run(RunControlsScreen, s));
    EXPECT_EQ(controls, expected) << key;
    // Reads the saved bindings back into the global controls, so the second comparison is about
    // the file.
    ReadControls();
    EXPECT_EQ(controls, expected) << "controls.txt has it too: " << key;
  }
}

}  // namespace
}  // namespace torvane
