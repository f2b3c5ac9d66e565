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

using namespace torvane::frames;
using torvane::DrawBattlefield;
using torvane::kPi;
using torvane::PackColour;

// --- Castles -----------------------------------------------------------------

// Everything a castle can show, each frame big enough to be seen.
void TagCastleFrames() {
  // The foundation is ten rows taller than the castle picture drawn over it, so a strip of 80 x 10
  // pixels stays visible and can be counted.
  Tag(kFoundationFrame, 80, 60);
  Tag(kUpgradedFoundationFrame, 80, 60);
  TagRange(kCastlePictureFirst, kCastlePictureLast, 80, 50);
  TagRange(kCastleFlagFirst, kAllCastleFlagsLast, 10, 30);
  TagRange(kShieldFirst, kShieldLast, 100, 80);
  TagRange(kComputerMarkerFirst, kComputerMarkerLast, 6, 6);
  // One range takes in both sets of add-on pictures and the single picture of add-on 4; each is 4
  // x 4, so a visible add-on counts 16 pixels.
  TagRange(kAddOnBFirst, kAddOnFrame4, 4, 4);
}

// Player 0 current, a computer with a shield, every add-on and a standing
// castle; player 1 has no castle.
void DecoratePlayer0() {
  auto& p = game.players[0];
  p.isComputer = 1;
  // With three charges the shield is drawn with kShieldFirst, the frame that the tests search for.
  p.shieldCharges = 3;
  p.upgradeLevel = 1;
  p.upgradePart = {2, 2, 2, 2, 2};
  p.destroyed = 0;
  // A height of zero stands for "no castle" to the view, so the castle pixels counted later come
  // from player 0 alone.
  game.players[1].y = 0;
  game.CurrentPlayer = 0;
}

// Adds up the visible pixels of the parts that DecoratePlayer0 switches on. The caller asks
// whether the sum is above zero, so parts that hide one another do no harm.
int CastlePixels() {
  int n = 0;
  for (int f : {kFoundationFrame, kUpgradedFoundationFrame, kCastlePictureFirst, kCastlePictureFirst + 1, kShieldFirst,
                kComputerMarkerFirst, kAddOnFrame4})
    n += Count(static_cast<uint16_t>(f));
  return n + CountRange(kCastleFlagFirst, kAllCastleFlagsLast) + CountRange(kAddOnBFirst, kAddOnALast);
}

// Both 0.7 and -0.7 become 0 as integers. The test for a missing castle must therefore look at the
// truncated height: comparing the float with zero would draw a castle in these two cases.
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
  const Box shield = Find(kShieldFirst);
  // The shield starts ten pixels left of the castle's X of 80 and is 100 wide, so it reaches ten
  // pixels past the 80-pixel castle on either side.
  EXPECT_EQ(shield.left, 70);
  EXPECT_EQ(shield.top, 160);
  const Box flag = Find(kCastleFlagFirst);  // design 0, the current player's raised flag
  EXPECT_EQ(flag.left, 147);
  EXPECT_EQ(flag.top, 118);
  const Box foundation = Find(kUpgradedFoundationFrame);  // upgraded
  EXPECT_EQ(foundation.top, 240);                         // its lower 10 rows show under the picture
  EXPECT_EQ(foundation.count, 80 * 10);
  // The whole picture stays visible: the flag covers rows 118 to 147 and the marker rows 175 to
  // 180, both above its top row 190, and the shield lies behind it.
  EXPECT_EQ(Find(kCastlePictureFirst).count, 80 * 50);
  EXPECT_EQ(Count(kFoundationFrame), 0);
  const Box marker = Find(kComputerMarkerFirst);  // X + 40 - 3 - 5, Y - 15
  EXPECT_EQ(marker.left, 112);
  EXPECT_EQ(marker.top, 175);
  // Add-on 0 at angle 0: world centre (100 + 40 - 5, 200 + 60 + 20); add-on 4
  // at (135, 200 + 65); add-on 1 has radius 80.
  EXPECT_EQ(Find(kAddOnAFirst, 0, 260, -1, 280).left, 135 - 20 - 2);
  EXPECT_EQ(Find(kAddOnAFirst, 0, 260, -1, 280).top, 280 - 10 - 2);
  // The larger radius puts this add-on at world row 200 + 80 + 20 = 300, hence at 288 on the
  // screen, below the 280 where the search for add-on 0 ended.
  EXPECT_EQ(Find(kAddOnAFirst, 0, 280, -1, -1).top, 300 - 10 - 2);
  EXPECT_EQ(Find(kAddOnFrame4).left, 113);
  EXPECT_EQ(Find(kAddOnFrame4).top, 265 - 10 - 2);
}

