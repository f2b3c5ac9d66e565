#include "game/round_loop.h"

#include <gtest/gtest.h>

#include <set>

#include "combat/projectiles.h"
#include "gfx/screen.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "state/counters.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::NextDrawIs;
using battletest::NextDrawsAre;

using Round = BattleTest;

struct OverCase {
  const char* what;
  int players;
  std::vector<int16_t> destroyed;
  bool flying;
  int over;
};

TEST_F(Round, TheRoundIsOverWhenAtMostOneCastleStandsAndNothingFlies) {
  const OverCase cases[] = {
      {"two_standing", 2, {0, 0}, false, 0},
      {"one_standing", 2, {0, 1}, false, 1},
      {"one_standing_shot_in_flight", 2, {1, 0}, true, 0},
      {"none_standing", 2, {1, 1}, false, 1},
      {"two_of_five", 5, {1, 0, 1, 0, 1}, false, 0},
      {"one_of_five", 5, {1, 1, 1, 0, 1}, false, 1},
  };
  for (const OverCase& c : cases) {
    ClearProjectiles();
    game.PlayerCount = static_cast<uint16_t>(c.players);
    for (int i = 0; i < c.players; ++i) game.players[i].destroyed = c.destroyed[i];
    if (c.flying) LaunchProjectile(1, 0, 100, 100, 0, 0, 10);
    EXPECT_EQ(RoundOverTest(), c.over) << c.what;
  }
}

TEST_F(Round, SurvivorsArePaidAndCountARoundWon) {
  game.PlayerCount = 3;
  game.players[1].destroyed = 1;
  game.players[2].money = 70;
  PaySurvivalBonus();
  EXPECT_EQ(game.players[0].money, 5000);
  EXPECT_EQ(game.players[0].roundsWon, 1);
  EXPECT_EQ(game.players[1].money, 0);
  EXPECT_EQ(game.players[1].roundsWon, 0);
  EXPECT_EQ(game.players[2].money, 5070);
  EXPECT_EQ(game.players[3].money, 0) << "players not taking part get nothing";
}

TEST_F(Round, OrbitAnglesTurnAndWrap) {
  game.OrbitAngle = {0.01f, 2.0f * kPi - 0.01f, 1.0f, 0.005f, 0.0f};
  TurnOrbitAngles();
  EXPECT_FLOAT_EQ(game.OrbitAngle[0], 0.01f - 0.02f + 2.0f * kPi);
  EXPECT_NEAR(game.OrbitAngle[1], 0.01f, 1e-6);
  EXPECT_FLOAT_EQ(game.OrbitAngle[2], 1.01f);
  EXPECT_FLOAT_EQ(game.OrbitAngle[3], 0.005f - 0.01f + 2.0f * kPi);
  EXPECT_FLOAT_EQ(game.OrbitAngle[4], 0.02f);
}

struct RaidCase {
  const char* what;
  uint8_t counter;
  int aDraw, bDraw;
  int bombs;
  uint16_t kind;
};

TEST_F(Round, AnAirRaidComesOnlyInTheCountersZeroFrame) {
  // a = r * 10000 / 32767 is below 100 for r up to 327.
  const RaidCase cases[] = {
      {"walls", 0, 327, 0, 20, 12},       {"drills", 0, 0, 16384, 20, 13},
      {"bombs", 0, 0, 32766, 20, 14},     {"top_draw_drops_bombs", 0, 0, 32767, 20, 14},
      {"chance_missed", 0, 328, 0, 0, 0}, {"counter_not_zero", 1, 0, 0, 0, 0},
  };
  for (const RaidCase& c : cases) {
    ClearProjectiles();
    game.AirRaidCounter = c.counter;
    ASSERT_TRUE(NextDrawsAre(c.aDraw, c.bDraw));
    const uint32_t start = RandomState();
    AirRaid();
    EXPECT_EQ(CountProjectilesInUse(), c.bombs) << c.what;
    std::set<int> xs;
    for (int i = 0; i < c.bombs; ++i) {
      const Projectile& p = projectiles[i];
      EXPECT_EQ(p.kind, c.kind) << c.what;
      EXPECT_EQ(p.y, -30.0f);
      const int x = static_cast<int>(p.x);
      EXPECT_EQ(x % 10, 0);
      EXPECT_GE(x, 50);
      EXPECT_LE(x, 1480);
    }
    if (c.bombs == 0) {
      // Both values are drawn in every frame, raid or not.
      const uint32_t after = RandomState();
      SetRandomState(start);
      Rand();
      Rand();
      EXPECT_EQ(after, RandomState()) << c.what;
    }
  }
}

