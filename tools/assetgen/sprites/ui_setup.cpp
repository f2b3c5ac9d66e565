// The buttons of the new game setup (and the NEXT button, shared with the
// store). Every button is a solid plate: the pointer is tested against its
// opaque pixels.
//   439, 438  human / computer button, 200 x 44: shows what the player being
//             set up is; a click toggles it. Both are centred with the width of
//             438, so they have the same size.
//   92        difficulty button, 200 x 44, computer players only. The game
//             prints "Easy", "Normal" or "Hard" centred on it with its top 10 px
//             below the button's top (19 px high at 640 x 480, 30 at 1024 x 768),
//             so its middle is left plain.
//   440       start button, 140 x 44, centred on W/4 at 8/10 of the height.
//   455       NEXT button at rest, 100 x 44; 456-464 its press animation, played
//             once after a click. The store draws it at (17 W/20 - 5, 9 H/10):
//             100 px still fits at 640 x 480.
#include <cairo.h>

#include <cmath>

#include "gfx/frames.h"
#include "sprites/families.h"
#include "sprites/ui_draw.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace ui;
using namespace torvane::frames;

constexpr int kButtonH = 44;

TextStyle ButtonText(double size) {
  TextStyle t;
  t.size = size;
  t.top = Hex(0xFFFFFF);
  t.bottom = Hex(0xFFE27A);
  t.outlineWidth = 3.2;
  t.shadowDx = 1.5;
  t.shadowDy = 2;
  t.shadowAlpha = 0.55;
  return t;
}

// A person: head and shoulders.
void HumanIcon(cairo_t* cr, double cx, double cy) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - 6, 6, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - 11, cy + 12);
  cairo_curve_to(cr, cx - 11, cy + 1, cx - 6, cy + 1, cx, cy + 1);
  cairo_curve_to(cr, cx + 6, cy + 1, cx + 11, cy + 1, cx + 11, cy + 12);
  cairo_close_path(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke_preserve(cr);
  SetLinear(cr, 0, cy - 12, Colour{1, 0.92, 0.78}, 0, cy + 12, Colour{0.95, 0.62, 0.38});
  cairo_fill(cr);
}

// A cog wheel.
void ComputerIcon(cairo_t* cr, double cx, double cy) {
  cairo_new_path(cr);
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
    const double r = (i % 2 == 0) ? 12 : 9;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a0 + 0.08), cy + r * std::sin(a0 + 0.08));
    cairo_arc(cr, cx, cy, r, a0 + 0.08, a1 - 0.08);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, 4, 2 * kPi, 0);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke_preserve(cr);
  SetLinear(cr, cx - 12, cy - 12, Colour{0.92, 0.95, 1.0}, cx + 12, cy + 12, Colour{0.45, 0.52, 0.68});
  cairo_fill(cr);
}

Image HumanComputerButton(bool computer) {
  constexpr int w = 200;
  Canvas canvas(w, kButtonH);
  cairo_t* cr = canvas.cr();
  PlateStyle p;
  p.radius = 12;
  if (computer) {
    p.faceTop = Hex(0x9A7AE0);
    p.faceBottom = Hex(0x3A2480);
  } else {
    p.faceTop = Hex(0x5ACB52);
    p.faceBottom = Hex(0x1D6A22);
  }
  DrawPlate(cr, 0, 0, w, kButtonH, p);
  if (computer)
    ComputerIcon(cr, 24, kButtonH / 2.0);
  else
    HumanIcon(cr, 24, kButtonH / 2.0);
  const char* text = computer ? "COMPUTER" : "HUMAN";
  TextStyle t = ButtonText(22);
  t.size = FitTextSize(cr, text, t, w - 56);
  DrawText(cr, text, w / 2.0 + 12, kButtonH / 2.0, t);
  return FinishSolid(canvas);
}

// Two curved arrows chasing each other: "click to change".
void CycleIcon(cairo_t* cr, double cx, double cy) {
  for (int k = 0; k < 2; ++k) {
    const double a0 = k * kPi + 0.35, a1 = a0 + kPi - 0.7;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 8, a0, a1);
    const double tx = cx + 8 * std::cos(a1), ty = cy + 8 * std::sin(a1);
    const double dx = -std::sin(a1), dy = std::cos(a1);  // direction of travel
    const double nx = std::cos(a1), ny = std::sin(a1);
    for (int pass = 0; pass < 2; ++pass) {
      cairo_save(cr);
      cairo_set_line_width(cr, pass == 0 ? 5.2 : 2.6);
      SetColour(cr, pass == 0 ? kInk : Hex(0xFFE27A));
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, 8, a0, a1);
      cairo_stroke(cr);
      Polygon(cr, {{tx + dx * 5, ty + dy * 5},
                   {tx + nx * 5 - dx * 1, ty + ny * 5 - dy * 1},
                   {tx - nx * 5 - dx * 1, ty - ny * 5 - dy * 1}});
      if (pass == 0) {
        cairo_set_line_width(cr, 2.4);
        cairo_stroke_preserve(cr);
      }
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
}

