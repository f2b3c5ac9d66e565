// Bonus crates: money (385-404), one weapon (405-424), two weapons
// (549-568), 20-frame loops, and the probe at a crate's foot (425).
//
// Geometry (gfx/frames.h): a crate is drawn and hit-tested with its top-left
// corner at its position; it rests when the probe, placed at (x, y +
// kCrateProbeDrop), touches ground, so the crates fill the crate box with
// their bottom row at kCrateProbeDrop and the probe is a strip as wide as the
// box. Crates fall no closer than a crate's width to each other.
#include <cmath>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

void Planks(cairo_t* cr, double x, double y, double w, double h, Colour wood) {
  SetLinear(cr, x, y, Lighter(wood, 0.25), x + w, y + h, Scale(wood, 0.7));
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  SetColour(cr, Scale(wood, 0.55));
  for (double py = y + 4; py < y + h - 1; py += 4) {
    cairo_rectangle(cr, x, std::round(py), w, 1);
    cairo_fill(cr);
  }
}

// The sparkle that runs round a crate's top edge once per loop.
void Glint(cairo_t* cr, int frame) {
  const double t = frame / 20.0;
  const double x = 3 + t * 24, y = 2.5 + 3 * std::sin(t * kPi);
  const double s = 2.0 + 2.2 * std::sin(t * kPi);
  Star(cr, x, y, s + 0.8, 0.8, 4, 0);
  SetColour(cr, C8(255, 255, 235));
  cairo_fill(cr);
}

void Arrow(cairo_t* cr, double cx, double cy, double angle, Colour col) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_rectangle(cr, -0.9, -3, 1.8, 8);
  Polygon(cr, {{0, -6}, {3, -2.5}, {-3, -2.5}});
  SetColour(cr, col);
  cairo_fill(cr);
  cairo_restore(cr);
}

Image TreasureChest(int frame) {
  Canvas cv(kCrateBoxWidth, kCrateBoxHeight);
  cairo_t* cr = cv.cr();
  const Colour wood = C8(170, 100, 50), gold = C8(250, 204, 64);
  // lid: a rounded top
  cairo_move_to(cr, 1, 9);
  cairo_curve_to(cr, 1, 2, 29, 2, 29, 9);
  cairo_close_path(cr);
  SetLinear(cr, 0, 3, Lighter(wood, 0.35), 0, 9, Scale(wood, 0.8));
  cairo_fill(cr);
  Planks(cr, 1, 9, 28, 13, wood);
  // gold bands and lock
  SetLinear(cr, 0, 0, Lighter(gold, 0.4), kCrateBoxWidth, kCrateBoxHeight, Scale(gold, 0.7));
  cairo_rectangle(cr, 1, 8, 28, 2);
  cairo_rectangle(cr, 5, 4, 2, 18);
  cairo_rectangle(cr, 23, 4, 2, 18);
  cairo_fill(cr);
  RoundedRect(cr, 12.5, 8, 5, 6, 1);
  cairo_fill(cr);
  SetColour(cr, C8(60, 40, 30));
  cairo_rectangle(cr, 14.5, 10.5, 1, 2);
  cairo_fill(cr);
  // coins peeking from under the lid
  for (double x : {9.0, 20.5}) {
    Ellipse(cr, x, 8.2, 1.8, 1.1);
    SetColour(cr, C8(255, 236, 120));
    cairo_fill(cr);
  }
  Glint(cr, frame);
  return FinishOutlinedInside(cv, 0.45);
}

Image WeaponCrate(int frame, bool two) {
  Canvas cv(kCrateBoxWidth, kCrateBoxHeight);
  cairo_t* cr = cv.cr();
  const Colour wood = two ? C8(96, 110, 190) : C8(110, 150, 80);
  Planks(cr, 1, 1, 28, 21, wood);
  // frame boards and a brace
  const Colour board = Scale(wood, 0.75);
  SetColour(cr, board);
  cairo_rectangle(cr, 1, 1, 28, 2.5);
  cairo_rectangle(cr, 1, 19.5, 28, 2.5);
  cairo_rectangle(cr, 1, 1, 2.5, 21);
  cairo_rectangle(cr, 26.5, 1, 2.5, 21);
  cairo_fill(cr);
  // a pale plate with the weapon stencil
  RoundedRect(cr, 7.5, 4.5, 15, 13, 2);
  SetColour(cr, C8(236, 226, 196));
  cairo_fill(cr);
  if (two) {
    Arrow(cr, 12, 11.5, 0, C8(200, 40, 40));
    Arrow(cr, 18, 11.5, 0, C8(200, 40, 40));
  } else {
    Arrow(cr, 15, 11.5, 0, C8(200, 40, 40));
  }
  // nail heads
  SetColour(cr, C8(220, 220, 230));
  for (double x : {2.2, 27.8})
    for (double y : {2.2, 20.8}) {
      cairo_rectangle(cr, x - 0.6, y - 0.6, 1.2, 1.2);
      cairo_fill(cr);
    }
  Glint(cr, frame);
  return FinishOutlinedInside(cv, 0.45);
}

Image CrateProbe() {
  Image probe(kCrateBoxWidth, kCrateProbeHeight);
  for (auto& p : probe.px) p = 0x7FFF;
  return probe;
}

void DrawCrates(SpriteSheet& sheet) {
  for (int f = 0; f < 20; ++f) {
    sheet.Put(kMoneyCrateFirst + f, TreasureChest(f));
    sheet.Put(kWeaponCrateFirst + f, WeaponCrate(f, false));
    sheet.Put(kTwoWeaponCrateFirst + f, WeaponCrate(f, true));
  }
  sheet.Put(kCrateProbeFrame, CrateProbe());
}

const bool registered = RegisterFamily({"bonus crates", SpriteFile::Small, &DrawCrates});

}  // namespace
}  // namespace assetgen
