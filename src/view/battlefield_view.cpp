/*
 * Paints one complete battle picture into the back buffer, layer over layer; what covers what is
 * decided by the order of calls in DrawBattlefield alone. Positions of castles, clouds, drops,
 * shots and crates are in world units and become screen positions by subtracting the camera, while
 * the HUD is placed from the screen's size. Moving pictures take their frame from shared animation
 * counters, which are read here and not advanced. The public steps fetch the back buffer
 * themselves and do nothing without one, so they can also be called alone.
 */
#include "view/battlefield_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "combat/weather.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "view/battle_hud.h"

namespace torvane {
namespace {

// The animation counters live in state/, below the frames' names: they start
// on the frames named here.
static_assert(AnimationCounters{}.nextButton == kNextButtonAtRest);
static_assert(AnimationCounters{}.computerMarker == kComputerMarkerFirst);
static_assert(AnimationCounters{}.castleFlag == kCastleFlagFirst);
static_assert(AnimationCounters{}.dollarButton == kDollarButtonFirst);
static_assert(AnimationCounters{}.powerBar == kFullPowerBarFrame);
static_assert(AnimationCounters{}.addOnA == kAddOnAFirst);
static_assert(AnimationCounters{}.addOnB == kAddOnBFirst);
static_assert(AnimationCounters{}.shield == kShieldFirst);
static_assert(AnimationCounters{}.targetMarker == kTargetMarkerFirst);
static_assert(AnimationCounters{}.crateIcon == kMoneyCrateFirst);

// Entry 0 is a filler; DrawClouds returns for kinds other than 1 and 2 before it reads the table.
constexpr int kCloudFrames[3] = {0, kFairCloudFirst, kStormCloudFirst};  // by CloudKind 1, 2
constexpr int kLandscapeTileWidth = 256;
constexpr int kLandscapeTileHeight = 192;
constexpr int kLandscapeTileColumns = 6;
constexpr int kLandscapeTileRows = 4;

constexpr int kSightRadius = 70;
constexpr int kDotSpacing = 4;
constexpr int kMaxWindShown = 5;
constexpr int kPowerBarLength = 100;
constexpr int kPowerBarHeight = 10;

// Indexed by weapon number, in step with weaponCount, so the order here must follow the weapons'
// numbering.
constexpr std::array<uint16_t, kFiredWeapons> kWeaponBarIcons = {
    kArrowIconFrame,   kBigArrowIconFrame, kGrenadeIconFrame,       kSuperGrenadeIconFrame, kMissileIconFrame,
    kBalloonIconFrame, kDefenseIconFrame,  kGroundDefenseIconFrame, kBallGrenadeIconFrame,  kGimletIconFrame};
// Indexed by castle design. The first entry also serves designs out of range.
constexpr std::array<PlayerColour, 5> kPlayerColours = {
    {{31, 31, 0}, {30, 30, 30}, {0, 0, 30}, {28, 14, 7}, {1, 31, 31}}};

// A float screen position: truncated towards zero, used as a 16-bit value.
int16_t Pos(float v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

void DrawCentred(plat::Surface* back, int frame, int32_t cx, int32_t cy) {
  const SpriteFrame& f = MainFrame(frame);
  DrawFrameClipped(back, f, static_cast<int16_t>(cx - f.width / 2), static_cast<int16_t>(cy - f.height / 2));
}

// The weapon counts of a player, read safely for any weapon number: the
// weapon bar only holds the fired weapons 0..9.
int16_t StockOf(const PlayerSlot& p, int weapon) {
  if (weapon < 0 || weapon >= kFiredWeapons) return 0;
  return p.weaponCount[weapon];
}

// A CurrentPlayer past the end falls back to the last slot, so the reference stays inside the
// array.
const PlayerSlot& Current() { return game.players[std::min<int>(game.CurrentPlayer, kPlayerSlots - 1)]; }

// --- 1 and 3: sky and clouds -------------------------------------------------

void DrawBackground(plat::Surface* back) {
  // Zero picks the computed gradient; other values stretch the backdrop picture.
  if (game.PlainSky == 0) {
    DrawSky();
  } else {
    StretchFrame(back, MainFrame(kBackdropFrame).surface.get());
  }
}

void DrawClouds(plat::Surface* back) {
  if (game.CloudKind != 1 && game.CloudKind != 2) return;
  const int first = kCloudFrames[game.CloudKind];
  for (const Cloud& c : weather.clouds) {
    if (c.active == 0) continue;
    DrawFrameClipped(back, MainFrame(first + c.shape), Pos(c.x - game.CameraX), Pos(c.y - game.CameraY));
  }
}

// --- 2 and 14: weather -------------------------------------------------------

void DrawDrops(plat::Surface* back, const std::array<WeatherDrop, kWeatherDropSlots>& pool) {
  if (game.WeatherKind != 1 && game.WeatherKind != 2) return;
  int frame = kSnowFrame;
  // Kind 1 is rain, leaning by the wind's sign; kind 2 keeps the snow picture. The frame is looked
  // up once because the whole pool shares it.
  if (game.WeatherKind == 1) frame = game.WindSign == 0 ? kRainLeftFrame : kRainRightFrame;
  const SpriteFrame& f = MainFrame(frame);
  for (const WeatherDrop& d : pool) {
    if (d.active == 0) continue;
    DrawFrameClipped(back, f, Pos(d.x - game.CameraX), Pos(d.y - game.CameraY));
  }
}

// --- 4: castles --------------------------------------------------------------

void DrawCastle(plat::Surface* back, int i) {
  const PlayerSlot& p = game.players[i];
  // A player whose castle was never placed has nothing to show.
  if (static_cast<int16_t>(static_cast<int32_t>(p.y)) == 0) return;
  const float X = p.x - game.CameraX;
  const float Y = p.y - game.CameraY;
  const bool current = i == game.CurrentPlayer;
  const int w2 = MainFrame(kCastleFrame).width;

  // Drawn before the castle, so the castle stands in front of its shield.
  if (p.shieldCharges > 0) DrawFrameClipped(back, MainFrame(animation.shield), Pos(X - 10), Pos(Y - 30));
  if (p.destroyed == 0) {
    // Each design has its own run of flag frames, kCastleFlagDesignStep apart; the shared counter
    // picks the place within the run, so the castles' flags wave in step.
    const int flag = animation.castleFlag + kCastleFlagDesignStep * p.castleDesign;
    // The current player's flag stands 32 pixels higher. LabelRise in the HUD differs by the same
    // 32, which keeps the label 8 pixels above the flag's top; change both together.
    DrawFrameClipped(back, MainFrame(flag), Pos(X + 67), Pos(current ? Y - 72 : Y - 40));
  }
  const int foundation = p.upgradeLevel == 0 ? kFoundationFrame : kUpgradedFoundationFrame;
  DrawFrameClipped(back, MainFrame(foundation), Pos(X), Pos(Y));
  // The castle picture goes by player slot, whereas the flag goes by design.
  DrawFrameClipped(back, MainFrame(kCastlePictureFirst + i), Pos(X), Pos(Y));
  if (current && p.isComputer != 0) {
    // Centred by the first frame's width, so the marker does not shift sideways if its animation
    // frames differ in width.
    const int markerWidth = MainFrame(kComputerMarkerFirst).width;
    DrawFrameClipped(back, MainFrame(animation.computerMarker), Pos(X + w2 / 2 - markerWidth / 2 - 5), Pos(Y - 15));
  }
  for (int k = 0; k < kAddOns; ++k) {
    if (p.upgradePart[k] == 0) continue;
    int32_t cx = 0, cy = 0;
    AddOnCentre(p, k, &cx, &cy);
    // Parts 0 and 1 share one animation and 2 and 3 another; later parts use a fixed picture.
    const int frame = k <= 1 ? animation.addOnA : (k <= 3 ? animation.addOnB : kAddOnFrame4);
    DrawCentred(back, frame, cx - game.CameraX, cy - game.CameraY);
  }
}

// --- 6: landscape ------------------------------------------------------------

void DrawLandscape(plat::Surface* back) {
  for (int r = 0; r < kLandscapeTileRows; ++r) {
    for (int c = 0; c < kLandscapeTileColumns; ++c) {
      // Tiles are stored row by row: row 1, column 2 is tile 8, at world position 512, 192.
      DrawFrameClipped(back, TileSprites[kLandscapeTileColumns * r + c],
                       static_cast<int16_t>(kLandscapeTileWidth * c - game.CameraX),
                       static_cast<int16_t>(kLandscapeTileHeight * r - game.CameraY));
    }
  }
}

// --- 7: wind -----------------------------------------------------------------

int ShownWind(int16_t wind) { return std::clamp<int>(wind, -kMaxWindShown, kMaxWindShown); }

void DrawWind(plat::Surface* back) {
  if (game.WindEnabled != 1) return;
  const int wind = ShownWind(game.Wind);
  const int x0 = game.W - 140;
  const int flag = WindFlagFrame(game.Wind);
  const int yc = MainFrame(flag).height / 2 + 4;
  // The swing counter sets the spacing, so the arrows spread and close as it changes.
  const int s = frameCounters.swing;
  if (wind < 0) {
    // Segments start s / 2 + 25 pixels from the flag and step outwards by s. With s at 10 and
    // three segments, their centres lie 30, 40 and 50 pixels away.
    int x = x0 - (s / 2 + 25);
    for (int k = 0; k < -wind; ++k, x -= s) DrawCentred(back, kWindLeftSegmentFirst + k, x, yc);
  } else if (wind > 0) {
    int x = x0 + s / 2 + 25;
    for (int k = 0; k < wind; ++k, x += s) DrawCentred(back, kWindRightSegmentFirst + k, x, yc);
  }
  // Drawn last, so the flag lies over any segment that reaches it.
  DrawCentred(back, flag, x0, yc);
}

// --- 8 to 10: sight and power dots ------------------------------------------

// A frame on the sight line at distance r from the launch point.
void DrawOnSight(plat::Surface* back, const PlayerSlot& p, int frame, float a, float r) {
  const SpriteFrame& f = MainFrame(frame);
  const int w2 = MainFrame(kCastleFrame).width;
  // The launch point is 5 pixels left of the castle's middle and 10 below its top; r of 0 puts the
  // frame's centre there. The sight, its runner and the power dots share this formula and so stay
  // on one line.
  const float x = p.x - game.CameraX + r * Cos(a) + w2 / 2 - 5 - f.width / 2;
  const float y = p.y - game.CameraY + r * Sin(a) + 10 - f.height / 2;
  DrawFrameClipped(back, f, Pos(x), Pos(y));
}

void DrawSight(plat::Surface* back) {
  const PlayerSlot& p = Current();
  // A computer player shows no sight; its aim appears only as power dots, from DrawCharge.
  if (p.isComputer != 0) return;
  DrawOnSight(back, p, kSightFrame, p.sightAngle, kSightRadius);
  DrawOnSight(back, p, kSightRunnerFrame, p.sightAngle, frameCounters.wave);
}

void DrawPowerDots(plat::Surface* back, const PlayerSlot& p, float a) {
  const int dots = PowerDotCount(game.Power);
  // The last of 21 dots has i = 20: it sits 80 pixels out, just beyond the sight at 70, and uses
  // picture 6 of the run.
  for (int i = 0; i < dots; ++i) DrawOnSight(back, p, kSightDotFirst + i / 3, a, kDotSpacing * i);
}

// The angle of the shot a computer player is about to fire, from its two
// velocity components.
float ComputerShotAngle() {
  float horizontal = game.AiShotVx;
  // Avoids dividing by zero for a vertical shot. The tiny positive value gives an angle very close
  // to straight up or down.
  if (horizontal == 0.0f) horizontal = 0.000000001f;
  float a = static_cast<float>(std::atan(static_cast<double>(game.AiShotVy / horizontal)));
  // The arctangent covers only the right half of the circle, so a shot to the left needs half a
  // turn more. Velocities of -3 and -3 give pi/4, then 5/4 pi, which SightDegrees reads as 135: up
  // and to the left.
  if (horizontal < 0.0f) a = a + kPi;
  return a;
}

void DrawCharge(plat::Surface* back) {
  // Zero power means no charge is under way. The slot is written below, so a player number out of
  // range is refused here instead of being moved to the last slot.
  if (game.Power == 0.0f || game.CurrentPlayer >= kPlayerSlots) return;
  PlayerSlot& p = game.players[game.CurrentPlayer];
  // Stored in the slot rather than only used here, so the angle DrawAimingNumbers prints later in
  // the same frame matches the dots.
  if (p.isComputer != 0) p.sightAngle = ComputerShotAngle();
  DrawPowerDots(back, p, p.sightAngle);
}

// --- 11: missile target ------------------------------------------------------

void DrawMissileTarget(plat::Surface* back) {
  if (game.MissileTargetSet != 1) return;
  DrawCentred(back, animation.targetMarker, static_cast<int32_t>(game.MissileTarget[0]) - game.CameraX,
              static_cast<int32_t>(game.MissileTarget[1]) - game.CameraY);
}

// --- 15: lightning -----------------------------------------------------------

void DrawLightning(plat::Surface* back) {
  int16_t& flash = game.LightningFlash;
  // Counts down per call, with a dark gap at 5 and 6. From 7 the screen is filled and the count
  // drops to 6, then to 5 through the second test; the next call draws nothing and leaves 4; four
  // more filled calls follow, down to 0. Drawing twice in a frame would shorten the flash.
  if (flash != 0 && flash != 5 && flash != 6) {
    FillSurfaceRect(back, PackColour(25, 25, 31), plat::Rect{0, 0, game.W, game.H});
    flash = static_cast<int16_t>(flash - 1);
  }
  if (flash == 5 || flash == 6) flash = static_cast<int16_t>(flash - 1);
}

// --- 17 to 19: weapon bar, texts, pointer -----------------------------------

void DrawWeaponBar(plat::Surface* back) {
  const PlayerSlot& p = Current();
  const PlayerColour pc = PlayerColourOfDesign(p.castleDesign);
  const int32_t colour = PackColour(pc.r, pc.g, pc.b);
  const int H = game.H;
  FillSurfaceRect(back, colour, plat::Rect{11, H - 29, 249, H - 7});
  for (int i = 0; i < kFiredWeapons; ++i) {
    DrawFrame(back, MainFrame(kWeaponSlotFrame), static_cast<uint16_t>(24 * i + 10), static_cast<uint16_t>(H - 30));
    if (i == game.SelectedWeapon) {
      // Painted after the slot and before the icon, so the selected weapon's picture stays on top.
      // For weapon 2 the square spans x 63 to 77 around the icon's centre at 70.
      FillSurfaceRect(back, colour, plat::Rect{24 * i + 15, H - 25, 24 * i + 29, H - 11});
    }
    // A weapon without stock keeps its empty slot, so the others do not move along the bar.
    if (p.weaponCount[i] != 0) DrawCentred(back, kWeaponBarIcons[i], 24 * i + 22, H - 18);
  }
}

void DrawCentredText(plat::Surface* back, const std::string& text, uint16_t y) {
  DrawFontText(back, static_cast<uint16_t>(game.W / 2 - FontTextWidth(text) / 2), y, text);
}

void DrawTexts(plat::Surface* back) {
  const PlayerSlot& p = Current();
  DrawFontText(back, 10, static_cast<uint16_t>(game.H - 62), WeaponStockText());
  DrawFontText(back, 10, 2, p.name);
  DrawFontText(back, 10, 42, "$" + std::to_string(p.money));
  // The plain form drops the remainder, 19 showing as 1, while TurnTimerText rounds up.
  DrawCentredText(back, preferences.additions ? TurnTimerText(game.TurnTime) : std::to_string(game.TurnTime / 10), 1);
  DrawCentredText(back, game.StatusMessage, 21);
}

// The mouse position is already in screen pixels, so no camera is subtracted.
void DrawViewPointer(plat::Surface* back) { DrawCentred(back, kPointerFrame, game.MousePos[0], game.MousePos[1]); }

}  // namespace

PlayerColour PlayerColourOfDesign(int16_t castleDesign) {
  // Checked here so that callers can pass a slot's design as it stands.
  if (castleDesign < 0 || castleDesign >= static_cast<int16_t>(kPlayerColours.size())) return kPlayerColours[0];
  return kPlayerColours[castleDesign];
}

int PowerDotCount(float power) {
  int dots = 0;
  // A power past MaxPower still shows the full 21 dots, never a dot beyond the
  // largest sight-dot picture.
  while (dots < kPowerDots && static_cast<float>(dots) < 21.0f * power / static_cast<float>(kMaxPower)) ++dots;
  return dots;
}

std::string WeaponStockText() {
  const int weapon = game.SelectedWeapon;
  // A number past the names gives an empty name, and StockOf gives 0 for weapons not on the bar,
  // so neither table is read out of range.
  const std::string name = weapon < kWeaponCount ? WeaponNames[weapon] : "";
  const int16_t stock = StockOf(Current(), weapon);
  // kUnlimitedStock is a marker, tested before the number is printed.
  return name + " : " + (stock == kUnlimitedStock ? std::string("UNLIMITED") : std::to_string(stock));
}

int WindFlagFrame(int16_t wind) {
  const int w = ShownWind(wind);
  // Wind 0 and -1 share the calm frame. From there -5 leads to four frames before it and +5 to
  // five frames after it, ten pictures in all.
  return w < 0 ? kWindFlagCalm + 1 + w : kWindFlagCalm + w;
}

int WindSegmentCount(int16_t wind) { return std::abs(ShownWind(wind)); }

void DrawSky() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  const int W = game.W, H = game.H;
  const bool dull = game.CloudKind == 2;
  // Components on 8-bit signed values, kept on the 0-31 scale so that no
  // value spills into its neighbour's bits.
  auto component = [dull](const SkyChannel& ch, int n) {
    int8_t v = static_cast<int8_t>(ch.value + n * ch.direction);
    // Squeezes 0..31 into 10..20, which greys the sky by drawing the channels together.
    if (dull) v = static_cast<int8_t>(v / 3 + 10);
    return std::clamp<int32_t>(v, 0, 31);
  };
  auto colour = [&](int n) {
    return PackColour(component(game.SkyColour[0], n), component(game.SkyColour[1], n),
                      component(game.SkyColour[2], n));
  };
  FillSurfaceRect(back, colour(0), plat::Rect{0, 0, W, H / 3});
  for (int n = 0; n <= 24; ++n) {
    // Twenty-five bands cover about a quarter of the height below the flat top third. Each is one
    // pixel taller than H / 100, so rounding leaves no gap: at a height of 480, band 1 runs from
    // 164 to 169 and band 2 starts at 169.
    const int top = n * H / 100 + H / 3;
    FillSurfaceRect(back, colour(n), plat::Rect{0, top, W, n * H / 100 + H / 100 + 1 + H / 3});
  }
  // Starts where the bands end, at 280 for a height of 480, and fills the rest with one colour.
  FillSurfaceRect(back, colour(25), plat::Rect{0, H / 4 + H / 3, W, H});
}

void DrawPowerBar() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  // PowerBarX and PowerBarY in the HUD repeat this place for the last shot's mark and the numbers.
  const int o = game.ScreenMode == 0 ? 45 : 20;
  const int p = std::clamp(static_cast<int32_t>(game.Power) * 100 / kMaxPower, 0, kPowerBarLength);
  const auto x = static_cast<uint16_t>(game.W - 120);
  const auto y = static_cast<uint16_t>(game.H - o);
  // The bar is joined from two pictures at column p: the left p columns of the full one, then the
  // empty one from the same column on. At p = 50 each shows half, and the markings of both stay in
  // place.
  DrawFramePart(back, MainFrame(animation.powerBar), 0, 0, static_cast<uint16_t>(p), kPowerBarHeight, x, y);
  DrawFramePart(back, MainFrame(kEmptyPowerBarFrame), static_cast<uint16_t>(p), 0, kPowerBarLength, kPowerBarHeight,
                static_cast<uint16_t>(x + p), y);
}

