// Writing pictures as PNG files.
#pragma once

#include <string>

#include "platform/surface.h"

namespace plat {

// Writes a 16-bit surface in the given layout as an RGB PNG.
bool WritePng(const std::string& path, const Surface& surface, Layout layout);
// Writes 8-bit RGB rows (w * 3 bytes each).
bool WritePngRgb(const std::string& path, int width, int height, const unsigned char* rgb);

}  // namespace plat
