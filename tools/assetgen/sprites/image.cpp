/*
 * Turns a rendered cairo surface into a 5-5-5 picture in which 0 means transparent.
 */
#include "sprites/image.h"

namespace assetgen {

Image FromCairo(cairo_surface_t* surface, int alphaThreshold) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const int a = static_cast<int>(p >> 24);
      // Skipped pixels keep the constructor's 0. Testing a == 0 prevents a division by zero when
      // the threshold is 0 or less.
      if (a < alphaThreshold || a == 0) continue;
      // Undo premultiplication: at alpha 128, a stored 64 becomes 127, then 15 after the shift.
      int r = static_cast<int>((p >> 16) & 0xFF) * 255 / a;
      int g = static_cast<int>((p >> 8) & 0xFF) * 255 / a;
      int b = static_cast<int>(p & 0xFF) * 255 / a;
      r = r > 255 ? 31 : r >> 3;
      g = g > 255 ? 31 : g >> 3;
      b = b > 255 ? 31 : b >> 3;
      if (r == 0 && g == 0 && b == 0) r = g = b = 1;
      img.at(x, y) = Rgb5(r, g, b);
    }
  }
  return img;
}

}  // namespace assetgen