TEST_F(Round, AirRaidAlwaysDrawsTwoValues) {
  game.AirRaidCounter = 5;
  SetRandomState(99);
  Rand();
  Rand();
  const uint32_t expected = RandomState();
  SetRandomState(99);
  AirRaid();
  EXPECT_EQ(RandomState(), expected);
}

TEST_F(Round, TheFirstPlayersTopDrawNamesTheLastPlayer) {
  for (int count = 2; count <= 5; ++count) {
    game.PlayerCount = static_cast<uint16_t>(count);
    NextDrawIs(32767);
    EXPECT_EQ(DrawFirstPlayer(), count - 1);
    NextDrawIs(32766);
    EXPECT_EQ(DrawFirstPlayer(), count - 1);
    NextDrawIs(0);
    EXPECT_EQ(DrawFirstPlayer(), 0);
  }
}

TEST_F(Round, ResettingTheRound) {
  game.PlayerCount = 3;
  game.players[0].upgradeLevel = 2;
  game.players[0].upgradePart = {0, 1, 0, 1, 0};
  game.players[1].upgradeLevel = 5;
  game.players[2].upgradeLevel = 0;
  game.players[2].upgradePart = {0, 0, 1, 0, 0};
  game.players[1].sightAngle = 1.0f;
  game.LastKey.store(0x41);
  game.TurnTime = 3;
  game.Power = 40;
  game.StatusMessage = "OLD";
  game.MessageTimer = 9;
  game.SlowTickCounter = 2;
  LaunchProjectile(1, 0, 100, 100, 0, 0, 10);
  bonusCrates[3].crateType = 2;
  SetMissileTarget(5, 6);
  ResetRound();
  EXPECT_EQ(game.LastKey.load(), 0);
  EXPECT_EQ(game.players[0].upgradePart, (std::array<int16_t, 5>{2, 2, 0, 1, 0}));
  EXPECT_EQ(game.players[1].upgradePart, (std::array<int16_t, 5>{2, 2, 2, 2, 2}));
  EXPECT_EQ(game.players[2].upgradePart, (std::array<int16_t, 5>{0, 0, 1, 0, 0}));
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(game.players[i].sightAngle, 3.0f * kPi / 2.0f);
  EXPECT_EQ(game.TurnTime, 500);
  EXPECT_EQ(game.Power, 0.0f);
  EXPECT_TRUE(game.StatusMessage.empty());
  EXPECT_EQ(game.MessageTimer, 0);
  EXPECT_EQ(game.SlowTickCounter, 0);
  EXPECT_EQ(CountProjectilesInUse(), 0);
  EXPECT_EQ(bonusCrates[3].crateType, 0);
  EXPECT_EQ(behaviourScripts[4].steps[1].p1, 0.0f);
  EXPECT_LT(game.CurrentPlayer, 3);
}

struct WeatherCase {
  const char* what;
  int kindDraw, signDraw;
  uint8_t enabled;
  int16_t kind;
};

TEST_F(Round, RoundWeatherIsDrawnUntilThereIsWeatherOrCloud) {
  // Draw order: weather, wind sign, wind strength, clouds.
  const WeatherCase cases[] = {
      {"rain", 8192, 0, 1, 1},
      {"snow", 16384, 0, 1, 2},
      {"top_value_counts_as_weather", 32767, 0, 1, 4},
      {"switched_off", 8192, 0, 0, 0},
  };
  for (const WeatherCase& c : cases) {
    game.WeatherEnabled = c.enabled;
    game.LightningFlash = 4;
    ASSERT_TRUE(NextDrawsAre(c.kindDraw, c.signDraw));
    DrawRoundWeather();
    EXPECT_EQ(game.WeatherKind, c.kind) << c.what;
    EXPECT_EQ(game.LightningFlash, 0);
    if (c.enabled == 0) {
      EXPECT_EQ(game.CloudKind, 0);
    }
  }
  // Without weather the draws repeat until clouds come.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    game.WeatherEnabled = 1;
    SetRandomState(seed);
    DrawRoundWeather();
    EXPECT_TRUE(game.WeatherKind != 0 || game.CloudKind != 0);
    EXPECT_NE(game.WeatherKind, 3) << "3 means no weather";
  }
}

TEST_F(Round, SkyColoursAreDrawnRedBlueGreenAndMoveAwayFromTheirEnds) {
  ASSERT_TRUE(NextDrawsAre(0, 32767));
  DrawSkyColours();
  EXPECT_EQ(game.SkyColour[0].value, 0);
  EXPECT_EQ(game.SkyColour[0].direction, 1);
  EXPECT_EQ(game.SkyColour[2].value, 32) << "the top draw of RandomInt(32)";
  EXPECT_EQ(game.SkyColour[2].direction, -1);
  for (uint32_t seed = 1; seed < 300; ++seed) {
    SetRandomState(seed);
    DrawSkyColours();
    bool moving = false;
    for (const SkyChannel& ch : game.SkyColour) {
      const int expected = ch.value > 24 ? -1 : (ch.value < 7 ? 1 : 0);
      EXPECT_EQ(ch.direction, expected);
      moving = moving || ch.direction != 0;
    }
    EXPECT_TRUE(moving);
  }
}

