// The view and the weather inside the real round loop: rounds on catalogue
// landscapes, set up by the round's own set-up from chosen seeds and played
// frame by frame, a human charging and firing. With TORVANE_VIEW_SHOTS=DIR set the pictures are
// written there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/projectiles.h"
#include "combat/weather.h"
#include "game/round_loop.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprites.h"
#include "landscape/catalogue.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "platform/png.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/game_test.h"
#include "support/human_game.h"

namespace torvane {
namespace {

constexpr int kKeySpace = 0x20;

using testsupport::QueueInput;

int ActiveDrops() {
  int n = 0;
  for (const auto* pool : {&weather.first, &weather.second})
    for (const WeatherDrop& d : *pool) n += d.active != 0;
  return n;
}

// In the generated data folder at 640 x 480 (screen mode 1) with the
// generated sprites and landscapes.
class RoundView : public testsupport::HeadlessGameTest {
 protected:
  RoundView() : HeadlessGameTest(testsupport::GeneratedRound().Mode(1)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    ASSERT_EQ(MainSprites[kCastleFrame].width, 80) << "the castle picture of the generated sprites";
    if (const char* dir = std::getenv("TORVANE_VIEW_SHOTS")) {
      shots_ = dir;
      std::filesystem::create_directories(shots_);
    }
  }

  // A new game of two humans and its first round from a seed.
  void StartRound(uint32_t seed) {
    testsupport::NewHumanGame(2);
    game.PlainSky = 0;
    SetRandomState(seed);
    SetUpRound();
    QueueInput(plat::InputKind::MouseMove, 0, 400, 200);
  }

  // The first seed from `from` whose round has this weather.
  uint32_t SeedWithWeather(int16_t kind, uint32_t from) {
    for (uint32_t seed = from; seed < from + 200; ++seed) {
      StartRound(seed);
      if (game.WeatherKind == kind) return seed;
    }
    return 0;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  }

  // The picture the next frame presents: DrawBattlefield has drawn it into
  // the back buffer at the start of this frame.
  void Shot(const std::string& name) {
    if (shots_.empty()) return;
    EXPECT_TRUE(plat::WritePng(shots_ + "/round_" + name + ".png", *BackBuffer(), plat::Layout::RGB565));
  }

  std::string shots_;
};

TEST_F(RoundView, RainAndSnowFillTheSkyOfARealRound) {
  for (int16_t kind : {1, 2}) {
    const uint32_t seed = SeedWithWeather(kind, 1);
    ASSERT_NE(seed, 0u) << "no seed with weather " << kind;
    EXPECT_EQ(ActiveDrops(), 0) << "a round starts with an empty sky";
    Frames(kind == 1 ? 200 : 900);
    // Rain: about 90 drops a pool once the first have fallen through; snow
    // fills more slowly.
    EXPECT_GT(ActiveDrops(), kind == 1 ? 150 : 100) << "weather " << kind;
    RoundFrame();
    Shot(kind == 1 ? "rain" : "snow");
  }
}

TEST_F(RoundView, AHumanChargesAndFires) {
  StartRound(4242);
  Frames(5);
  // Space held: the power climbs one a frame, the dots and the bar follow.
  QueueInput(plat::InputKind::KeyDown, kKeySpace);
  Frames(45);
  EXPECT_GT(game.Power, 40.0f);
  Frames(1);
  Shot("charging");
  QueueInput(plat::InputKind::KeyUp, kKeySpace);
  Frames(1);
  EXPECT_EQ(game.Power, 0.0f);
  EXPECT_EQ(CountProjectilesInUse(), 1);
  Frames(20);
  Shot("arrow_in_flight");
}

}  // namespace
}  // namespace torvane
