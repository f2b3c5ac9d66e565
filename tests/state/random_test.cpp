#include "state/random.h"

#include <gtest/gtest.h>

#include <thread>

namespace torvane {
namespace {

TEST(Random, SequenceFromStateOneIsTheCLibrarys) {
  SetRandomState(1);
  // The first values of the C library's generator started at 1.
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int e : expected) EXPECT_EQ(Rand(), e);
}

TEST(Random, RandomIntScalesAndReachesItsTopOnlyAtTheTopDraw) {
  // Find a state whose next draw is 32767 by stepping the generator.
  SetRandomState(1);
  uint32_t before = RandomState();
  int draws = 0;
  while (Rand() != 32767) {
    before = RandomState();
    ASSERT_LT(++draws, 1 << 20);
  }
  SetRandomState(before);
  EXPECT_EQ(RandomInt(14), 14);
  SetRandomState(before);
  EXPECT_EQ(RandomInt(5), 5);
  SetRandomState(before);
  EXPECT_DOUBLE_EQ(RandomFloat(2.5), 2.5);

  SetRandomState(1);  // first draw 41
  EXPECT_EQ(RandomInt(1000), 41 * 1000 / 32767);
  SetRandomState(1);
  EXPECT_DOUBLE_EQ(RandomFloat(10.0), 41 * 10.0 / 32767.0);
  SetRandomState(1);
  EXPECT_EQ(RandomInt(0), 0);
}

TEST(Random, RandomIntUsesThirtyTwoBitArithmetic) {
  // 18467 * 1000000 overflows 32 bits; the product wraps as the game's
  // machine computed it.
  SetRandomState(1);
  Rand();
  const uint32_t state = RandomState();
  SetRandomState(state);
  const auto wrapped = static_cast<int32_t>(18467u * 1000000u);
  EXPECT_EQ(RandomInt(1000000), wrapped / 32767);
}

TEST(Random, EachThreadHasItsOwnStateStartingAtOne) {
  SetRandomState(12345);
  int first = 0;
  std::thread([&] { first = Rand(); }).join();
  EXPECT_EQ(first, 41);
}

}  // namespace
}  // namespace torvane
