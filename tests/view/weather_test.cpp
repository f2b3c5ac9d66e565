// The weather: spawning and freeing drops at the world's edges, rain and
// snow motion, thunder, clouds, and the order of the random draws.
#include "combat/weather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "state/random.h"
#include "support/battle_fixture.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using battletest::NextDrawIs;

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearWeather();
    game.WeatherKind = 0;
    game.CloudKind = 0;
    game.WindSign = 0;
    game.FrameScale = 1.0f;
    game.LightningFlash = 0;
    game.DebugLog = 0;
    SetRandomState(1);
  }
  void TearDown() override { ClearWeather(); }

  static void FillPool(std::array<WeatherDrop, kWeatherDropSlots>& pool, float x, float y) {
    for (WeatherDrop& d : pool) d = {x, y, 1};
  }
  static int Active(const std::array<WeatherDrop, kWeatherDropSlots>& pool) {
    int n = 0;
    for (const WeatherDrop& d : pool) n += d.active != 0;
    return n;
  }
};

// --- Drops ---------------------------------------------------------------------

TEST_F(WeatherTest, DropsAreFreedOnlyStrictlyBeyondTheEdges) {
  struct Case {
    float x, y;
    bool stays;
  };
  for (const Case c :
       {Case{-100.0f, 0, true}, Case{-100.01f, 0, false}, Case{1636.0f, 0, true}, Case{1636.01f, 0, false},
        Case{500, 768.0f, true}, Case{500, 768.01f, false}, Case{500, -8.0f, true}, Case{-100.0f, 768.0f, true}}) {
    WeatherDrop d{c.x, c.y, 1};
    RemoveDropIfGone(d);
    EXPECT_EQ(d.active != 0, c.stays) << c.x << "," << c.y;
  }
}

TEST_F(WeatherTest, ADropTakesTheFirstFreeSlotAndEntersAboveTheWorld) {
  auto& pool = weather.first;
  pool[0].active = 1;
  pool[1].active = 1;
  pool[3].active = 0;
  struct Case {
    int r;
    float x;
  };
  // x = RandomFloat(1736) - 100: from -100 to 1636.
  for (const Case c : {Case{0, -100.0f}, Case{32767, 1636.0f}, Case{16384, 768.0265f}}) {
    pool[2] = WeatherDrop{};
    NextDrawIs(c.r);
    SpawnDrop(pool);
    EXPECT_EQ(pool[2].active, 1);
    EXPECT_NEAR(pool[2].x, c.x, 0.001);
    EXPECT_EQ(pool[2].y, -8.0f);
    EXPECT_EQ(pool[3].active, 0);
  }
}

TEST_F(WeatherTest, AFullPoolTakesNoDropAndDrawsNothing) {
  FillPool(weather.first, 10, 20);
  const uint32_t state = RandomState();
  SpawnDrop(weather.first);
  EXPECT_EQ(RandomState(), state) << "the x draw is made only for a free slot";
  for (const WeatherDrop& d : weather.first) EXPECT_EQ(d.x, 10);
}

// A full pool spawns nothing, so its drops can be followed from -8 down:
// 8 pixels a frame reaches 768 exactly after 97 frames (and stays, the edge
// being strict) and leaves at the 98th.
TEST_F(WeatherTest, RainFallsThroughTheWorldInNinetyEightFramesAndSlantsWithTheWind) {
  game.WeatherKind = 1;
  for (int16_t sign : {0, 1, 2}) {
    game.WindSign = sign;
    FillPool(weather.first, 500, -8);
    FillPool(weather.second, 500, -8);
    for (int i = 0; i < 97; ++i) UpdateWeather();
    const float way = sign == 0 ? -1.0f : 1.0f;
    EXPECT_EQ(Active(weather.first), kWeatherDropSlots) << "sign " << sign;
    EXPECT_EQ(weather.first[7].y, 768.0f);
    EXPECT_EQ(weather.first[7].x, 500 + way * 2 * 97);
    EXPECT_EQ(weather.second[7].x, 500 + way * 97);
    UpdateWeather();
    EXPECT_EQ(Active(weather.first), 0) << "sign " << sign;
    EXPECT_EQ(Active(weather.second), 0) << "sign " << sign;
  }
}

