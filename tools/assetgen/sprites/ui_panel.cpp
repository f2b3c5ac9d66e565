// The framed panel of the screens (help, credits, end of round, quit
// question, new game setup):
//   449  panel fill texture tile, 256 x 256. The game tiles it 4 x 3 into the
//        panel fill (frame 465), which must cover 1004 x 748 for a full
//        1024 x 768 panel; it repeats seamlessly. Texts are printed on it in
//        bright green, yellow, red and pink with a dark shadow, so it is dark
//        and quiet: deep blue velvet with a faint damask pattern.
//        (465, the panel fill itself, is blank in the file and stored with
//        the other blank run-time pictures.)
//   444  panel border pieces, 30 x 30: the four 15 x 15 quarters are the
//        corners; column 14 (top and bottom halves) and row 14 (left and right
//        halves) are repeated as the straight edges. The fill is drawn 10 px
//        inside the border's outer edge, so the border's innermost pixels are
//        left transparent and the fill shows there.
//   0    the screens' panel picture, 640 x 480: a framed panel (the border
//        drawn as the game draws it, with w = 610 and h = 450, over the fill).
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

Image DrawFillTile() {
  constexpr int kTile = 256, kCell = 64;
  Canvas canvas(kTile, kTile);
  const Colour base = Hex(0x1F2452), deep = Hex(0x161A3E);
  canvas.PaintPixels([&](int x, int y) {
    const double n = PixelNoise(x, y, 32, kTile, 7) * 0.6 + PixelNoise(x, y, 8, kTile, 8) * 0.4;
    const double grain = Hash01(x, y, 9) - 0.5;
    Colour c = Mix(deep, base, n);
    c = Scale(c, 1.0 + grain * 0.06);
    return c;
  });
  cairo_t* cr = canvas.cr();
  // Diamond lattice: the lines x + y = 64k and x - y = 64k. The tile is a
  // whole number of cells wide, so the lattice runs on across its edges.
  auto lattice = [&](double dx, double dy, Colour colour, double alpha) {
    cairo_new_path(cr);
    for (int c = -6 * kCell; c <= 10 * kCell; c += kCell) {
      cairo_move_to(cr, c + 600 + dx, -600 + dy);
      cairo_line_to(cr, c - 600 + dx, 600 + dy);
      cairo_move_to(cr, c - 600 + dx, -600 + dy);
      cairo_line_to(cr, c + 600 + dx, 600 + dy);
    }
    SetColour(cr, colour, alpha);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  };
  lattice(1, 1, Hex(0x0A0C20), 0.55);  // the groove's shadow
  lattice(0, 0, Hex(0x5A5E96), 0.45);  // its lit edge
  // A small four-petal flower in each diamond and a stud at each crossing.
  auto flower = [&](double cx, double cy) {
    for (int k = 0; k < 4; ++k) {
      const double a = k * kPi / 2;
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, a);
      cairo_new_path(cr);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, 4, -3, 8, -3, 11, 0);
      cairo_curve_to(cr, 8, 3, 4, 3, 0, 0);
      cairo_restore(cr);
      cairo_save(cr);
      cairo_translate(cr, 0.8, 0.8);
      SetColour(cr, Hex(0x0A0C20), 0.5);
      cairo_fill_preserve(cr);
      cairo_restore(cr);
      SetColour(cr, Hex(0x4A4F8C), 0.55);
      cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 2.2, 0, 2 * kPi);
    SetColour(cr, Hex(0x8A7A4A), 0.6);
    cairo_fill(cr);
  };
  auto stud = [&](double cx, double cy) {
    cairo_arc(cr, cx + 0.6, cy + 0.6, 2.4, 0, 2 * kPi);
    SetColour(cr, Hex(0x0A0C20), 0.6);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 2.0, 0, 2 * kPi);
    SetColour(cr, Hex(0x6E6A8E), 0.7);
    cairo_fill(cr);
  };
  for (int a = -1; a <= kTile / 32; ++a)
    for (int b = -1; b <= kTile / 32; ++b) {
      const double x = a * 32.0, y = b * 32.0;
      if ((a + b) % 2 != 0)
        flower(x, y);
      else
        stud(x, y);
    }
  return canvas.ToImage();
}