Image DifficultyButton() {
  constexpr int w = 200;
  Canvas canvas(w, kButtonH);
  cairo_t* cr = canvas.cr();
  PlateStyle p;
  p.radius = 12;
  p.faceTop = Hex(0xC24A4A);
  p.faceBottom = Hex(0x5A1018);
  p.gloss = 0.16;
  DrawPlate(cr, 0, 0, w, kButtonH, p);
  CycleIcon(cr, 22, kButtonH / 2.0);
  CycleIcon(cr, w - 22, kButtonH / 2.0);
  return FinishSolid(canvas);
}

Image StartButton() {
  constexpr int w = 140;
  Canvas canvas(w, kButtonH);
  cairo_t* cr = canvas.cr();
  PlateStyle p;
  p.radius = 12;
  p.faceTop = Hex(0xFFC040);
  p.faceBottom = Hex(0xC05A08);
  p.rimLight = Hex(0xFFFFE0);
  DrawPlate(cr, 0, 0, w, kButtonH, p);
  // A crossed-swords badge on the left.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, 22, kButtonH / 2.0);
    cairo_rotate(cr, s * kPi / 4);
    for (int pass = 0; pass < 2; ++pass) {
      cairo_new_path(cr);
      cairo_rectangle(cr, -1.6, -13, 3.2, 20);  // blade
      cairo_rectangle(cr, -5, 6, 10, 2.6);      // guard
      cairo_rectangle(cr, -1.4, 8.6, 2.8, 5);   // grip
      if (pass == 0) {
        SetColour(cr, kInk);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
      } else {
        SetColour(cr, Hex(0xE8F0FF));
        cairo_fill(cr);
      }
    }
    cairo_restore(cr);
  }
  TextStyle t = ButtonText(24);
  t.size = FitTextSize(cr, "START", t, w - 50);
  DrawText(cr, "START", w / 2.0 + 12, kButtonH / 2.0, t);
  return FinishSolid(canvas);
}

// NEXT: step 0 at rest, steps 1..9 the press animation: the face sinks and
// darkens, a gleam runs across it, and it comes back up.
Image NextButton(int step) {
  constexpr int w = 100;
  Canvas canvas(w, kButtonH);
  cairo_t* cr = canvas.cr();
  const double t = step / 10.0;                            // 0.1 .. 0.9 while it plays
  const double press = step == 0 ? 0 : std::sin(kPi * t);  // 0 .. 1 .. 0
  PlateStyle p;
  p.radius = 12;
  p.faceTop = Mix(Hex(0x4EC8F0), Hex(0x2A78B0), press * 0.7);
  p.faceBottom = Mix(Hex(0x10508E), Hex(0x08305A), press * 0.7);
  p.gloss = 0.28 * (1 - press * 0.8);
  DrawPlate(cr, 0, 0, w, kButtonH, p);
  if (step > 0) {
    // The gleam sweeping from left to right.
    cairo_save(cr);
    RoundedRect(cr, 5, 5, w - 10, kButtonH - 10, 8);
    cairo_clip(cr);
    const double gx = -20 + (w + 40) * t;
    cairo_pattern_t* g = cairo_pattern_create_linear(gx - 14, 0, gx + 14, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 0.85, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  }
  const double dy = press * 2.5;
  TextStyle text = ButtonText(21);
  text.size = FitTextSize(cr, "NEXT", text, 54);
  text.shadowDy = 2 - press * 1.5;
  text.shadowDx = 1.5 - press;
  DrawText(cr, "NEXT", 39, kButtonH / 2.0 + dy, text);
  // The arrow.
  cairo_new_path(cr);
  const double ax = 79, ay = kButtonH / 2.0 + dy;
  Polygon(
      cr,
      {{ax - 8, ay - 4}, {ax, ay - 4}, {ax, ay - 10}, {ax + 10, ay}, {ax, ay + 10}, {ax, ay + 4}, {ax - 8, ay + 4}});
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xFFE27A));
  cairo_fill(cr);
  return FinishSolid(canvas);
}

void DrawSetupButtons(SpriteSheet& sheet) {
  sheet.Put(kComputerButtonFrame, HumanComputerButton(true));
  sheet.Put(kHumanButtonFrame, HumanComputerButton(false));
  sheet.Put(kDifficultyButtonFrame, DifficultyButton());
  sheet.Put(kStartButtonFrame, StartButton());
  for (int step = 0; step <= kNextButtonLast - kNextButtonAtRest; ++step)
    sheet.Put(kNextButtonAtRest + step, NextButton(step));
}

const bool registered = RegisterFamily({"ui setup buttons", SpriteFile::Small, &DrawSetupButtons});

}  // namespace
}  // namespace assetgen
