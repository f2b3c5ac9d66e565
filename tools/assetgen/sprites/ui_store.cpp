// The store:
//   441      background, 640 x 480, stretched over the screen. The store puts on
//            it (positions scale with the screen): the row of nine weapon slots
//            at 6/10 of the height, the "UPGRADE CASTLE" slot above its middle,
//            the item text and the dollar button in the middle at 9/10, NEXT at
//            the lower right, and the player's castle, flag, name and money at
//            the upper right (x from 4/5 of the width). The picture is a shop:
//            an awning, a plank wall with a weapon rack on the left, a tapestry
//            behind the castle on the right, a display board behind the slots
//            and a counter with some money along the bottom.
//   442/443  weapon slot, normal / selected, 36 x 36: the icon is centred on
//            (+17, +17) and the count is printed under it from +35. Clicked
//            through its opaque pixels, so solid.
//   445      icon of "DEFENSE" (weapon 6, a shield for the castle), on the
//            weapon bar (centred in a 22 x 22 slot) and in the store: 20 x 20.
//   519      icon of "UPGRADE CASTLE" (store only): a tower with a rising
//            arrow, 28 x 28.
//   575-594  the dollar button, a 20-frame loop (a coin turning on a round
//            badge), 44 x 44, drawn at (W/2 - 22, 9 H/10) while buying is
//            possible. Same outline in every frame so clicks land alike.
#include <cairo.h>

#include <cmath>

#include "draw/noise.h"
#include "gfx/frames.h"
#include "sprites/families.h"
#include "sprites/ui_draw.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace ui;
using namespace torvane::frames;

// Vertical wooden planks with grain, for the back wall.
Colour PlankAt(int x, int y) {
  constexpr int kPlank = 40;
  const int plank = x / kPlank, px = x % kPlank;
  const double tone = 0.85 + Hash01(plank, 0, 51) * 0.3;
  const double grain = std::sin((x + PixelNoise(x, y, 24, 4096, plank + 52) * 14) * 0.9) * 0.5 + 0.5;
  const double knots = PixelNoise(x, y, 6, 4096, 53);
  Colour c = Mix(Hex(0x8A5630), Hex(0xA86C3C), grain * 0.6 + knots * 0.4);
  c = Scale(c, tone);
  if (px == 0)
    c = Hex(0x3A200E);  // joint
  else if (px == 1)
    c = Scale(c, 1.25);  // lit edge of the plank
  else if (px == kPlank - 1)
    c = Scale(c, 0.7);
  return c;
}

void Awning(cairo_t* cr, double w) {
  constexpr double kStripe = 40, kTop = 0, kBottom = 34, kScallop = 10;
  for (int i = 0; i * kStripe < w; ++i) {
    const double x = i * kStripe;
    cairo_new_path(cr);
    cairo_move_to(cr, x, kTop);
    cairo_line_to(cr, x + kStripe, kTop);
    cairo_line_to(cr, x + kStripe, kBottom);
    cairo_arc_negative(cr, x + kStripe / 2, kBottom, kStripe / 2, 0, kPi);
    cairo_close_path(cr);
    const Colour a = (i % 2) ? Hex(0xFFF4DC) : Hex(0xE0342C);
    const Colour b = Scale(a, 0.72);
    SetLinearStops(cr, 0, kTop, 0, kBottom + kScallop, {{0, b}, {0.5, a}, {1, b}});
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  }
  // Shade under the awning.
  cairo_pattern_t* s = cairo_pattern_create_linear(0, kBottom, 0, kBottom + 40);
  cairo_pattern_add_color_stop_rgba(s, 0, 0.1, 0.05, 0.02, 0.45);
  cairo_pattern_add_color_stop_rgba(s, 1, 0.1, 0.05, 0.02, 0);
  cairo_rectangle(cr, 0, kBottom - 2, w, 44);
  cairo_set_source(cr, s);
  cairo_fill(cr);
  cairo_pattern_destroy(s);
}

