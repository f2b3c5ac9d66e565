#include "combat/castles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/explosions.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;
using battletest::FillField;

using Castles = BattleTest;

TEST(CastleDistance, TruncatedEuclideanDistance) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int32_t d;
  };
  for (const Case c : {Case{0, 0, 3, 4, 5}, Case{0, 0, 1, 1, 1}, Case{100, 200, 100, 200, 0}, Case{-10, 0, 10, 0, 20},
                       Case{0, 0, 1535, 767, 1715}}) {
    EXPECT_EQ(CastleDistance(c.x1, c.y1, c.x2, c.y2), c.d);
  }
}

// Placement on a flat ground from y 600 down, with the build step left out.
class Placement : public BattleTest, public ::testing::WithParamInterface<int> {};

TEST_P(Placement, CastlesStandOnGroundApartAndNearTheirPredecessors) {
  game.PlayerCount = static_cast<uint16_t>(GetParam());
  FillField(0, 600, 1536, 768, battletest::kGround);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomState(seed * 7919);
    ASSERT_TRUE(PlaceCastlesOnBattlefield());
    const int n = game.PlayerCount;
    for (int i = 0; i < n; ++i) {
      const PlayerSlot& p = game.players[i];
      const int32_t x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(p.y);
      EXPECT_GE(FootProbesTouching(x, y), 2) << "castle " << i;
      EXPECT_FALSE(FramesOverlap(MainSprites[kCastleBodyMask], x, y, MainSprites[kBattlefieldFrame], 0, 0));
      int32_t nearest = 1 << 30;
      for (int j = 0; j < i; ++j) {
        const PlayerSlot& q = game.players[j];
        EXPECT_GE(std::fabs(p.x - q.x), 80.0f);
        const int32_t d = CastleDistance(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y),
                                         static_cast<int16_t>(q.x), static_cast<int16_t>(q.y));
        EXPECT_GE(d, 1000 / n);
        nearest = std::min(nearest, d);
      }
      if (i > 0) {
        EXPECT_LE(nearest, 700) << "castle " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Players, Placement, ::testing::Values(2, 3, 4, 5));

// A ledge across the battlefield over a floor 400 lower: castles drawn above
// the ledge stand on it, the others on the floor. Five castles need be only
// 200 apart, so two could stand one above the other but for the 80 pixels
// kept between them across.
TEST_F(Castles, CastlesStandAtLeastEightyApartAcrossEvenOnTwoLevels) {
  game.PlayerCount = 5;
  FillField(0, 300, 1536, 310, battletest::kGround);
  FillField(0, 700, 1536, 768, battletest::kGround);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomState(seed * 7919);
    ASSERT_TRUE(PlaceCastlesOnBattlefield());
    for (int i = 0; i < game.PlayerCount; ++i) {
      for (int j = 0; j < i; ++j) {
        EXPECT_GE(std::fabs(game.players[i].x - game.players[j].x), 80.0f) << "castles " << j << " and " << i;
      }
    }
  }
}

// Spikes one pixel wide, 100 apart, rise from the floor: one spike can only
// ever be under one foot, so no castle may stand on a spike.
TEST_F(Castles, ACastleStandsOnTwoFeetNotOnOne) {
  FillField(0, 700, 1536, 768, battletest::kGround);
  for (int x = 50; x < 1536; x += 100) FillField(x, 400, x + 1, 700, battletest::kGround);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomState(seed * 7919);
    ASSERT_TRUE(PlaceCastlesOnBattlefield());
    for (int i = 0; i < game.PlayerCount; ++i) {
      const PlayerSlot& p = game.players[i];
      EXPECT_GE(FootProbesTouching(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)), 2)
          << "castle " << i << " at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(Castles, PlacementGivesUpOnALandscapeWithNoRoom) {
  FillField(0, 0, 1536, 768, battletest::kGround);  // ground everywhere: no body fits
  const uint32_t before = RandomState();
  EXPECT_FALSE(PlaceCastlesOnBattlefield());
  EXPECT_NE(RandomState(), before);
}

TEST_F(Castles, PicturesAreRestoredPlainOrUpgraded) {
  game.players[1].upgradeLevel = 2;
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 80 * 50; ++k) CastlePicture(i).surface->Pixels()[k] = 0;
  }
  RestoreCastlePictures();
  EXPECT_EQ(CastlePicture(0).surface->Pixels()[0], battletest::kSolid);
  EXPECT_EQ(CastlePicture(1).surface->Pixels()[0], 0x03E0) << "the upgraded picture, frame 94";
}

