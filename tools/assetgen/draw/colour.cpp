/*
 * Blends and scales colours and converts them to and from 5-5-5 pixels. Mix doesn't clamp, so t
 * outside 0 to 1 can leave the range.
 */
#include "draw/colour.h"

#include <algorithm>
#include <cmath>

namespace assetgen::draw {

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double f) {
  auto k = [f](double v) { return std::clamp(v * f, 0.0, 1.0); };
  return {k(c.r), k(c.g), k(c.b)};
}

// Rounds to the nearest level: 0.5 is 15.5, so 16.
uint16_t Pack(Colour c) {
  auto q = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 31.0)), 0, 31); };
  int r = q(c.r), g = q(c.g), b = q(c.b);
  if (r == 0 && g == 0 && b == 0) r = g = b = 1;
  return Rgb5(r, g, b);
}

Colour Unpack(uint16_t px) { return C5((px >> 10) & 31, (px >> 5) & 31, px & 31); }

}  // namespace assetgen::draw
