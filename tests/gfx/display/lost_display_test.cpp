#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "support/headless_game.h"

namespace torvane {
namespace {

// A headless game with a small display chain whose pixel layouts are left
// as they are.
testsupport::HeadlessGameOptions SmallScreen(uint16_t w, uint16_t h) {
  return testsupport::HeadlessGameOptions().Size(w, h).KeepPixelLayouts();
}

TEST(LostDisplay, PresentFrameWaitsForTheDisplayAndRebuildsTheChain) {
  testsupport::HeadlessGame headless(SmallScreen(64, 48));
  ASSERT_TRUE(headless.Start()) << headless.Error();
  plat::Display& d = plat::TheDisplay();
  plat::SurfacePtr oldBack = d.BackBuffer();

  d.SetLost(true);
  const int64_t before = plat::NowNs();
  // The window comes back once the game has waited for it a few times.
  std::thread windowComesBack([&] {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (plat::NowNs() - before < 30 * 1000000LL && std::chrono::steady_clock::now() < bound)
      std::this_thread::yield();
    d.SetLost(false);
  });
  PresentFrame();
  windowComesBack.join();

  ASSERT_NE(d.BackBuffer(), nullptr);
  EXPECT_NE(d.BackBuffer(), oldBack);
  EXPECT_NE(d.BackBuffer()->Lock(), nullptr);
  // It waited in 10 ms steps, then 100 ms more before clipping the cursor again.
  EXPECT_GE(plat::NowNs() - before, 130 * 1000000LL);
  plat::SetCursorPos(1000, 1000);
  int x = 0, y = 0;
  plat::GetCursorPos(&x, &y);
  EXPECT_EQ(x, 64 - 5 - 1);
  EXPECT_EQ(y, 48 - 5 - 1);
}

TEST(LostDisplay, NothingHappensWhileTheBackBufferLocks) {
  testsupport::HeadlessGame headless(SmallScreen(32, 32));
  ASSERT_TRUE(headless.Start()) << headless.Error();
  plat::Display& d = plat::TheDisplay();
  plat::SurfacePtr back = d.BackBuffer();
  const int64_t before = plat::NowNs();
  CheckLostSurfaces();
  EXPECT_EQ(d.BackBuffer(), back);
  // Exact equality means that the clock did not advance at all, so even a single waiting step
  // would fail the test.
  EXPECT_EQ(plat::NowNs(), before);
}

}  // namespace
}  // namespace torvane
