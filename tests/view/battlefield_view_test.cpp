// The drawing rules of the battlefield view that carry behaviour: what is
// drawn for whom, where, in which order, and the counters it keeps.
#include "view/battlefield_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "combat/castles.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "view/view_fixture.h"

namespace viewtest {
namespace {

using torvane::DrawBattlefield;
using torvane::kPi;
using torvane::PackColour;

// --- Castles -----------------------------------------------------------------

// Everything a castle can show, each frame big enough to be seen.
void TagCastleFrames() {
  Tag(3, 80, 60);
  Tag(95, 80, 60);
  TagRange(9, 13, 80, 50);
  TagRange(37, 86, 10, 30);
  TagRange(239, 248, 100, 80);
  TagRange(450, 454, 6, 6);
  TagRange(496, 516, 4, 4);
}

// Player 0 current, a computer with a shield, every add-on and a standing
// castle; player 1 has no castle.
void DecoratePlayer0() {
  auto& p = game.players[0];
  p.isComputer = 1;
  p.shieldCharges = 3;
  p.upgradeLevel = 1;
  p.upgradePart = {2, 2, 2, 2, 2};
  p.destroyed = 0;
  game.players[1].y = 0;
  game.CurrentPlayer = 0;
}

int CastlePixels() {
  int n = 0;
  for (int f : {3, 95, 9, 10, 239, 450, 516}) n += Count(static_cast<uint16_t>(f));
  return n + CountRange(37, 86) + CountRange(496, 515);
}

TEST_F(ViewTest, APlayerWhoseYTruncatesToZeroDrawsNothingAtAll) {
  TagCastleFrames();
  DecoratePlayer0();
  struct Case {
    float y;
    bool drawn;
  };
  for (const Case c : {Case{0.0f, false}, Case{0.7f, false}, Case{-0.7f, false}, Case{200.0f, true}}) {
    game.players[0].y = c.y;
    DrawBattlefield();
    EXPECT_EQ(CastlePixels() > 0, c.drawn) << "y " << c.y;
  }
}

TEST_F(ViewTest, CastlePartsStandWhereTheyBelong) {
  TagCastleFrames();
  DecoratePlayer0();
  game.CameraX = 20;
  game.CameraY = 10;
  DrawBattlefield();
  // X = 80, Y = 190 on the screen.
  const Box shield = Find(239);
  EXPECT_EQ(shield.left, 70);
  EXPECT_EQ(shield.top, 160);
  const Box flag = Find(37);  // design 0, the current player's raised flag
  EXPECT_EQ(flag.left, 147);
  EXPECT_EQ(flag.top, 118);
  const Box foundation = Find(95);  // upgraded
  EXPECT_EQ(foundation.top, 240);   // its lower 10 rows show under the picture
  EXPECT_EQ(foundation.count, 80 * 10);
  EXPECT_EQ(Find(9).count, 80 * 50);
  EXPECT_EQ(Count(3), 0);
  const Box marker = Find(450);  // X + 40 - 3 - 5, Y - 15
  EXPECT_EQ(marker.left, 112);
  EXPECT_EQ(marker.top, 175);
  // Add-on 0 at angle 0: world centre (100 + 40 - 5, 200 + 60 + 20); add-on 4
  // at (135, 200 + 65); add-on 1 has radius 80.
  EXPECT_EQ(Find(506, 0, 260, -1, 280).left, 135 - 20 - 2);
  EXPECT_EQ(Find(506, 0, 260, -1, 280).top, 280 - 10 - 2);
  EXPECT_EQ(Find(506, 0, 280, -1, -1).top, 300 - 10 - 2);
  EXPECT_EQ(Find(516).left, 113);
  EXPECT_EQ(Find(516).top, 265 - 10 - 2);
}

TEST_F(ViewTest, FlagFoundationMarkerAndAddOnsFollowTheirConditions) {
  TagCastleFrames();
  DecoratePlayer0();
  auto& p = game.players[0];
  p.upgradeLevel = 0;
  p.upgradePart = {0, 2, 0, 0, 0};
  p.castleDesign = 3;
  p.shieldCharges = 0;
  game.CurrentPlayer = 1;  // not the castle's turn: no marker, flag low
  game.players[1].y = 200;
  DrawBattlefield();
  EXPECT_EQ(Find(3).count, 2 * 80 * 10) << "both castles stand on plain foundations";
  EXPECT_EQ(Count(95), 0);
  EXPECT_EQ(Count(239), 0);
  EXPECT_EQ(Find(37 + 30).top, 160);
  EXPECT_EQ(CountRange(450, 454), 0);
  EXPECT_EQ(Count(506), 16);  // add-on 1 only
  EXPECT_EQ(Count(496) + Count(516), 0);

  p.destroyed = 1;
  ClearBack();
  DrawBattlefield();
  EXPECT_EQ(Count(37 + 30), 0) << "a destroyed castle shows no flag";
  EXPECT_GT(Count(9), 0);
}

// --- Wind ----------------------------------------------------------------------

struct WindCase {
  int16_t wind;
  std::vector<int> segments;  // frames, in drawing order
  int step;                   // -1 leftwards, +1 rightwards
  int flag;
};

TEST_F(ViewTest, WindFlagAndArrowSegments) {
  TagRange(519, 529, 20, 30);
  TagRange(596, 606, 6, 4);
  game.WindEnabled = 1;
  torvane::frameCounters.swing = 10;
  const int x0 = 640 - 140, yc = 30 / 2 + 4;
  const std::vector<WindCase> cases = {
      {0, {}, 0, 524},
      {-3, {596, 597, 598}, -1, 522},
      {5, {601, 602, 603, 604, 605}, 1, 529},
      {1, {601}, 1, 525},
      {-1, {596}, -1, 524},
      // The generator's top wind: shown as the strongest wind there is, not
      // with the store's icon as a flag or the backdrop as a sixth segment.
      {6, {601, 602, 603, 604, 605}, 1, 529},
      {-6, {596, 597, 598, 599, 600}, -1, 520},
  };
  for (const WindCase& c : cases) {
    game.Wind = c.wind;
    DrawBattlefield();
    SCOPED_TRACE("wind " + std::to_string(c.wind));
    const Box flag = Find(static_cast<uint16_t>(c.flag));
    EXPECT_EQ(flag.count, 20 * 30);
    EXPECT_EQ(flag.left, x0 - 10);
    EXPECT_EQ(flag.top, yc - 15);
    EXPECT_EQ(CountRange(519, 529), 20 * 30) << "one flag only";
    EXPECT_EQ(CountRange(596, 606), static_cast<int>(c.segments.size()) * 24);
    int x = x0 + c.step * (10 / 2 + 25);
    for (int frame : c.segments) {
      const Box b = Find(static_cast<uint16_t>(frame));
      EXPECT_EQ(b.left, x - 3) << "segment " << frame;
      EXPECT_EQ(b.top, yc - 2) << "segment " << frame;
      x += c.step * 10;
    }
  }
  game.WindEnabled = 0;
  game.Wind = -3;
  DrawBattlefield();
  EXPECT_EQ(CountRange(519, 606), 0) << "no wind drawn when the wind is off";
}

TEST(WindPictures, FlagFrameAndSegments) {
  struct Case {
    int16_t wind;
    int flag, segments;
  };
  for (const Case c : {Case{-6, 520, 5}, Case{-5, 520, 5}, Case{-3, 522, 3}, Case{-1, 524, 1}, Case{0, 524, 0},
                       Case{1, 525, 1}, Case{5, 529, 5}, Case{6, 529, 5}}) {
    EXPECT_EQ(torvane::WindFlagFrame(c.wind), c.flag) << c.wind;
    EXPECT_EQ(torvane::WindSegmentCount(c.wind), c.segments) << c.wind;
  }
}

// --- Sight and power dots -------------------------------------------------------

TEST(PowerDots, CountFollowsThePower) {
  struct Case {
    float power;
    int dots;
  };
  // i < 21 x Power / 100 as floats: 50 gives 10.5, so i = 0..10.
  for (const Case c : {Case{0, 0}, Case{0.001f, 1}, Case{4.7f, 1}, Case{4.8f, 2}, Case{50, 11}, Case{99, 21},
                       Case{100, 21}, Case{130, 21}}) {
    EXPECT_EQ(torvane::PowerDotCount(c.power), c.dots) << c.power;
  }
}

TEST_F(ViewTest, PowerDotsOfAHumanRunAlongTheSightGrowingEveryThirdDot) {
  TagRange(96, 102, 1, 1);
  Tag(517, 1, 1);
  Tag(518, 1, 1);
  game.players[0].sightAngle = 0;
  struct Case {
    float power;
    int dots;
    int lastFrame;
  };
  for (const Case c : {Case{50, 11, 99}, Case{100, 21, 102}, Case{0, 0, 0}}) {
    game.Power = c.power;
    DrawBattlefield();
    SCOPED_TRACE("power " + std::to_string(c.power));
    EXPECT_EQ(CountRange(96, 102), c.dots);
    // Dot i at (100 + 4 i + 40 - 5, 200 + 10).
    for (int i = 0; i < c.dots; ++i) EXPECT_EQ(At(135 + 4 * i, 210), 96 + i / 3) << "dot " << i;
    if (c.dots > 0) EXPECT_EQ(At(135 + 4 * (c.dots - 1), 210), c.lastFrame);
  }
  // The sight mark at 70 pixels and its runner at the wave counter.
  EXPECT_EQ(At(205, 210), 517);
  EXPECT_EQ(At(136, 210), 518);
}

TEST_F(ViewTest, AComputerHasNoSightAndItsChargeTurnsItsSightToItsShot) {
  Tag(517, 1, 1);
  TagRange(96, 102, 1, 1);
  auto& p = game.players[0];
  p.isComputer = 1;
  game.Power = 30;
  struct Case {
    float vx, vy, angle;
  };
  const float half = kPi / 2;
  for (const Case c : {Case{1, 1, kPi / 4}, Case{-1, 1, 3 * kPi / 4}, Case{-1, -1, 5 * kPi / 4}, Case{2, 0, 0},
                       Case{-2, 0, kPi}, Case{0, 2, half}, Case{0, -2, -half}}) {
    game.AiShotVx = c.vx;
    game.AiShotVy = c.vy;
    p.sightAngle = 1.0f;
    DrawBattlefield();
    EXPECT_NEAR(p.sightAngle, c.angle, 1e-6) << c.vx << "," << c.vy;
  }
  EXPECT_EQ(Count(517), 0) << "no sight for a computer";
  EXPECT_EQ(CountRange(96, 102), torvane::PowerDotCount(30));
  // Straight up from (135, 210): dot i at y = 210 - 4 i.
  EXPECT_EQ(At(135, 210 - 4 * 6), 98);

  // Not charging, or a human: the sight stays.
  game.Power = 0;
  p.sightAngle = 1.0f;
  DrawBattlefield();
  EXPECT_EQ(p.sightAngle, 1.0f);
  p.isComputer = 0;
  game.Power = 30;
  DrawBattlefield();
  EXPECT_EQ(p.sightAngle, 1.0f);
}

// --- Power bar --------------------------------------------------------------------

TEST_F(ViewTest, PowerBarSplitsFullAndEmptyAtThePower) {
  Tag(93, 100, 10);
  Tag(103, 100, 10);
  struct Case {
    uint8_t mode;
    float power;
    int split;
    int offset;
  };
  for (const Case c : {Case{1, 0, 0, 20}, Case{1, 50, 50, 20}, Case{1, 99.9f, 99, 20}, Case{1, 100, 100, 20},
                       Case{0, 50, 50, 45}, Case{3, 25, 25, 20}, Case{1, 140, 100, 20}}) {
    UseScreen(c.mode);
    game.Power = c.power;
    DrawBattlefield();
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " power " + std::to_string(c.power));
    const int left = game.W - 120, top = game.H - c.offset;
    EXPECT_EQ(Count(93), c.split * 10);
    EXPECT_EQ(Count(103), (100 - c.split) * 10);
    if (c.split > 0) {
      EXPECT_EQ(At(left, top), 93);
      EXPECT_EQ(At(left + c.split - 1, top + 9), 93);
    }
    if (c.split < 100) {
      EXPECT_EQ(At(left + c.split, top), 103);
      EXPECT_EQ(At(left + 99, top + 9), 103);
    }
  }
}

// --- Lightning --------------------------------------------------------------------

std::vector<std::pair<bool, int>> FlashRun(int16_t start, int frames) {
  game.LightningFlash = start;
  std::vector<std::pair<bool, int>> run;
  for (int i = 0; i < frames; ++i) {
    DrawBattlefield();
    run.emplace_back(At(0, 0) == PackColour(25, 25, 31), game.LightningFlash);
  }
  return run;
}

TEST_F(ViewTest, LightningFlashesFourFramesPausesOneAndFlashesFourMore) {
  using Run = std::vector<std::pair<bool, int>>;
  EXPECT_EQ(FlashRun(10, 10), (Run{{true, 9}, {true, 8}, {true, 7}, {true, 5}, {false, 4},
                                   {true, 3}, {true, 2}, {true, 1}, {true, 0}, {false, 0}}));
  EXPECT_EQ(FlashRun(7, 7), (Run{{true, 5}, {false, 4}, {true, 3}, {true, 2}, {true, 1}, {true, 0}, {false, 0}}));
  EXPECT_EQ(FlashRun(6, 2), (Run{{false, 5}, {false, 4}}));
}

TEST_F(ViewTest, TheFlashCoversTheBattleButNotTheHud) {
  Tag(14, 5, 5);
  Tag(9, 80, 50);
  game.MousePos = {50, 60};
  game.LightningFlash = 10;
  DrawBattlefield();
  const int32_t flash = PackColour(25, 25, 31);
  EXPECT_EQ(Count(9), 0);
  EXPECT_EQ(Find(14).left, 48);
  EXPECT_EQ(At(320, 240), flash);
  EXPECT_EQ(At(20, game.H - 20), PackColour(31, 31, 0)) << "the weapon bar is drawn over the flash";
}

// --- Texts ------------------------------------------------------------------------

TEST_F(ViewTest, WeaponLineShowsUnlimitedOnlyForTheUnlimitedStock) {
  struct Case {
    uint16_t weapon;
    int16_t stock;
    const char* text;
  };
  for (const Case c : {Case{0, 10000, "ARROW : UNLIMITED"}, Case{0, 0, "ARROW : 0"}, Case{2, 9999, "GRENADE : 9999"},
                       Case{9, 10000, "GIMLET : UNLIMITED"}, Case{4, 1, "DIRECT MISSILE : 1"},
                       Case{10, 0, "UPGRADE CASTLE : 0"}}) {
    game.SelectedWeapon = c.weapon;
    if (c.weapon < torvane::kFiredWeapons) game.players[0].weaponCount[c.weapon] = c.stock;
    EXPECT_EQ(torvane::WeaponStockText(), c.text);
  }
}

TEST_F(ViewTest, HudTextsStandWhereTheyBelong) {
  Tag(torvane::kFontFrame, 960, 20);
  game.players[0].weaponCount[0] = torvane::kUnlimitedStock;
  game.players[0].name = "AB";
  game.players[0].money = 120;
  game.TurnTime = 499;
  game.StatusMessage = "HIT";
  DrawBattlefield();
  auto textBox = [](int top) { return Find(torvane::kFontFrame, 0, top, -1, top + 20); };
  const Box weapon = textBox(game.H - 62);
  EXPECT_EQ(weapon.left, 10);
  EXPECT_EQ(weapon.right, 10 + torvane::FontTextWidth("ARROW : UNLIMITED") - 1);
  // Rows 42..61 hold the money only; row 1 the turn time only (the name
  // starts at row 2, the status line at row 21).
  const Box money = textBox(42);
  EXPECT_EQ(money.left, 10);
  EXPECT_EQ(money.right, 10 + torvane::FontTextWidth("$120") - 1);
  const Box turn = Find(torvane::kFontFrame, 100, 1, -1, 2);
  EXPECT_EQ(turn.left, 320 - torvane::FontTextWidth("49") / 2);
  EXPECT_EQ(turn.right, turn.left + torvane::FontTextWidth("49") - 1);
  const Box status = Find(torvane::kFontFrame, 100, 30, -1, 41);
  EXPECT_EQ(status.left, 320 - torvane::FontTextWidth("HIT") / 2);
  const Box name = Find(torvane::kFontFrame, 0, 2, 100, 3);
  EXPECT_EQ(name.left, 10);
  EXPECT_EQ(name.right, 10 + torvane::FontTextWidth("AB") - 1);
}

TEST_F(ViewTest, ALongStatusLineLosesTheGlyphsThatCrossTheScreensEdges) {
  Tag(torvane::kFontFrame, 960, 20);
  UseScreen(0);
  // Thirty W glyphs of 27 pixels, 28 apart: 840 pixels centred on 160 start
  // at -260. Glyph k stands at -260 + 28 k; those from k = 10 (x = 20) to
  // k = 19 (x = 272) lie wholly on the 320-pixel screen.
  game.StatusMessage = std::string(30, 'W');
  DrawBattlefield();
  const Box status = Find(torvane::kFontFrame, 0, 22, -1, 41);
  EXPECT_EQ(status.left, 20);
  EXPECT_EQ(status.right, 272 + 27);
  EXPECT_EQ(status.count, 10 * 27 * 19);
}

// --- Weapon bar ---------------------------------------------------------------

TEST_F(ViewTest, WeaponBarShowsSlotsSelectionInThePlayersColourAndStockedIcons) {
  Tag(104, 22, 22);
  for (int icon : {106, 382, 183, 327, 234, 376, 445, 254, 362, 291}) Tag(icon, 10, 10);
  auto& p = game.players[0];
  p.castleDesign = 3;
  p.weaponCount = {10000, 0, 3, 0, 0, 0, 0, 0, 0, 1};
  game.SelectedWeapon = 1;
  DrawBattlefield();
  const int H = game.H;
  const int32_t copper = PackColour(28, 14, 7);
  // Ten slots, less the selection and the three icons drawn over them.
  EXPECT_EQ(Count(104), 10 * 22 * 22 - 14 * 14 - 3 * 10 * 10);
  EXPECT_EQ(At(32, H - 20), copper) << "the plate shows between the slots";
  EXPECT_EQ(At(24 + 15, H - 25), copper) << "the selection";
  EXPECT_EQ(At(24 + 28, H - 12), copper);
  EXPECT_EQ(At(24 + 14, H - 25), 104);
  EXPECT_EQ(Find(106).left, 22 - 5);
  EXPECT_EQ(Find(106).top, H - 18 - 5);
  EXPECT_EQ(Find(183).left, 48 + 22 - 5);
  EXPECT_EQ(Find(291).left, 216 + 22 - 5);
  for (int icon : {382, 327, 234, 376, 445, 254, 362}) EXPECT_EQ(Count(static_cast<uint16_t>(icon)), 0) << icon;
}

// --- Sky, clouds, weather ----------------------------------------------------------

TEST_F(ViewTest, SkyBandsRunFromTheBaseColourInTwentyFiveSteps) {
  for (uint8_t mode : {0, 1, 3}) {
    UseScreen(mode);
    const int H = game.H;
    struct Sky {
      int8_t value[3], direction[3];
      int16_t cloudKind;
    };
    for (const Sky sky : {Sky{{5, 20, 31}, {1, 0, -1}, 0}, Sky{{5, 20, 31}, {1, 0, -1}, 2}}) {
      for (int c = 0; c < 3; ++c) game.SkyColour[c] = {sky.value[c], sky.direction[c]};
      game.CloudKind = sky.cloudKind;
      torvane::DrawSky();
      auto expected = [&](int n) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
          v[c] = sky.value[c] + n * sky.direction[c];
          if (sky.cloudKind == 2) v[c] = v[c] / 3 + 10;
        }
        return PackColour(v[0], v[1], v[2]);
      };
      SCOPED_TRACE("mode " + std::to_string(mode) + " clouds " + std::to_string(sky.cloudKind));
      EXPECT_EQ(At(0, 0), expected(0));
      EXPECT_EQ(At(game.W - 1, H / 3 - 1), expected(0));
      for (int n = 0; n <= 24; ++n) EXPECT_EQ(At(7, n * H / 100 + H / 3), expected(n)) << "band " << n;
      EXPECT_EQ(At(7, H / 4 + H / 3), expected(25));
      EXPECT_EQ(At(game.W - 1, H - 1), expected(25));
    }
  }
}

