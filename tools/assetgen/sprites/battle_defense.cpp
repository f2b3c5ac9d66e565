// Protection: the shield dome (239-248), the GROUND DEFENSE projectile
// (launch 249-258, flight 259) and its wall (260-270), and the upgrade
// add-ons circling a castle (496-505, 506-515, 516).
//
// Geometry:
// - The shield stands at (X - 10, Y - 30) of its castle: 100 x 80, a dome
//   over the castle box that stops projectiles where it has pixels. There
//   is no alpha, so the glass is an ordered dither, denser at the rim.
// - Frames 249 + counter show while the projectile is launched (ten slow
//   ticks), then 259 while it flies; all are centred on it and already hit
//   the ground, so they are small (19 px).
// - The wall grows through 260-269 centred where the projectile landed;
//   then frame 270 (264 for the air raid's falling wall) is stamped into the
//   ground: solid, no holes, 48 x 56 at full size.
// - Add-ons are centred on circles of radius 60-80 around the castle and
//   stop projectiles: about 16-20 px, opaque.
#include <algorithm>
#include <cmath>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

// 4 x 4 ordered-dither thresholds (0..15).
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

Image Shield(int frame) {
  constexpr int kW = 100, kH = 80;
  Image img(kW, kH);
  // a rounded dome: the upper half of a superellipse standing on the
  // castle's feet
  const double cx = 50, cy = 80, rx = 49.5, ry = 79.5, power = 2.6;
  const double band = -30 + frame * 16.0;  // the shimmer sweeps across, one pass per loop
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      const double d = std::pow(std::pow(std::abs(nx), power) + std::pow(std::abs(ny), power), 1.0 / power);
      if (d > 1.0) continue;
      const double diag = (x + 0.5) + (kH - y) * 0.6;
      const double shimmer = std::exp(-std::pow((diag - band - 30) / 7.0, 2));
      double density = 0.14 + 0.6 * std::pow(d, 8) + 0.35 * shimmer;
      // a highlight arc at the upper left
      const double hl = std::exp(-std::pow((d - 0.8) / 0.06, 2)) * std::max(0.0, -nx * 0.7 - ny * 0.7);
      density += 0.7 * hl;
      const bool rim = d > 0.955;
      if (!rim && density * 16 <= kBayer[y % 4][x % 4]) continue;
      const double bright = std::min(1.0, 0.45 + 0.5 * shimmer + 0.6 * hl);
      Colour col = Mix(C8(110, 190, 250), C8(240, 252, 255), bright);
      if (rim) col = d > 0.985 ? C8(40, 110, 210) : Mix(C8(120, 200, 255), C8(230, 250, 255), std::max(0.0, -ny) * 0.7);
      img.at(x, y) = Pack(col);
    }
  }
  SolidRedAndBlue(img);
  return img;
}

// A chunk of brick wall, the seed of a ground defense wall.
void PaintBrickSeed(cairo_t* cr) {
  RoundedRect(cr, -6.5, -5, 13, 10, 1.2);
  SetLinear(cr, -6, -5, C8(214, 110, 80), 6, 5, C8(150, 64, 48));
  cairo_fill(cr);
  SetColour(cr, C8(235, 220, 200));
  cairo_rectangle(cr, -6.5, -1.9, 13, 0.9);
  cairo_rectangle(cr, -6.5, 1.6, 13, 0.9);
  cairo_rectangle(cr, -0.4, -5, 0.9, 3.1);
  cairo_rectangle(cr, -3.8, -1, 0.9, 2.6);
  cairo_rectangle(cr, 3.0, -1, 0.9, 2.6);
  cairo_rectangle(cr, -0.4, 2.5, 0.9, 2.5);
  cairo_fill(cr);
}

Image GroundDefense(int frame, bool flying) {
  constexpr int kSize = 19;
  Canvas cv(kSize, kSize);
  cairo_t* cr = cv.cr();
  const double c = kSize / 2.0;
  if (!flying) {
    // green sparkles turning round the seed while it is charged
    for (int k = 0; k < 3; ++k) {
      const double a = frame * 0.63 + k * 2 * kPi / 3;
      Star(cr, c + 6.4 * std::cos(a), c + 6.4 * std::sin(a), 1.8, 0.6, 4, 0);
      SetColour(cr, C8(170, 255, 140));
      cairo_fill(cr);
    }
  }
  cairo_translate(cr, c, c);
  cairo_rotate(cr, flying ? 0 : frame * 2 * kPi / 10);
  PaintBrickSeed(cr);
  return FinishOutlinedOutside(cv, 0.35);
}