TEST_F(WeatherTest, RainFallScalesWithFrameScaleButItsSlantDoesNot) {
  game.WeatherKind = 1;
  game.FrameScale = 1.5f;
  FillPool(weather.first, 500, 0);
  FillPool(weather.second, 500, 0);
  UpdateWeather();
  EXPECT_EQ(weather.first[0].y, 12.0f);
  EXPECT_EQ(weather.first[0].x, 498.0f);
  EXPECT_EQ(weather.second[0].y, 12.0f);
  EXPECT_EQ(weather.second[0].x, 499.0f);
}

TEST_F(WeatherTest, SnowSinksDriftsAndFluttersScaledByFrameScale) {
  game.WeatherKind = 2;
  game.WindSign = 1;
  game.FrameScale = 2.0f;
  FillPool(weather.first, 500, 0);
  FillPool(weather.second, 500, 0);
  // One draw for each spawn chance (refused: the pools are full), then one
  // flutter draw per drop, first pool then second, in slot order.
  SetRandomState(77);
  UpdateWeather();
  SetRandomState(77);
  RandomInt(20);
  RandomInt(20);
  for (int pool = 0; pool < 2; ++pool) {
    const auto& drops = pool == 0 ? weather.first : weather.second;
    const double fall = pool == 0 ? 1.0 : 0.5, drift = pool == 0 ? 0.3 : 0.2, flutter = pool == 0 ? 1.0 : 0.3;
    for (int i = 0; i < kWeatherDropSlots; ++i) {
      const double side = RandomInt(2) == 0 ? -1.0 : 1.0;
      ASSERT_EQ(drops[i].y, static_cast<float>(fall * 2.0)) << pool << " " << i;
      ASSERT_NEAR(drops[i].x, 500 + drift * 2.0 + side * flutter * 2.0, 1e-4) << pool << " " << i;
    }
  }
  EXPECT_EQ(RandomState(), [] {
    SetRandomState(77);
    for (int i = 0; i < 2 + 2 * kWeatherDropSlots; ++i) Rand();
    return RandomState();
  }());
}

// The draws of one rainy update from empty pools, as the game makes them:
// thunder, the first pool's chance and x, the second pool's chance and x.
TEST_F(WeatherTest, RainDrawsInItsOrder) {
  game.WeatherKind = 1;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ClearWeather();
    game.LightningFlash = 0;
    SetRandomState(seed);
    UpdateWeather();
    const uint32_t after = RandomState();
    SetRandomState(seed);
    const bool thunder = RandomInt(5000) < 3;
    std::vector<float> xs;
    for (int pool = 0; pool < 2; ++pool) {
      if (RandomInt(20) < 19)
        xs.push_back(static_cast<float>(RandomFloat(1736) - 100.0 - (pool == 0 ? 2.0 : 1.0)));
      else
        xs.push_back(NAN);
    }
    EXPECT_EQ(after, RandomState()) << "seed " << seed;
    EXPECT_EQ(game.LightningFlash, thunder ? 10 : 0);
    for (int pool = 0; pool < 2; ++pool) {
      const WeatherDrop& d = pool == 0 ? weather.first[0] : weather.second[0];
      if (std::isnan(xs[pool])) {
        EXPECT_EQ(d.active, 0);
      } else {
        EXPECT_EQ(d.active, 1);
        EXPECT_NEAR(d.x, xs[pool], 1e-3);
        EXPECT_EQ(d.y, 0.0f) << "spawned at -8 and moved in the same update";
      }
    }
  }
}

