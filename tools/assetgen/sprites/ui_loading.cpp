// Pictures around loading:
//   426-436  the loading figure, 100 x 80, drawn without colour key at
//            (W/2 - 50, H/2 + 10) on a screen cleared to black, running 426 to
//            436 and back: a little knight swinging a hammer down onto a stone
//            (436 is the blow). Transparent pixels show as the black screen.
//   437      the loading picture, drawn without colour key at
//            (W/2 - 100, H/2 - 100) right after the figure: 200 x 110, so it
//            ends where the figure begins and does not cover it.
//   466      "PRESS ANY KEY", drawn without colour key on the white start-up
//            screen, centred where the "loading" caption (mouse.spr 1) was:
//            300 x 80, fully opaque with a white ground, larger than the
//            caption so that it covers it.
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

// Knight and stone; step 0 (hammer raised) .. 10 (the blow).
Image Figure(int step) {
  constexpr int W = 100, H = 80;
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double t = step / 10.0;
  const double ease = t * t * (3 - 2 * t) * 0.35 + t * t * 0.65;  // slow lift, fast fall
  const double angle = (-100 + 115 * ease) * kPi / 180;           // arm angle, 0 = pointing right
  const double lean = 3 * ease;                                   // the body follows the swing
  // Grass.
  cairo_rectangle(cr, 0, 72, W, 8);
  SetLinear(cr, 0, 72, Colour{0.55, 0.85, 0.35}, 0, 80, Colour{0.2, 0.5, 0.15});
  cairo_fill(cr);
  for (int i = 0; i < 25; ++i) {
    const double x = 2 + i * 4 + Hash01(i, 0, 77) * 2;
    cairo_move_to(cr, x, 73);
    cairo_line_to(cr, x + 1, 69 + Hash01(i, 1, 77) * 2);
  }
  SetColour(cr, Hex(0x8CE060));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // The stone block.
  auto block = [&] {
    cairo_new_path(cr);
    RoundedRect(cr, 62, 52, 30, 21, 3);
  };
  block();
  SetLinear(cr, 62, 52, Colour{0.92, 0.9, 0.86}, 92, 73, Colour{0.5, 0.48, 0.5});
  cairo_fill_preserve(cr);
  SetColour(cr, Hex(0x303038));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_move_to(cr, 62, 62.5);
  cairo_line_to(cr, 92, 62.5);
  cairo_move_to(cr, 77.5, 52);
  cairo_line_to(cr, 77.5, 62.5);
  cairo_move_to(cr, 70.5, 62.5);
  cairo_line_to(cr, 70.5, 73);
  cairo_move_to(cr, 85.5, 62.5);
  cairo_line_to(cr, 85.5, 73);
  SetColour(cr, Hex(0x606068));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Legs.
  const double hipX = 33 + lean * 0.5, hipY = 58;
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, hipX + side * 4, hipY);
    cairo_line_to(cr, hipX + side * 6, 71);
    cairo_set_line_width(cr, 6);
    SetColour(cr, Hex(0x3A3A50));
    cairo_stroke(cr);
    cairo_rectangle(cr, hipX + side * 6 - 4 + side * 1.5, 69, 8, 4);
    SetColour(cr, Hex(0x6A3A1A));
    cairo_fill(cr);
  }
  // Body: a blue tunic with a yellow emblem.
  const double bx = 33 + lean, by = 40;
  cairo_new_path(cr);
  Polygon(cr, {{bx - 8, by}, {bx + 8, by}, {bx + 11, by + 20}, {bx - 11, by + 20}});
  SetLinear(cr, bx - 11, 0, Colour{0.35, 0.55, 1.0}, bx + 11, 0, Colour{0.1, 0.2, 0.65});
  cairo_fill(cr);
  cairo_new_path(cr);
  Polygon(cr, {{bx, by + 5}, {bx + 4, by + 10}, {bx, by + 15}, {bx - 4, by + 10}});
  SetColour(cr, Hex(0xFFE040));
  cairo_fill(cr);
  cairo_rectangle(cr, bx - 10, by + 16, 20, 3);
  SetColour(cr, Hex(0x7A4A20));
  cairo_fill(cr);
  // Head: a round helmet with a visor slit and a red plume.
  const double hx = 33 + lean * 1.4, hy = 31;
  cairo_new_path(cr);
  cairo_move_to(cr, hx - 2, hy - 8);
  cairo_curve_to(cr, hx - 6, hy - 18, hx + 6, hy - 20, hx + 1, hy - 9);
  SetColour(cr, Hex(0xF03A3A));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_arc(cr, hx, hy, 8.5, 0, 2 * kPi);
  cairo_pattern_t* helm = cairo_pattern_create_radial(hx - 3, hy - 3, 1, hx, hy, 9);
  cairo_pattern_add_color_stop_rgb(helm, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(helm, 1, 0.55, 0.6, 0.7);
  cairo_set_source(cr, helm);
  cairo_fill(cr);
  cairo_pattern_destroy(helm);
  cairo_rectangle(cr, hx + 1, hy - 1.5, 8, 2.6);
  SetColour(cr, Hex(0x202030));
  cairo_fill(cr);
  // Arm and hammer, turning about the shoulder.
  const double sx = bx + 4, sy = by + 4;
  cairo_save(cr);
  cairo_translate(cr, sx, sy);
  cairo_rotate(cr, angle);
  // Motion streaks just before the blow.
  if (step >= 7 && step <= 9) {
    for (int i = 1; i <= 3; ++i) {
      cairo_new_path(cr);
      cairo_arc_negative(cr, 0, 0, 22 + i * 4, -0.1, -0.1 - 0.25 * (step - 6));
      SetColour(cr, Hex(0xFFFFFF), 0.55);
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
    }
  }
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 10, 0);
  SetColour(cr, Hex(0x3A5AD0));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_arc(cr, 11, 0, 3, 0, 2 * kPi);
  SetColour(cr, Hex(0xF0C8A0));
  cairo_fill(cr);
  cairo_move_to(cr, 8, 0);
  cairo_line_to(cr, 30, 0);
  SetColour(cr, Hex(0x9A6030));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_rectangle(cr, 27, -6, 8, 12);
  SetLinear(cr, 27, -6, Colour{0.95, 0.95, 1}, 35, 6, Colour{0.45, 0.5, 0.6});
  cairo_fill(cr);
  cairo_restore(cr);
  // The blow: a star of sparks where the hammer meets the stone.
  if (step == 10) {
    const double ix = sx + 33 * std::cos(angle), iy = 51;
    for (int k = 0; k < 8; ++k) {
      const double a = -kPi + k * kPi / 7;
      const double r0 = 4, r1 = (k % 2) ? 9 : 14;
      cairo_move_to(cr, ix + r0 * std::cos(a), iy + r0 * std::sin(a));
      cairo_line_to(cr, ix + r1 * std::cos(a), iy + r1 * std::sin(a));
    }
    SetColour(cr, Hex(0xFFE040));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, ix, iy, 3, 0, 2 * kPi);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
  }
  return canvas.ToImage();
}

