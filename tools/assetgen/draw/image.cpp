/*
 * Finishes frames in place, with pixel value 0 as the only mark of transparency. The outline
 * functions decide from a copy of the frame taken at the start, so pixels they have just written
 * don't affect their neighbours. Colours they darken go through Pack, which keeps them from
 * turning transparent.
 */
#include "draw/image.h"

namespace assetgen::draw {

void OutlineOutside(Image& img, double darkness, bool diagonal) {
  const Image src = img;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (src.at(x, y) != 0) continue;
      double r = 0, g = 0, b = 0;
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // The equality holds for the centre and the four diagonals; diagonals are let through
          // only on request.
          if ((dx == 0) == (dy == 0) && !(diagonal && dx != 0 && dy != 0)) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h) continue;
          const uint16_t p = src.at(nx, ny);
          if (p == 0) continue;
          const Colour c = Unpack(p);
          r += c.r;
          g += c.g;
          b += c.b;
          ++n;
        }
      }
      if (n == 0) continue;
      // Averages the opaque neighbours found before darkening.
      img.at(x, y) = Pack(Scale({r / n, g / n, b / n}, darkness));
    }
  }
}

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

void SolidBytes(Image& img) {
  for (uint16_t& p : img.px) {
    if (p == 0) continue;
    // The low byte also holds the lower three green bits and the high byte the upper two, so green
    // alone can fill either. Pure blue 0x001F becomes 0x041F.
    if ((p & 0x00FF) == 0) p |= 0x0001;  // blue + 1
    if ((p & 0xFF00) == 0) p |= 0x0400;  // red + 1
  }
}

void SolidRedAndBlue(Image& img) {
  for (uint16_t& p : img.px) {
    if (p == 0) continue;
    if ((p >> 10) == 0) p |= 1 << 10;
    if ((p & 31) == 0) p |= 1;
  }
}

void KeyOut(Image& img, uint16_t colour) {
  for (uint16_t& p : img.px)
    if (p == colour) p = 0;
}

void MakeOpaque(Image& img, uint16_t fill) {
  for (uint16_t& p : img.px)
    if (p == 0) p = fill;
}

// A negative width or height means up to the source's edge. Only the destination is clipped, so
// the source rectangle must lie inside src.
void Blit(Image& dst, const Image& src, int x, int y, int sx, int sy, int sw, int sh) {
  if (sw < 0) sw = src.w - sx;
  if (sh < 0) sh = src.h - sy;
  for (int j = 0; j < sh; ++j) {
    const int dy = y + j;
    if (dy < 0 || dy >= dst.h) continue;
    for (int i = 0; i < sw; ++i) {
      const int dx = x + i;
      if (dx < 0 || dx >= dst.w) continue;
      const uint16_t p = src.at(sx + i, sy + j);
      if (p != 0) dst.at(dx, dy) = p;
    }
  }
}

}  // namespace assetgen::draw