void DrawProjectiles() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  for (const Projectile& p : projectiles) {
    // Kind 0 is a free slot; states before kLaunching or after 5 are not drawn.
    if (p.kind == 0 || p.state < kLaunching || p.state > 5) continue;
    DrawCentred(back, ProjectileFrame(p), Pos(p.x - game.CameraX), Pos(p.y - game.CameraY));
  }
}

void DrawBonusCrates() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  for (const BonusCrate& c : bonusCrates) {
    if (c.crateType == 0) continue;
    // Placed by its top left corner, unlike shots and debris, which are placed by their centre.
    DrawFrameClipped(back, MainFrame(CratePictureFrame(c)), Pos(c.x - game.CameraX), Pos(c.y - game.CameraY));
  }
}

void DrawDebris() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  for (const Debris& d : debris) {
    // Look 0 marks a free slot, and look is also the offset into the explosion frames, so pictures
    // start one past kExplosionFirst.
    if (d.look == 0) continue;
    DrawCentred(back, kExplosionFirst + d.look, Pos(d.x - game.CameraX), Pos(d.y - game.CameraY));
  }
}

void DrawBattlefield() {
  plat::Surface* back = BackBuffer();
  if (!back) return;
  DrawBackground(back);
  DrawDrops(back, weather.second);
  DrawClouds(back);
  // Castles are painted in slot order, so where two overlap the later slot is in front.
  for (int i = 0; i < std::min<int>(game.PlayerCount, kPlayerSlots); ++i) DrawCastle(back, i);
  DrawBonusCrates();
  // Comes after castles and crates, so the ground covers whatever part of them it overlaps.
  DrawLandscape(back);
  DrawWind(back);
  DrawSight(back);
  DrawCharge(back);
  DrawMissileTarget(back);
  DrawProjectiles();
  DrawDebris();
  // The second pool was drawn behind the clouds; this one falls in front of the field, which gives
  // the weather depth.
  DrawDrops(back, weather.first);
  // Before the HUD, so a flash whitens the field but leaves the bars and texts readable.
  DrawLightning(back);
  DrawPowerBar();
  DrawWeaponBar(back);
  // Must follow DrawPowerBar, or the bar would cover the last shot's mark. Texts and pointer come
  // after and stay on top.
  if (preferences.additions) DrawHudAdditions(back);
  DrawTexts(back);
  DrawViewPointer(back);
}

}  // namespace torvane