// Wall stage i (0..10): bricks with battlements, growing to 48 x 56.
Image Wall(int stage) {
  const int w = 14 + static_cast<int>(std::lround(3.4 * stage));
  const int h = 16 + 4 * stage;
  Canvas cv(w, h);
  cairo_t* cr = cv.cr();
  const double merlonH = std::max(3.0, h * 0.12);
  const int merlons = std::max(2, w / 10);
  const double mw = w / (merlons * 1.7 - 0.7);
  cairo_rectangle(cr, 0, merlonH, w, h - merlonH);
  for (int i = 0; i < merlons; ++i) cairo_rectangle(cr, std::round(i * mw * 1.7), 0, std::round(mw), merlonH + 1);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinear(cr, 0, 0, C8(226, 150, 110), w, h, C8(140, 70, 52));
  cairo_paint(cr);
  const int course = 4, brick = 8;
  for (int row = 0; row * course < h; ++row) {
    const double y = row * course;
    SetColour(cr, C8(110, 60, 50), 0.8);
    cairo_rectangle(cr, 0, y, w, 1);
    cairo_fill(cr);
    for (double x = (row % 2) * (brick / 2.0); x < w; x += brick) {
      cairo_rectangle(cr, std::round(x), y, 1, course);
      cairo_fill(cr);
    }
    SetColour(cr, C8(255, 220, 190), 0.25);
    cairo_rectangle(cr, 0, y + 1, w, 1);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  return FinishOutlinedInside(cv, 0.5, 1);
}

// Golden heater shield turning about its upright axis.
Image GoldShield(int frame) {
  constexpr int kW = 18, kH = 20;
  Canvas cv(kW, kH);
  cairo_t* cr = cv.cr();
  const double phase = frame * 2 * kPi / 10;
  const double sx = std::max(0.22, std::abs(std::cos(phase)));
  const bool front = std::cos(phase) >= 0;
  cairo_translate(cr, kW / 2.0, 1);
  cairo_scale(cr, sx, 1);
  cairo_move_to(cr, -7.5, 0.5);
  cairo_line_to(cr, 7.5, 0.5);
  cairo_line_to(cr, 7.5, 7);
  cairo_curve_to(cr, 7.5, 12, 3, 16, 0, 18);
  cairo_curve_to(cr, -3, 16, -7.5, 12, -7.5, 7);
  cairo_close_path(cr);
  const Colour gold = front ? C8(250, 204, 60) : C8(200, 150, 40);
  SetLinear(cr, -7.5, 0, Lighter(gold, 0.5), 7.5, 18, Scale(gold, 0.6));
  cairo_fill(cr);
  if (front) {
    Star(cr, 0, 7.5, 4.2, 1.8, 5, 0);
    SetColour(cr, C8(200, 40, 50));
    cairo_fill(cr);
  }
  return FinishOutlinedOutside(cv, 0.32, 110);
}

// A blue gem turning: the lit facet moves round.
Image Gem(int frame) {
  constexpr int kW = 16, kH = 20;
  Canvas cv(kW, kH);
  cairo_t* cr = cv.cr();
  const double cx = kW / 2.0, top = 1.5, mid = 7, bottom = 18.5, half = 6.5;
  const double phase = frame * 2 * kPi / 10;
  // four facets of the upper and lower halves; the x of the facet edges
  // turns with the gem
  double edges[5];
  for (int k = 0; k < 5; ++k) edges[k] = -half * std::cos(phase / 4 + k * kPi / 4 * 1.0);
  std::sort(edges, edges + 5);
  const Colour tones[4] = {C8(160, 220, 255), C8(80, 150, 245), C8(40, 90, 200), C8(110, 190, 255)};
  for (int k = 0; k < 4; ++k) {
    const int tone = (k + frame) % 4;
    Polygon(cr, {{cx, top}, {cx + edges[k], mid}, {cx + edges[k + 1], mid}});
    SetColour(cr, Lighter(tones[tone], 0.2));
    cairo_fill(cr);
    Polygon(cr, {{cx, bottom}, {cx + edges[k], mid}, {cx + edges[k + 1], mid}});
    SetColour(cr, Scale(tones[tone], 0.8));
    cairo_fill(cr);
  }
  // make sure the silhouette stays whole
  Polygon(cr, {{cx, top}, {cx + half, mid}, {cx, bottom}, {cx - half, mid}});
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
  SetColour(cr, C8(60, 120, 230));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.35, 110);
}

// The fifth add-on: a rune stone floating under the castle.
Image RuneStone() {
  Canvas cv(16, 18);
  cairo_t* cr = cv.cr();
  RoundedRect(cr, 2, 1.5, 12, 15, 4);
  SetLinear(cr, 2, 1, C8(180, 190, 200), 14, 17, C8(90, 96, 116));
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.6);
  SetColour(cr, C8(120, 255, 170));
  cairo_move_to(cr, 8, 4.5);
  cairo_line_to(cr, 8, 13.5);
  cairo_move_to(cr, 5, 7);
  cairo_line_to(cr, 8, 9.5);
  cairo_line_to(cr, 11, 7);
  cairo_stroke(cr);
  return FinishOutlinedOutside(cv, 0.35);
}

void DrawDefense(SpriteSheet& sheet) {
  for (int f = 0; f <= kShieldLast - kShieldFirst; ++f) sheet.Put(kShieldFirst + f, Shield(f));
  for (int f = 0; f <= kGroundDefenseLaunchLast - kGroundDefenseLaunchFirst; ++f)
    sheet.Put(kGroundDefenseLaunchFirst + f, GroundDefense(f, false));
  sheet.Put(kGroundDefenseFrame, GroundDefense(0, true));
  for (int s = 0; s <= kWallLast - kWallFirst; ++s) sheet.Put(kWallFirst + s, Wall(s));
  for (int f = 0; f < 10; ++f) {
    sheet.Put(kAddOnBFirst + f, Gem(f));
    sheet.Put(kAddOnAFirst + f, GoldShield(f));
  }
  sheet.Put(kAddOnFrame4, RuneStone());
}

const bool registered = RegisterFamily({"shield, walls and add-ons", SpriteFile::Small, &DrawDefense});

}  // namespace
}  // namespace assetgen
