/*
 * Draws the battle's extra layer: strength labels over the castles, a small map of the field,
 * aiming numbers and short notices, plus the pause and waiting bands. DrawHudAdditions runs the
 * battle pieces in a set order, reading the shared game state and projectiles without changing
 * them. PostNotice and SetFastForwardLine only store what later draws show. Rectangles go through
 * Fill, which cuts them to the screen, while the terrain is written pixel by pixel and relies on
 * the bounds test in DrawOverview.
 */
#include "view/battle_hud.h"

#include <algorithm>
#include <cmath>

#include "combat/aiming.h"
#include "combat/projectiles.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "view/battlefield_view.h"

namespace torvane {
namespace {

constexpr int kStrengthBarWidth = 50;
constexpr int kStrengthBarHeight = 4;
constexpr uint32_t kShadow = 0x000000;
constexpr uint32_t kNumbersColour = 0xFFFFFF;

// A fill cut to the screen: the display refuses a rectangle that does not fit.
void Fill(plat::Surface* back, int32_t colour, int32_t l, int32_t t, int32_t r, int32_t b) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min<int32_t>(r, game.W);
  b = std::min<int32_t>(b, game.H);
  // A rectangle wholly off the screen ends up empty or reversed after the cuts (l = -10, r = -3
  // gives 0 and -3) and is dropped here.
  if (l < r && t < b) FillSurfaceRect(back, colour, plat::Rect{l, t, r, b});
}

// The right and bottom edges are exclusive, so all four one-pixel lines lie inside the rectangle;
// to frame a box from outside, pass it grown by one.
void Outline(plat::Surface* back, int32_t colour, int32_t l, int32_t t, int32_t r, int32_t b) {
  Fill(back, colour, l, t, r, t + 1);
  Fill(back, colour, l, b - 1, r, b);
  Fill(back, colour, l, t, l + 1, b);
  Fill(back, colour, r - 1, t, r, b);
}

// Small text with a dark shadow, so it reads over sky and ground alike; only
// where it fits on the screen.
void ShadowedSmallText(int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  // Text that would cross the left, top or right edge is dropped whole, not cut. This also keeps
  // negative coordinates from wrapping in the uint16_t casts, and >= leaves a column for the
  // shadow.
  if (x < 0 || y < 0 || x + SmallTextWidth(text) >= game.W || y >= game.H) return;
  PrintSmallText(static_cast<uint16_t>(x + 1), static_cast<uint16_t>(y + 1), text, kShadow);
  PrintSmallText(static_cast<uint16_t>(x), static_cast<uint16_t>(y), text, colour);
}

int32_t SmallFontHeight() { return game.FontHeight * 10 / 14; }

// A player's colour lightened for text: the blue of one design is too dark
// to read over the sky.
uint32_t TextColourOf(const PlayerSlot& p) {
  // Channels run 0..31 and map to 110..255: 0 gives 110, 16 gives 184, 31 gives 255. Red goes in
  // the low byte.
  const PlayerColour c = PlayerColourOfDesign(p.castleDesign);
  auto channel = [](int32_t v) { return static_cast<uint32_t>(std::min(255, 110 + v * 145 / 31)); };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16;
}

int32_t PackedColourOf(const PlayerSlot& p) {
  const PlayerColour c = PlayerColourOfDesign(p.castleDesign);
  return PackColour(c.r, c.g, c.b);
}

// Only the whole part of y counts, cut to 16 bits: a y of 0.6 is still taken as not placed.
bool CastlePlaced(const PlayerSlot& p) { return static_cast<int16_t>(static_cast<int32_t>(p.y)) != 0; }

// --- the owner and damage over each castle ----------------------------------

// Over the castle, clear of its flag: the current player's flag stands raised.
int32_t LabelRise(bool current) { return current ? 80 : 48; }

void DrawCastleLabel(plat::Surface* back, const PlayerSlot& p, bool current) {
  if (!CastlePlaced(p) || p.destroyed != 0) return;
  const int32_t cx = static_cast<int32_t>(p.x) - game.CameraX + kCastleBoxWidth / 2;
  const int32_t barTop = static_cast<int32_t>(p.y) - game.CameraY - LabelRise(current);
  // Only the anchor point is tested. Near an edge Fill cuts the bar, while the text may vanish
  // altogether.
  if (cx < 0 || cx >= game.W || barTop < 0 || barTop >= game.H) return;
  const int32_t l = cx - kStrengthBarWidth / 2;
  const int32_t strength = CastleStrength(p.damage);
  // One pixel stands for two percent, rounded down: strength 75 fills 37 of the 50.
  const int32_t full = kStrengthBarWidth * strength / 100;
  // Green while strong, yellow at half, red near the end.
  const int32_t colour =
      strength > 60 ? PackColour(4, 28, 4) : (strength > 30 ? PackColour(30, 26, 2) : PackColour(30, 4, 2));
  // Painted from the back forwards: a black frame one pixel larger, the grey empty bar, then the
  // coloured part over it.
  Fill(back, PackColour(0, 0, 0), l - 1, barTop - 1, l + kStrengthBarWidth + 1, barTop + kStrengthBarHeight + 1);
  Fill(back, PackColour(8, 8, 8), l, barTop, l + kStrengthBarWidth, barTop + kStrengthBarHeight);
  Fill(back, colour, l, barTop, l + full, barTop + kStrengthBarHeight);
  const std::string text = p.name + "  " + std::to_string(strength) + "%";
  ShadowedSmallText(cx - SmallTextWidth(text) / 2, barTop - SmallFontHeight() - 2, text, TextColourOf(p));
}

// --- the overview of the field ----------------------------------------------

void DrawTerrain(plat::Surface* back, const OverviewBox& box, int32_t ground) {
  const SpriteFrame& field = MainFrame(kBattlefieldFrame);
  if (!field.surface || field.width == 0) return;
  uint16_t* px = back->Lock();
  if (!px) return;
  const uint16_t* fp = field.surface->Pixels();
  const int pitch = back->Pitch(), fieldPitch = field.surface->Pitch();
  for (int32_t y = 0; y < box.h; ++y) {
    // Reads near the middle of the block of field rows that one map row covers: 640 rows shown in
    // 64 make blocks of 10, so map row 2 reads row 25. The cap keeps the last row within the
    // picture.
    const int32_t fy = std::min<int32_t>(y * field.height / box.h + field.height / box.h / 2, field.height - 1);
    // The pitch is added to a uint16_t pointer, so it counts pixels, not bytes.
    uint16_t* row = px + (box.y + y) * pitch + box.x;
    for (int32_t x = 0; x < box.w; ++x) {
      const int32_t fx = std::min<int32_t>(x * field.width / box.w + field.width / box.w / 2, field.width - 1);
      // Field pixels of 0 are open air and leave the background already filled in by DrawOverview.
      if (fp[fy * fieldPitch + fx] != 0) row[x] = static_cast<uint16_t>(ground);
    }
  }
  back->Unlock();
}

void DrawOverview(plat::Surface* back) {
  const OverviewBox box = OverviewPlace();
  // The map needs one spare pixel on each side for its frame. Without this test DrawTerrain, which
  // does no clipping, could write outside the surface.
  if (box.x < 1 || box.y < 1 || box.x + box.w + 1 > game.W || box.y + box.h + 1 > game.H) return;
  auto sx = [&box](float wx) { return box.x + static_cast<int32_t>(wx) * box.w / kWorldWidth; };
  auto sy = [&box](float wy) { return box.y + static_cast<int32_t>(wy) * box.h / kWorldHeight; };
  Fill(back, PackColour(2, 3, 7), box.x, box.y, box.x + box.w, box.y + box.h);
  DrawTerrain(back, box, PackColour(13, 11, 6));
  for (int i = 0; i < std::min<int>(game.PlayerCount, kPlayerSlots); ++i) {
    const PlayerSlot& p = game.players[i];
    if (!CastlePlaced(p)) continue;
    const int32_t l = sx(p.x), t = sy(p.y);
    // Castles keep a mark of at least 3 by 2 pixels, however small the scale makes them.
    const int32_t r = std::max(sx(p.x + kCastleBoxWidth), l + 3), b = std::max(sy(p.y + kCastleBoxHeight), t + 2);
    const int32_t colour = p.destroyed != 0 ? PackColour(6, 6, 6) : PackedColourOf(p);
    // Drawn before the castle's own colour, so only a one-pixel white rim remains around the
    // current player's mark.
    if (i == game.CurrentPlayer) Fill(back, PackColour(31, 31, 31), l - 1, t - 1, r + 1, b + 1);
    Fill(back, colour, l, t, r, b);
  }
  for (const Projectile& s : projectiles) {
    // Fill cuts to the screen, not to the map, so a shot outside the world must be skipped or its
    // dot would land beside the box.
    if (s.kind == 0 || s.x < 0 || s.x >= kWorldWidth || s.y < 0 || s.y >= kWorldHeight) continue;
    Fill(back, PackColour(31, 31, 31), sx(s.x), sy(s.y), sx(s.x) + 1, sy(s.y) + 1);
  }
  // The part of the field on the screen.
  const int32_t vl = sx(game.CameraX), vt = sy(game.CameraY);
  Outline(back, PackColour(31, 31, 31), vl, vt, std::min(vl + game.W * box.w / kWorldWidth, box.x + box.w),
          std::min(vt + game.H * box.h / kWorldHeight, box.y + box.h));
  Outline(back, PackColour(16, 16, 16), box.x - 1, box.y - 1, box.x + box.w + 1, box.y + box.h + 1);
}

// --- the aiming numbers and the last shot's mark ----------------------------

// The power bar's place, as DrawPowerBar draws it.
int32_t PowerBarX() { return game.W - 120; }
int32_t PowerBarY() { return game.H - (game.ScreenMode == 0 ? 45 : 20); }
constexpr int32_t kPowerBarLength = 100;
constexpr int32_t kPowerBarHeight = 10;

void DrawAimingNumbers(plat::Surface* back) {
  const PlayerSlot& p = game.players[std::min<int>(game.CurrentPlayer, kPlayerSlots - 1)];
  const float last = LastShotPower[std::min<int>(game.CurrentPlayer, kPlayerSlots - 1)];
  if (last > 0.0f) {
    // The clamp keeps the mark on the bar even if the stored power exceeds kMaxPower.
    const int32_t x =
        PowerBarX() + std::clamp(static_cast<int32_t>(last) * kPowerBarLength / kMaxPower, 0, kPowerBarLength);
    Fill(back, PackColour(0, 0, 0), x - 2, PowerBarY() - 4, x + 2, PowerBarY() + kPowerBarHeight + 4);
    Fill(back, PackColour(31, 31, 8), x - 1, PowerBarY() - 3, x + 1, PowerBarY() + kPowerBarHeight + 3);
  }
  // B0 is the degree sign in Windows-1251. The space after it must stay: a hex digit there would
  // be read as part of the escape.
  const std::string angle = std::to_string(SightDegrees(p.sightAngle)) + "\xB0   POWER ";
  const std::string power = std::to_string(static_cast<int32_t>(game.Power));
  if (game.W >= 640) {
    const std::string text = "ANGLE " + angle + power;
    ShadowedSmallText(game.W - 6 - SmallTextWidth(text), PowerBarY() - SmallFontHeight() - 5, text, kNumbersColour);
  } else {
    // The weapon line fills the row over the bar on a small screen.
    const std::string text = angle + power;
    ShadowedSmallText(game.W - 3 - SmallTextWidth(text), PowerBarY() + kPowerBarHeight + 2, text, kNumbersColour);
  }
}

}  // namespace

