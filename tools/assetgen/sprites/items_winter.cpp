// Decoration items of set 2 ("it3.spr"), a wintry fairy-tale wood: snowy fir
// (group 0), crystal cluster (1), snowman (2), toadstool (3).
//
// Foot offsets of this set (left probe, right probe): 89/86, 88/90, 83/86,
// 88/89. Each picture reaches 10 px below its larger offset (see
// items_common.h).
#include <cmath>

#include "draw/canvas.h"
#include "sprites/families.h"
#include "sprites/items_common.h"
#include "sprites/items_paint.h"

namespace assetgen {
namespace {

using namespace draw;

Image SnowyFir() {
  Canvas cv(60, 99);
  cairo_t* cr = cv.cr();
  items::Trunk(cr, 30, 72, 98, 7, 18, C8(120, 80, 52));
  // The lowest hem lands at about y 79 and hides the trunk's top at 72. The widest tier spans x 2
  // to 58 of the 60 px canvas.
  items::ConiferTiers(cr, 30, 2, 82, 56, 5, C8(40, 110, 90), true);
  return FinishOutlinedOutside(cv, 0.3);
}

Image CrystalCluster() {
  Canvas cv(76, 100);
  cairo_t* cr = cv.cr();
  // the crystals grow out of a rock at the foot
  struct Shard {
    double x, len, w, tilt;
    int tone;
  };
  // Later shards overlap earlier ones, so the tall middle one stands at the back. A negative tilt
  // leans left: the second, 60 long at -0.35, has its tip near (3, 34). The last number indexes
  // `tones` and must stay within 0 to 2.
  const Shard shards[] = {{38, 86, 14, 0.0, 0}, {24, 60, 11, -0.35, 1}, {52, 64, 11, 0.3, 2}, {14, 36, 8, -0.6, 2},
                          {62, 40, 8, 0.55, 1}, {32, 40, 8, -0.12, 2},  {45, 34, 7, 0.15, 1}};
  const Colour tones[3] = {C8(150, 220, 255), C8(210, 150, 255), C8(255, 150, 220)};
  for (const auto& s : shards) {
    cairo_save(cr);
    // All shards share a base line at y 90, well inside the rock. Drawing in a moved and turned
    // frame lets the gradients and the highlight lean with the crystal.
    cairo_translate(cr, s.x, 90);
    cairo_rotate(cr, s.tilt);
    const double h = s.len, w = s.w;
    const Colour c = tones[s.tone];
    // The two facets meet on the ridge at x 0, the left one light and the right one dark. The
    // shoulder lies 0.8 w under the tip: for w 14 and h 86, at -74.8.
    Polygon(cr, {{-w / 2, 0}, {-w / 2, -h + w * 0.8}, {0, -h}, {0, 0}});
    SetLinear(cr, -w / 2, 0, Lighter(c, 0.45), 0, 0, c);
    cairo_fill(cr);
    Polygon(cr, {{0, 0}, {0, -h}, {w / 2, -h + w * 0.8}, {w / 2, 0}});
    SetLinear(cr, 0, 0, Scale(c, 0.75), w / 2, 0, Scale(c, 0.5));
    cairo_fill(cr);
    // The strip begins just under the shoulder and stays on the left facet: even for the narrowest
    // shard, w 7, it ends at -0.8, short of the ridge.
    cairo_rectangle(cr, -w / 2 + 1.5, -h + w * 0.9, 1.2, h * 0.6);
    SetColour(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // the rock
  cairo_move_to(cr, 6, 99);
  cairo_curve_to(cr, 6, 86, 20, 82, 38, 83);
  cairo_curve_to(cr, 56, 82, 70, 86, 70, 99);
  cairo_close_path(cr);
  SetLinear(cr, 6, 82, C8(150, 140, 170), 70, 99, C8(80, 72, 100));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

Image Snowman() {
  Canvas cv(52, 96);
  cairo_t* cr = cv.cr();
  // stick arms
  cairo_set_line_width(cr, 2);
  SetColour(cr, C8(120, 80, 50));
  // The arms start at x 16 and 36, inside the middle ball, which spans 13.5 to 38.5 and is painted
  // over their inner ends.
  cairo_move_to(cr, 16, 52);
  cairo_line_to(cr, 3, 42);
  cairo_move_to(cr, 6, 44);
  cairo_line_to(cr, 4, 38);
  cairo_move_to(cr, 36, 52);
  cairo_line_to(cr, 49, 44);
  cairo_stroke(cr);
  // three balls of snow
  const double balls[][3] = {{26, 78, 17}, {26, 52, 12.5}, {26, 32, 9.5}};
  for (const auto& b : balls) {
    Ellipse(cr, b[0], b[1], b[2], b[2]);
    SetBallShade(cr, b[0], b[1], b[2], C8(226, 236, 252));
    cairo_fill(cr);
  }
  // scarf
  cairo_rectangle(cr, 16, 39, 20, 4);
  cairo_rectangle(cr, 29, 40, 5, 12);
  SetLinear(cr, 16, 39, C8(240, 70, 60), 36, 52, C8(170, 30, 40));
  cairo_fill(cr);
  // coal buttons, eyes and carrot nose
  SetColour(cr, C8(40, 40, 50));
  for (double y : {48.0, 55.0, 70.0}) {
    Ellipse(cr, 26, y, 1.6, 1.6);
    cairo_fill(cr);
  }
  for (double x : {23.0, 29.5}) {
    Ellipse(cr, x, 29.5, 1.2, 1.2);
    cairo_fill(cr);
  }
  Polygon(cr, {{26, 32}, {35, 34}, {26, 35}});
  SetColour(cr, C8(250, 140, 40));
  cairo_fill(cr);
  // top hat
  cairo_rectangle(cr, 17, 22, 18, 3);
  cairo_rectangle(cr, 20, 8, 12, 15);
  SetLinear(cr, 17, 0, C8(90, 90, 110), 35, 0, C8(30, 30, 40));
  cairo_fill(cr);
  cairo_rectangle(cr, 20, 18, 12, 2);
  SetColour(cr, C8(200, 50, 60));
  cairo_fill(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

Image Toadstool() {
  Canvas cv(76, 99);
  cairo_t* cr = cv.cr();
  // a small one beside the big one
  RoundedRect(cr, 60, 78, 6, 20, 2);
  SetLinear(cr, 60, 0, C8(255, 250, 236), 66, 0, C8(200, 190, 170));
  cairo_fill(cr);
  cairo_move_to(cr, 53, 81);
  cairo_curve_to(cr, 54, 68, 72, 68, 73, 81);
  cairo_close_path(cr);
  SetLinear(cr, 53, 70, C8(255, 110, 90), 73, 81, C8(190, 30, 40));
  cairo_fill(cr);
  // stem
  cairo_move_to(cr, 28, 98);
  // The stem starts at y 44, while the cap's lower edge arches up only to 45.5, so the cap painted
  // afterwards hides the flat top.
  cairo_curve_to(cr, 30, 80, 29, 60, 31, 44);
  cairo_line_to(cr, 45, 44);
  cairo_curve_to(cr, 47, 60, 46, 80, 48, 98);
  cairo_close_path(cr);
  SetLinear(cr, 28, 0, C8(255, 250, 236), 48, 0, C8(196, 186, 166));
  cairo_fill(cr);
  // cap with white spots
  cairo_move_to(cr, 3, 50);
  cairo_curve_to(cr, 4, 14, 72, 14, 73, 50);
  cairo_curve_to(cr, 50, 44, 26, 44, 3, 50);
  cairo_close_path(cr);
  cairo_save(cr);
  // The clip cuts spots at the cap's edge. The one at (38, 22) reaches up to 17.5, though the cap
  // ends at 23. Keeping the path lets the same outline be filled next.
  cairo_clip_preserve(cr);
  SetLinear(cr, 3, 16, C8(255, 100, 80), 73, 50, C8(170, 20, 36));
  cairo_fill(cr);
  const double spots[][3] = {{20, 30, 4}, {38, 22, 4.5}, {56, 30, 4},  {30, 40, 3},
                             {48, 40, 3}, {10, 42, 2.5}, {66, 42, 2.5}};
  for (const auto& s : spots) {
    Ellipse(cr, s[0], s[1], s[2] * 1.2, s[2]);
    SetColour(cr, C8(255, 252, 244));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  return FinishOutlinedOutside(cv, 0.3);
}

// As in the meadow set, the last two numbers fall within each drawn base, for the fir 21 and 30
// between root edges 21 and 39.
void DrawWinter(SpriteSheet& sheet) {
  PutItem(sheet, 0, SnowyFir(), 21, 30);
  PutItem(sheet, 1, CrystalCluster(), 14, 52);
  PutItem(sheet, 2, Snowman(), 14, 30);
  PutItem(sheet, 3, Toadstool(), 28, 40);
}

// Registers the set during static initialisation. The name can recur in other sprite files because
// it sits in an unnamed namespace.
const bool registered = RegisterFamily({"winter items", SpriteFile::It3, &DrawWinter});

}  // namespace
}  // namespace assetgen