// RandomInt(20) below 19 (rain) means r up to 31128; below 5 (snow, first
// pool) up to 8191; below 3 (snow, second pool) up to 4915.
TEST_F(WeatherTest, SpawnChancesOfRainAndSnow) {
  struct Case {
    int16_t kind;
    int r;
    bool spawns;
  };
  // The first pool's chance is the first draw.
  for (const Case c : {Case{1, 31128, true}, Case{1, 31129, false}, Case{2, 8191, true}, Case{2, 8192, false}}) {
    ClearWeather();
    game.WeatherKind = c.kind;
    // Rain draws for thunder first: that draw (r = 32767) strikes no thunder.
    if (c.kind == 1) {
      ASSERT_TRUE(battletest::NextDrawsAre(32767, c.r));
    } else {
      NextDrawIs(c.r);
    }
    UpdateWeather();
    EXPECT_EQ(weather.first[0].active != 0, c.spawns) << "kind " << c.kind << " r " << c.r;
  }
  // The second pool's chance follows the first's (no x draw: the first pool
  // is full).
  for (const Case c : {Case{2, 4915, true}, Case{2, 4916, false}}) {
    ClearWeather();
    FillPool(weather.first, 0, 0);
    game.WeatherKind = c.kind;
    ASSERT_TRUE(battletest::NextDrawsAre(0, c.r));
    UpdateWeather();
    EXPECT_EQ(weather.second[0].active != 0, c.spawns) << "kind " << c.kind << " r " << c.r;
  }
}

TEST_F(WeatherTest, ThunderStrikesOnlyInTheRainAndRestartsTheFlash) {
  struct Case {
    int16_t kind;
    int r;
    int16_t flashBefore, flashAfter;
  };
  // RandomInt(5000) below 3: r up to 19.
  for (const Case c : {Case{1, 19, 0, 10}, Case{1, 0, 3, 10}, Case{1, 20, 0, 0}, Case{1, 20, 4, 4}, Case{2, 0, 0, 0},
                       Case{0, 0, 0, 0}}) {
    ClearWeather();
    FillPool(weather.first, 0, 0);
    FillPool(weather.second, 0, 0);
    game.WeatherKind = c.kind;
    game.LightningFlash = c.flashBefore;
    NextDrawIs(c.r);
    UpdateWeather();
    EXPECT_EQ(game.LightningFlash, c.flashAfter) << "kind " << c.kind << " r " << c.r;
  }
}

TEST_F(WeatherTest, ThunderSoundsEffect25) {
  const testsupport::InTempDir dir;
  game.DebugLog = 1;
  game.WeatherKind = 1;
  NextDrawIs(0);
  UpdateWeather();
  game.DebugLog = 0;
  const std::vector<uint8_t> log = testsupport::ReadBytes("log.txt");
  const std::string text(log.begin(), log.end());
  // "Звук : 25" in the Windows-1251 code page.
  EXPECT_NE(text.find("\xC7\xE2\xF3\xEA : 25"), std::string::npos);
}

// --- Clouds --------------------------------------------------------------------

TEST_F(WeatherTest, CloudsEnterOnTheWindwardSideOnlyForWindSignsZeroAndOne) {
  game.CloudKind = 1;
  struct Case {
    int16_t sign;
    bool spawns;
    float x;
  };
  for (const Case c : {Case{1, true, -64.0f}, Case{0, true, 1536.0f}, Case{2, false, 0}}) {
    ClearWeather();
    weather.clouds[0].active = 1;
    weather.clouds[0].x = 700;
    game.WindSign = c.sign;
    // RandomInt(1000) below 3: r up to 98; then y, shape and speed.
    NextDrawIs(98);
    const uint32_t start = RandomState();
    UpdateWeather();
    const uint32_t after = RandomState();
    const Cloud& cl = weather.clouds[1];
    EXPECT_EQ(cl.active != 0, c.spawns) << "sign " << c.sign;
    if (!c.spawns) continue;
    SetRandomState(start);
    RandomInt(1000);
    const float y = static_cast<float>(RandomFloat(300));
    const int shape = RandomInt(10);
    const float speed = static_cast<float>(RandomInt(20) / 50.0 + 0.1);
    EXPECT_EQ(RandomState(), after) << "y, shape and speed are drawn in this order";
    EXPECT_EQ(cl.y, y);
    EXPECT_EQ(cl.shape, shape);
    EXPECT_EQ(cl.direction, 1);
    EXPECT_EQ(cl.speed, speed);
    EXPECT_GE(cl.speed, 0.1f);
    EXPECT_LE(cl.speed, 0.5f);
    // It moved in the update that made it.
    EXPECT_FLOAT_EQ(cl.x, c.x + (c.sign == 0 ? -speed : speed));
  }
  ClearWeather();
  NextDrawIs(99);
  game.WindSign = 1;
  UpdateWeather();
  EXPECT_EQ(weather.clouds[0].active, 0) << "RandomInt(1000) of 3 makes no cloud";
}