TEST_F(Castles, AFallingCastleSawsBetweenZeroAndFifteen) {
  game.players[0].x = 200;
  game.players[0].y = 100;  // nothing under it
  std::vector<float> speeds;
  for (int frame = 0; frame < 200; ++frame) {
    UpdateCastleFall();
    ApplyCastleFall();
    speeds.push_back(game.players[0].vy);
  }
  EXPECT_FLOAT_EQ(speeds[0], 0.2f);
  EXPECT_FLOAT_EQ(speeds[1], 0.4f);
  const float top = *std::max_element(speeds.begin(), speeds.end());
  EXPECT_GE(top, 14.8f);
  EXPECT_LT(top, 15.2f);
  // After the top the speed starts again from 0.
  const auto peak = std::max_element(speeds.begin(), speeds.end()) - speeds.begin();
  EXPECT_EQ(speeds[peak + 1], 0.0f);
  EXPECT_FLOAT_EQ(speeds[peak + 2], 0.2f);
  EXPECT_GT(game.players[0].y, 768.0f) << "nothing stops it below the battlefield";
  EXPECT_EQ(game.players[0].destroyed, 0);
}

TEST_F(Castles, ACastleOnTheGroundStandsStill) {
  FillField(0, 400, 1536, 768, battletest::kGround);
  game.players[0].y = 350;  // feet at rows 400..403
  game.players[0].vy = 3;
  UpdateCastleFall();
  ApplyCastleFall();
  EXPECT_EQ(game.players[0].vy, 0.0f);
  EXPECT_EQ(game.players[0].y, 350.0f);
}

TEST_F(Castles, ShieldAndAddOnGeometry) {
  PlayerSlot& p = game.players[0];
  p.x = 200.7f;
  p.y = 300.2f;
  const FramePlacement s = ShieldPlacement(p);
  EXPECT_EQ(s.frame, kShieldFirst);
  EXPECT_EQ(s.x, 190);
  EXPECT_EQ(s.y, 270);
  struct Case {
    int k;
    float angle;
    int32_t cx, cy;
  };
  const float halfPi = kPi / 2;
  // x + w / 2 - 5 = 235.7; y + 20 = 320.2
  for (const Case c : {Case{0, 0, 235, 380}, Case{1, 0, 235, 400}, Case{2, halfPi, 305, 320}, Case{3, kPi, 235, 250},
                       Case{4, halfPi, 295, 365}, Case{4, 0, 235, 365}}) {
    game.OrbitAngle[c.k] = c.angle;
    int32_t cx = 0, cy = 0;
    AddOnCentre(p, c.k, &cx, &cy);
    EXPECT_EQ(cx, c.cx) << "add-on " << c.k;
    EXPECT_EQ(cy, c.cy) << "add-on " << c.k;
  }
  EXPECT_EQ(AddOnPlacement(p, 0).frame, kAddOnAFirst);
  EXPECT_EQ(AddOnPlacement(p, 2).frame, kAddOnBFirst);
  EXPECT_EQ(AddOnPlacement(p, 4).frame, kAddOnFrame4);
  EXPECT_EQ(AddOnPlacement(p, 4).x, 235 - 5);
}

TEST_F(Castles, LaunchPoint) {
  const PlayerSlot& p = game.players[1];
  EXPECT_EQ(LaunchPointX(p), 1000.0f + 40 - 5);
  EXPECT_EQ(LaunchPointY(p), 310.0f);
}

TEST_F(Castles, AnUnsupportedCastleFallsByFrameScaledSteps) {
  // Against the fall at FrameScale 1: the speed grows half as fast at 0.5 and
  // twice as fast at 2, and the castle moves by it.
  struct Fall {
    float vy, drop;
  };
  auto fall = [](float scale) {
    game.FrameScale = scale;
    game.players[0].y = 100;  // nothing under it
    game.players[0].vy = 0;
    for (int frame = 0; frame < 6; ++frame) {
      UpdateCastleFall();
      ApplyCastleFall();
    }
    return Fall{game.players[0].vy, game.players[0].y - 100};
  };
  const Fall normal = fall(1.0f);
  ASSERT_GT(normal.vy, 0.0f);
  for (const float scale : {0.5f, 2.0f}) {
    const Fall f = fall(scale);
    EXPECT_NEAR(f.vy, scale * normal.vy, 1e-4) << "FrameScale " << scale;
    EXPECT_NEAR(f.drop, scale * normal.drop, 1e-3) << "FrameScale " << scale;
  }
}

}  // namespace
}  // namespace torvane