// Rounds up, so the display reaches 0 only when no steps are left: 500 and 481 steps give 25, 480
// gives 24, 1 gives 1. Negative times count as 0.
std::string TurnTimerText(int32_t turnTime) {
  const int32_t seconds = (std::max(turnTime, 0) + kTurnStepsPerSecond - 1) / kTurnStepsPerSecond;
  // A small screen has room for the seconds only, beside the player's name.
  return (game.W >= 640 ? "TIME " : "") + std::to_string(seconds);
}

// Takes radians that turn the opposite way to the shown degrees and returns 0..359: -pi/2 gives
// 90, pi/2 gives 270. Rounding comes before the remainder, so 359.6 shows as 0, not 360.
int SightDegrees(float sightAngle) {
  const double degrees = -static_cast<double>(sightAngle) * 180.0 / 3.14159265358979;
  int d = static_cast<int>(std::lround(degrees)) % 360;
  if (d < 0) d += 360;
  return d;
}

// The lost share is rounded down, so a castle just short of kDestructionThreshold still shows at
// least 1%. Damage below zero or past the threshold is held to 100 or 0.
int CastleStrength(int16_t damage) {
  return std::clamp(100 - static_cast<int>(damage) * 100 / kDestructionThreshold, 0, 100);
}

// A fifth of the screen wide and half as high as wide, 8 pixels from the right edge and 14 below
// the wind flag's height: at a width of 640 it is 128 by 64 with x = 504.
OverviewBox OverviewPlace() {
  const int32_t w = game.W / 5, h = w / 2;
  const int32_t top = MainFrame(WindFlagFrame(0)).height + 14;
  return {game.W - w - 8, top, w, h};
}