TEST_F(ViewTest, SkyComponentsStayOnTheirScale) {
  // The generator's top value 32 with its downward direction starts above 31.
  game.SkyColour[0] = {32, -1};
  game.SkyColour[1] = {0, 0};
  game.SkyColour[2] = {0, 0};
  torvane::DrawSky();
  EXPECT_EQ(At(0, 0), PackColour(31, 0, 0));
  EXPECT_EQ(At(0, game.H - 1), PackColour(7, 0, 0));
}

TEST_F(ViewTest, PlainSkyStretchesTheBackdrop) {
  Tag(606, 4, 4);
  game.PlainSky = 1;
  DrawBattlefield();
  EXPECT_EQ(Count(606), game.W * game.H - (249 - 11) * 22) << "all but the weapon bar's plate";
}

TEST_F(ViewTest, CloudsOfEachStyle) {
  TagRange(473, 494, 30, 20);
  torvane::weather.clouds[0] = {300.0f, 50.0f, 1, 1, 3, 0.2f};
  torvane::weather.clouds[1] = {-60.0f, 10.0f, 1, -1, 10, 0.2f};
  torvane::weather.clouds[2] = {500.0f, 10.0f, 0, 1, 5, 0.2f};  // free
  game.CameraX = 100;
  struct Case {
    int16_t kind;
    int first;
  };
  for (const Case c : {Case{1, 473}, Case{2, 484}, Case{3, 0}, Case{0, 0}}) {
    game.CloudKind = c.kind;
    DrawBattlefield();
    SCOPED_TRACE("cloud kind " + std::to_string(c.kind));
    if (c.first == 0) {
      EXPECT_EQ(CountRange(473, 494), 0);
      continue;
    }
    EXPECT_EQ(Find(static_cast<uint16_t>(c.first + 3)).left, 200);
    EXPECT_EQ(Find(static_cast<uint16_t>(c.first + 3)).top, 50);
    EXPECT_EQ(Count(static_cast<uint16_t>(c.first + 10)), 0) << "off the screen to the left";
    EXPECT_EQ(Count(static_cast<uint16_t>(c.first + 5)), 0) << "a free slot";
  }
}

