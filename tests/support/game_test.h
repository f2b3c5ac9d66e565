// The test fixture of the headless game: each test starts its own
// HeadlessGame in SetUp and stops it in TearDown. A fixture chooses what
// differs through the options it passes to the constructor; a derived SetUp
// calls this one first (ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp())).
// For the tests only: it needs GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace testsupport {

class HeadlessGameTest : public ::testing::Test {
 protected:
  explicit HeadlessGameTest(HeadlessGameOptions options = {}) : headless_(std::move(options)) {}

  void SetUp() override { ASSERT_TRUE(headless_.Start()) << headless_.Error(); }
  void TearDown() override { headless_.Stop(); }

  HeadlessGame headless_;
};

}  // namespace testsupport