TEST_F(ViewTest, FlagFoundationMarkerAndAddOnsFollowTheirConditions) {
  TagCastleFrames();
  DecoratePlayer0();
  auto& p = game.players[0];
  p.upgradeLevel = 0;
  // Just add-on 1 is built, so a picture drawn for another part would raise the count above 16.
  p.upgradePart = {0, 2, 0, 0, 0};
  p.castleDesign = 3;
  p.shieldCharges = 0;
  game.CurrentPlayer = 1;  // not the castle's turn: no marker, flag low
  // A height other than zero gives player 1 a castle as well, which doubles the foundation strip
  // to 1600 pixels.
  game.players[1].y = 200;
  DrawBattlefield();
  EXPECT_EQ(Find(kFoundationFrame).count, 2 * 80 * 10) << "both castles stand on plain foundations";
  EXPECT_EQ(Count(kUpgradedFoundationFrame), 0);
  EXPECT_EQ(Count(kShieldFirst), 0);
  // The low flag's top is 40 rows above the castle's Y of 200. The raised flag of the test before
  // stood 72 rows above its Y, at 118 against 190.
  EXPECT_EQ(Find(kCastleFlagFirst + 3 * kCastleFlagDesignStep).top, 160);
  EXPECT_EQ(CountRange(kComputerMarkerFirst, kComputerMarkerLast), 0);
  EXPECT_EQ(Count(kAddOnAFirst), 16);  // add-on 1 only
  EXPECT_EQ(Count(kAddOnBFirst) + Count(kAddOnFrame4), 0);

  p.destroyed = 1;
  ClearBack();
  DrawBattlefield();
  EXPECT_EQ(Count(kCastleFlagFirst + 3 * kCastleFlagDesignStep), 0) << "a destroyed castle shows no flag";
  EXPECT_GT(Count(kCastlePictureFirst), 0);
}

// --- Wind ----------------------------------------------------------------------

struct WindCase {
  int16_t wind;
  std::vector<int> segments;  // frames, in drawing order
  int step;                   // -1 leftwards, +1 rightwards
  int flag;
};

TEST_F(ViewTest, WindFlagAndArrowSegments) {
  // The two ranges also take in the store's icon and the backdrop, so that a wind beyond five
  // steps which ran past the flags or the segments would show up in the counts.
  TagRange(kUpgradeIconFrame, kWindFlagLast, 20, 30);
  TagRange(kWindLeftSegmentFirst, kBackdropFrame, 6, 4);
  game.WindEnabled = 1;
  torvane::frameCounters.swing = 10;
  // The wind display hangs on the point (500, 19) of the 640-pixel screen. The 20 x 30 flag is
  // centred there, which puts its corner at (490, 4).
  const int x0 = 640 - 140, yc = 30 / 2 + 4;
  const int left = kWindLeftSegmentFirst, right = kWindRightSegmentFirst;
  const std::vector<WindCase> cases = {
      {0, {}, 0, kWindFlagCalm},
      {-3, {left, left + 1, left + 2}, -1, kWindFlagCalm - 2},
      {5, {right, right + 1, right + 2, right + 3, right + 4}, 1, kWindFlagLast},
      {1, {right}, 1, kWindFlagCalm + 1},
      {-1, {left}, -1, kWindFlagCalm},
      // The generator's top wind: shown as the strongest wind there is, not
      // with the store's icon as a flag or the backdrop as a sixth segment.
      {6, {right, right + 1, right + 2, right + 3, right + 4}, 1, kWindFlagLast},
      {-6, {left, left + 1, left + 2, left + 3, left + 4}, -1, kWindFlagFirst},
  };
  for (const WindCase& c : cases) {
    game.Wind = c.wind;
    DrawBattlefield();
    SCOPED_TRACE("wind " + std::to_string(c.wind));
    const Box flag = Find(static_cast<uint16_t>(c.flag));
    EXPECT_EQ(flag.count, 20 * 30);
    EXPECT_EQ(flag.left, x0 - 10);
    EXPECT_EQ(flag.top, yc - 15);
    EXPECT_EQ(CountRange(kUpgradeIconFrame, kWindFlagLast), 20 * 30) << "one flag only";
    // A segment is 6 x 4 pixels and its neighbour stands 10 further on, so they never overlap:
    // wind -3 gives 72 pixels, and winds 5 and 6 both give 120.
    EXPECT_EQ(CountRange(kWindLeftSegmentFirst, kBackdropFrame), static_cast<int>(c.segments.size()) * 24);
    // Centres of the segments: wind 5 starts at 500 + 30 = 530 and goes on to 540, 550, 560 and
    // 570; wind -3 gives 470, 460 and 450. The left edge is 3 less, half of the 6-pixel width.
    int x = x0 + c.step * (10 / 2 + 25);
    for (int frame : c.segments) {
      const Box b = Find(static_cast<uint16_t>(frame));
      EXPECT_EQ(b.left, x - 3) << "segment " << frame;
      EXPECT_EQ(b.top, yc - 2) << "segment " << frame;
      x += c.step * 10;
    }
  }
  game.WindEnabled = 0;
  // The wind is not zero here, so both the flag and the segments would appear if the switch were
  // ignored.
  game.Wind = -3;
  DrawBattlefield();
  EXPECT_EQ(CountRange(kUpgradeIconFrame, kBackdropFrame), 0) << "no wind drawn when the wind is off";
}