TEST_F(ViewTest, DropsOfEachWeatherAndWindSign) {
  TagRange(468, 472, 2, 6);
  torvane::weather.first[0] = {100.0f, 100.0f, 1};
  torvane::weather.second[5] = {200.0f, 100.0f, 1};
  torvane::weather.second[6] = {300.0f, 100.0f, 0};
  struct Case {
    int16_t kind, windSign;
    int frame;
  };
  for (const Case c : {Case{1, 0, 468}, Case{1, 1, 470}, Case{1, 2, 470}, Case{2, 0, 472}, Case{2, 1, 472},
                       Case{0, 0, 0}, Case{4, 0, 0}}) {
    game.WeatherKind = c.kind;
    game.WindSign = c.windSign;
    DrawBattlefield();
    SCOPED_TRACE("weather " + std::to_string(c.kind) + " wind sign " + std::to_string(c.windSign));
    EXPECT_EQ(CountRange(468, 472), c.frame ? 24 : 0);
    if (c.frame) {
      EXPECT_EQ(At(100, 100), c.frame);
      EXPECT_EQ(At(200, 100), c.frame);
    }
  }
}

// --- Projectiles, crates, debris -------------------------------------------------

TEST_F(ViewTest, ProjectilesShowThePictureOfTheirStateAndNoneInOthers) {
  torvane::Projectile p;
  p.kind = 3;  // grenade
  p.x = 300.6f;
  p.y = 200.2f;
  p.frameIndex = 2;
  p.animCounter = 1;
  for (uint16_t state = 0; state <= 6; ++state) {
    p.state = state;
    const int frame = torvane::ProjectileFrame(p);
    MainSprites[frame] = Solid(5, 5, static_cast<uint16_t>(900 + state));
    torvane::ClearProjectiles();
    torvane::projectiles[17] = p;
    DrawBattlefield();
    const bool shown = state >= 1 && state <= 5;
    const Box b = Find(static_cast<uint16_t>(900 + state));
    EXPECT_EQ(b.count, shown ? 25 : 0) << "state " << state;
    if (shown) EXPECT_EQ(b.left, 298) << "state " << state;
    MainSprites[frame] = SpriteFrame{};
  }
  torvane::ClearProjectiles();
}

