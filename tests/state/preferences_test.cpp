/*
 * Checks the game options as a value, as text and as options.txt on disk. The text tests pair
 * FormatPreferences with ParsePreferences and pin the error for each kind of bad line; the file
 * tests go through ReadPreferences and SavePreferences, which work on the global preferences. That
 * global and the recorded messages are reset before each test, which runs in a temporary folder. A
 * save depends on the read before it: a file that could not be opened is not written over.
 */
#include "state/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless/testing.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::InTempDir;

void WriteText(const std::string& path, const std::string& text) {
  testsupport::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearMessagesShown();
    preferences = Preferences{};
  }
  void TearDown() override { preferences = Preferences{}; }
  InTempDir dir_;
};

TEST_F(PreferencesTest, TheDefaultTurnIsTheClassicFiveHundredSteps) {
  EXPECT_EQ(TurnTimeSteps(Preferences{}), 500);
  EXPECT_EQ(Preferences{}.rounds, 0);
  EXPECT_TRUE(Preferences{}.additions);
}

TEST_F(PreferencesTest, ReadsWhatItWritesAndPassesOverNamesItDoesNotKnow) {
  // Rounds, additions and fullScreen all differ from their defaults, so any of them lost in the
  // text would come back at its default and break the equality.
  const Preferences chosen{.turnSeconds = 40, .rounds = 7, .additions = false, .fullScreen = false};
  std::string error;
  EXPECT_EQ(ParsePreferences(FormatPreferences(chosen), &error), chosen) << error;

  // An unknown name such as zoom is skipped without an error, unlike an unknown action in the
  // controls file. Names left out keep their defaults.
  const auto p = ParsePreferences("# mine\n\n rounds=3 \nzoom = 2\nturn-seconds = 300\n", &error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->rounds, 3);
  EXPECT_EQ(p->turnSeconds, 300);
  EXPECT_TRUE(p->additions);
  EXPECT_TRUE(p->fullScreen);
}

TEST_F(PreferencesTest, AValueThatCannotBeReadNamesItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // 300 seconds is accepted above, so 301 is the first value past the top. The fourteen nines do
  // not fit in 32 bits and must be refused, not wrapped into some valid number. A line with '='
  // but no name counts as having no 'name ='.
  const Case cases[] = {
      {"rounds 3\n", "options.txt line 1: no 'name =' in \"rounds 3\""},
      {"\n= 4\n", "options.txt line 2: no 'name =' in \"= 4\""},
      {"turn-seconds = 4\n", "options.txt line 1: a value out of range in \"turn-seconds = 4\""},
      {"turn-seconds = 301\n", "options.txt line 1: a value out of range in \"turn-seconds = 301\""},
      {"rounds = -1\n", "options.txt line 1: a value out of range in \"rounds = -1\""},
      {"rounds = 99999999999999\n", "options.txt line 1: a value out of range in \"rounds = 99999999999999\""},
      {"additions = yes\n", "options.txt line 1: a value out of range in \"additions = yes\""},
      {"additions = \x01\xFF\n", "options.txt line 1: a value out of range in \"additions = \\x01\\xFF\""},
      {"full-screen = window\n", "options.txt line 1: a value out of range in \"full-screen = window\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePreferences(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(PreferencesTest, ReadingTakesTheFileAndADamagedOneGivesTheDefaultsWithOneMessage) {
  preferences.rounds = 5;
  ReadPreferences();
  EXPECT_EQ(preferences, Preferences{});
  EXPECT_TRUE(plat::MessagesShown().empty());

  WriteText(kPreferencesFile, "rounds = 4\nadditions = off\n");
  ReadPreferences();
  EXPECT_EQ(preferences.rounds, 4);
  EXPECT_FALSE(preferences.additions);

  // As an editor that marks its UTF-8 writes it.
  WriteText(kPreferencesFile, "\xEF\xBB\xBFrounds = 3\n");
  // If the three mark bytes stayed on the name, it would no longer be "rounds" but an unknown
  // name, skipped without any message, and the player's setting would be lost silently.
  ReadPreferences();
  EXPECT_EQ(preferences.rounds, 3);
  EXPECT_TRUE(plat::MessagesShown().empty());

  // The first line is good, but the bad second one discards it too: rounds must return to its
  // default, not stay at 4.
  WriteText(kPreferencesFile, "rounds = 4\nturn-seconds = many\n");
  ReadPreferences();
  EXPECT_EQ(preferences, Preferences{});
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  EXPECT_EQ(plat::MessagesShown()[0],
            "options.txt line 2: a value out of range in \"turn-seconds = many\": the default options are used");
}

// An "options.txt" that cannot be read is the player's all the same: the
// defaults play and it is not saved over.
TEST_F(PreferencesTest, AFileThatCannotBeReadIsKept) {
  // A link that points to itself exists but cannot be opened, which works even for root, whom file
  // permissions would not stop.
  std::filesystem::create_symlink(kPreferencesFile, kPreferencesFile);
  preferences.rounds = 5;
  ReadPreferences();
  EXPECT_EQ(preferences, Preferences{});
  EXPECT_EQ(plat::MessagesShown(),
            std::vector<std::string>{
                "options.txt: cannot be opened: the default options are used; the file is kept as it is"});
  preferences.rounds = 7;
  EXPECT_FALSE(SavePreferences());
  // Renaming a new file into place would succeed on such a link and replace it with a regular
  // file, so both its kind and its target are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(kPreferencesFile));
  EXPECT_EQ(std::filesystem::read_symlink(kPreferencesFile), kPreferencesFile);
}

TEST_F(PreferencesTest, SavingWritesTheFileTheGameReadsBack) {
  preferences = Preferences{.turnSeconds = 60, .rounds = 10, .additions = false, .fullScreen = false};
  ASSERT_TRUE(SavePreferences());
  // Copied before the reset, so that the comparison is with what was saved and not with the global
  // that ReadPreferences fills.
  const Preferences saved = preferences;
  preferences = Preferences{};
  ReadPreferences();
  EXPECT_EQ(preferences, saved);
}

}  // namespace
}  // namespace torvane
