// Everything that flies: the 36 headings of the arrow (106-141), big arrow
// (147-182), direct missile (203-238) and gimlet (291-326); the spin loops of
// the grenade (183-202), super grenade (327-346), ball grenade (271-290) and
// balloon (365-374); the balloon bomb (379); the launch pictures of the
// missile (357-360), ball grenade (361-364), balloon (375-378) and big arrow
// (380-383).
//
// Geometry:
// - Heading frame k of a list (k = 0..35) points k x 10 degrees clockwise
//   from straight up; every frame is square and centred on the projectile,
//   which is drawn and hit-tested centred on its position.
// - The spin loops are 20 frames (10 for the balloon) shown one after the
//   other while the projectile flies, whatever its heading.
// - The bouncing kinds probe the ground on a circle of radius 7 (grenade),
//   11 (super grenade) and 13 (ball grenade) plus their speed: the balls are
//   drawn a little smaller than that.
// - Launch pictures are shown at the launch point (x + 35, y + 10 of the
//   castle) and already collide with the ground, so they stay compact.
// - The weapon bar centres icons in 22 px slots and the store in 36 px
//   slots; the icons are 106, 382, 183, 327, 234, 376, 254, 362, 291 (and 445
//   of the store): each of these reads at about 20 px.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

using Painter = std::function<void(cairo_t*)>;

// Draws `paint` (an object around the origin pointing to -y) turned by
// `degrees` clockwise on a square canvas, outlined.
Image Turned(int size, double degrees, const Painter& paint, double outline = 0.3) {
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  cairo_translate(cr, size / 2.0, size / 2.0);
  cairo_rotate(cr, degrees * kPi / 180.0);
  paint(cr);
  return FinishOutlinedOutside(cv, outline);
}

// ---- Arrows -----------------------------------------------------------------

void PaintArrow(cairo_t* cr) {
  // shaft
  cairo_rectangle(cr, -0.9, -7, 1.8, 16.5);
  SetLinear(cr, -1, 0, C8(220, 170, 100), 1, 0, C8(150, 96, 44));
  cairo_fill(cr);
  // head
  Polygon(cr, {{0, -10.8}, {3.1, -5.6}, {0, -6.8}, {-3.1, -5.6}});
  SetLinear(cr, -3, 0, C8(240, 244, 250), 3, 0, C8(140, 150, 170));
  cairo_fill(cr);
  // fletching
  for (int s : {-1, 1}) {
    Polygon(cr, {{s * 0.8, 4.5}, {s * 3.4, 7.2}, {s * 3.4, 10.2}, {s * 0.8, 8.2}});
    SetColour(cr, s < 0 ? C8(240, 70, 60) : C8(190, 40, 40));
    cairo_fill(cr);
  }
}

void PaintBigArrow(cairo_t* cr) {
  cairo_rectangle(cr, -1.5, -9, 3, 21.5);
  SetLinear(cr, -1.5, 0, C8(200, 140, 80), 1.5, 0, C8(110, 66, 34));
  cairo_fill(cr);
  // gold band behind the head
  cairo_rectangle(cr, -2, -9, 4, 2);
  SetColour(cr, C8(250, 200, 60));
  cairo_fill(cr);
  // broad iron head
  Polygon(cr, {{0, -14}, {4.8, -7.2}, {1.5, -8.4}, {-1.5, -8.4}, {-4.8, -7.2}});
  SetLinear(cr, -4.8, 0, C8(230, 236, 246), 4.8, 0, C8(110, 118, 140));
  cairo_fill(cr);
  // white and blue fletching
  for (int s : {-1, 1}) {
    Polygon(cr, {{s * 1.4, 5.5}, {s * 5.0, 9.2}, {s * 5.0, 13.5}, {s * 1.4, 11}});
    SetColour(cr, s < 0 ? C8(246, 246, 255) : C8(200, 206, 230));
    cairo_fill(cr);
    Polygon(cr, {{s * 1.4, 7.8}, {s * 5.0, 11.2}, {s * 5.0, 12.4}, {s * 1.4, 9}});
    SetColour(cr, C8(60, 90, 220));
    cairo_fill(cr);
  }
}

// ---- Missile ----------------------------------------------------------------

