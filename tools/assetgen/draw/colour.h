// Colours of the drawing kit: red, green and blue from 0 to 1, as cairo takes
// them, and their 5-5-5 pixels as the sprite files hold them.
#pragma once

#include <cstdint>

namespace assetgen::draw {

struct Colour {
  double r = 0, g = 0, b = 0;
};

// A colour given on the 0-255 scale, as three numbers or as 0xRRGGBB.
constexpr Colour C8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
constexpr Colour Hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
// A colour given on the 0-31 scale of the pixels.
constexpr Colour C5(int r, int g, int b) { return {r / 31.0, g / 31.0, b / 31.0}; }

Colour Mix(Colour a, Colour b, double t);
Colour Scale(Colour c, double f);  // darker below 1, lighter above (clamped)
inline Colour Lighter(Colour c, double t) { return Mix(c, {1, 1, 1}, t); }

// A colour on the 0-31 scale as a 5-5-5 pixel (red 14-10, green 9-5, blue
// 4-0). Black (0,0,0) is transparency, so the darkest colour a picture may
// use is (1,1,1).
inline uint16_t Rgb5(int r, int g, int b) { return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
uint16_t Pack(Colour c);  // the nearest 5-5-5 pixel, never 0
Colour Unpack(uint16_t px);

}  // namespace assetgen::draw
