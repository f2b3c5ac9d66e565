// The mouse pointer of the screens and the battlefield:
//   14  the pointer picture, drawn centred on the pointer position (at
//       MousePos - size/2), so the arrow's tip is at the middle of the frame
//       (20, 20) and the arrow lies in the lower right quarter. 40 x 40, white
//       with a near-black outline so that it shows on any background.
//   15  the mouse probe, placed at (MousePos - 4, MousePos - 4) and tested
//       against buttons, menu items, slots and the weapon bar: a solid disc of
//       about 7 px around (4, 4) in a 9 x 9 frame. Its pixels are white
//       (0x7FFF), non-zero in both bytes, so the byte-wise overlap test finds
//       any opaque pixel under it.
#include <cairo.h>

#include "gfx/frames.h"
#include "sprites/families.h"
#include "sprites/ui_draw.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace ui;
using namespace torvane::frames;

Image Pointer() {
  constexpr int kSize = 40;
  constexpr double c = kSize / 2.0;  // the tip
  Canvas canvas(kSize, kSize);
  cairo_t* cr = canvas.cr();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  Polygon(cr, {{c, c},
               {c, c + 17},
               {c + 4.2, c + 12.8},
               {c + 7.6, c + 18.6},
               {c + 10.6, c + 17},
               {c + 7.6, c + 11.6},
               {c + 13, c + 11.6}});
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke_preserve(cr);
  SetLinear(cr, c, c, Colour{1, 1, 1}, c + 10, c + 18, Colour{0.62, 0.78, 1.0});
  cairo_fill(cr);
  return canvas.ToImage(100);
}

Image Probe() {
  Image probe(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const int dx = x - 4, dy = y - 4;
      if (dx * dx + dy * dy <= 12) probe.at(x, y) = Rgb5(31, 31, 31);
    }
  return probe;
}

void DrawPointerFrames(SpriteSheet& sheet) {
  sheet.Put(kPointerFrame, Pointer());
  sheet.Put(kMouseProbeFrame, Probe());
}

const bool registered = RegisterFamily({"ui pointer", SpriteFile::Small, &DrawPointerFrames});

}  // namespace
}  // namespace assetgen