// The border: concentric rounded bands around a 30 x 30 square.
Image DrawBorder() {
  Canvas canvas(30, 30);
  cairo_t* cr = canvas.cr();
  auto band = [&](double inset, double radius) {
    RoundedRect(cr, inset, inset, 30 - 2 * inset, 30 - 2 * inset, radius);
  };
  auto gold = [&](double light, double dark) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 30, 30);
    const Colour a = Scale(Hex(0xF4C04A), light), b = Scale(Hex(0xF4C04A), dark);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    return g;
  };
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  auto ring = [&](double outer, double inner, double rOuter, cairo_pattern_t* source, Colour solid) {
    cairo_new_path(cr);
    band(outer, rOuter);
    band(inner, std::max(0.5, rOuter - (inner - outer)));
    if (source) {
      cairo_set_source(cr, source);
      cairo_pattern_destroy(source);
    } else {
      SetColour(cr, solid);
    }
    cairo_fill(cr);
  };
  ring(0, 1, 7, nullptr, kInk);
  ring(1, 3, 6, gold(1.25, 0.75), {});
  ring(3, 8, 5, gold(1.0, 0.5), {});
  ring(8, 9, 3, nullptr, Hex(0x3A2208));
  ring(9, 11, 2.5, gold(1.1, 0.65), {});
  ring(11, 12, 2, nullptr, kInk);
  // A garnet in each corner.
  for (int cx = 0; cx < 2; ++cx)
    for (int cy = 0; cy < 2; ++cy) {
      const double x = cx ? 24.0 : 6.0, y = cy ? 24.0 : 6.0;
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 4.2, 0, 2 * kPi);
      SetColour(cr, kInk);
      cairo_fill(cr);
      cairo_pattern_t* g = cairo_pattern_create_radial(x - 1.2, y - 1.2, 0.3, x, y, 3.4);
      cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.75, 0.75);
      cairo_pattern_add_color_stop_rgb(g, 0.35, 0.9, 0.15, 0.2);
      cairo_pattern_add_color_stop_rgb(g, 1, 0.4, 0.03, 0.08);
      cairo_arc(cr, x, y, 3.3, 0, 2 * kPi);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    }
  return canvas.ToImage();
}

// The framed panel as the screens draw it (DrawFramedPanel), for the picture
// that is stored with its frame.
void FramedPanel(Image& dst, const Image& border, const Image& fill, int x, int y, int w, int h) {
  for (int ty = 0; ty < h + 10; ty += fill.h)
    for (int tx = 0; tx < w + 10; tx += fill.w)
      Blit(dst, fill, x + 10 + tx, y + 10 + ty, 0, 0, std::min(fill.w, w + 10 - tx), std::min(fill.h, h + 10 - ty));
  Blit(dst, border, x, y, 0, 0, 15, 15);
  for (int i = 0; i < w; ++i) Blit(dst, border, x + 15 + i, y, 14, 0, 1, 15);
  Blit(dst, border, x + 15 + w, y, 15, 0, 15, 15);
  for (int j = 0; j < h; ++j) Blit(dst, border, x + 15 + w, y + 15 + j, 15, 14, 15, 1);
  Blit(dst, border, x + 15 + w, y + 15 + h, 15, 15, 15, 15);
  for (int i = 0; i < w; ++i) Blit(dst, border, x + 14 + w - i, y + 15 + h, 14, 15, 1, 15);
  Blit(dst, border, x, y + 15 + h, 0, 15, 15, 15);
  for (int j = 0; j < h; ++j) Blit(dst, border, x, y + 14 + h - j, 0, 14, 15, 1);
}

void DrawPanel(SpriteSheet& sheet) {
  const Image fill = DrawFillTile();
  const Image border = DrawBorder();
  Image panel(640, 480);
  FramedPanel(panel, border, fill, 0, 0, 610, 450);
  sheet.Put(kPanelFrame, std::move(panel));
  sheet.Put(kPanelBorderFrame, border);
  sheet.Put(kPanelTileFrame, fill);
}

const bool registered = RegisterFamily({"ui panel", SpriteFile::Small, &DrawPanel});

}  // namespace
}  // namespace assetgen
