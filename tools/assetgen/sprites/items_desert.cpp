// Decoration items of set 1 ("it2.spr"), a warm desert: palm (group 0),
// cactus (1), sandstone arch (2), broken columns (3).
//
// Foot offsets of this set (left probe, right probe): 82/83, 79/77, 79/78,
// 77/76. Each picture reaches 10 px below its larger offset (see
// items_common.h).
#include <array>
#include <cmath>

#include "draw/canvas.h"
#include "sprites/families.h"
#include "sprites/items_common.h"
#include "sprites/items_paint.h"

namespace assetgen {
namespace {

using namespace draw;

// Painted from back to front: trunk, fronds, then the nuts over the crown where they meet.
Image Palm() {
  Canvas cv(80, 93);
  cairo_t* cr = cv.cr();
  // a curved, ringed trunk from the foot up to the crown
  const double bx = 32, by = 92, tx = 46, ty = 22;
  // Seventeen overlapping rings: their centres lie about 4.4 px apart and each is 5.4 px tall, so
  // no gap shows between them.
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    // The sine term bows the trunk up to 7.2 px to the right at mid-height and vanishes at both
    // ends, so foot and crown stay at bx and tx.
    const double x = bx + (tx - bx) * t + 9 * std::sin(t * kPi) * 0.8;
    const double y = by + (ty - by) * t;
    // Tapers from 9 px to 6 px, with a flare at the foot: 12.6 px at t = 0, gone by the third ring
    // (t = 0.125).
    const double w = 9 - 3 * t + (t < 0.12 ? (0.12 - t) * 30 : 0);
    RoundedRect(cr, x - w / 2, y - 3.2, w, 5.4, 2);
    SetLinear(cr, x - w / 2, 0, C8(200, 150, 96), x + w / 2, 0, C8(130, 88, 50));
    cairo_fill(cr);
  }
  // fronds
  const double angles[] = {-2.9, -2.4, -1.8, -1.2, -0.5, 0.1, 0.6};
  // One frond shape turned about the crown. As y grows downwards, negative angles point up and the
  // last two droop to the right.
  for (double a : angles) {
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 10, -7, 22, -5, 30, 4);
    cairo_curve_to(cr, 21, 0, 10, 0, 0, 3);
    cairo_close_path(cr);
    SetLinear(cr, 0, -6, C8(130, 210, 90), 0, 5, C8(50, 130, 56));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The middle nut comes last and 2 px lower, so it overlaps the other two.
  for (double dx : {-3.0, 2.0, 0.0}) {
    const double x = tx + dx, y = ty + 4 + (dx == 0 ? 2 : 0);
    Ellipse(cr, x, y, 2.6, 2.6);
    SetBallShade(cr, x, y, 2.6, C8(130, 90, 50));
    cairo_fill(cr);
  }
  return FinishOutlinedOutside(cv, 0.3);
}

Image Cactus() {
  Canvas cv(54, 89);
  cairo_t* cr = cv.cr();
  auto column = [&](double x, double y0, double y1, double w) { RoundedRect(cr, x, y0, w, y1 - y0, w / 2); };
  // arms: elbows joining the trunk
  cairo_set_line_width(cr, 8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Both arms start at x 22 and 32, inside the trunk (20 to 34), which is painted afterwards and
  // hides the joints.
  cairo_move_to(cr, 22, 52);
  cairo_curve_to(cr, 12, 52, 10, 48, 10, 26);
  cairo_move_to(cr, 32, 42);
  cairo_curve_to(cr, 42, 42, 44, 38, 44, 18);
  SetColour(cr, C8(70, 150, 80));
  cairo_stroke(cr);
  // the trunk, lit from the left, with ribs
  column(20, 4, 89, 14);
  SetLinear(cr, 20, 0, C8(130, 210, 110), 34, 0, C8(46, 110, 60));
  cairo_fill(cr);
  SetColour(cr, C8(40, 100, 52), 0.8);
  for (double x : {24.0, 27.5, 31.0}) {
    cairo_rectangle(cr, x, 8, 1, 80);
    cairo_fill(cr);
  }
  // pink flowers on top
  for (const auto& f : {std::array<double, 2>{27, 5}, std::array<double, 2>{44, 17}}) {
    Star(cr, f[0], f[1], 3.6, 1.6, 5, 0.2);
    SetColour(cr, C8(255, 120, 170));
    cairo_fill(cr);
    Ellipse(cr, f[0], f[1], 1.2, 1.2);
    SetColour(cr, C8(255, 230, 90));
    cairo_fill(cr);
  }
  return FinishOutlinedOutside(cv, 0.3);
}

// Sandstone in layered bands clipped to the current path.
void Sandstone(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // Uses up the caller's path as the clip; the save and restore keep that clip from affecting
  // later drawing.
  cairo_save(cr);
  cairo_clip(cr);
  SetLinear(cr, x0, y0, C8(246, 188, 120), x1, y1, C8(186, 110, 64));
  cairo_paint(cr);
  // Every 7 px a dark 2 px band with a light 1 px line under it: from y0 = 0 the dark bands start
  // at 4, 11, 18 and so on.
  for (double y = y0 + 4; y < y1; y += 7) {
    cairo_rectangle(cr, x0, y, x1 - x0, 2);
    SetColour(cr, C8(200, 120, 72), 0.55);
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y + 2, x1 - x0, 1);
    SetColour(cr, C8(255, 220, 170), 0.45);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

Image RockArch() {
  Canvas cv(96, 89);
  cairo_t* cr = cv.cr();
  // A single outline runs up the left side, over the top, down the right, and back around the
  // opening, which therefore stays unpainted. The legs stand at x 6 to 30 and 66 to 90.
  cairo_move_to(cr, 6, 88);
  cairo_curve_to(cr, 8, 60, 4, 30, 12, 14);
  cairo_curve_to(cr, 24, 4, 70, 2, 84, 12);
  cairo_curve_to(cr, 92, 30, 88, 62, 90, 88);
  cairo_line_to(cr, 66, 88);
  cairo_curve_to(cr, 66, 60, 62, 38, 48, 36);
  cairo_curve_to(cr, 34, 38, 30, 60, 30, 88);
  cairo_close_path(cr);
  Sandstone(cr, 0, 0, 96, 89);
  return FinishOutlinedOutside(cv, 0.3);
}

Image Columns() {
  Canvas cv(76, 87);
  cairo_t* cr = cv.cr();
  // Draws one column with its left edge at x. A broken one gets a jagged top; a whole one is cut
  // flat at top + 4, exactly where its capital ends.
  auto column = [&](double x, double top, double w, bool broken) {
    cairo_move_to(cr, x, 86);
    cairo_line_to(cr, x, top + 4);
    if (broken) {
      cairo_line_to(cr, x + w * 0.3, top);
      cairo_line_to(cr, x + w * 0.55, top + 5);
      cairo_line_to(cr, x + w * 0.8, top + 1);
      cairo_line_to(cr, x + w, top + 6);
    } else {
      cairo_line_to(cr, x + w, top + 4);
    }
    cairo_line_to(cr, x + w, 86);
    cairo_close_path(cr);
    cairo_save(cr);
    // The clip trims the shading and flutes to the jagged top. It must be lifted before the base
    // and capital, which are wider than the shaft.
    cairo_clip(cr);
    SetLinear(cr, x, 0, C8(250, 244, 232), x + w, 0, C8(170, 160, 150));
    cairo_paint(cr);
    SetColour(cr, C8(150, 140, 134), 0.8);
    for (double fx = x + 3; fx < x + w - 1; fx += 3.5) {
      cairo_rectangle(cr, fx, top, 1, 86 - top);
      cairo_fill(cr);
    }
    cairo_restore(cr);
    // base
    cairo_rectangle(cr, x - 3, 80, w + 6, 7);
    SetLinear(cr, x - 3, 0, C8(240, 232, 220), x + w + 3, 0, C8(160, 150, 140));
    cairo_fill(cr);
    if (!broken) {
      cairo_rectangle(cr, x - 4, top - 2, w + 8, 6);
      SetLinear(cr, x - 4, 0, C8(250, 244, 232), x + w + 4, 0, C8(170, 160, 150));
      cairo_fill(cr);
    }
  };
  column(10, 12, 15, false);
  column(50, 34, 15, true);
  // a fallen drum between them
  RoundedRect(cr, 28, 72, 20, 8, 2);
  SetLinear(cr, 28, 72, C8(240, 234, 224), 48, 80, C8(160, 150, 140));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

// The last two arguments are the left edges of the 8 px probe blocks and must lie under the drawn
// feet. The arch's 12 and 74 cover x 12-19 and 74-81, within its two legs; moving a foot means
// changing them too.
void DrawDesert(SpriteSheet& sheet) {
  PutItem(sheet, 0, Palm(), 26, 32);
  PutItem(sheet, 1, Cactus(), 19, 27);
  PutItem(sheet, 2, RockArch(), 12, 74);
  PutItem(sheet, 3, Columns(), 8, 52);
}

const bool registered = RegisterFamily({"desert items", SpriteFile::It2, &DrawDesert});

}  // namespace
}  // namespace assetgen