namespace {

constexpr int64_t kNoticeFrames = 300;  // five seconds
std::string g_notice;
int64_t g_noticeUntil = 0;

void DrawNotice() {
  // The end frame is exclusive: a notice posted at frame 1000 shows through frame 1299.
  if (g_notice.empty() || plat::FramesPresented() >= g_noticeUntil) return;
  PrintSmallTextCentred(static_cast<uint16_t>(game.W / 2), static_cast<uint16_t>(game.H / 4), g_notice, 0xFFFFFF);
}

bool g_fastForwardLine = false;

void DrawFastForwardLine() {
  if (!g_fastForwardLine) return;
  // Sits one text row below the notice's place whether or not a notice is up, so the two never
  // share a row.
  PrintSmallTextCentred(static_cast<uint16_t>(game.W / 2), static_cast<uint16_t>(game.H / 4 + SmallFontHeight() + 4),
                        "FAST FORWARD", 0xFFFFFF);
}

}  // namespace

void SetFastForwardLine(bool on) { g_fastForwardLine = on; }

// There is one slot and no queue: a new notice replaces the old one and restarts the full time.
void PostNotice(const std::string& text) {
  g_notice = text;
  g_noticeUntil = plat::FramesPresented() + kNoticeFrames;
}

// Does not look at preferences.additions itself. The map follows the labels, so a strength bar
// reaching into its box is painted over.
void DrawHudAdditions(plat::Surface* back) {
  DrawNotice();
  DrawFastForwardLine();
  for (int i = 0; i < std::min<int>(game.PlayerCount, kPlayerSlots); ++i)
    DrawCastleLabel(back, game.players[i], i == game.CurrentPlayer);
  DrawOverview(back);
  DrawAimingNumbers(back);
}

