/*
 * Feeds argument lists to ParseCommandLine and checks both whether a value comes back and the
 * exact error text. One test walks a table of accepted and refused arguments; the other checks
 * that the largest accepted frame count arrives unchanged.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane {
namespace {

// Numbers are decimal digits and nothing else, in the option's range; a list
// of players is never empty.
TEST(CommandLine, NumbersAndListsAreReadWholeOrRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: taken
  };
  // Built from kMostFrames, so the expected text follows the limit if it changes.
  const std::string frames = "--frames needs a count from 0 to " + std::to_string(kMostFrames);
  // The big numbers probe integer widths: 5000000000 exceeds 32 bits, 99999999999999999999 exceeds
  // 64, 4294967296 is 2^32, and 9223372036854775808 is 2^63, one past the signed 64-bit maximum.
  const Case cases[] = {
      {{"--headless", "--frames", "600"}, ""},
      {{"--headless", "--frames", std::to_string(kMostFrames)}, ""},
      {{"--headless", "--frames", std::to_string(kMostFrames + 1)}, frames},
      {{"--headless", "--frames", "5000000000"}, frames},
      {{"--headless", "--frames", "99999999999999999999"}, frames},
      {{"--headless", "--frames", "-1"}, frames},
      {{"--headless", "--frames", " 60"}, frames},
      {{"--headless", "--frames", "+60"}, frames},
      {{"--headless", "--frames", "60x"}, frames},
      {{"--headless", "--frames", ""}, frames},
      {{"--new-game", ""}, "--new-game needs a list of players"},
      {{"--new-game"}, "--new-game needs a list of players"},
      {{"--new-game", "human,hard"}, ""},
      {{"--seed", "4294967295"}, ""},
      {{"--seed", "4294967296"}, "--seed needs a number 0 to 4294967295"},
      {{"--seed", "0x10"}, "--seed needs a number 0 to 4294967295"},
      {{"--join", "h:4747"}, ""},
      {{"--join", "h: 4747"}, "--join needs HOST:PORT, got h: 4747"},
      {{"--join", "h:B"}, "--join needs HOST:PORT, got h:B"},
      {{"--headless", "--shot", "9223372036854775808:a.png"}, "--shot needs FRAME:PATH, got 9223372036854775808:a.png"},
  };
  // Each case gets a fresh error string, so a message from an earlier refusal cannot leak into a
  // case that expects none.
  for (const Case& c : cases) {
    std::string error;
    const auto cl = ParseCommandLine(c.args, &error);
    EXPECT_EQ(cl.has_value(), c.error.empty()) << ::testing::PrintToString(c.args);
    EXPECT_EQ(error, c.error) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, TheFramesAreTakenAsGiven) {
  std::string error;
  const auto cl = ParseCommandLine({"--headless", "--frames", std::to_string(kMostFrames)}, &error);
  // Must be an ASSERT: it leaves the test before an empty result is dereferenced below.
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->frames, kMostFrames);
}

}  // namespace
}  // namespace torvane
