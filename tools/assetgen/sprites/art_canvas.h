// Drawing kit of the battlefield art: a cairo canvas that ends as a 5-5-5
// picture, colours, shading gradients, the dark outline every picture gets,
// a seeded random source and tileable noise. Everything here is
// deterministic: the same calls give the same pixels on every run.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "sprites/image.h"

namespace assetgen::art {

constexpr double kPi = 3.14159265358979323846;

// A colour with components 0..1.
struct Col {
  double r = 0, g = 0, b = 0;
};

inline Col C8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline Col C5(int r, int g, int b) { return {r / 31.0, g / 31.0, b / 31.0}; }
Col Mix(Col a, Col b, double t);
Col Scale(Col c, double f);                  // darker below 1, lighter above (clamped)
inline Col Lighter(Col c, double t) { return Mix(c, {1, 1, 1}, t); }
inline Col Darker(Col c, double t) { return Mix(c, {0, 0, 0}, t); }

uint16_t Pack(Col c);  // to 5-5-5, never 0
Col Unpack(uint16_t px);

// A cairo ARGB32 canvas that becomes a sprite picture.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int w() const { return w_; }
  int h() const { return h_; }

  // Pixels with alpha at or above the threshold become opaque.
  Image ToImage(int alphaThreshold = 128) const;
  // For large gradients: every pixel opaque, quantised to 5 bits through a
  // 4 x 4 ordered dither so that smooth skies show no bands.
  Image ToImageDithered() const;

 private:
  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Source helpers.
void SetColour(cairo_t* cr, Col c, double alpha = 1.0);
// A linear gradient from `a` at (x0, y0) to `b` at (x1, y1) as the source.
void SetLinear(cairo_t* cr, double x0, double y0, Col a, double x1, double y1, Col b);
// A ball lit from the upper left: highlight, body colour, dark rim.
void SetBallShade(cairo_t* cr, double cx, double cy, double r, Col body);
// Fill the current path with `fill`, keeping the path.
void FillKeep(cairo_t* cr, Col fill, double alpha = 1.0);

// Shapes.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A star with `points` tips.
void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
          double rotation);

// Picture finishing.
// Adds a ring of dark pixels around the opaque shape (4-neighbours, or all 8
// when `diagonal`), each a darkened copy of the colour next to it.
void OutlineOutside(Image& img, double darkness = 0.3, bool diagonal = false);
// Darkens the opaque pixels that touch transparency (and, when
// `frameEdges`, those on the frame's border).
void OutlineInside(Image& img, double darkness = 0.45, bool frameEdges = true);
// Keeps both bytes of every opaque pixel non-zero (red and blue at least 1),
// so the byte-wise overlap tests see each pixel whatever the other picture is.
void SolidBytes(Image& img);
// Count of opaque pixels.
int OpaqueCount(const Image& img);
// Copies `src` onto `dst` at (x, y), skipping transparent pixels, clipped.
void Blit(Image& dst, const Image& src, int x, int y);
// Shifts the picture inside its frame.
Image Shifted(const Image& src, int dx, int dy);

// Seeded random source (splitmix64): same seed, same numbers everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next();
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

// Smooth value noise in 0..1 that repeats every `period` units on both axes.
double TileNoise(double x, double y, int period, uint32_t seed);
// Several octaves of TileNoise (period doubles with each octave).
double TileFbm(double x, double y, int period, uint32_t seed, int octaves);

}  // namespace assetgen::art
