// The options screen, drawn over the menu background with the "OPTIONS" menu
// item (531) as its title. C is the column centre (33 W/80):
//   569      slider track piece, 40 x 16: six of them side by side from C - 120
//            make one slider, so the piece repeats seamlessly left to right.
//            Its top is at H/2 - 30 + 60 k for slider k.
//   570      slider knob, 16 x 40, top at H/2 - 42 + 60 k: 12 px above the
//            track, so its middle (8, 20) sits on the groove (8 px down the
//            track). It moves 0..240 px from C - 129 and the pointer, 8 px
//            right of its left edge, drags it: grabbed through its opaque
//            pixels, so solid.
//   571-573  slider labels (sound effects, music, ambient sound), centred on C
//            with their top at H/2 - 60 + 60 k: at most 18 px high, so they end
//            above the knob's top.
//   610/611  the exit button, normal / under the pointer, 160 x 44, centred on C
//            at H/2 + 120; in the style of the menu items.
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

Image TrackPiece() {
  constexpr int w = 40, h = 16;
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  // The rail: outline rows, a brass band and a dark groove in its middle.
  auto band = [&](double y0, double y1, Colour top, Colour bottom) {
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    SetLinear(cr, 0, y0, top, 0, y1, bottom);
    cairo_fill(cr);
  };
  band(2, 3, kInk, kInk);
  band(3, 13, Hex(0xFFE9A0), Hex(0x9A5A12));
  band(13, 14, kInk, kInk);
  band(6, 7, Hex(0x3A2208), Hex(0x3A2208));
  band(7, 10, Hex(0x1A1020), Hex(0x4A3A5A));
  band(10, 11, Hex(0xFFF0C0), Hex(0xFFF0C0));
  // A notch in the middle of each piece: six marks along the slider.
  cairo_rectangle(cr, 19, 0, 2, 3);
  cairo_rectangle(cr, 19, 13, 2, 3);
  SetColour(cr, kInk);
  cairo_fill(cr);
  return canvas.ToImage();
}

Image Knob() {
  constexpr int w = 16, h = 40;
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  PlateStyle p;
  p.radius = 6;
  p.rim = 2;
  p.faceTop = Hex(0xFF7A5A);
  p.faceBottom = Hex(0xA01A1A);
  p.gloss = 0.35;
  DrawPlate(cr, 0, 0, w, h, p);
  // Grip lines and the centre mark.
  for (int i = -1; i <= 1; ++i) {
    const double y = h / 2.0 + i * 7;
    cairo_move_to(cr, 4, y - 0.5);
    cairo_line_to(cr, w - 4, y - 0.5);
    SetColour(cr, Hex(0x5A0A0A));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 4, y + 0.5);
    cairo_line_to(cr, w - 4, y + 0.5);
    SetColour(cr, Hex(0xFFB0A0));
    cairo_stroke(cr);
  }
  return FinishSolid(canvas);
}

Image Label(const char* text) {
  constexpr int kHeight = 18;
  TextStyle t;
  t.size = 17;
  t.outlineWidth = 3;
  t.shadowDx = 1;
  t.shadowDy = 1;
  t.shadowAlpha = 0.6;
  Canvas probe(1, 1);
  const TextBox box = MeasureText(probe.cr(), text, t);
  const int w = static_cast<int>(std::ceil(box.w + t.outlineWidth + 2));
  Canvas canvas(w, kHeight);
  DrawText(canvas.cr(), text, (w - 1) / 2.0, kHeight / 2.0 - 0.5, t);
  return canvas.ToImage();
}

Image ExitButton(bool lit) {
  constexpr int w = 160, h = 44;
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  DrawPlate(cr, 0, 0, w, h, MenuPlate(lit, 15));
  // A curved "back" arrow before the text.
  const double ax = 30, ay = h / 2.0 + 1;
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    cairo_arc_negative(cr, ax + 2, ay, 8, kPi / 2, -kPi / 2);
    cairo_set_line_width(cr, pass == 0 ? 6.5 : 3.2);
    SetColour(cr, pass == 0 ? kInk : Hex(0xFFE27A));
    cairo_stroke(cr);
    cairo_new_path(cr);
    Polygon(cr, {{ax - 8, ay - 8}, {ax + 3, ay - 15}, {ax + 3, ay - 1}});
    if (pass == 0) {
      cairo_set_line_width(cr, 3);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  DrawText(cr, "BACK", w / 2.0 + 12, h / 2.0 + 0.5, MenuText(lit, 25));
  return FinishSolid(canvas);
}

void DrawOptions(SpriteSheet& sheet) {
  sheet.Put(kSliderTrackFrame, TrackPiece());
  sheet.Put(kSliderKnobFrame, Knob());
  sheet.Put(kSliderLabelFirst + 0, Label("SOUND EFFECTS"));
  sheet.Put(kSliderLabelFirst + 1, Label("MUSIC"));
  sheet.Put(kSliderLabelFirst + 2, Label("AMBIENT SOUND"));
  sheet.Put(kOptionsExitFrame, ExitButton(false));
  sheet.Put(kOptionsExitLitFrame, ExitButton(true));
}

const bool registered = RegisterFamily({"ui options", SpriteFile::Small, &DrawOptions});

}  // namespace
}  // namespace assetgen