// A rightward wind w takes the flag calm + w, a leftward one calm + w + 1: 1 gives calm + 1 and -3
// gives calm - 2, while -1 shares the calm flag with 0 and is told apart by its one segment.
// Beyond five steps either way both results stay at their limits.
TEST(WindPictures, FlagFrameAndSegments) {
  struct Case {
    int16_t wind;
    int flag, segments;
  };
  const int calm = kWindFlagCalm;
  for (const Case c :
       {Case{-6, kWindFlagFirst, 5}, Case{-5, kWindFlagFirst, 5}, Case{-3, calm - 2, 3}, Case{-1, calm, 1},
        Case{0, calm, 0}, Case{1, calm + 1, 1}, Case{5, kWindFlagLast, 5}, Case{6, kWindFlagLast, 5}}) {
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
    // Either side of the second dot: 4.7 gives 0.987, so dot 0 alone lies below it, while 4.8
    // gives 1.008 and lets dot 1 in. A power of 130 would give 27.3 and so 28 dots, but the count
    // stops at 21.
    EXPECT_EQ(torvane::PowerDotCount(c.power), c.dots) << c.power;
  }
}

TEST_F(ViewTest, PowerDotsOfAHumanRunAlongTheSightGrowingEveryThirdDot) {
  // Pictures of a single pixel let At read each dot at its exact place, with no dot covering the
  // next one 4 pixels on.
  TagRange(kSightDotFirst, kSightDotLast, 1, 1);
  Tag(kSightFrame, 1, 1);
  Tag(kSightRunnerFrame, 1, 1);
  // At angle 0 the sight points right along the row, so the dots differ in x alone.
  game.players[0].sightAngle = 0;
  struct Case {
    float power;
    int dots;
    // Picture of the last dot, which is the dot's number divided by three: with 11 dots it is 10 /
    // 3 = 3, with 21 dots 20 / 3 = 6, the last picture. It is not read when there are no dots.
    int lastFrame;
  };
  for (const Case c : {Case{50, 11, kSightDotFirst + 3}, Case{100, 21, kSightDotLast}, Case{0, 0, 0}}) {
    game.Power = c.power;
    DrawBattlefield();
    SCOPED_TRACE("power " + std::to_string(c.power));
    EXPECT_EQ(CountRange(kSightDotFirst, kSightDotLast), c.dots);
    // Dot i at (100 + 4 i + 40 - 5, 200 + 10).
    for (int i = 0; i < c.dots; ++i) EXPECT_EQ(At(135 + 4 * i, 210), kSightDotFirst + i / 3) << "dot " << i;
    if (c.dots > 0) {
      EXPECT_EQ(At(135 + 4 * (c.dots - 1), 210), c.lastFrame);
    }
  }
  // The sight mark at 70 pixels and its runner at the wave counter.
  EXPECT_EQ(At(205, 210), kSightFrame);
  // Both marks stand in columns that no dot uses: they are 70 and 1 pixels from the start at 135,
  // and neither is a multiple of 4.
  EXPECT_EQ(At(136, 210), kSightRunnerFrame);
}

