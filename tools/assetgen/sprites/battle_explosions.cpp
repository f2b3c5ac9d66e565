// Explosions (16-36), which also serve as the debris pieces, and the menu
// sparks (540-548).
//
// Geometry: an explosion shows frames E .. E + ticks centred on the blast;
// when it takes effect, frame n - 1 erases the castle pixels it covers and
// the ground gets a crater of radius trunc((n - 17) x 2.25) + 10. So frame k
// is a fireball of radius trunc((k - 16) x 2.25) + 10 (10 px for frame 16,
// 30 for the arrow's blast frame 25, 52 for frame 35), filled nearly solid:
// its opaque pixels are the damage. Debris particles are drawn with these
// frames too, counting down to 17, so the small ones read as embers.
// Sparks 540 + age (age 0..7) follow the mouse in the menus, drawn at their
// top-left corner: small and fading.
#include <algorithm>
#include <cmath>

#include "draw/canvas.h"
#include "draw/noise.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

int BlastRadius(int frame) { return static_cast<int>((frame - kExplosionFirst) * 2.25) + 10; }

void FireGradient(cairo_t* cr, double cx, double cy, double r, double heat) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.25, 0, cx, cy, r);
  const Colour core = Mix(C8(255, 200, 90), C8(255, 252, 220), heat);
  cairo_pattern_add_color_stop_rgb(p, 0.0, core.r, core.g, core.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, 1.0, 0.86, 0.33);
  cairo_pattern_add_color_stop_rgb(p, 0.7, 0.98, 0.52, 0.14);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 0.78, 0.18, 0.10);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

Image DrawFireball(int frame) {
  const int R = BlastRadius(frame);
  const int size = 2 * R + 3;
  const double c = size / 2.0;
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  Rng rng(1000 + frame);
  const double heat = std::clamp(1.0 - (frame - 16) / 24.0, 0.2, 1.0);

  // Billows around the rim, then the hot body over them.
  const int puffs = 7 + R / 5;
  for (int i = 0; i < puffs; ++i) {
    const double a = 2 * kPi * (i + rng.Range(-0.3, 0.3)) / puffs;
    const double pr = R * rng.Range(0.26, 0.44);
    const double d = R - pr - rng.Range(0.0, 0.06) * R;
    const double px = c + d * std::cos(a), py = c + d * std::sin(a);
    // billows toward the light (upper left) glow, those away from it smoulder
    const double lit = (1 - (std::cos(a) + std::sin(a)) / std::sqrt(2.0)) / 2;
    const Colour hot = Mix(C8(200, 60, 30), C8(255, 210, 90), lit);
    const Colour rim = Mix(C8(120, 24, 20), C8(220, 90, 30), lit);
    Ellipse(cr, px, py, pr, pr);
    cairo_pattern_t* p = cairo_pattern_create_radial(px - pr * 0.4, py - pr * 0.4, 0, px, py, pr);
    cairo_pattern_add_color_stop_rgb(p, 0.0, hot.r, hot.g, hot.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, rim.r, rim.g, rim.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill(cr);
  }
  Ellipse(cr, c, c, R * 0.72, R * 0.72);
  FireGradient(cr, c, c, R * 0.78, heat);
  cairo_fill(cr);
  // bright tongues inside
  for (int i = 0; i < 3 + R / 8; ++i) {
    const double a = rng.Range(0, 2 * kPi), d = rng.Range(0, R * 0.45), pr = R * rng.Range(0.12, 0.25);
    Ellipse(cr, c + d * std::cos(a), c + d * std::sin(a), pr, pr);
    SetColour(cr, C8(255, 246, 190), 0.55);
    cairo_fill(cr);
  }
  return FinishOutlinedInside(cv, 0.6, 110);
}

Image DrawSpark(int age) {
  Canvas cv(9, 9);
  cairo_t* cr = cv.cr();
  const double fade = age / 7.0;
  const double r = 4.4 - age * 0.42;
  const Colour col = Mix(C8(255, 255, 220), C8(200, 70, 30), fade);
  Star(cr, 4.5, 4.5, r, std::max(0.8, r * 0.3), 4, age * 0.2);
  SetColour(cr, col);
  cairo_fill(cr);
  Ellipse(cr, 4.5, 4.5, std::max(0.7, r * 0.35), std::max(0.7, r * 0.35));
  SetColour(cr, Mix(C8(255, 255, 255), C8(255, 160, 60), fade));
  cairo_fill(cr);
  Image img = cv.ToImage(100);
  SolidRedAndBlue(img);
  return img;
}

void DrawExplosions(SpriteSheet& sheet) {
  for (int k = kExplosionFirst; k <= kExplosionLast; ++k) sheet.Put(k, DrawFireball(k));
  for (int age = 0; age <= kSparkLast - kSparkFrame; ++age) sheet.Put(kSparkFrame + age, DrawSpark(std::min(age, 7)));
}

const bool registered = RegisterFamily({"explosions and sparks", SpriteFile::Small, &DrawExplosions});

}  // namespace
}  // namespace assetgen
