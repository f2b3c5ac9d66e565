// Castle flags 37 + 10c ... 46 + 10c: design c (0-4) in its player colour,
// a 10-frame waving loop advanced each slow tick.
//
// Geometry: drawn before the castle at (X + 67, Y - 40), or (X + 67, Y - 72)
// for the player whose turn it is (the flag is hoisted). The pole is at
// x 2..3 of the frame (the castle's x 69..70, where the right tower's roof
// peaks) and runs the frame's full 72 px height, so at Y - 40 its lower part
// stands hidden behind the tower and at Y - 72 it reaches the roof. The new
// game setup draws the same frames at the same offset above frame 2.
#include <cmath>
#include <vector>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

constexpr int kW = 24, kH = 72;
constexpr int kFrames = 10;
constexpr double kBannerX = 4, kBannerY = 4, kBannerLen = 18, kBannerH = 14;
constexpr int kSS = 4;  // supersampling of the banner warp

// Player colours by castle design.
const int kPlayer[5][3] = {{31, 31, 0}, {30, 30, 30}, {0, 0, 30}, {28, 14, 7}, {1, 31, 31}};

// The flat banner of design c, drawn at kSS times its size (u along the
// banner, v across it). Alpha 0 outside the banner.
cairo_surface_t* FlatBanner(int c) {
  const int w = static_cast<int>(kBannerLen * kSS), h = static_cast<int>(kBannerH * kSS);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, kSS, kSS);
  const Colour field = C5(kPlayer[c][0], kPlayer[c][1], kPlayer[c][2]);
  const double L = kBannerLen, H = kBannerH;
  // Outline of the cloth: swallowtail for designs 1 and 4, a pennant point
  // for design 2, square for 0 and 3.
  cairo_move_to(cr, 0, 0);
  if (c == 2) {
    cairo_line_to(cr, L, H / 2 - 1);
    cairo_line_to(cr, L, H / 2 + 1);
  } else if (c == 1 || c == 4) {
    cairo_line_to(cr, L, 0);
    cairo_line_to(cr, L - 5, H / 2);
    cairo_line_to(cr, L, H);
  } else {
    cairo_line_to(cr, L, 0);
    cairo_line_to(cr, L, H);
  }
  cairo_line_to(cr, 0, H);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  SetColour(cr, field);
  cairo_fill(cr);
  switch (c) {
    case 0:  // red star
      Star(cr, 7.5, H / 2, 5.2, 2.2, 5, 0);
      SetColour(cr, C8(200, 40, 30));
      cairo_fill(cr);
      break;
    case 1:  // red cross
      SetColour(cr, C8(210, 30, 40));
      cairo_rectangle(cr, 4.5, 0, 3.4, H);
      cairo_rectangle(cr, 0, H / 2 - 1.7, L, 3.4);
      cairo_fill(cr);
      break;
    case 2:  // gold crescent
      Ellipse(cr, 6.5, H / 2, 4.4, 4.4);
      SetColour(cr, C8(255, 214, 60));
      cairo_fill(cr);
      Ellipse(cr, 8.3, H / 2 - 0.6, 3.6, 3.6);
      SetColour(cr, field);
      cairo_fill(cr);
      break;
    case 3:  // gold sun on a dark band
      SetColour(cr, C8(120, 46, 20));
      cairo_rectangle(cr, 0, H / 2 - 3.5, L, 7);
      cairo_fill(cr);
      Star(cr, 8, H / 2, 5.5, 3.2, 8, 0);
      SetColour(cr, C8(255, 220, 70));
      cairo_fill(cr);
      break;
    case 4:  // navy diamond
      Polygon(cr, {{7, 2}, {12, H / 2}, {7, H - 2}, {2, H / 2}});
      SetColour(cr, C8(20, 40, 130));
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

// One frame of the waving loop: the cloth is displaced by a travelling wave
// whose amplitude grows away from the pole, and lit by the wave's slope.
Image DrawFlag(int frame, cairo_surface_t* flat) {
  Canvas cv(kW, kH);
  cairo_t* cr = cv.cr();
  // Pole with a gold knob.
  SetLinear(cr, 2, 0, C8(230, 220, 200), 4, 0, C8(120, 100, 80));
  cairo_rectangle(cr, 2, 3, 2, kH - 3);
  cairo_fill(cr);
  Ellipse(cr, 3, 2.5, 2.2, 2.2);
  SetBallShade(cr, 3, 2.5, 2.2, C8(250, 200, 40));
  cairo_fill(cr);
  Image img = cv.ToImage();

  const int fw = cairo_image_surface_get_width(flat), fh = cairo_image_surface_get_height(flat);
  const int stride = cairo_image_surface_get_stride(flat);
  const unsigned char* data = cairo_image_surface_get_data(flat);
  const double phase = frame / static_cast<double>(kFrames);
  auto wave = [&](double u) { return 2.2 * u * std::sin(2 * kPi * (u * 1.1 - phase)); };
  auto slope = [&](double u) { return std::cos(2 * kPi * (u * 1.1 - phase)) * u; };
  for (int y = 0; y < kH; ++y) {
    for (int x = static_cast<int>(kBannerX); x < kW; ++x) {
      double r = 0, g = 0, b = 0;
      int hits = 0;
      for (int sy = 0; sy < kSS; ++sy) {
        for (int sx = 0; sx < kSS; ++sx) {
          const double px = x + (sx + 0.5) / kSS, py = y + (sy + 0.5) / kSS;
          // the cloth shortens a little where it folds
          const double u = (px - kBannerX) / (kBannerLen * 0.96);
          if (u < 0 || u >= 1) continue;
          const double v = (py - kBannerY - wave(u)) / kBannerH;
          if (v < 0 || v >= 1) continue;
          const int fx = static_cast<int>(u * fw), fy = static_cast<int>(v * fh);
          const uint32_t p = *reinterpret_cast<const uint32_t*>(data + fy * stride + fx * 4);
          const int a = static_cast<int>(p >> 24);
          if (a < 128) continue;
          r += ((p >> 16) & 0xFF) * 255.0 / a;
          g += ((p >> 8) & 0xFF) * 255.0 / a;
          b += (p & 0xFF) * 255.0 / a;
          ++hits;
        }
      }
      if (hits * 2 < kSS * kSS) continue;
      const double u = (x + 0.5 - kBannerX) / (kBannerLen * 0.96);
      const double light = 1.0 + 0.3 * slope(u) - 0.1 * ((y - kBannerY) / kBannerH);
      const Colour col = Scale({r / hits / 255, g / hits / 255, b / hits / 255}, light);
      img.at(x, y) = Pack(col);
    }
  }
  OutlineOutside(img, 0.3);
  SolidRedAndBlue(img);
  return img;
}

void DrawFlags(SpriteSheet& sheet) {
  for (int c = 0; c < kCastleFlagDesigns; ++c) {
    cairo_surface_t* flat = FlatBanner(c);
    for (int f = 0; f < kFrames; ++f) sheet.Put(kCastleFlagFirst + kCastleFlagDesignStep * c + f, DrawFlag(f, flat));
    cairo_surface_destroy(flat);
  }
}

const bool registered = RegisterFamily({"castle flags", SpriteFile::Small, &DrawFlags});

}  // namespace
}  // namespace assetgen
