// The drawing kit's canvas: a cairo ARGB32 surface that every picture of the
// generator is drawn on, and that ends as a sprite frame (quantised to 5-5-5)
// or as a PNG file. With it, the cairo sources and shapes the pictures share.
// Everything here is deterministic: the same calls give the same pixels on
// every run.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "draw/colour.h"
#include "draw/image.h"

namespace assetgen::draw {

constexpr double kPi = 3.14159265358979323846;

class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int w() const { return w_; }
  int h() const { return h_; }

  // Sets every pixel, opaque, from a function of its position returning a
  // Colour: a texture to draw on.
  template <class F>
  void PaintPixels(F colourAt) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w_; ++x) row[x] = Opaque(colourAt(x, y));
    }
    cairo_surface_mark_dirty(surface_);
  }

  // The canvas as a frame: un-premultiplied, pixels with alpha at or above
  // the threshold opaque and the rest transparent, opaque black moved to the
  // nearest colour that is not transparency.
  Image ToImage(int alphaThreshold = 128) const;
  // The same through a 4 x 4 ordered dither that spreads each channel over
  // the 8 steps between two 5-bit levels, for large smooth gradients (skies)
  // that would show bands on the 5-bit scale.
  Image ToDitheredImage(int alphaThreshold = 128) const;
  // Every pixel opaque, each channel rounded on the 0-31 scale against the
  // threshold of a 4 x 4 ordered dither.
  Image ToOpaqueDitheredImage() const;

  // Writes the canvas as an RGBA PNG; prints a message and returns false
  // when it cannot.
  bool WritePng(const std::string& path) const;

 private:
  static uint32_t Opaque(Colour c);
  // One 5-5-5 pixel (0 for transparency) per pixel of the surface, from
  // pixel(x, y, argb) with argb premultiplied as cairo keeps it.
  template <class F>
  Image Quantised(F pixel) const;
  Image Thresholded(int alphaThreshold, bool dither) const;

  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// How the battle frames and the decoration items leave their canvas:
// thresholded, outlined (a dark ring outside the shape, or its edge darkened
// inside) and with red and blue of at least 1 for the overlap tests.
Image FinishOutlinedOutside(const Canvas& cv, double darkness, int alphaThreshold = 128);
Image FinishOutlinedInside(const Canvas& cv, double darkness, int alphaThreshold = 128);
// How the interface's clickable frames leave their canvas: thresholded, with
// solid bytes for the pointer's hit test.
Image FinishSolid(const Canvas& cv);

// Sources.
void SetColour(cairo_t* cr, Colour c, double alpha = 1.0);
// A linear gradient from `a` at (x0, y0) to `b` at (x1, y1) as the source.
void SetLinear(cairo_t* cr, double x0, double y0, Colour a, double x1, double y1, Colour b);
// A linear gradient from (x0, y0) to (x1, y1) through the given colour
// stops (0 at the start, 1 at the end) as the source.
struct Stop {
  double at;
  Colour colour;
};
void SetLinearStops(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
// A ball lit from the upper left: highlight, body colour, dark rim.
void SetBallShade(cairo_t* cr, double cx, double cy, double r, Colour body);

// Shapes, added to the current path.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// An arch (a window, a door, a gate): the rectangle from (x, y), w wide and
// h tall, with a half circle of diameter w for its top.
void Arch(cairo_t* cr, double x, double y, double w, double h);
// A closed polygon through the points, in order.
struct Point {
  double x, y;
};
void Polygon(cairo_t* cr, std::initializer_list<Point> points);
// A star with `points` tips.
void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation);

}  // namespace assetgen::draw