void HangingSign(cairo_t* cr, double x, double y, double w, double h, const char* text) {
  // Ropes.
  SetColour(cr, Hex(0x5A3A1A));
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, x + 14, y - 14);
  cairo_line_to(cr, x + 14, y + 4);
  cairo_move_to(cr, x + w - 14, y - 14);
  cairo_line_to(cr, x + w - 14, y + 4);
  cairo_stroke(cr);
  PlateStyle p;
  p.faceTop = Hex(0x7A4A22);
  p.faceBottom = Hex(0x4A2A12);
  p.radius = 8;
  p.gloss = 0.1;
  DrawPlate(cr, x, y, w, h, p);
  TextStyle t;
  t.size = 30;
  t.outlineWidth = 3.6;
  t.shadowDx = 2;
  t.shadowDy = 2;
  t.shadowAlpha = 0.6;
  t.size = FitTextSize(cr, text, t, w - 24);
  DrawText(cr, text, x + w / 2, y + h / 2, t);
}

void RoundShield(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * kPi);
  SetColour(cr, kInk);
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.45, 0.35);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.5, 0.08, 0.08);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, r * 0.14);
  SetColour(cr, Hex(0xF0C040));
  cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * kPi);
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, k * kPi / 2 + kPi / 4);
    cairo_rectangle(cr, -r * 0.09, -r * 0.8, r * 0.18, r * 0.6);
    cairo_restore(cr);
  }
  SetColour(cr, Hex(0xF0C040));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.25, 0, 2 * kPi);
  SetColour(cr, kInk);
  cairo_fill(cr);
  cairo_arc(cr, cx - 1, cy - 1, r * 0.2, 0, 2 * kPi);
  SetColour(cr, Hex(0xFFF0A0));
  cairo_fill(cr);
}

void Sword(cairo_t* cr, double x, double y, double angle, double len) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    Polygon(cr, {{-3, 0}, {-3, -len}, {0, -len - 7}, {3, -len}, {3, 0}});
    cairo_rectangle(cr, -10, 0, 20, 4);
    cairo_rectangle(cr, -2.5, 4, 5, 12);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 18, 3.5, 0, 2 * kPi);
    if (pass == 0) {
      SetColour(cr, kInk);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    } else {
      SetLinear(cr, -3, 0, Colour{0.98, 0.98, 1}, 3, 0, Colour{0.55, 0.6, 0.7});
      cairo_fill(cr);
    }
  }
  cairo_rectangle(cr, -10, 0, 20, 4);
  cairo_rectangle(cr, -2.5, 4, 5, 12);
  SetColour(cr, Hex(0xC8902A));
  cairo_fill(cr);
  cairo_restore(cr);
}

// A stack of gold coins standing on the counter.
void CoinStack(cairo_t* cr, double cx, double bottom, int coins) {
  for (int i = 0; i < coins; ++i) {
    const double y = bottom - 3 - i * 3.2;
    cairo_save(cr);
    cairo_translate(cr, cx + ((i * 7) % 3 - 1) * 0.8, y);
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, 9, 0, 2 * kPi);
    cairo_restore(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    SetColour(cr, i % 2 ? Hex(0xF8C840) : Hex(0xE0A020));
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, cx, bottom - 3 - (coins - 1) * 3.2);
  cairo_scale(cr, 1, 0.35);
  cairo_arc(cr, 0, 0, 6, 0, 2 * kPi);
  cairo_restore(cr);
  SetColour(cr, Hex(0xFFF0A0));
  cairo_fill(cr);
}

// A tied money bag standing on the counter.
void MoneyBag(cairo_t* cr, double cx, double bottom) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 4, bottom - 20);
  cairo_curve_to(cr, cx - 16, bottom - 14, cx - 14, bottom, cx, bottom);
  cairo_curve_to(cr, cx + 14, bottom, cx + 16, bottom - 14, cx + 4, bottom - 20);
  cairo_line_to(cr, cx + 7, bottom - 25);
  cairo_line_to(cr, cx - 7, bottom - 25);
  cairo_close_path(cr);
  SetLinear(cr, cx - 14, 0, Colour{0.9, 0.8, 0.6}, cx + 14, 0, Colour{0.55, 0.42, 0.25});
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 5, bottom - 20);
  cairo_line_to(cr, cx + 5, bottom - 20);
  SetColour(cr, Hex(0xC03020));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  TextStyle t;
  t.size = 11;
  t.top = Hex(0x6A4A10);
  t.bottom = Hex(0x4A3008);
  t.outlineWidth = 0;
  DrawText(cr, "$", cx, bottom - 9, t);
}