TEST_F(ViewTest, AComputerHasNoSightAndItsChargeTurnsItsSightToItsShot) {
  Tag(kSightFrame, 1, 1);
  TagRange(kSightDotFirst, kSightDotLast, 1, 1);
  auto& p = game.players[0];
  p.isComputer = 1;
  game.Power = 30;
  struct Case {
    // Expected angles run from -pi/2 to just under 3 pi/2: the arctangent of vy / vx, plus pi for
    // a shot to the left. So (-1, -1) gives pi/4 + pi, where atan2 would give -3 pi/4. With vx at
    // zero the sign of vy picks pi/2 or -pi/2.
    float vx, vy, angle;
  };
  const float half = kPi / 2;
  for (const Case c : {Case{1, 1, kPi / 4}, Case{-1, 1, 3 * kPi / 4}, Case{-1, -1, 5 * kPi / 4}, Case{2, 0, 0},
                       Case{-2, 0, kPi}, Case{0, 2, half}, Case{0, -2, -half}}) {
    game.AiShotVx = c.vx;
    game.AiShotVy = c.vy;
    // Set back to a value that is no case's answer, so an angle left over from the case before
    // cannot pass.
    p.sightAngle = 1.0f;
    DrawBattlefield();
    EXPECT_NEAR(p.sightAngle, c.angle, 1e-6) << c.vx << "," << c.vy;
  }
  EXPECT_EQ(Count(kSightFrame), 0) << "no sight for a computer";
  // The picture is still that of the last case, a shot of (0, -2). Power 30 gives 21 x 30 / 100 =
  // 6.3, so there are seven dots, i = 0..6, and the last one has picture 6 / 3 = 2.
  EXPECT_EQ(CountRange(kSightDotFirst, kSightDotLast), torvane::PowerDotCount(30));
  // Straight up from (135, 210): dot i at y = 210 - 4 i.
  EXPECT_EQ(At(135, 210 - 4 * 6), kSightDotFirst + 2);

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
  Tag(kFullPowerBarFrame, 100, 10);
  Tag(kEmptyPowerBarFrame, 100, 10);
  struct Case {
    uint8_t mode;
    float power;
    int split;
    // Rows from the bottom of the screen to the bar's top. On the 320-pixel screen of mode 0 the
    // bar starts at column 200, where the weapon bar's plate still runs, so it stands higher
    // there.
    int offset;
  };
  for (const Case c : {Case{1, 0, 0, 20}, Case{1, 50, 50, 20}, Case{1, 99.9f, 99, 20}, Case{1, 100, 100, 20},
                       Case{0, 50, 50, 45}, Case{3, 25, 25, 20}, Case{1, 140, 100, 20}}) {
    // The mode comes first because it sets game.W and game.H, from which the expected corner is
    // worked out.
    UseScreen(c.mode);
    game.Power = c.power;
    DrawBattlefield();
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " power " + std::to_string(c.power));
    const int left = game.W - 120, top = game.H - c.offset;
    // The split is the power cut to a whole number of pixels and held at 100: 99.9 gives 99 full
    // columns and one empty one, 140 gives 100 and none.
    EXPECT_EQ(Count(kFullPowerBarFrame), c.split * 10);
    EXPECT_EQ(Count(kEmptyPowerBarFrame), (100 - c.split) * 10);
    // At a split of 0 there is no full part, and left + c.split - 1 would be a pixel beside the
    // bar; at 100 the same holds for the empty part.
    if (c.split > 0) {
      EXPECT_EQ(At(left, top), kFullPowerBarFrame);
      EXPECT_EQ(At(left + c.split - 1, top + 9), kFullPowerBarFrame);
    }
    if (c.split < 100) {
      EXPECT_EQ(At(left + c.split, top), kEmptyPowerBarFrame);
      EXPECT_EQ(At(left + 99, top + 9), kEmptyPowerBarFrame);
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
  // The counter before the drawing decides: 10 to 7 and 4 to 1 flash, 6 and 5 do not. At 7 it
  // drops by two, straight to 5, which is why the pause lasts one frame.
  EXPECT_EQ(FlashRun(10, 10), (Run{{true, 9},
                                   {true, 8},
                                   {true, 7},
                                   {true, 5},
                                   {false, 4},
                                   {true, 3},
                                   {true, 2},
                                   {true, 1},
                                   {true, 0},
                                   {false, 0}}));
  EXPECT_EQ(FlashRun(7, 7), (Run{{true, 5}, {false, 4}, {true, 3}, {true, 2}, {true, 1}, {true, 0}, {false, 0}}));
  // Started at 6, the value that the longer runs jump over, the flash has two dark frames ahead of
  // it.
  EXPECT_EQ(FlashRun(6, 2), (Run{{false, 5}, {false, 4}}));
}

TEST_F(ViewTest, TheFlashCoversTheBattleButNotTheHud) {
  Tag(kPointerFrame, 5, 5);
  Tag(kCastlePictureFirst, 80, 50);
  game.MousePos = {50, 60};
  game.LightningFlash = 10;
  DrawBattlefield();
  const int32_t flash = PackColour(25, 25, 31);
  // The flash is a solid fill laid over the castle already drawn, so none of the castle's pixels
  // are left.
  EXPECT_EQ(Count(kCastlePictureFirst), 0);
  EXPECT_EQ(Find(kPointerFrame).left, 48);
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
  for (const Case c :
       {Case{0, 10000, "ARROW : UNLIMITED"}, Case{0, 0, "ARROW : 0"}, Case{2, 9999, "GRENADE : 9999"},
        Case{9, 10000, "GIMLET : UNLIMITED"}, Case{4, 1, "DIRECT MISSILE : 1"}, Case{10, 0, "UPGRADE CASTLE : 0"}}) {
    game.SelectedWeapon = c.weapon;
    // Weapon 10 is the castle upgrade, which has no entry in weaponCount; writing its stock would
    // go past the end of the array. Its line is expected to read 0.
    if (c.weapon < torvane::kFiredWeapons) game.players[0].weaponCount[c.weapon] = c.stock;
    EXPECT_EQ(torvane::WeaponStockText(), c.text);
  }
}

TEST_F(ViewTest, HudTextsStandWhereTheyBelong) {
  // The font is one strip holding all the glyphs. Filled with a single value, it turns each letter
  // into a solid block, so a text's box gives its exact edges.
  Tag(torvane::kFontFrame, 960, 20);
  game.players[0].weaponCount[0] = torvane::kUnlimitedStock;
  game.players[0].name = "AB";
  game.players[0].money = 120;
  // The turn time is shown in tenths, with the remainder dropped: 499 appears as 49.
  game.TurnTime = 499;
  game.StatusMessage = "HIT";
  DrawBattlefield();
  auto textBox = [](int top) { return Find(torvane::kFontFrame, 0, top, -1, top + 20); };
  const Box weapon = textBox(game.H - 62);
  EXPECT_EQ(weapon.left, 10);
  // The text width counts one pixel of gap after each glyph, the last one included. Taking off 1
  // removes that gap, and Box.right is the column just after the last pixel.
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
  // Glyph 9 would start at -8 and glyph 20 would span 300 to 326, so each crosses an edge and is
  // dropped whole instead of being cut.
  EXPECT_EQ(status.left, 20);
  EXPECT_EQ(status.right, 272 + 27);
  // Ten glyphs of 27 columns, over the 19 rows from 22 to 40. The search leaves out row 21, the
  // status line's first, because the name's text reaches down to it.
  EXPECT_EQ(status.count, 10 * 27 * 19);
}

// --- Weapon bar ---------------------------------------------------------------

TEST_F(ViewTest, WeaponBarShowsSlotsSelectionInThePlayersColourAndStockedIcons) {
  Tag(kWeaponSlotFrame, 22, 22);
  for (int icon :
       {kArrowIconFrame, kBigArrowIconFrame, kGrenadeIconFrame, kSuperGrenadeIconFrame, kMissileIconFrame,
        kBalloonIconFrame, kDefenseIconFrame, kGroundDefenseIconFrame, kBallGrenadeIconFrame, kGimletIconFrame})
    Tag(icon, 10, 10);
  auto& p = game.players[0];
  // The colour follows the castle's design and not the player's slot: the same player 0 has a
  // yellow bar in the flash test and a copper one with design 3.
  p.castleDesign = 3;
  // Weapons 0, 2 and 9 have stock and get icons. The selected weapon 1 has none, so no icon hides
  // a part of its selection square.
  p.weaponCount = {10000, 0, 3, 0, 0, 0, 0, 0, 0, 1};
  game.SelectedWeapon = 1;
  DrawBattlefield();
  const int H = game.H;
  const int32_t copper = PackColour(28, 14, 7);
  // Ten slots, less the selection and the three icons drawn over them.
  EXPECT_EQ(Count(kWeaponSlotFrame), 10 * 22 * 22 - 14 * 14 - 3 * 10 * 10);
  EXPECT_EQ(At(32, H - 20), copper) << "the plate shows between the slots";
  // Slots are 24 pixels apart, so the selection of slot 1 covers columns 39 to 52 and rows H - 25
  // to H - 12, the 14 x 14 square taken off the slot count above.
  EXPECT_EQ(At(24 + 15, H - 25), copper) << "the selection";
  EXPECT_EQ(At(24 + 28, H - 12), copper);
  EXPECT_EQ(At(24 + 14, H - 25), kWeaponSlotFrame);
  EXPECT_EQ(Find(kArrowIconFrame).left, 22 - 5);
  EXPECT_EQ(Find(kArrowIconFrame).top, H - 18 - 5);
  EXPECT_EQ(Find(kGrenadeIconFrame).left, 48 + 22 - 5);
  EXPECT_EQ(Find(kGimletIconFrame).left, 216 + 22 - 5);
  for (int icon : {kBigArrowIconFrame, kSuperGrenadeIconFrame, kMissileIconFrame, kBalloonIconFrame, kDefenseIconFrame,
                   kGroundDefenseIconFrame, kBallGrenadeIconFrame})
    EXPECT_EQ(Count(static_cast<uint16_t>(icon)), 0) << icon;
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
      // The sky is drawn by itself, because the weapon bar and the texts would cover some of the
      // sampled pixels near the bottom.
      torvane::DrawSky();
      auto expected = [&](int n) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
          v[c] = sky.value[c] + n * sky.direction[c];
          // Storm clouds squeeze the colours towards grey: a base of 5, 20 and 31 becomes 11, 16
          // and 20 after the whole-number division.
          if (sky.cloudKind == 2) v[c] = v[c] / 3 + 10;
        }
        return PackColour(v[0], v[1], v[2]);
      };
      SCOPED_TRACE("mode " + std::to_string(mode) + " clouds " + std::to_string(sky.cloudKind));
      EXPECT_EQ(At(0, 0), expected(0));
      EXPECT_EQ(At(game.W - 1, H / 3 - 1), expected(0));
      // Samples the top row of each band. With a height of 480 band 0 starts at row 160, band 1 at
      // 164 and band 24 at 275; from row 280 the colour of step 25 fills the rest.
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
  // 32 - 25 = 7: the limit of 31 applies to each band's colour and not to the starting value,
  // which would otherwise end at 6.
  EXPECT_EQ(At(0, game.H - 1), PackColour(7, 0, 0));
}

