/*
 * Checks the warning about a key shared by two actions, rebinding the default controls and
 * comparing the whole sentence.
 */
#include "screens/controls_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace torvane {
namespace {

TEST(ControlsScreen, TheWarningNamesTheFirstKeyBoundTwiceAndBothItsActions) {
  struct Case {
    const char* what;
    std::vector<std::pair<Action, int32_t>> binds;
    // Empty when no two actions share a key.
    std::string warning;
  };
  // Weapon10 takes 0xBA before Weapon1, yet WEAPON 1 is named first: binding order must not show.
  // In the last case Weapon1 has left 1 for Q, so Leave takes it alone.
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

}  // namespace
}  // namespace torvane
