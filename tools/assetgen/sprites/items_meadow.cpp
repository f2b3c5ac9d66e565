// Decoration items of set 0 ("it1.spr"), a meadow: oak (group 0), windmill
// (1), pine (2), cottage (3), ruined tower (4).
//
// Foot offsets of this set (both probes): 93, 82, 92, 89, 90 for groups 0-4.
// Each picture's visible foot stands at its offset and its base carries on
// 10 px below (see items_common.h); the probes' blocks sit under the trunk,
// walls or tower base.
#include <cmath>

#include "draw/canvas.h"
#include "draw/noise.h"
#include "sprites/families.h"
#include "sprites/items_common.h"
#include "sprites/items_paint.h"

namespace assetgen {
namespace {

using namespace draw;

// Painted back to front. The crown spans at most y 3 to 65, so it hides the trunk's cut top at 44
// and the outer bough ends at (22, 44) and (62, 42); painted earlier, it would have them lying on
// top of the leaves.
Image Oak() {
  Canvas cv(84, 103);
  cairo_t* cr = cv.cr();
  items::Trunk(cr, 42, 44, 102, 11, 24, C8(140, 92, 56));
  // two boughs into the crown
  cairo_set_line_width(cr, 4);
  SetColour(cr, C8(120, 78, 46));
  cairo_move_to(cr, 40, 62);
  cairo_curve_to(cr, 34, 52, 28, 48, 22, 44);
  cairo_move_to(cr, 44, 58);
  cairo_curve_to(cr, 50, 50, 56, 46, 62, 42);
  cairo_stroke(cr);
  items::LeafyCrown(cr, 42, 34, 39, 31, C8(96, 170, 64), 3);
  // apples
  Rng rng(8);
  // x is drawn before y, so seed 8 puts the seven apples in the same places on each run, with
  // centres in x 14 to 70 and y 16 to 56. Each is filled by itself because its shade is set round
  // its own centre.
  for (int i = 0; i < 7; ++i) {
    const double x = 42 + rng.Range(-28, 28), y = 34 + rng.Range(-18, 22);
    Ellipse(cr, x, y, 2.2, 2.2);
    SetBallShade(cr, x, y, 2.2, C8(230, 50, 40));
    cairo_fill(cr);
  }
  return FinishOutlinedOutside(cv, 0.3);
}

Image Windmill() {
  Canvas cv(80, 92);
  cairo_t* cr = cv.cr();
  // tapered stone tower
  Polygon(cr, {{30, 36}, {50, 36}, {54, 91}, {26, 91}});
  cairo_save(cr);
  // The mortar rows below are 20 to 60 wide and rely on this clip to follow the taper. The restore
  // must come before the door, cap and sails, or they would be cut to the tower's shape.
  cairo_clip(cr);
  SetLinear(cr, 26, 0, C8(236, 226, 206), 54, 0, C8(170, 156, 136));
  cairo_paint(cr);
  SetColour(cr, C8(150, 136, 120), 0.7);
  for (int y = 40; y < 92; y += 5) {
    cairo_rectangle(cr, 20, y, 40, 1);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // door and window
  Arch(cr, 36, 74, 8, 17);
  SetColour(cr, C8(120, 72, 40));
  cairo_fill(cr);
  Ellipse(cr, 40, 56, 3, 3.5);
  SetColour(cr, C8(255, 214, 96));
  cairo_fill(cr);
  // cap
  cairo_move_to(cr, 27, 38);
  cairo_curve_to(cr, 28, 26, 52, 26, 53, 38);
  cairo_close_path(cr);
  SetLinear(cr, 27, 28, C8(200, 80, 56), 53, 38, C8(130, 40, 30));
  cairo_fill(cr);
  // sails: four lattice blades round the hub
  cairo_save(cr);
  // The hub becomes the origin and the wheel leans by 0.35 rad, about 20 degrees. The blades reach
  // about 33 px, so at any lean they stay within x 7 to 73 and y 1 to 67 of the 80 by 92 canvas.
  cairo_translate(cr, 40, 34);
  cairo_rotate(cr, 0.35);
  for (int k = 0; k < 4; ++k) {
    // A save for each blade keeps the turns from adding up: k = 2 belongs at 180 degrees, but on
    // top of k = 1 it would land at 270.
    cairo_save(cr);
    cairo_rotate(cr, k * kPi / 2);
    cairo_rectangle(cr, -1, -33, 2, 33);
    SetColour(cr, C8(110, 76, 46));
    cairo_fill(cr);
    cairo_rectangle(cr, 1, -32, 7, 24);
    SetLinear(cr, 1, 0, C8(250, 244, 226), 8, 0, C8(206, 196, 176));
    cairo_fill(cr);
    SetColour(cr, C8(150, 120, 90));
    for (int j = 0; j < 4; ++j) {
      cairo_rectangle(cr, 1, -32 + j * 6, 7, 1);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  Ellipse(cr, 0, 0, 2.6, 2.6);
  SetBallShade(cr, 0, 0, 2.6, C8(120, 90, 60));
  cairo_fill(cr);
  cairo_restore(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

Image Pine() {
  Canvas cv(52, 102);
  cairo_t* cr = cv.cr();
  items::Trunk(cr, 26, 70, 101, 6, 16, C8(130, 84, 50));
  // With five tiers the lowest hem comes out at about y 81, a little above the 84 passed in, and
  // covers the trunk's top at 70. That is why the trunk goes first.
  items::ConiferTiers(cr, 26, 2, 84, 48, 5, C8(50, 130, 80), false);
  return FinishOutlinedOutside(cv, 0.3);
}

Image Cottage() {
  Canvas cv(84, 99);
  cairo_t* cr = cv.cr();
  // chimney behind the roof
  cairo_rectangle(cr, 58, 12, 8, 26);
  SetLinear(cr, 58, 0, C8(200, 110, 80), 66, 0, C8(130, 64, 48));
  cairo_fill(cr);
  // walls with timber framing
  cairo_rectangle(cr, 10, 50, 64, 49);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinear(cr, 10, 50, C8(252, 244, 224), 74, 99, C8(206, 192, 166));
  cairo_paint(cr);
  SetColour(cr, C8(120, 80, 50));
  // The last post starts at 71 and is 3 wide, so it ends flush with the wall's right edge at 74.
  for (double x : {10.0, 30.0, 54.0, 71.0}) {
    cairo_rectangle(cr, x, 50, 3, 49);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 10, 68, 64, 3);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, 13, 71);
  cairo_line_to(cr, 30, 50);
  cairo_move_to(cr, 57, 50);
  cairo_line_to(cr, 71, 68);
  cairo_stroke(cr);
  cairo_restore(cr);
  // door and windows
  RoundedRect(cr, 36, 74, 13, 25, 5);
  SetLinear(cr, 36, 74, C8(170, 100, 56), 49, 99, C8(110, 60, 32));
  cairo_fill(cr);
  for (double x : {16.0, 58.0}) {
    cairo_rectangle(cr, x, 76, 10, 9);
    SetColour(cr, C8(255, 214, 96));
    cairo_fill(cr);
    SetColour(cr, C8(120, 80, 50));
    cairo_rectangle(cr, x + 4.5, 76, 1, 9);
    cairo_rectangle(cr, x, 80, 10, 1);
    cairo_fill(cr);
  }
  // thatched roof
  cairo_move_to(cr, 3, 56);
  // The eaves sag from y 56 at the ends to 53 in the middle, below the wall top at 50. The roof
  // therefore has to follow the walls to hide their upper edge.
  cairo_curve_to(cr, 14, 38, 26, 16, 42, 12);
  cairo_curve_to(cr, 58, 16, 70, 38, 81, 56);
  cairo_curve_to(cr, 60, 52, 24, 52, 3, 56);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinear(cr, 3, 12, C8(246, 204, 110), 81, 56, C8(170, 120, 50));
  cairo_paint(cr);
  SetColour(cr, C8(160, 110, 46), 0.8);
  cairo_set_line_width(cr, 1);
  // The straws fan out from x 24 to 60 at the ridge to about -1 to 85 at the eaves; the clip cuts
  // off what leaves the roof.
  for (int i = -12; i <= 12; ++i) {
    cairo_move_to(cr, 42 + i * 1.5, 12);
    cairo_line_to(cr, 42 + i * 3.6, 56);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

Image RuinedTower() {
  Canvas cv(56, 100);
  cairo_t* cr = cv.cr();
  // broken top edge
  const double top[][2] = {{10, 20}, {14, 12}, {18, 14}, {21, 5},  {26, 8},
                           {30, 3},  {33, 9},  {38, 10}, {41, 16}, {46, 18}};
  cairo_move_to(cr, 10, 99);
  for (const auto& p : top) cairo_line_to(cr, p[0], p[1]);
  cairo_line_to(cr, 46, 99);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinearStops(cr, 10, 0, 46, 0, {{0.0, {0.66, 0.64, 0.62}}, {0.3, {0.84, 0.82, 0.78}}, {1.0, {0.45, 0.43, 0.44}}});
  cairo_paint(cr);
  SetColour(cr, C8(100, 96, 100), 0.6);
  for (int row = 0; row < 20; ++row) {
    const double y = 6 + row * 5;
    cairo_rectangle(cr, 8, y, 40, 1);
    cairo_fill(cr);
    // Odd rows start 4 px further in, half the 8 px joint spacing, so joints never line up between
    // neighbouring rows: 10, 18, 26 in one and 14, 22, 30 in the next.
    for (double x = 10 + (row % 2) * 4; x < 46; x += 8) {
      cairo_rectangle(cr, x, y, 1, 5);
      cairo_fill(cr);
    }
  }
  // ivy climbing the left side
  Rng rng(12);
  for (int i = 0; i < 40; ++i) {
    // y comes first because the spread depends on it: up to 10 px from the left wall at y 98, but
    // only about 4.3 px at y 30, so the ivy thins as it climbs.
    const double y = rng.Range(30, 98), x = 10 + rng.Range(0, 10) * (1 - (98 - y) / 120);
    Ellipse(cr, x, y, 2, 1.5);
    SetColour(cr, rng.Uniform() < 0.5 ? C8(80, 150, 60) : C8(50, 110, 46));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // dark arched window
  Arch(cr, 24, 38, 8, 14);
  SetColour(cr, C8(50, 40, 56));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

// The last two numbers of each call lie within the picture's drawn base, for the oak 32 and 45
// between root edges 30 and 54. Check them when a base moves or changes width.
void DrawMeadow(SpriteSheet& sheet) {
  PutItem(sheet, 0, Oak(), 32, 45);
  PutItem(sheet, 1, Windmill(), 28, 44);
  PutItem(sheet, 2, Pine(), 18, 27);
  PutItem(sheet, 3, Cottage(), 14, 62);
  PutItem(sheet, 4, RuinedTower(), 12, 36);
}

// The initialiser is run for its side effect of registering the family, so no call from elsewhere
// is needed. The object file must really be linked in: left unreferenced in a static library, it
// could be dropped along with its items.
const bool registered = RegisterFamily({"meadow items", SpriteFile::It1, &DrawMeadow});

}  // namespace
}  // namespace assetgen