TEST_F(ViewTest, PlainSkyStretchesTheBackdrop) {
  Tag(kBackdropFrame, 4, 4);
  game.PlainSky = 1;
  DrawBattlefield();
  EXPECT_EQ(Count(kBackdropFrame), game.W * game.H - (249 - 11) * 22) << "all but the weapon bar's plate";
}

TEST_F(ViewTest, CloudsOfEachStyle) {
  TagRange(kFairCloudFirst, kStormCloudLast, 30, 20);
  torvane::weather.clouds[0] = {300.0f, 50.0f, 1, 1, 3, 0.2f};
  torvane::weather.clouds[1] = {-60.0f, 10.0f, 1, -1, 10, 0.2f};
  torvane::weather.clouds[2] = {500.0f, 10.0f, 0, 1, 5, 0.2f};  // free
  game.CameraX = 100;
  struct Case {
    int16_t kind;
    int first;
  };
  for (const Case c : {Case{1, kFairCloudFirst}, Case{2, kStormCloudFirst}, Case{3, 0}, Case{0, 0}}) {
    game.CloudKind = c.kind;
    DrawBattlefield();
    SCOPED_TRACE("cloud kind " + std::to_string(c.kind));
    if (c.first == 0) {
      EXPECT_EQ(CountRange(kFairCloudFirst, kStormCloudLast), 0);
      continue;
    }
    // Shape 3 picks the picture three after the first of its kind. A cloud is placed by its
    // corner, so its left edge is 300 less the camera's 100.
    EXPECT_EQ(Find(static_cast<uint16_t>(c.first + 3)).left, 200);
    EXPECT_EQ(Find(static_cast<uint16_t>(c.first + 3)).top, 50);
    EXPECT_EQ(Count(static_cast<uint16_t>(c.first + 10)), 0) << "off the screen to the left";
    EXPECT_EQ(Count(static_cast<uint16_t>(c.first + 5)), 0) << "a free slot";
  }
}

