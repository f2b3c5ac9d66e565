/*
 * Turns cairo drawings into 5-5-5 frames and supplies the gradients and shapes used to draw them.
 * A caller draws through the context of a Canvas, then asks for an image; Quantised walks the
 * surface and hands each premultiplied pixel to a rule that picks the 5-5-5 value. The Finish
 * functions add outlines and byte fixes to a thresholded frame. The source helpers replace the
 * context's current source, while the shape helpers only extend its path, so the caller still has
 * to fill or stroke.
 */
#include "draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen::draw {

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Black is transparency in a frame: the darkest opaque colour is (1,1,1).
uint16_t NotTransparent(int r, int g, int b) {
  if (r == 0 && g == 0 && b == 0) r = g = b = 1;
  return Rgb5(r, g, b);
}

}  // namespace

// The surface is built before the context that draws on it because the class declares the members
// in that order.
Canvas::Canvas(int w, int h)
    : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// With alpha at 255, premultiplied and plain colour are the same, so the channels need no scaling.
// Adding 0.5 rounds: 0.5 becomes 128.
uint32_t Canvas::Opaque(Colour c) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

template <class F>
Image Canvas::Quantised(F pixel) const {
  // Cairo may hold back drawing; the flush brings it into memory before the pixels are read
  // directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  Image img(w_, h_);
  for (int y = 0; y < h_; ++y) {
    // The stride is in bytes and may exceed four per pixel, so the row is found before the cast.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w_; ++x) img.at(x, y) = pixel(x, y, row[x]);
  }
  return img;
}

Image Canvas::Thresholded(int alphaThreshold, bool dither) const {
  return Quantised([&](int x, int y, uint32_t p) -> uint16_t {
    const int a = static_cast<int>(p >> 24);
    // The test for zero alpha keeps the division below valid even with a threshold of 0.
    if (a < alphaThreshold || a == 0) return 0;
    const int offset = dither ? kBayer[y & 3][x & 3] / 2 : 0;  // 0..7 of the 8 steps between two levels
    auto level = [&](int shift) {
      // Undoes the premultiplication, then drops to 5 bits. A stored 64 at alpha 128 gives 127,
      // level 15; a dither offset of 1 or more lifts it to 16. The caps hold white at 31, since
      // 255 + 7 would give 32.
      const int v = static_cast<int>((p >> shift) & 0xFF) * 255 / a;
      return std::min(31, (std::min(v, 255) + offset) >> 3);
    };
    return NotTransparent(level(16), level(8), level(0));
  });
}

Image Canvas::ToImage(int alphaThreshold) const { return Thresholded(alphaThreshold, false); }

Image Canvas::ToDitheredImage(int alphaThreshold) const { return Thresholded(alphaThreshold, true); }

// Alpha is ignored and the channels are taken premultiplied, so a translucent pixel comes out as
// if over black and an untouched one as (1,1,1). A channel of 128 is 15.56 on the 0-31 scale and
// reaches 16 at 9 of the 16 dither positions.
Image Canvas::ToOpaqueDitheredImage() const {
  return Quantised([](int x, int y, uint32_t p) {
    const double t = (kBayer[y % 4][x % 4] + 0.5) / 16.0;
    auto q = [t](uint32_t v) { return std::min(31, static_cast<int>(v * 31.0 / 255.0 + t)); };
    return NotTransparent(q((p >> 16) & 0xFF), q((p >> 8) & 0xFF), q(p & 0xFF));
  });
}

bool Canvas::WritePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

Image FinishOutlinedOutside(const Canvas& cv, double darkness, int alphaThreshold) {
  Image img = cv.ToImage(alphaThreshold);
  OutlineOutside(img, darkness);
  // Runs last because the darkened outline can itself have a red or blue of 0.
  SolidRedAndBlue(img);
  return img;
}

Image FinishOutlinedInside(const Canvas& cv, double darkness, int alphaThreshold) {
  Image img = cv.ToImage(alphaThreshold);
  OutlineInside(img, darkness);
  SolidRedAndBlue(img);
  return img;
}

Image FinishSolid(const Canvas& cv) {
  Image img = cv.ToImage();
  SolidBytes(img);
  return img;
}

void SetColour(cairo_t* cr, Colour c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void SetLinear(cairo_t* cr, double x0, double y0, Colour a, double x1, double y1, Colour b) {
  SetLinearStops(cr, x0, y0, x1, y1, {{0, a}, {1, b}});
}

void SetLinearStops(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(p, s.at, s.colour.r, s.colour.g, s.colour.b);
  cairo_set_source(cr, p);
  // The context keeps its own reference to the pattern, so this only drops ours.
  cairo_pattern_destroy(p);
}

void SetBallShade(cairo_t* cr, double cx, double cy, double r, Colour body) {
  // The inner circle sits up and left of the centre. The outer one is 5% larger than the ball, so
  // the rim stops just short of the darkest stop.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.05, cx, cy, r * 1.05);
  const Colour hi = Lighter(body, 0.65), dark = Scale(body, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, body.r, body.g, body.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Caps the radius at half the shorter side so the corners can't overlap: 20 x 8 with r = 6 gets
  // 4. Cairo joins one arc to the next with a straight line, which draws the sides.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Scales a unit circle, so rx and ry must not be 0. The path survives the restore, but the scaling
// doesn't, so a later stroke keeps an even width.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void Arch(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x, y + w / 2);
  // With y pointing down, the angles from pi to 2 pi pass over the top.
  cairo_arc(cr, x + w / 2, y + w / 2, w / 2, kPi, 2 * kPi);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<Point> points) {
  bool first = true;
  for (const Point& p : points) {
    if (first)
      cairo_move_to(cr, p.x, p.y);
    else
      cairo_line_to(cr, p.x, p.y);
    first = false;
  }
  cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // Tips and notches alternate every pi / points, 36 degrees for five tips. The quarter turn
    // back puts the first tip straight up at rotation 0.
    const double a = rotation + i * kPi / points - kPi / 2;
    const double r = (i % 2 == 0) ? rOuter : rInner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

}  // namespace assetgen::draw
