#include "game/round_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "combat/aiming.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "game/turns.h"
#include "gfx/screen.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "state/controls.h"
#include "state/counters.h"
#include "state/random.h"
#include "support/battle_fixture.h"
#include "support/game_test.h"
#include "support/human_game.h"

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

// A round set up on the generated data: the landscapes and sprites of a real
// round.
class RoundSetUp : public testsupport::HeadlessGameTest {
 protected:
  RoundSetUp() : HeadlessGameTest(testsupport::GeneratedRound()) {}
};

// What the set-up's draws give, replayed one by one in their order.
struct SetUpDraws {
  int first = 0;
  int texture = 0, landscape = 0;
  int weather = 0, clouds = 0, wind = 0;
  uint32_t beforePlacement = 0;
};

SetUpDraws ReplaySetUpDraws(uint32_t seed, int players) {
  SetUpDraws d;
  SetRandomState(seed);
  d.first = RandomInt(players);
  if (d.first >= players) d.first = players - 1;
  d.texture = RandomInt(5);
  d.landscape = RandomInt(64);
  do {
    d.weather = RandomInt(4);
    if (d.weather == 3) d.weather = 0;
    const int sign = RandomInt(2);
    d.wind = RandomInt(5) + 1;
    if (sign == 0) d.wind = -d.wind;
    d.clouds = RandomInt(3);
  } while (d.weather == 0 && d.clouds == 0);
  RandomInt(14);  // where the intro music starts
  d.beforePlacement = RandomState();
  return d;
}

TEST_F(RoundSetUp, TheSetUpDrawsFirstPlayerTextureLandscapeWeatherMusicCastlesAndSkyInThatOrder) {
  struct Case {
    uint32_t seed;
    uint16_t players;
  };
  for (const Case c : {Case{1, 2}, Case{4242, 3}, Case{90001, 5}, Case{123456789, 4}}) {
    testsupport::NewHumanGame(c.players);
    SetRandomState(c.seed);
    SetUpRound();
    const uint32_t after = RandomState();
    std::vector<std::pair<float, float>> castles;
    for (int i = 0; i < c.players; ++i) castles.emplace_back(game.players[i].x, game.players[i].y);
    const std::array<SkyChannel, 3> sky = game.SkyColour;

    const SetUpDraws d = ReplaySetUpDraws(c.seed, c.players);
    EXPECT_EQ(game.CurrentPlayer, d.first) << "seed " << c.seed;
    EXPECT_EQ(game.TextureIndex, d.texture) << "seed " << c.seed;
    ASSERT_EQ(game.LandscapeIndex, d.landscape) << "seed " << c.seed;
    EXPECT_EQ(game.WeatherKind, d.weather) << "seed " << c.seed;
    EXPECT_EQ(game.CloudKind, d.clouds) << "seed " << c.seed;
    EXPECT_EQ(game.Wind, d.wind) << "seed " << c.seed;

    // The castles are placed from what the draws before them left.
    SetRandomState(d.beforePlacement);
    PlaceCastleRecords();
    for (int i = 0; i < c.players; ++i) {
      EXPECT_EQ(castles[i].first, game.players[i].x) << "seed " << c.seed << " castle " << i;
      EXPECT_EQ(castles[i].second, game.players[i].y) << "seed " << c.seed << " castle " << i;
    }
    // Then the sky colours, red, blue, green, until one moves; they are the
    // last draws.
    std::array<int, 3> values{};
    bool moving = false;
    while (!moving) {
      for (int channel : {0, 2, 1}) {
        values[channel] = RandomInt(32);
        moving = moving || values[channel] > 24 || values[channel] < 7;
      }
    }
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_EQ(sky[channel].value, values[channel]) << "seed " << c.seed << " channel " << channel;
    }
    EXPECT_EQ(after, RandomState()) << "seed " << c.seed;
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

// The order of a frame's steps: each test below sets up a state in which two
// steps meet, so that the frame ends differently if they ran the other way round.
class FrameOrder : public RoundFrames {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RoundFrames::SetUp());
    plat::SetCursorClip(5, 5, 635, 475);
    plat::SetCursorPos(320, 240);  // away from the edges and the weapon bar
    game.WeatherKind = 0;
    game.CloudKind = 0;
    game.CameraX = 0;
    game.CameraY = 0;
    game.FocusX = 320;  // the camera rests: its centre is on the focus
    game.FocusY = 240;
  }
  void TearDown() override {
    plat::ResetInput();
    RoundFrames::TearDown();
  }
  // The turn of player 0 passes in the next frame.
  static void TurnPassesInTheNextFrame() {
    game.ShotFired = 1;
    game.SettleCountdown = 2;
  }
};