TEST_F(ViewTest, CratesAndDebrisThroughTheCamera) {
  TagRange(385, 424, 20, 20);
  TagRange(549, 568, 20, 20);
  TagRange(16, 36, 5, 5);
  game.CameraX = 50;
  game.CameraY = 30;
  torvane::animation.crateStep = 4;
  torvane::bonusCrates[3] = {150.0f, 130.0f, 0.0f, 2};
  torvane::bonusCrates[4] = {250.0f, 130.0f, 0.0f, 3};
  torvane::bonusCrates[5] = {350.0f, 130.0f, 0.0f, 0};
  torvane::debris[9] = {400.0f, 300.0f, 0, 0, 2};
  torvane::debris[10] = {500.0f, 300.0f, 0, 0, 0};
  DrawBattlefield();
  EXPECT_EQ(Find(409).left, 100);
  EXPECT_EQ(Find(409).top, 100);
  EXPECT_EQ(Find(553).left, 200);
  EXPECT_EQ(CountRange(385, 408) + CountRange(410, 424), 0);
  EXPECT_EQ(Find(18).left, 350 - 2);
  EXPECT_EQ(Find(18).top, 270 - 2);
  EXPECT_EQ(Find(18).count, 25);
  EXPECT_EQ(Count(16), 0);
}