TEST_F(ViewTest, DropsOfEachWeatherAndWindSign) {
  TagRange(kRainLeftFrame, kSnowFrame, 2, 6);
  torvane::weather.first[0] = {100.0f, 100.0f, 1};
  torvane::weather.second[5] = {200.0f, 100.0f, 1};
  torvane::weather.second[6] = {300.0f, 100.0f, 0};
  struct Case {
    int16_t kind, windSign;
    int frame;
  };
  for (const Case c : {Case{1, 0, kRainLeftFrame}, Case{1, 1, kRainRightFrame}, Case{1, 2, kRainRightFrame},
                       Case{2, 0, kSnowFrame}, Case{2, 1, kSnowFrame}, Case{0, 0, 0}, Case{4, 0, 0}}) {
    game.WeatherKind = c.kind;
    game.WindSign = c.windSign;
    DrawBattlefield();
    SCOPED_TRACE("weather " + std::to_string(c.kind) + " wind sign " + std::to_string(c.windSign));
    // Two live drops of 2 x 6 pixels, one from each pool; the third drop is marked free and must
    // add nothing.
    EXPECT_EQ(CountRange(kRainLeftFrame, kSnowFrame), c.frame ? 24 : 0);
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
    // The picture is marked for states 0 and 6 as well, so that drawing a projectile in one of
    // them would be noticed.
    const int frame = torvane::ProjectileFrame(p);
    MainSprites[frame] = Filled(5, 5, static_cast<uint16_t>(900 + state));
    torvane::ClearProjectiles();
    torvane::projectiles[17] = p;
    DrawBattlefield();
    const bool shown = state >= 1 && state <= 5;
    const Box b = Find(static_cast<uint16_t>(900 + state));
    EXPECT_EQ(b.count, shown ? 25 : 0) << "state " << state;
    if (shown) {
      // The position is cut, not rounded: 300.6 becomes 300, less 2 for half the picture. Rounding
      // up would give 299.
      EXPECT_EQ(b.left, 298) << "state " << state;
    }
    MainSprites[frame] = SpriteFrame{};
  }
  torvane::ClearProjectiles();
}

