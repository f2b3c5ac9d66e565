// Pieces of the battlefield display: the power bar (93 full, 103 empty),
// the sight dots (96-102), the weapon-bar slot (104), the sight marks
// (517, 518), the direct missile's target marker (347-356) and the
// computer-turn marker (450-454).
//
// Geometry:
// - 93 and 103 are both 100 x 10: the bar shows columns 0..p of 93 and
//   p..100 of 103 side by side, so the two line up pixel for pixel.
// - Dot i of the sight is frame 96 + i/3, centred 4i px out along the aim:
//   3 px (96) growing to 9 px (102).
// - 104 is 22 x 22, drawn at (24i + 10, H - 30) over a strip in the player's
//   colour; the selection colour is filled over its inside (5..19, 5..19) and
//   the icon is centred on it. Clicks are tested against its pixels, so every
//   pixel is opaque.
// - 517 and 518 are centred on the aim at 70 px and at the running wave
//   counter: 8-12 px.
// - 347-356 is centred on the missile's target, a 10-frame loop.
// - 450-454 is drawn at (X + 35 - w/2, Y - 15) over a computer's castle,
//   a 5-frame loop: small enough to sit above the keep.
#include <cmath>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

Image PowerBar(bool full) {
  Canvas cv(100, 10);
  cairo_t* cr = cv.cr();
  RoundedRect(cr, 0, 0, 100, 10, 4);
  cairo_save(cr);
  cairo_clip(cr);
  if (full) {
    SetLinearStops(
        cr, 0, 0, 100, 0,
        {{0.0, {0.25, 0.8, 0.25}}, {0.45, {0.95, 0.9, 0.2}}, {0.75, {1.0, 0.55, 0.12}}, {1.0, {0.9, 0.15, 0.1}}});
    cairo_paint(cr);
    SetColour(cr, {1, 1, 1}, 0.45);
    cairo_rectangle(cr, 0, 2, 100, 2);
    cairo_fill(cr);
    SetColour(cr, {0, 0, 0}, 0.2);
    cairo_rectangle(cr, 0, 7, 100, 3);
    cairo_fill(cr);
  } else {
    SetLinear(cr, 0, 0, C8(40, 44, 60), 0, 10, C8(78, 84, 104));
    cairo_paint(cr);
    // tick marks every tenth
    SetColour(cr, C8(100, 108, 130));
    for (int x = 10; x < 100; x += 10) {
      cairo_rectangle(cr, x, 3, 1, 4);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  return FinishOutlinedInside(cv, full ? 0.45 : 0.5);
}

Image SightDot(int size) {
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  const double r = size / 2.0;
  const double t = (size - 3) / 6.0;
  const Colour body = Mix(C8(255, 250, 170), C8(240, 70, 40), t);
  Ellipse(cr, r, r, r, r);
  if (size >= 5) {
    SetBallShade(cr, r, r, r, body);
  } else {
    SetColour(cr, body);
  }
  cairo_fill(cr);
  Image img = cv.ToImage(100);
  if (size >= 5) OutlineInside(img, 0.45);
  SolidRedAndBlue(img);
  return img;
}

Image WeaponSlot() {
  Canvas cv(22, 22);
  cairo_t* cr = cv.cr();
  cairo_rectangle(cr, 0, 0, 22, 22);
  SetColour(cr, C8(70, 56, 44));
  cairo_fill(cr);
  // bevel: light top and left, dark bottom and right
  Polygon(cr, {{1, 1}, {21, 1}, {17, 5}, {5, 5}, {5, 17}, {1, 21}});
  SetLinear(cr, 0, 0, C8(222, 196, 150), 20, 20, C8(170, 140, 100));
  cairo_fill(cr);
  Polygon(cr, {{21, 1}, {21, 21}, {1, 21}, {5, 17}, {17, 17}, {17, 5}});
  SetLinear(cr, 0, 0, C8(130, 100, 70), 20, 20, C8(92, 68, 46));
  cairo_fill(cr);
  // the recess
  cairo_rectangle(cr, 5, 5, 14, 14);
  SetLinear(cr, 5, 5, C8(170, 156, 128), 19, 19, C8(222, 210, 180));
  cairo_fill(cr);
  // gold rivets in the corners
  for (double x : {2.5, 19.5})
    for (double y : {2.5, 19.5}) {
      Ellipse(cr, x, y, 1.2, 1.2);
      SetColour(cr, C8(250, 214, 90));
      cairo_fill(cr);
    }
  return FinishOutlinedInside(cv, 0.5, 1);
}

Image SightMark(bool ring) {
  const int size = ring ? 11 : 8;
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  const double c = size / 2.0;
  if (ring) {
    cairo_set_line_width(cr, 1.6);
    Ellipse(cr, c, c, 3.6, 3.6);
    SetColour(cr, C8(255, 250, 230));
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
      const double a = k * kPi / 2;
      cairo_move_to(cr, c + 3.0 * std::cos(a), c + 3.0 * std::sin(a));
      cairo_line_to(cr, c + 5.2 * std::cos(a), c + 5.2 * std::sin(a));
    }
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    Ellipse(cr, c, c, 1.1, 1.1);
    SetColour(cr, C8(240, 60, 40));
    cairo_fill(cr);
  } else {
    Polygon(cr, {{c, 0.5}, {size - 0.5, c}, {c, size - 0.5}, {0.5, c}});
    SetLinear(cr, 0, 0, C8(255, 255, 200), size, size, C8(250, 170, 50));
    cairo_fill(cr);
  }
  return FinishOutlinedOutside(cv, 0.35, 110);
}

// Turning crosshair ring that breathes; the four ticks repeat every 90
// degrees, so ten 9-degree steps close the loop.
Image TargetMarker(int frame) {
  Canvas cv(27, 27);
  cairo_t* cr = cv.cr();
  const double c = 13.5;
  const double pulse = 1.0 + 0.08 * std::sin(2 * kPi * frame / 10.0);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, frame * kPi / 20.0);
  cairo_set_line_width(cr, 2.2);
  Ellipse(cr, 0, 0, 8.5 * pulse, 8.5 * pulse);
  SetColour(cr, C8(250, 60, 50));
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * kPi / 2);
    Polygon(cr, {{5.5 * pulse, 0}, {12.2, -2.2}, {12.2, 2.2}});
    SetColour(cr, C8(255, 230, 90));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  Ellipse(cr, 0, 0, 1.6, 1.6);
  SetColour(cr, C8(255, 250, 220));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3, 110);
}