void Tapestry(cairo_t* cr, double x, double y, double w, double h) {
  // Rod.
  cairo_rectangle(cr, x - 8, y - 4, w + 16, 6);
  SetColour(cr, Hex(0x6A4020));
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // Cloth with a pointed bottom.
  cairo_new_path(cr);
  Polygon(cr, {{x, y}, {x + w, y}, {x + w, y + h - 20}, {x + w / 2, y + h}, {x, y + h - 20}});
  SetLinearStops(cr, x, 0, x + w, 0, {{0, {0.2, 0.3, 0.72}}, {0.4, {0.28, 0.4, 0.85}}, {1, {0.12, 0.17, 0.45}}});
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // Gold trim and fleur dots.
  cairo_new_path(cr);
  cairo_move_to(cr, x + 5, y + 3);
  cairo_line_to(cr, x + 5, y + h - 22);
  cairo_line_to(cr, x + w / 2, y + h - 6);
  cairo_line_to(cr, x + w - 5, y + h - 22);
  cairo_line_to(cr, x + w - 5, y + 3);
  SetColour(cr, Hex(0xF0C040));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int i = 0; i < 12; ++i) {
    const double fx = x + 18 + (i % 4) * (w - 36) / 3.0, fy = y + 16 + (i / 4) * 28 + ((i % 4) % 2) * 14;
    cairo_arc(cr, fx, fy, 2, 0, 2 * kPi);
    SetColour(cr, Hex(0xF0C040), 0.7);
    cairo_fill(cr);
  }
}

Image DrawBackground() {
  constexpr int W = 640, H = 480;
  Canvas canvas(W, H);
  canvas.PaintPixels([](int x, int y) { return PlankAt(x, y); });
  cairo_t* cr = canvas.cr();
  // Soft light in the middle of the wall, darker corners.
  cairo_pattern_t* v = cairo_pattern_create_radial(W / 2.0, H * 0.45, 60, W / 2.0, H * 0.45, 420);
  cairo_pattern_add_color_stop_rgba(v, 0, 1, 0.9, 0.6, 0.12);
  cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0.03, 0.0, 0.45);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, v);
  cairo_fill(cr);
  cairo_pattern_destroy(v);
  // Display board behind the weapon slots (about y 240 to 360 at every size).
  PlateStyle board;
  board.faceTop = Hex(0x3A2414);
  board.faceBottom = Hex(0x28180C);
  board.radius = 10;
  board.rim = 4;
  board.gloss = 0.05;
  DrawPlate(cr, 14, 232, W - 28, 130, board);
  // Weapon rack on the left wall and a tapestry on the right.
  Sword(cr, 70, 190, -0.5, 70);
  Sword(cr, 70, 190, 0.5, 70);
  RoundShield(cr, 70, 150, 26);
  Tapestry(cr, 494, 44, 128, 150);
  HangingSign(cr, 176, 54, 200, 56, "STORE");
  // Counter along the bottom.
  cairo_rectangle(cr, 0, 392, W, H - 392);
  SetLinearStops(cr, 0, 392, 0, H, {{0, {0.62, 0.38, 0.18}}, {0.15, {0.5, 0.3, 0.14}}, {1, {0.3, 0.16, 0.07}}});
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 388, W, 8);
  SetColour(cr, Hex(0xC88A4A));
  cairo_fill(cr);
  cairo_move_to(cr, 0, 387.5);
  cairo_line_to(cr, W, 387.5);
  cairo_move_to(cr, 0, 396.5);
  cairo_line_to(cr, W, 396.5);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int i = 1; i < 8; ++i) {
    cairo_move_to(cr, i * 80 + 0.5, 397);
    cairo_line_to(cr, i * 80 + 0.5, H);
  }
  SetColour(cr, Hex(0x2A1408), 0.7);
  cairo_stroke(cr);
  // Money on the counter.
  CoinStack(cr, 40, 391, 5);
  CoinStack(cr, 62, 391, 3);
  CoinStack(cr, 52, 383, 2);
  MoneyBag(cr, 600, 391);
  Awning(cr, W);
  return canvas.ToDitheredImage();
}