TEST_F(ViewTest, CratesAndDebrisThroughTheCamera) {
  TagRange(kMoneyCrateFirst, kWeaponCrateLast, 20, 20);
  TagRange(kTwoWeaponCrateFirst, kTwoWeaponCrateLast, 20, 20);
  TagRange(kExplosionFirst, kExplosionLast, 5, 5);
  game.CameraX = 50;
  game.CameraY = 30;
  torvane::animation.crateStep = 4;
  // The last field picks the kind of crate: 2 is a weapon crate, 3 a crate of two weapons and 0 an
  // empty slot. The shared crateStep of 4 picks the same step of the turning picture for both.
  torvane::bonusCrates[3] = {150.0f, 130.0f, 0.0f, 2};
  torvane::bonusCrates[4] = {250.0f, 130.0f, 0.0f, 3};
  torvane::bonusCrates[5] = {350.0f, 130.0f, 0.0f, 0};
  torvane::debris[9] = {400.0f, 300.0f, 0, 0, 2};
  torvane::debris[10] = {500.0f, 300.0f, 0, 0, 0};
  DrawBattlefield();
  EXPECT_EQ(Find(kWeaponCrateFirst + 4).left, 100);
  EXPECT_EQ(Find(kWeaponCrateFirst + 4).top, 100);
  EXPECT_EQ(Find(kTwoWeaponCrateFirst + 4).left, 200);
  EXPECT_EQ(CountRange(kMoneyCrateFirst, kWeaponCrateFirst + 3) + CountRange(kWeaponCrateFirst + 5, kWeaponCrateLast),
            0);
  // Debris is centred on its position, 400 - 50 less half of 5, whereas a crate is placed by its
  // corner. Its last field picks the explosion picture, and 0 means a free piece.
  EXPECT_EQ(Find(kExplosionFirst + 2).left, 350 - 2);
  EXPECT_EQ(Find(kExplosionFirst + 2).top, 270 - 2);
  EXPECT_EQ(Find(kExplosionFirst + 2).count, 25);
  EXPECT_EQ(Count(kExplosionFirst), 0);
}

TEST_F(ViewTest, MissileTargetMarkerOnlyOnceChosen) {
  TagRange(kTargetMarkerFirst, kTargetMarkerLast, 7, 7);
  torvane::animation.targetMarker = kTargetMarkerFirst + 3;
  game.MissileTarget = {600.9f, 100.9f};
  game.CameraX = 100;
  // The unset case runs first, so the picture left for the position checks below is the one with
  // the marker.
  for (int16_t set : {0, 1}) {
    game.MissileTargetSet = set;
    DrawBattlefield();
    EXPECT_EQ(Count(kTargetMarkerFirst + 3), set ? 49 : 0);
  }
  EXPECT_EQ(Find(kTargetMarkerFirst + 3).left, 500 - 3);
  EXPECT_EQ(Find(kTargetMarkerFirst + 3).top, 100 - 3);
}

// --- The order of the picture ----------------------------------------------------

