// The plain battlefield backdrop (606): a painted sky over distant hills,
// 640 x 480, stretched over the whole screen behind the landscape when the
// plain sky is chosen. It is copied without the colour key, so every pixel
// is opaque; the hills are pale and hazy so that nobody takes them for
// ground that can be hit.
#include <cmath>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

constexpr int kW = 640, kH = 480;

// A ridge line y(x) made of a few sine waves.
double Ridge(double x, double base, double amp, uint32_t seed) {
  const double a = seed * 0.37, b = seed * 1.13;
  return base -
         amp * (0.55 * std::sin(x / 97.0 + a) + 0.3 * std::sin(x / 41.0 + b) + 0.15 * std::sin(x / 17.0 + a * 2));
}

void Hills(cairo_t* cr, double base, double amp, uint32_t seed, Colour top, Colour bottom) {
  cairo_move_to(cr, 0, kH);
  for (int x = 0; x <= kW; x += 4) cairo_line_to(cr, x, Ridge(x, base, amp, seed));
  cairo_line_to(cr, kW, kH);
  cairo_close_path(cr);
  SetLinear(cr, 0, base - amp, top, 0, kH, bottom);
  cairo_fill(cr);
}

void SoftCloud(cairo_t* cr, double x, double y, double s) {
  const double puffs[][3] = {{0, 0, 1.0}, {1.1, -0.35, 1.2}, {2.3, 0.05, 0.9}, {1.2, 0.35, 1.0}, {-0.9, 0.25, 0.7}};
  for (const auto& p : puffs) {
    Ellipse(cr, x + p[0] * 18 * s, y + p[1] * 14 * s, p[2] * 22 * s, p[2] * 13 * s);
  }
  SetColour(cr, C8(200, 214, 236), 0.9);
  cairo_fill(cr);
  for (const auto& p : puffs) {
    Ellipse(cr, x + p[0] * 18 * s - 3 * s, y + p[1] * 14 * s - 3 * s, p[2] * 19 * s, p[2] * 10 * s);
  }
  SetColour(cr, C8(255, 255, 255), 0.85);
  cairo_fill(cr);
}

Image Backdrop() {
  Canvas cv(kW, kH);
  cairo_t* cr = cv.cr();
  SetLinearStops(
      cr, 0, 0, 0, kH,
      {{0.0, {0.24, 0.5, 0.86}}, {0.45, {0.52, 0.74, 0.95}}, {0.75, {0.92, 0.9, 0.88}}, {1.0, {0.99, 0.86, 0.7}}});
  cairo_paint(cr);

  // the sun and its glow
  cairo_pattern_t* glow = cairo_pattern_create_radial(500, 110, 10, 500, 110, 150);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.98, 0.85, 0.8);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.95, 0.8, 0.0);
  cairo_set_source(cr, glow);
  cairo_pattern_destroy(glow);
  cairo_paint(cr);
  Ellipse(cr, 500, 110, 26, 26);
  SetColour(cr, C8(255, 250, 220));
  cairo_fill(cr);

  SoftCloud(cr, 90, 90, 1.3);
  SoftCloud(cr, 300, 150, 0.9);
  SoftCloud(cr, 560, 220, 1.1);
  SoftCloud(cr, 200, 260, 0.7);

  // far mountains, nearer hills, all in haze
  Hills(cr, 330, 60, 3, C8(176, 182, 222), C8(214, 210, 226));
  Hills(cr, 380, 40, 7, C8(150, 178, 196), C8(200, 210, 210));
  Hills(cr, 425, 28, 11, C8(136, 176, 150), C8(180, 204, 176));
  return cv.ToOpaqueDitheredImage();
}

void DrawBackdrop(SpriteSheet& sheet) { sheet.Put(kBackdropFrame, Backdrop()); }

const bool registered = RegisterFamily({"plain backdrop", SpriteFile::Small, &DrawBackdrop});

}  // namespace
}  // namespace assetgen