Image Slot(bool selected) {
  Canvas canvas(36, 36);
  cairo_t* cr = canvas.cr();
  PlateStyle p;
  p.radius = 6;
  p.rim = 3;
  if (selected) {
    p.faceTop = Hex(0xFFF0A0);
    p.faceBottom = Hex(0xF0A028);
    p.rimLight = Hex(0xFFFFFF);
    p.rimDark = Hex(0xE05010);
    p.gloss = 0.35;
  } else {
    p.faceTop = Hex(0xD8C8A8);
    p.faceBottom = Hex(0x8A7458);
    p.gloss = 0.25;
  }
  DrawPlate(cr, 0, 0, 36, 36, p);
  return FinishSolid(canvas);
}

// The shield of "DEFENSE".
Image DefenseIcon() {
  Canvas canvas(20, 20);
  cairo_t* cr = canvas.cr();
  auto shape = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 2, 2.5);
    cairo_curve_to(cr, 6, 3.5, 10, 1.2, 10, 1.2);
    cairo_curve_to(cr, 10, 1.2, 14, 3.5, 18, 2.5);
    cairo_curve_to(cr, 18.5, 10, 16, 15, 10, 18.8);
    cairo_curve_to(cr, 4, 15, 1.5, 10, 2, 2.5);
    cairo_close_path(cr);
  };
  shape();
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xDDE6F2));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 10, 10);
  cairo_scale(cr, 0.72, 0.72);
  cairo_translate(cr, -10, -10);
  shape();
  cairo_restore(cr);
  SetLinear(cr, 3, 3, Colour{0.4, 0.62, 1.0}, 17, 17, Colour{0.08, 0.2, 0.62});
  cairo_fill(cr);
  // A gold cross.
  cairo_rectangle(cr, 9, 4.5, 2.2, 11);
  cairo_rectangle(cr, 5.5, 8, 9, 2.2);
  SetColour(cr, Hex(0xFFD84A));
  cairo_fill(cr);
  return canvas.ToImage();
}

// "UPGRADE CASTLE": a tower and a green arrow rising beside it.
Image UpgradeIcon() {
  Canvas canvas(28, 28);
  cairo_t* cr = canvas.cr();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto tower = [&] {
    cairo_new_path(cr);
    Polygon(cr, {{3, 27},
                 {3, 9},
                 {1.5, 9},
                 {1.5, 4},
                 {5, 4},
                 {5, 6.5},
                 {8, 6.5},
                 {8, 4},
                 {11.5, 4},
                 {11.5, 6.5},
                 {14.5, 6.5},
                 {14.5, 4},
                 {18, 4},
                 {18, 9},
                 {16.5, 9},
                 {16.5, 27}});
  };
  tower();
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke_preserve(cr);
  SetLinear(cr, 2, 0, Colour{0.95, 0.9, 0.8}, 18, 0, Colour{0.6, 0.55, 0.5});
  cairo_fill(cr);
  // Door and window.
  cairo_new_path(cr);
  Arch(cr, 7, 19.25, 5.5, 7.75);
  SetColour(cr, Hex(0x6B3F1D));
  cairo_fill(cr);
  cairo_rectangle(cr, 8.5, 12, 2.5, 4);
  SetColour(cr, Hex(0x2A1E3A));
  cairo_fill(cr);
  // Arrow.
  cairo_new_path(cr);
  Polygon(cr, {{22.5, 2}, {27.5, 10}, {24.5, 10}, {24.5, 20}, {20.5, 20}, {20.5, 10}, {17.5, 10}});
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0x40E040));
  cairo_fill(cr);
  return canvas.ToImage();
}