// A turning cog: eight teeth repeat every 45 degrees, five 9-degree steps.
Image ThinkingCog(int frame) {
  Canvas cv(17, 17);
  cairo_t* cr = cv.cr();
  const double c = 8.5;
  cairo_translate(cr, c, c);
  cairo_rotate(cr, frame * kPi / 20.0);
  for (int k = 0; k < 8; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * kPi / 4);
    cairo_rectangle(cr, -1.4, -6.6, 2.8, 3);
    cairo_restore(cr);
  }
  Ellipse(cr, 0, 0, 4.6, 4.6);
  cairo_identity_matrix(cr);
  SetLinear(cr, 0, 0, C8(240, 240, 250), 17, 17, C8(120, 126, 150));
  cairo_fill(cr);
  Ellipse(cr, c, c, 1.9, 1.9);
  SetColour(cr, C8(250, 200, 50));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3, 120);
}

void DrawHud(SpriteSheet& sheet) {
  sheet.Put(kFullPowerBarFrame, PowerBar(true));
  sheet.Put(kEmptyPowerBarFrame, PowerBar(false));
  for (int i = 0; i <= kSightDotLast - kSightDotFirst; ++i) sheet.Put(kSightDotFirst + i, SightDot(3 + i));
  sheet.Put(kWeaponSlotFrame, WeaponSlot());
  sheet.Put(kSightFrame, SightMark(true));
  sheet.Put(kSightRunnerFrame, SightMark(false));
  for (int f = 0; f <= kTargetMarkerLast - kTargetMarkerFirst; ++f) sheet.Put(kTargetMarkerFirst + f, TargetMarker(f));
  for (int f = 0; f <= kComputerMarkerLast - kComputerMarkerFirst; ++f)
    sheet.Put(kComputerMarkerFirst + f, ThinkingCog(f));
}

const bool registered = RegisterFamily({"battlefield display", SpriteFile::Small, &DrawHud});

}  // namespace
}  // namespace assetgen
