/*
 * Paints sprite art with cairo, turns it into pixels of five bits a channel, and retouches those
 * pixels. The value 0 marks an empty pixel, which the outline, count and copy steps rely on, so
 * packing lifts pure black to 1,1,1. The shape helpers only lay down a path; the caller sets a
 * source and then fills or strokes. The random numbers and the tiling noise depend on nothing but
 * their seed and arguments, so the same inputs give the same art.
 */
#include "sprites/art_canvas.h"

#include <algorithm>

namespace assetgen::art {

Col Mix(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Col Scale(Col c, double f) {
  auto k = [f](double v) { return std::clamp(v * f, 0.0, 1.0); };
  return {k(c.r), k(c.g), k(c.b)};
}

// Rounds each channel to the nearest of 32 levels: 0.5 gives 15.5 and so 16.
uint16_t Pack(Col c) {
  auto q = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 31.0)), 0, 31); };
  int r = q(c.r), g = q(c.g), b = q(c.b);
  if (r == 0 && g == 0 && b == 0) r = g = b = 1;
  return Rgb5(r, g, b);
}

Col Unpack(uint16_t px) { return C5((px >> 10) & 31, (px >> 5) & 31, px & 31); }

Canvas::Canvas(int w, int h)
    : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Image Canvas::ToImage(int alphaThreshold) const { return FromCairo(surface_, alphaThreshold); }

// Ordered dithering: each pixel adds a threshold between 1/32 and 31/32 before rounding down. A
// channel of 128 scales to about 15.56, so 9 of every 16 pixels become 16 and the rest 15. Alpha
// is not read, so unpainted pixels come out as 1,1,1 and not as empty.
Image Canvas::ToImageDithered() const {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Cairo may still hold pending drawing; it must be flushed before the bytes are read directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  Image img(w_, h_);
  for (int y = 0; y < h_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w_; ++x) {
      const uint32_t p = row[x];
      const double t = (kBayer[y % 4][x % 4] + 0.5) / 16.0;
      auto q = [t](uint32_t v) { return std::min(31, static_cast<int>(v * 31.0 / 255.0 + t)); };
      int r = q((p >> 16) & 0xFF), g = q((p >> 8) & 0xFF), b = q(p & 0xFF);
      if (r == 0 && g == 0 && b == 0) r = g = b = 1;
      img.at(x, y) = Rgb5(r, g, b);
    }
  }
  return img;
}

void SetColour(cairo_t* cr, Col c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void SetLinear(cairo_t* cr, double x0, double y0, Col a, double x1, double y1, Col b) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  // The context keeps its own reference to the pattern, so this one must be given up or it leaks.
  cairo_pattern_destroy(p);
}

// The inner circle sits up and to the left, which puts the highlight there. The outer one reaches
// 1.05 r, so the rim of the ball stops just short of the darkest shade.
void SetBallShade(cairo_t* cr, double cx, double cy, double r, Col body) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.05, cx, cy, r * 1.05);
  const Col hi = Lighter(body, 0.65), dark = Scale(body, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, body.r, body.g, body.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void FillKeep(cairo_t* cr, Col fill, double alpha) {
  SetColour(cr, fill, alpha);
  cairo_fill_preserve(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Corners may not overlap: a 10 by 6 box asked for radius 5 gets 3.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // Restoring drops the scale but keeps the path, so a later stroke has an even width all round.
  // Both radii must be non-zero, since cairo rejects a scale of zero.
  cairo_restore(cr);
}

void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
          double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // The quarter turn back puts the first outer point straight up when rotation is 0.
    const double a = rotation + i * kPi / points - kPi / 2;
    const double r = (i % 2 == 0) ? rOuter : rInner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void OutlineOutside(Image& img, double darkness, bool diagonal) {
  // Neighbours are read from an untouched copy; otherwise fresh outline pixels would count as
  // sprite and the outline would spread.
  const Image src = img;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (src.at(x, y) != 0) continue;
      double r = 0, g = 0, b = 0;
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // The equality holds for the centre and the four diagonals; diagonals are let back in on
          // request, the centre never.
          if ((dx == 0) == (dy == 0) && !(diagonal && dx != 0 && dy != 0)) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h) continue;
          const uint16_t p = src.at(nx, ny);
          if (p == 0) continue;
          const Col c = Unpack(p);
          r += c.r;
          g += c.g;
          b += c.b;
          ++n;
        }
      }
      if (n == 0) continue;
      img.at(x, y) = Pack(Scale({r / n, g / n, b / n}, darkness));
    }
  }
}

// Darkens the sprite's own border pixels, so its silhouette does not grow. With frameEdges set,
// pixels on the image border count as edges too.
void OutlineInside(Image& img, double darkness, bool frameEdges) {
  const Image src = img;
  auto empty = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return frameEdges;
    return src.at(x, y) == 0;
  };
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (src.at(x, y) == 0) continue;
      const bool edge = empty(x - 1, y) || empty(x + 1, y) || empty(x, y - 1) || empty(x, y + 1);
      if (edge) img.at(x, y) = Pack(Scale(Unpack(src.at(x, y)), darkness));
    }
  }
}

// Makes both bytes of every non-empty pixel non-zero by lifting an empty top or bottom channel to
// 1: 0x03E0 becomes 0x07E1.
void SolidBytes(Image& img) {
  for (auto& p : img.px) {
    if (p == 0) continue;
    if ((p >> 10) == 0) p |= 1 << 10;
    if ((p & 31) == 0) p |= 1;
  }
}

int OpaqueCount(const Image& img) {
  return static_cast<int>(std::count_if(img.px.begin(), img.px.end(), [](uint16_t p) { return p != 0; }));
}

void Blit(Image& dst, const Image& src, int x, int y) {
  for (int sy = 0; sy < src.h; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= dst.h) continue;
    for (int sx = 0; sx < src.w; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= dst.w) continue;
      if (const uint16_t p = src.at(sx, sy); p != 0) dst.at(dx, dy) = p;
    }
  }
}

Image Shifted(const Image& src, int dx, int dy) {
  Image out(src.w, src.h);
  Blit(out, src, dx, dy);
  return out;
}

// SplitMix64: the state moves by an odd constant, so it passes through all 2^64 values before
// repeating.
uint64_t Rng::Next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

namespace {

double Lattice(int x, int y, uint32_t seed) {
  // Unsigned arithmetic, so negative coordinates and overflow wrap in a defined way.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double TileNoise(double x, double y, int period, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  auto at = [&](int gx, int gy) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 8,
    // -1 becomes 7. Column 8 folds to 0, which makes the tile edges meet. The period must be
    // positive.
    gx = ((gx % period) + period) % period;
    gy = ((gy % period) + period) % period;
    return Lattice(gx, gy, seed);
  };
  const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double TileFbm(double x, double y, int period, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * TileNoise(x, y, period, seed + 101u * o);
    norm += amp;
    amp *= 0.5;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so each octave still repeats over the same original
    // distance. Dividing by the summed weights, 0.875 for three octaves, keeps the result within 0
    // to 1; at least one octave is needed.
    period *= 2;
  }
  return sum / norm;
}

}  // namespace assetgen::art