// The dollar button: a coin turning on a green badge (step 0..19).
Image DollarButton(int step) {
  constexpr int kSize = 44;
  Canvas canvas(kSize, kSize);
  cairo_t* cr = canvas.cr();
  const double c = kSize / 2.0;
  cairo_arc(cr, c, c, c, 0, 2 * kPi);
  SetColour(cr, kInk);
  cairo_fill(cr);
  cairo_arc(cr, c, c, c - 1, 0, 2 * kPi);
  SetLinear(cr, 0, 0, Colour{1, 0.95, 0.65}, kSize, kSize, Colour{0.6, 0.35, 0.08});
  cairo_fill(cr);
  cairo_pattern_t* face = cairo_pattern_create_radial(c - 6, c - 8, 2, c, c, c - 4);
  cairo_pattern_add_color_stop_rgb(face, 0, 0.55, 0.95, 0.5);
  cairo_pattern_add_color_stop_rgb(face, 1, 0.06, 0.4, 0.12);
  cairo_arc(cr, c, c, c - 4, 0, 2 * kPi);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // The coin: its width follows the turn.
  const double angle = 2 * kPi * step / 20.0;
  const double sx = std::max(0.12, std::fabs(std::cos(angle)));
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_scale(cr, sx, 1.0);
  cairo_arc(cr, 0, 0, 14.5, 0, 2 * kPi);
  cairo_restore(cr);
  SetColour(cr, kInk);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_scale(cr, sx, 1.0);
  cairo_arc(cr, 0, 0, 13, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_pattern_t* gold = cairo_pattern_create_linear(c - 13 * sx, c - 13, c + 13 * sx, c + 13);
  cairo_pattern_add_color_stop_rgb(gold, 0, 1, 0.96, 0.6);
  cairo_pattern_add_color_stop_rgb(gold, 0.5, 0.98, 0.76, 0.2);
  cairo_pattern_add_color_stop_rgb(gold, 1, 0.75, 0.45, 0.05);
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
  if (sx > 0.3) {
    TextStyle t;
    t.size = 22;
    t.top = Hex(0x9A5A0A);
    t.bottom = Hex(0x5A3004);
    t.outlineWidth = 0;
    t.scaleX = sx;
    DrawText(cr, "$", c, c, t);
  }
  // A twinkle passes over the badge once per turn.
  const double tw = std::sin(kPi * ((step + 14) % 20) / 6.0);
  if ((step + 14) % 20 < 6 && tw > 0) {
    const double sxp = 33, syp = 12, r = 7 * tw;
    cairo_new_path(cr);
    cairo_move_to(cr, sxp, syp - r);
    cairo_curve_to(cr, sxp, syp, sxp, syp, sxp + r, syp);
    cairo_curve_to(cr, sxp, syp, sxp, syp, sxp, syp + r);
    cairo_curve_to(cr, sxp, syp, sxp, syp, sxp - r, syp);
    cairo_curve_to(cr, sxp, syp, sxp, syp, sxp, syp - r);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
  }
  return FinishSolid(canvas);
}

void DrawStore(SpriteSheet& sheet) {
  sheet.Put(kStoreBackgroundFrame, DrawBackground());
  sheet.Put(kStoreSlotFrame, Slot(false));
  sheet.Put(kSelectedStoreSlotFrame, Slot(true));
  sheet.Put(kDefenseIconFrame, DefenseIcon());
  sheet.Put(kUpgradeIconFrame, UpgradeIcon());
  for (int step = 0; step <= kDollarButtonLast - kDollarButtonFirst; ++step)
    sheet.Put(kDollarButtonFirst + step, DollarButton(step));
}

const bool registered = RegisterFamily({"ui store", SpriteFile::Small, &DrawStore});

}  // namespace
}  // namespace assetgen