TEST_F(ViewTest, MissileTargetMarkerOnlyOnceChosen) {
  TagRange(347, 356, 7, 7);
  torvane::animation.targetMarker = 350;
  game.MissileTarget = {600.9f, 100.9f};
  game.CameraX = 100;
  for (int16_t set : {0, 1}) {
    game.MissileTargetSet = set;
    DrawBattlefield();
    EXPECT_EQ(Count(350), set ? 49 : 0);
  }
  EXPECT_EQ(Find(350).left, 500 - 3);
  EXPECT_EQ(Find(350).top, 100 - 3);
}

// --- The order of the picture ----------------------------------------------------

// Layers added one by one, each covering the point (300, 300): after each,
// that point shows the newest, so every step lies above the one before.
TEST_F(ViewTest, StepsAreDrawnBackToFront) {
  const int px = 300, py = 300;
  game.WeatherKind = 1;
  game.WindSign = 0;
  auto& p = game.players[0];
  p.x = 260;
  p.y = 280;
  p.sightAngle = 0;
  struct Layer {
    const char* name;
    std::function<void()> add;
    int value;
  };
  torvane::Projectile shot;
  shot.kind = 1;
  shot.state = 3;
  shot.x = px;
  shot.y = py;
  const std::vector<Layer> layers = {
      {"far drop", [&] {
         Tag(468, 10, 10);
         torvane::weather.second[0] = {px - 2.0f, py - 2.0f, 1};
       }, 468},
      {"cloud", [&] {
         Tag(473, 40, 40);
         game.CloudKind = 1;
         torvane::weather.clouds[0] = {px - 5.0f, py - 5.0f, 1, 1, 0, 0.1f};
       }, 473},
      {"shield", [&] {
         Tag(239, 100, 80);
         p.shieldCharges = 3;
       }, 239},
      {"foundation", [&] { Tag(3, 80, 60); }, 3},
      {"castle picture", [&] { Tag(9, 80, 50); }, 9},
      {"add-on", [&] {
         Tag(506, 100, 150);
         p.upgradePart[0] = 2;
       }, 506},
      {"crate", [&] {
         Tag(385, 20, 20);
         torvane::bonusCrates[0] = {px - 3.0f, py - 3.0f, 0.0f, 1};
       }, 385},
      {"landscape", [&] { torvane::TileSprites[7] = Solid(256, 192, 700); }, 700},
      {"wind", [&] {
         // The wind stands at the top right: it must not cover the point.
         Tag(524, 20, 20);
         game.WindEnabled = 1;
       }, 700},
      {"sight", [&] { Tag(517, 200, 200); }, 517},
      {"power dots", [&] {
         Tag(96, 100, 100);
         game.Power = 1;
       }, 96},
      {"missile target", [&] {
         Tag(347, 9, 9);
         game.MissileTargetSet = 1;
         game.MissileTarget = {px, py};
       }, 347},
      {"projectile", [&] {
         MainSprites[torvane::ProjectileFrame(shot)] = Solid(7, 7, 800);
         torvane::projectiles[0] = shot;
       }, 800},
      {"debris", [&] {
         Tag(17, 5, 5);
         torvane::debris[0] = {px, py, 0, 0, 1};
       }, 17},
      {"near drop", [&] { torvane::weather.first[0] = {px - 1.0f, py - 1.0f, 1}; }, 468},
      {"lightning", [&] { game.LightningFlash = 10; }, PackColour(25, 25, 31)},
      {"pointer", [&] {
         Tag(14, 5, 5);
         game.MousePos = {px, py};
       }, 14},
  };
  for (const Layer& l : layers) {
    l.add();
    if (game.LightningFlash != 0) game.LightningFlash = 10;
    DrawBattlefield();
    EXPECT_EQ(At(px, py), l.value) << "after adding the " << l.name;
  }
  torvane::ClearProjectiles();
}

TEST_F(ViewTest, ComputerMarkerLiesOverTheCastlePicture) {
  Tag(9, 80, 50);
  Tag(450, 80, 80);
  game.players[0].isComputer = 1;
  DrawBattlefield();
  EXPECT_EQ(At(100 + 40 - 40 - 5 + 10, 200 + 10), 450);
}

TEST_F(ViewTest, WithoutADisplayChainNothingHappens) {
  plat::TheDisplay().ReleaseChain();
  game.LightningFlash = 10;
  DrawBattlefield();
  EXPECT_EQ(game.LightningFlash, 10);
  UseScreen(1);
}

}  // namespace
}  // namespace viewtest