void PaintMissile(cairo_t* cr, double flame) {
  // exhaust flame
  if (flame > 0) {
    cairo_move_to(cr, -2.2, 7.5);
    cairo_curve_to(cr, -2.2, 7.5 + flame * 0.6, -0.6, 7.5 + flame, 0, 7.5 + flame * 1.1);
    cairo_curve_to(cr, 0.6, 7.5 + flame, 2.2, 7.5 + flame * 0.6, 2.2, 7.5);
    cairo_close_path(cr);
    SetLinear(cr, 0, 7.5, C8(255, 250, 190), 0, 7.5 + flame, C8(250, 110, 30));
    cairo_fill(cr);
  }
  // fins
  for (int s : {-1, 1}) {
    Polygon(cr, {{s * 2.2, 1.5}, {s * 5.0, 6.5}, {s * 5.0, 8.5}, {s * 2.2, 6.8}});
    SetColour(cr, C8(200, 40, 40));
    cairo_fill(cr);
  }
  // body
  cairo_move_to(cr, -2.6, 7.5);
  cairo_line_to(cr, -2.6, -4);
  cairo_curve_to(cr, -2.6, -7.5, -1, -9.5, 0, -10.5);
  cairo_curve_to(cr, 1, -9.5, 2.6, -7.5, 2.6, -4);
  cairo_line_to(cr, 2.6, 7.5);
  cairo_close_path(cr);
  SetLinear(cr, -2.6, 0, C8(255, 255, 250), 2.6, 0, C8(170, 170, 190));
  cairo_fill(cr);
  // red nose and band
  cairo_move_to(cr, -2.3, -5.5);
  cairo_curve_to(cr, -2.0, -8, -1, -9.5, 0, -10.5);
  cairo_curve_to(cr, 1, -9.5, 2.0, -8, 2.3, -5.5);
  cairo_close_path(cr);
  SetLinear(cr, -2.6, 0, C8(255, 110, 90), 2.6, 0, C8(170, 30, 30));
  cairo_fill(cr);
  cairo_rectangle(cr, -2.6, 1.5, 5.2, 1.6);
  cairo_fill(cr);
  // centre fin
  cairo_rectangle(cr, -0.6, 3, 1.2, 5.5);
  SetColour(cr, C8(150, 26, 26));
  cairo_fill(cr);
}

// ---- Gimlet -----------------------------------------------------------------

void PaintGimlet(cairo_t* cr) {
  // a long auger: a tapering steel bit with a spiral thread
  Polygon(cr, {{0, -11.5}, {2.6, -2}, {2.6, 3}, {-2.6, 3}, {-2.6, -2}});
  SetLinear(cr, -2.6, 0, C8(246, 248, 255), 2.6, 0, C8(120, 128, 150));
  cairo_fill(cr);
  SetColour(cr, C8(70, 76, 96));
  for (int i = 0; i < 6; ++i) {
    const double y = -9.5 + i * 2.2;
    const double half = std::min(2.6, (y + 11.5) * 0.28 + 0.4);
    Polygon(cr, {{-half, y + 1.0}, {half, y}, {half, y + 0.8}, {-half, y + 1.8}});
    cairo_fill(cr);
  }
  // brass ferrule and a crossbar handle
  cairo_rectangle(cr, -2.2, 3, 4.4, 3);
  SetLinear(cr, -2.2, 0, C8(255, 226, 120), 2.2, 0, C8(170, 120, 30));
  cairo_fill(cr);
  RoundedRect(cr, -7.5, 6, 15, 4, 2);
  SetLinear(cr, 0, 6, C8(226, 166, 100), 0, 10, C8(120, 70, 36));
  cairo_fill(cr);
}

// ---- Bombs ------------------------------------------------------------------

// A bomb with a cap and a burning fuse turned by `angle`; the light stays
// at the upper left while the bomb turns.
Image Bomb(int size, double r, Colour body, double angle, int frame, bool bands) {
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  const double c = size / 2.0;
  // fuse and spark first, so the ball covers the fuse's root
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, angle);
  cairo_set_line_width(cr, 1.3);
  cairo_move_to(cr, 0, -r);
  cairo_curve_to(cr, 1.5, -r - 2, 2.5, -r - 1.5, 2.8, -r - 3.2);
  SetColour(cr, C8(200, 180, 140));
  cairo_stroke(cr);
  const double flick = 1.2 + 0.6 * ((frame * 7) % 3) / 2.0;
  Star(cr, 2.8, -r - 3.4, flick + 0.6, 0.7, 4, frame * 0.5);
  SetColour(cr, C8(255, 230, 80));
  cairo_fill(cr);
  cairo_restore(cr);

  Ellipse(cr, c, c, r, r);
  SetBallShade(cr, c, c, r, body);
  cairo_fill(cr);
  if (bands) {
    // a gold band round the ball, seen turning
    cairo_save(cr);
    Ellipse(cr, c, c, r, r);
    cairo_clip(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, angle);
    cairo_rectangle(cr, -r, -1.3, 2 * r, 2.6);
    SetLinear(cr, -r, 0, C8(255, 236, 140), r, 0, C8(170, 120, 20));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // the cap
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, angle);
  cairo_rectangle(cr, -1.8, -r - 1.2, 3.6, 2.6);
  SetColour(cr, C8(150, 150, 160));
  cairo_fill(cr);
  cairo_restore(cr);
  return FinishOutlinedOutside(cv, 0.35);
}