TEST_F(WeatherTest, NoCloudIsMadeWhileTheWindSignIsNone) {
  // With sign 2 the clouds drift right, so a cloud made at the right edge
  // would be gone again in the same update: the draws tell whether one was
  // made (its y, shape and speed would follow the chance).
  game.CloudKind = 1;
  game.WindSign = 2;
  NextDrawIs(0);  // RandomInt(1000) of 0: a cloud's chance
  const uint32_t start = RandomState();
  UpdateWeather();
  const uint32_t after = RandomState();
  SetRandomState(start);
  RandomInt(1000);
  EXPECT_EQ(after, RandomState()) << "the chance is drawn, and nothing for a cloud";
  for (const Cloud& c : weather.clouds) EXPECT_EQ(c.active, 0);
}

TEST_F(WeatherTest, CloudsAreFreedBeyondTheirEdges) {
  game.CloudKind = 3;  // moves clouds like the drawn kinds
  struct Case {
    float x, speed;
    int16_t sign;
    bool stays;
  };
  for (const Case c : {Case{1536.0f, 0.0f, 1, true}, Case{1535.9f, 0.2f, 1, false}, Case{-64.0f, 0.0f, 0, true},
                       Case{-63.9f, 0.2f, 0, false}, Case{-64.0f, 0.1f, 2, true}}) {
    ClearWeather();
    for (Cloud& cl : weather.clouds) cl = Cloud{700, 0, 1, 1, 0, 0};  // full: no spawn
    weather.clouds[4] = Cloud{c.x, 50, 1, 1, 0, c.speed};
    game.WindSign = c.sign;
    UpdateWeather();
    EXPECT_EQ(weather.clouds[4].active != 0, c.stays) << c.x << " sign " << c.sign;
  }
}

TEST_F(WeatherTest, CloudShapesRunUpAndDownEveryEleventhFrame) {
  game.CloudKind = 2;
  for (Cloud& cl : weather.clouds) cl = Cloud{700, 0, 1, 1, 0, 0};
  weather.clouds[0] = Cloud{700, 0, 1, 1, 8, 0};
  weather.clouds[1] = Cloud{700, 0, 1, -1, 1, 0};
  std::vector<int> shapes0, shapes1;
  for (int frame = 1; frame <= 11 * 14; ++frame) {
    UpdateWeather();
    if (weather.counter == 0) {
      shapes0.push_back(weather.clouds[0].shape);
      shapes1.push_back(weather.clouds[1].shape);
    } else {
      ASSERT_TRUE(shapes0.empty() || weather.clouds[0].shape == shapes0.back()) << "frame " << frame;
    }
  }
  EXPECT_EQ(shapes0, (std::vector<int>{9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}));
  EXPECT_EQ(shapes1, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7}));
}

TEST_F(WeatherTest, CounterRunsZeroToTenAndClearingResetsIt) {
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    UpdateWeather();
    seen.push_back(weather.counter);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
  weather.first[3].active = 1;
  weather.clouds[2].active = 1;
  ClearWeather();
  EXPECT_EQ(weather.counter, 0);
  EXPECT_EQ(weather.first[3].active, 0);
  EXPECT_EQ(weather.clouds[2].active, 0);
}

TEST_F(WeatherTest, NoWeatherDrawsNothing) {
  for (int16_t kind : {0, 3, 4}) {
    game.WeatherKind = kind;
    game.CloudKind = 0;
    const uint32_t state = RandomState();
    UpdateWeather();
    EXPECT_EQ(RandomState(), state) << kind;
    EXPECT_EQ(Active(weather.first) + Active(weather.second), 0);
  }
}

}  // namespace
}  // namespace torvane
