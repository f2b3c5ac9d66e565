/*
 * Encodes pictures as 8-bit RGB PNG files through libpng, reporting failure as false. A 16-bit
 * surface is first widened into a packed RGB buffer, which then takes the same path as ready RGB
 * bytes.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace plat {

bool WritePngRgb(const std::string& path, int width, int height, const unsigned char* rgb) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp with a nonzero value, so this one
  // branch also cleans up after a failure in the calls below.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a failed close is a failed write.
  return std::fclose(f) == 0;
}

bool WritePng(const std::string& path, const Surface& surface, Layout layout) {
  const int w = surface.Width(), h = surface.Height();
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  const uint16_t* px = surface.Pixels();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    const uint16_t v = px[i];
    int r, g, b;
    if (layout == Layout::RGB565) {
      r = (v >> 11) & 31;
      g = (v >> 5) & 63;
      b = v & 31;
      // Six-bit green has 63 as its maximum, the five-bit channels 31: green 32 gives 32 * 255 /
      // 63 = 129.
      g = g * 255 / 63;
    } else {
      r = (v >> 10) & 31;
      g = (v >> 5) & 31;
      b = v & 31;
      g = g * 255 / 31;
    }
    rgb[i * 3] = static_cast<unsigned char>(r * 255 / 31);
    rgb[i * 3 + 1] = static_cast<unsigned char>(g);
    rgb[i * 3 + 2] = static_cast<unsigned char>(b * 255 / 31);
  }
  return WritePngRgb(path, w, h, rgb.data());
}

}  // namespace plat