TEST_F(FrameOrder, ACastleFallingInTheFrameTheTurnPassesIsSkipped) {
  // The destruction check comes before the turn passing.
  game.PlayerCount = 3;
  game.players[2].x = 600;
  game.players[2].y = 300;
  game.players[1].damage = 4501;
  TurnPassesInTheNextFrame();
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.players[1].destroyed, 1);
  EXPECT_EQ(game.CurrentPlayer, 2);
}

TEST_F(FrameOrder, TheNextPlayerActsOnlyInTheFrameAfterTheTurnPasses) {
  // The player's step comes before the turn passing.
  game.SpaceHeld.store(1);
  TurnPassesInTheNextFrame();
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  ASSERT_EQ(game.CurrentPlayer, 1);
  EXPECT_EQ(game.Power, 0.0f);
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.Power, 1.0f);
}

TEST_F(FrameOrder, TheNextPlayersCastleIsFocusedBeforeItFallsInThatFrame) {
  // The turn passing comes before the castles' fall.
  game.players[1].vy = 5;  // nothing under it: it keeps falling
  TurnPassesInTheNextFrame();
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  ASSERT_EQ(game.CurrentPlayer, 1);
  EXPECT_EQ(game.FocusY, 300 + 20);
  EXPECT_FLOAT_EQ(game.players[1].y, 300 + 5.2f);
}

TEST_F(FrameOrder, AnUnsupportedCastleMovesInTheFrameItStartsFalling) {
  // The fall speed grows before the castle is moved by it.
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_FLOAT_EQ(game.players[0].vy, 0.2f);
  EXPECT_FLOAT_EQ(game.players[0].y, 300.2f);
}

TEST_F(FrameOrder, TheCameraStepsTowardsTheOldFocusBeforeAProjectileTakesIt) {
  // The camera steering comes before the focus on followed projectiles.
  LaunchProjectile(1, 0, 1000, 240, 0, 0, 10);  // an arrow, which the camera follows
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.CameraX, 0);
  EXPECT_EQ(game.FocusX, static_cast<int16_t>(projectiles[0].x));
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_GT(game.CameraX, 0);
}

TEST_F(FrameOrder, TheCratesDrawBeforeTheAirRaidAndItsBombsFallAtOnce) {
  // The crates' draw, then the raid's two draws; the projectiles move after
  // the raid.
  ASSERT_EQ(game.AirRaidCounter, 0);
  ASSERT_TRUE(NextDrawsAre(30000, 0));  // no crate, then a raid
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(bonusCrates[0].crateType, 0);
  ASSERT_EQ(CountProjectilesInUse(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_GT(projectiles[i].y, -30.0f) << "bomb " << i;
}

TEST_F(FrameOrder, ALostTurnStartsToPassInTheFrameAfterTheTimerRunsOut) {
  // The counters (and the slow tick that ends the turn) come after the turn
  // passing.
  game.TurnTime = 1;
  game.SlowTickCounter = 2;  // this frame's count runs the slow tick
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.TurnTime, 0);
  EXPECT_EQ(game.ShotFired, 1);
  EXPECT_EQ(game.SettleCountdown, 0);
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  EXPECT_EQ(game.SettleCountdown, kSettleFrames);
}

TEST_F(FrameOrder, TheSightTurnsAfterTheShotIsFired) {
  // The player's step comes before the aiming.
  game.players[0].sightAngle = 0;  // to the right
  game.Power = 30;                 // released: it fires in this frame
  plat::SetCursorPos(100, 310);    // left of the castle's aim origin (240, 310)
  game.RightButton.store(1);
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  ASSERT_EQ(CountProjectilesInUse(), 1);
  EXPECT_GT(projectiles[0].vx, 0.0f) << "fired to the right";
  EXPECT_NEAR(game.players[0].sightAngle, kPi, 0.01) << "then the sight points at the pointer";
}

TEST_F(FrameOrder, TheSightThatTurnsInTheFrameTheTurnPassesIsTheNextPlayers) {
  // The turn passing comes before the aiming.
  game.LastKey.store(controls.KeyFor(Action::SightRight));
  TurnPassesInTheNextFrame();
  ASSERT_EQ(RoundFrame(), FrameResult::Playing);
  ASSERT_EQ(game.CurrentPlayer, 1);
  EXPECT_FLOAT_EQ(game.players[0].sightAngle, 3.0f * kPi / 2.0f);
  EXPECT_FLOAT_EQ(game.players[1].sightAngle, 3.0f * kPi / 2.0f + 0.02f);
}

}  // namespace
}  // namespace torvane