// Round frames need the display: the battle's headless game with a display
// chain of its screen.
class RoundFrames : public BattleTest {
 protected:
  RoundFrames() : BattleTest(battletest::BattleGame().WithDisplay()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BattleTest::SetUp());
    game.RoundTime = 8000;
    game.TurnTime = 500;
  }
};

TEST_F(RoundFrames, TheRoundEndsWhenOneCastleIsLeftAndTheTurnHasSettled) {
  game.players[1].destroyed = 1;
  game.ShotFired = 1;
  game.SettleCountdown = 5;
  EXPECT_EQ(RoundFrame(), FrameResult::Playing) << "not while the turn is still passing";
  game.SettleCountdown = 0;
  game.ShotFired = 0;
  EXPECT_EQ(RoundFrame(), FrameResult::RoundOver);
}

TEST_F(RoundFrames, RoundTimeZeroEndsTheRoundEvenWithShotsInFlight) {
  LaunchProjectile(1, 0, 700, 100, 0, -3, 10);
  game.RoundTime = 0;
  EXPECT_EQ(RoundFrame(), FrameResult::RoundOver);
  EXPECT_EQ(CountProjectilesInUse(), 1);
}

TEST_F(RoundFrames, ADestroyedCastleIsNoticedAtTheStartOfTheNextFrame) {
  game.players[1].damage = 4501;
  EXPECT_EQ(RoundFrame(), FrameResult::RoundOver);
  EXPECT_EQ(game.players[1].destroyed, 1);
}

TEST_F(RoundFrames, OnlyARoundThatDidNotRunOutOfTimePaysTheBonus) {
  game.RoundTime = 0;
  EndRound();
  EXPECT_EQ(game.players[0].money, 0);
  game.RoundTime = 17;
  EndRound();
  EXPECT_EQ(game.players[0].money, 5000);
  EXPECT_EQ(game.players[1].money, 5000);
}

TEST_F(RoundFrames, WhenTheLastTwoCastlesFallTogetherTheTurnPassesFirstAndNobodyIsPaid) {
  game.players[0].damage = 4600;
  game.players[1].damage = 4700;
  game.ShotFired = 1;
  int frames = 0;
  FrameResult result = FrameResult::Playing;
  while (result == FrameResult::Playing && frames < 200) {
    result = RoundFrame();
    ++frames;
  }
  ASSERT_EQ(result, FrameResult::RoundOver);
  // The countdown starts at 50 in the first frame and the turn passes 49
  // frames later; the round ends in that frame.
  EXPECT_EQ(frames, 50);
  EXPECT_EQ(game.SettleCountdown, 0);
  EndRound();
  EXPECT_EQ(game.players[0].money, 0);
  EXPECT_EQ(game.players[1].money, 0);
}

TEST_F(RoundFrames, AfterScrollingTheCameraStaysUntilAProjectileFlies) {
  plat::SetCursorClip(5, 5, 635, 475);
  plat::SetCursorPos(5, 240);  // the left scroll zone
  game.CameraX = 300;
  game.FocusX = 900;  // the camera would head right if it were free
  game.FocusY = 240;
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  // The camera first steps 14 towards the focus, then the edge pushes it 4 back.
  EXPECT_EQ(game.CameraX, 310);
  EXPECT_EQ(game.CameraHold, 20);
  plat::SetCursorPos(320, 240);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.CameraX, 310) << "the hold counts down only while something flies";
  EXPECT_EQ(game.CameraHold, 20);
  LaunchProjectile(1, 0, 900, 100, 0, -3, 10);
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.CameraHold, 0);
  EXPECT_GT(game.CameraX, 310) << "the camera follows again";
  plat::ResetInput();
}

TEST_F(RoundFrames, AHumanShotPassesTheTurnAfterItLands) {
  game.players[0].sightAngle = 3.0f * kPi / 2.0f;
  game.Power = 30;  // released: it fires in this frame
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.ShotFired, 1);
  EXPECT_EQ(CountProjectilesInUse(), 1);
  int frames = 0;
  while (game.CurrentPlayer == 0 && frames < 2000) {
    ASSERT_EQ(RoundFrame(), FrameResult::Playing);
    ++frames;
  }
  EXPECT_EQ(game.CurrentPlayer, 1);
  EXPECT_EQ(CountProjectilesInUse(), 0);
}

}  // namespace
}  // namespace torvane