// Layers added one by one, each covering the point (300, 300): after each,
// that point shows the newest, so every step lies above the one before.
TEST_F(ViewTest, StepsAreDrawnBackToFront) {
  const int px = 300, py = 300;
  game.WeatherKind = 1;
  game.WindSign = 0;
  auto& p = game.players[0];
  // Puts the castle picture on columns 260 to 339 and rows 280 to 329, around the point that is
  // sampled.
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
      {"far drop",
       [&] {
         Tag(kRainLeftFrame, 10, 10);
         torvane::weather.second[0] = {px - 2.0f, py - 2.0f, 1};
       },
       kRainLeftFrame},
      {"cloud",
       [&] {
         Tag(kFairCloudFirst, 40, 40);
         game.CloudKind = 1;
         torvane::weather.clouds[0] = {px - 5.0f, py - 5.0f, 1, 1, 0, 0.1f};
       },
       kFairCloudFirst},
      {"shield",
       [&] {
         Tag(kShieldFirst, 100, 80);
         p.shieldCharges = 3;
       },
       kShieldFirst},
      {"foundation", [&] { Tag(kFoundationFrame, 80, 60); }, kFoundationFrame},
      {"castle picture", [&] { Tag(kCastlePictureFirst, 80, 50); }, kCastlePictureFirst},
      {"add-on",
       [&] {
         // Add-on 0 is centred at (295, 360), so it needs a height of 150 to reach up to row 285
         // and cover the point.
         Tag(kAddOnAFirst, 100, 150);
         p.upgradePart[0] = 2;
       },
       kAddOnAFirst},
      {"crate",
       [&] {
         Tag(kMoneyCrateFirst, 20, 20);
         torvane::bonusCrates[0] = {px - 3.0f, py - 3.0f, 0.0f, 1};
       },
       kMoneyCrateFirst},
      {"landscape", [&] { torvane::TileSprites[7] = Filled(256, 192, 700); }, 700},
      {"wind",
       [&] {
         // The wind stands at the top right: it must not cover the point.
         Tag(kWindFlagCalm, 20, 20);
         game.WindEnabled = 1;
       },
       700},
      {"sight", [&] { Tag(kSightFrame, 200, 200); }, kSightFrame},
      {"power dots",
       [&] {
         Tag(kSightDotFirst, 100, 100);
         // A power of 1 gives a single dot, at the sight's start (295, 290); its 100 x 100 picture
         // covers the point.
         game.Power = 1;
       },
       kSightDotFirst},
      {"missile target",
       [&] {
         Tag(kTargetMarkerFirst, 9, 9);
         game.MissileTargetSet = 1;
         game.MissileTarget = {px, py};
       },
       kTargetMarkerFirst},
      {"projectile",
       [&] {
         MainSprites[torvane::ProjectileFrame(shot)] = Filled(7, 7, 800);
         torvane::projectiles[0] = shot;
       },
       800},
      {"debris",
       [&] {
         Tag(kExplosionFirst + 1, 5, 5);
         torvane::debris[0] = {px, py, 0, 0, 1};
       },
       kExplosionFirst + 1},
      {"near drop",
       [&] {
         // The near drop shares its picture with the far one, but by now the far drop is buried
         // under the landscape, so this value at the point can come from the near pool alone.
         torvane::weather.first[0] = {px - 1.0f, py - 1.0f, 1};
       },
       kRainLeftFrame},
      {"lightning", [&] { game.LightningFlash = 10; }, PackColour(25, 25, 31)},
      {"pointer",
       [&] {
         Tag(kPointerFrame, 5, 5);
         game.MousePos = {px, py};
       },
       kPointerFrame},
  };
  for (const Layer& l : layers) {
    l.add();
    // Each drawing counts the flash down. Winding it back keeps the lightning in the picture when
    // the pointer is added above it.
    if (game.LightningFlash != 0) game.LightningFlash = 10;
    DrawBattlefield();
    EXPECT_EQ(At(px, py), l.value) << "after adding the " << l.name;
  }
  torvane::ClearProjectiles();
}

TEST_F(ViewTest, ComputerMarkerLiesOverTheCastlePicture) {
  Tag(kCastlePictureFirst, 80, 50);
  // Made far larger than usual, since a 6 x 6 marker ends above the castle picture and would never
  // meet it.
  Tag(kComputerMarkerFirst, 80, 80);
  game.players[0].isComputer = 1;
  DrawBattlefield();
  EXPECT_EQ(At(100 + 40 - 40 - 5 + 10, 200 + 10), kComputerMarkerFirst);
}

TEST_F(ViewTest, WithoutADisplayChainNothingHappens) {
  plat::TheDisplay().ReleaseChain();
  game.LightningFlash = 10;
  DrawBattlefield();
  // An unchanged counter shows that the drawing returns before it touches any state, not merely
  // before it puts pixels on the screen.
  EXPECT_EQ(game.LightningFlash, 10);
  // Opens a display again in place of the one released above.
  UseScreen(1);
}

}  // namespace
}  // namespace viewtest
