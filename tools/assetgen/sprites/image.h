// Pictures as the sprite files hold them: 16-bit 5-5-5 pixels, 0 transparent.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Image {
  int w = 0, h = 0;
  std::vector<uint16_t> px;  // 5-5-5 (red 14-10, green 9-5, blue 4-0); 0 = transparent

  Image() = default;
  Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  uint16_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  uint16_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// A colour on the 0-31 scale as a 5-5-5 pixel. Black (0,0,0) is transparency,
// so the darkest colour a picture may use is (1,1,1).
inline uint16_t Rgb5(int r, int g, int b) {
  return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// Converts a cairo ARGB32 surface: un-premultiplies, thresholds alpha
// (>= alphaThreshold is opaque, else transparent) and moves opaque black to
// the nearest non-zero colour.
Image FromCairo(cairo_surface_t* surface, int alphaThreshold = 128);

// The frames of one sprite file under construction, by frame number.
class SpriteSheet {
 public:
  void Put(int frame, Image image) { frames_[frame] = std::move(image); }
  bool Has(int frame) const { return frames_.count(frame) != 0; }
  const Image& Get(int frame) const { return frames_.at(frame); }
  const std::map<int, Image>& Frames() const { return frames_; }

 private:
  std::map<int, Image> frames_;
};

}  // namespace assetgen