namespace {

// A band across the middle of the battle: a title in the large font, a line
// of small text under it.
void DrawBand(plat::Surface* back, const std::string& title, const std::string& line) {
  const int32_t mid = game.H / 2;
  const int32_t small = SmallFontHeight();
  // The black band is two pixels taller at top and bottom than the blue one painted over it, which
  // leaves a dark line along both edges.
  Fill(back, PackColour(0, 0, 0), 0, mid - kFontHeight - 12, game.W, mid + small + 14);
  Fill(back, PackColour(3, 4, 10), 0, mid - kFontHeight - 10, game.W, mid + small + 12);
  DrawFontText(back, static_cast<uint16_t>(game.W / 2 - FontTextWidth(title) / 2),
               static_cast<uint16_t>(mid - kFontHeight - 4), title);
  PrintSmallTextCentred(static_cast<uint16_t>(game.W / 2), static_cast<uint16_t>(mid + 4), line, 0xE0E0E0);
}

}  // namespace

void DrawPausedOverlay(plat::Surface* back) { DrawBand(back, "PAUSED", "P OR A CLICK PLAYS ON"); }

// The names go into the line as given, so the caller joins them when several players are awaited.
void DrawWaitingOverlay(plat::Surface* back, const std::string& names) {
  DrawBand(back, "WAITING", "FOR " + names + " TO COME BACK.  THE HOST'S C: A COMPUTER PLAYER TAKES OVER");
}

}  // namespace torvane