// A jester's ball: six coloured gores turning, lit from the upper left.
Image StripedBall(int size, double r, double angle, double glow) {
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  const double c = size / 2.0;
  if (glow > 0) {
    for (int k = 0; k < 6; ++k) {
      const double a = angle * 0.5 + k * kPi / 3;
      const double d = r + 1.5 + glow;
      Star(cr, c + d * std::cos(a), c + d * std::sin(a), 1.3 + glow * 0.5, 0.5, 4, 0);
      SetColour(cr, C8(255, 250, 200));
      cairo_fill(cr);
    }
  }
  cairo_save(cr);
  Ellipse(cr, c, c, r, r);
  cairo_clip(cr);
  const Colour gores[3] = {C8(150, 60, 220), C8(255, 214, 50), C8(40, 190, 120)};
  for (int k = 0; k < 6; ++k) {
    const double a0 = angle + k * kPi / 3, a1 = a0 + kPi / 3;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, r + 1, a0, a1);
    cairo_close_path(cr);
    SetColour(cr, gores[k % 3]);
    cairo_fill(cr);
  }
  // light and shade over the gores
  cairo_pattern_t* p = cairo_pattern_create_radial(c - r * 0.4, c - r * 0.45, 0, c, c, r * 1.05);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0.1, 0.5);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
  cairo_restore(cr);
  Ellipse(cr, c, c, r * 0.28, r * 0.28);
  SetBallShade(cr, c, c, r * 0.28, C8(255, 240, 180));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.35);
}

// ---- Balloon ----------------------------------------------------------------

// A hot-air balloon; `sway` tilts it (radians), `inflate` 0..1 its envelope.
Image Balloon(double sway, double inflate, int frame) {
  constexpr int kW = 23, kH = 31;
  Canvas cv(kW, kH);
  cairo_t* cr = cv.cr();
  const double cx = kW / 2.0, cy = 11;
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, sway);
  const double rx = 9 * inflate, ry = 10 * inflate;
  // ropes and basket
  cairo_set_line_width(cr, 0.9);
  SetColour(cr, C8(120, 90, 60));
  cairo_move_to(cr, -rx * 0.55, ry * 0.75);
  cairo_line_to(cr, -2.2, 14.5);
  cairo_move_to(cr, rx * 0.55, ry * 0.75);
  cairo_line_to(cr, 2.2, 14.5);
  cairo_stroke(cr);
  RoundedRect(cr, -3, 14.5, 6, 4.5, 1);
  SetLinear(cr, -3, 0, C8(220, 160, 90), 3, 0, C8(130, 80, 40));
  cairo_fill(cr);
  // burner flame, flickering
  const double f = 1.5 + (frame % 3) * 0.6;
  cairo_move_to(cr, -1, 14.2);
  cairo_curve_to(cr, -1, 14.2 - f, 0, 13.5 - f * 1.2, 0, 13.4 - f * 1.3);
  cairo_curve_to(cr, 0, 13.5 - f * 1.2, 1, 14.2 - f, 1, 14.2);
  cairo_close_path(cr);
  SetColour(cr, C8(255, 200, 60));
  cairo_fill(cr);
  // envelope: a teardrop of gores
  auto envelope = [&]() {
    cairo_move_to(cr, 0, -ry);
    cairo_curve_to(cr, rx * 1.1, -ry, rx * 1.15, ry * 0.2, rx * 0.45, ry * 0.85);
    cairo_line_to(cr, -rx * 0.45, ry * 0.85);
    cairo_curve_to(cr, -rx * 1.15, ry * 0.2, -rx * 1.1, -ry, 0, -ry);
    cairo_close_path(cr);
  };
  envelope();
  cairo_save(cr);
  cairo_clip(cr);
  const Colour gore[2] = {C8(235, 60, 50), C8(255, 220, 70)};
  for (int k = -3; k <= 3; ++k) {
    const double x0 = (k - 0.5) * rx / 3.2, x1 = (k + 0.5) * rx / 3.2;
    cairo_rectangle(cr, x0, -ry - 1, x1 - x0, 2 * ry + 2);
    SetColour(cr, gore[(k + 4) % 2]);
    cairo_fill(cr);
  }
  cairo_pattern_t* p = cairo_pattern_create_radial(-rx * 0.4, -ry * 0.45, 0, 0, 0, rx * 1.3);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0.1, 0, 0.1, 0.45);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
  cairo_restore(cr);
  return FinishOutlinedOutside(cv, 0.32);
}