Image LoadingPicture() {
  constexpr int W = 200, H = 110, kFrameH = 104;
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  PlateStyle frame;
  frame.faceTop = Hex(0x000000);
  frame.faceBottom = Hex(0x000000);
  frame.radius = 10;
  frame.rim = 4;
  frame.gloss = 0;
  DrawPlate(cr, 0, 0, W, kFrameH, frame);
  cairo_save(cr);
  RoundedRect(cr, 6, 6, W - 12, kFrameH - 12, 5);
  cairo_clip(cr);
  DrawSky(cr, 0, 0, W, kFrameH, Hex(0x4C86E0), Hex(0xFBE8B8));
  DrawSun(cr, 100, 30, 9);
  DrawCloud(cr, 150, 26, 0.4);
  DrawHill(cr, 0, W, 70, 8, 1.5, 0.6, kFrameH, Hex(0x8FB4C8), Hex(0x7A9CB0));
  DrawMound(cr, 34, 70, 60, 110, Hex(0x9AD46A), Hex(0x3E7A2E));
  DrawMound(cr, 166, 74, 60, 110, Hex(0x9AD46A), Hex(0x3E7A2E));
  // The flight of a shot from one castle to the other, as dashes.
  cairo_new_path(cr);
  cairo_move_to(cr, 44, 50);
  cairo_curve_to(cr, 80, 2, 120, 2, 156, 54);
  const double dashes[] = {4, 4};
  cairo_set_dash(cr, dashes, 2, 0);
  SetColour(cr, Hex(0xFFFFFF), 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  DrawCastle(cr, 34, 72, 0.5, Hex(0xFFFF00));
  DrawCastle(cr, 166, 76, 0.5, Hex(0x1030F0));
  DrawHill(cr, 0, W, 92, 4, 1.0, 1.0, kFrameH, Hex(0x7CC04E), Hex(0x2F6A24));
  cairo_restore(cr);
  TextStyle t;
  t.size = 18;
  t.outlineWidth = 3;
  t.shadowDx = 1.5;
  t.shadowDy = 1.5;
  t.shadowAlpha = 0.6;
  DrawText(cr, "GET READY!", W / 2.0, 86, t);
  return canvas.ToImage();
}

// A red ribbon with swallowtail ends, on white.
Image PressAnyKey() {
  constexpr int W = 300, H = 80;
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double top = 18, bottom = 62;
  // The folded-back tails.
  for (int side = -1; side <= 1; side += 2) {
    const double edge = side < 0 ? 4 : W - 4, inner = side < 0 ? 40 : W - 40;
    cairo_new_path(cr);
    Polygon(cr, {{inner, top + 8},
                 {edge, top + 8},
                 {edge - side * 14, (top + bottom) / 2 + 4},
                 {edge, bottom + 8},
                 {inner, bottom + 8}});
    SetColour(cr, Hex(0x9A1A1A));
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 26, top);
  cairo_curve_to(cr, 110, top - 8, 190, top - 8, W - 26, top);
  cairo_line_to(cr, W - 26, bottom);
  cairo_curve_to(cr, 190, bottom - 8, 110, bottom - 8, 26, bottom);
  cairo_close_path(cr);
  SetLinear(cr, 0, top - 6, Colour{1, 0.45, 0.35}, 0, bottom, Colour{0.72, 0.08, 0.08});
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  TextStyle t;
  t.size = 27;
  t.top = Hex(0xFFFFFF);
  t.bottom = Hex(0xFFE27A);
  t.outlineWidth = 3.4;
  t.shadowDx = 2;
  t.shadowDy = 2;
  t.shadowAlpha = 0.5;
  t.size = FitTextSize(cr, "PRESS ANY KEY", t, W - 70);
  DrawText(cr, "PRESS ANY KEY", W / 2.0, (top + bottom) / 2.0 - 3, t);
  Image image = canvas.ToImage();
  MakeOpaque(image, Rgb5(31, 31, 31));
  return image;
}

void DrawLoading(SpriteSheet& sheet) {
  for (int step = 0; step <= kLoadingFigureLast - kLoadingFigureFirst; ++step)
    sheet.Put(kLoadingFigureFirst + step, Figure(step));
  sheet.Put(kLoadingPictureFrame, LoadingPicture());
  sheet.Put(kPressAnyKeyFrame, PressAnyKey());
}

const bool registered = RegisterFamily({"ui loading", SpriteFile::Small, &DrawLoading});

}  // namespace
}  // namespace assetgen
