// Pictures as the sprite files hold them, 16-bit 5-5-5 pixels with 0 as
// transparency, and the finishing every frame goes through once it has left
// the canvas: outlines, solid bytes, copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/colour.h"

namespace assetgen::draw {

struct Image {
  int w = 0, h = 0;
  std::vector<uint16_t> px;  // 5-5-5 (red 14-10, green 9-5, blue 4-0); 0 = transparent

  Image() = default;
  Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  uint16_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  uint16_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Adds a ring of dark pixels around the opaque shape (4-neighbours, or all 8
// when `diagonal`), each a darkened copy of the colour next to it.
void OutlineOutside(Image& img, double darkness = 0.3, bool diagonal = false);
// Darkens the opaque pixels that touch transparency (and, when
// `frameEdges`, those on the frame's border).
void OutlineInside(Image& img, double darkness = 0.45, bool frameEdges = true);

// The game's overlap and hit tests compare pictures byte by byte, so a pixel
// with one zero byte (pure blue, say) is missed by a picture whose pixels
// only fill that byte. SolidBytes sets the lowest bit of an opaque pixel's
// zero byte (blue or red); SolidRedAndBlue gives every opaque pixel red and
// blue of at least 1, so each byte holds a colour that is never 0.
void SolidBytes(Image& img);
void SolidRedAndBlue(Image& img);

// Turns every pixel of the given colour into transparency.
void KeyOut(Image& img, uint16_t colour);
// Makes every pixel opaque (transparent ones become `fill`).
void MakeOpaque(Image& img, uint16_t fill);

// Copies the rectangle (sx, sy, sw, sh) of `src` (all of it by default) onto
// `dst` at (x, y), skipping transparent pixels and clipping.
void Blit(Image& dst, const Image& src, int x, int y, int sx = 0, int sy = 0, int sw = -1, int sh = -1);

}  // namespace assetgen::draw