Image BalloonBomb() {
  Canvas cv(9, 12);
  cairo_t* cr = cv.cr();
  // tail fins up, nose down: it falls
  Polygon(cr, {{2, 1}, {7, 1}, {5.5, 4.5}, {3.5, 4.5}});
  SetColour(cr, C8(200, 60, 50));
  cairo_fill(cr);
  Ellipse(cr, 4.5, 7, 3.4, 4);
  SetBallShade(cr, 4.5, 7, 3.8, C8(70, 80, 100));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.35);
}

// A sparkle over the tip of the big arrow as it is loosed.
Image BigArrowLaunch(int frame) {
  constexpr int kSize = 25;
  Canvas cv(kSize, kSize);
  cairo_t* cr = cv.cr();
  cairo_translate(cr, kSize / 2.0, kSize / 2.0);
  cairo_save(cr);
  cairo_rotate(cr, kPi / 4);
  cairo_scale(cr, 0.82, 0.82);
  PaintBigArrow(cr);
  cairo_restore(cr);
  const double s = std::array<double, 4>{1.5, 3.2, 2.4, 1.2}[frame];
  Star(cr, 7.6, -7.6, s + 1.2, 0.7, 4, frame * 0.3);
  SetColour(cr, C8(255, 255, 220));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

void DrawProjectiles(SpriteSheet& sheet) {
  for (int k = 0; k < 36; ++k) {
    const double deg = k * 10.0;
    sheet.Put(kArrowFirst + k, Turned(23, deg, PaintArrow));
    sheet.Put(kBigArrowFirst + k, Turned(29, deg, PaintBigArrow));
    sheet.Put(kMissileFirst + k, Turned(25, deg, [](cairo_t* cr) { PaintMissile(cr, 3.5); }));
    sheet.Put(kGimletFirst + k, Turned(25, deg, PaintGimlet));
  }
  for (int f = 0; f < 20; ++f) {
    const double a = f * 2 * kPi / 20;
    sheet.Put(kGrenadeFirst + f, Bomb(19, 5.8, C8(60, 66, 90), a, f, false));
    sheet.Put(kSuperGrenadeFirst + f, Bomb(23, 8.0, C8(200, 40, 44), a, f, true));
    sheet.Put(kBallGrenadeFirst + f, StripedBall(21, 8.5, a, 0));
  }
  for (int f = 0; f < 10; ++f) sheet.Put(kBalloonFirst + f, Balloon(0.1 * std::sin(2 * kPi * f / 10), 1.0, f));
  sheet.Put(kBalloonBombFrame, BalloonBomb());
  // launches: 4 pictures each
  const double flames[4] = {1.5, 3.5, 5.5, 4.5};
  for (int f = 0; f < 4; ++f) {
    sheet.Put(kMissileLaunchFirst + f, Turned(25, 0, [&](cairo_t* cr) { PaintMissile(cr, flames[f]); }));
    sheet.Put(kBallGrenadeLaunchFirst + f, StripedBall(21, 7.0, f * kPi / 6, 0.6 + f * 0.5));
    sheet.Put(kBalloonLaunchFirst + f, Balloon(0, std::array<double, 4>{0.7, 0.86, 0.96, 1.0}[f], f));
    sheet.Put(kBigArrowLaunchFirst + f, BigArrowLaunch(f));
  }
}

const bool registered = RegisterFamily({"projectiles", SpriteFile::Small, &DrawProjectiles});

}  // namespace
}  // namespace assetgen
