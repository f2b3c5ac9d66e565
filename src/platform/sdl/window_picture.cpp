/*
 * Works out which rows of a 16-bit picture changed and draws them, scaled and converted, into a
 * window surface. ShownPicture keeps a copy of the last picture and returns the rows that differ
 * from a new one. PictureScaler, once configured for a layout, target format and fit, draws such a
 * span through tables made in advance. AspectFit places the picture in the window, and
 * OutputToPicture maps window points back into it.
 */
#include "platform/sdl/window_picture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// A colour channel of `bits` bits widened to 8, rounded down, as SDL widens
// a channel when it scales a picture into another format.
uint8_t Widen(uint32_t value, int bits) { return static_cast<uint8_t>(value * 255 / ((1u << bits) - 1)); }

// SDL's nearest-neighbour steps: each target pixel takes the source pixel
// under its centre, in 16.16 fixed point.
std::vector<int> NearestSteps(int source, int target) {
  std::vector<int> steps(static_cast<size_t>(std::max(target, 0)));
  if (target <= 0) return steps;
  const uint64_t inc = (static_cast<uint64_t>(source) << 16) / static_cast<uint64_t>(target);
  // Starting half a step in samples at the pixel centres: 2 source pixels over 4 targets have a
  // step of 0.5 and positions 0.25, 0.75, 1.25 and 1.75, giving 0, 0, 1, 1.
  uint64_t pos = inc / 2;
  for (int& s : steps) {
    s = static_cast<int>(pos >> 16);
    pos += inc;
  }
  return steps;
}

}  // namespace

// A 640x480 picture in 1920x1080 compares 921600 with 691200, so the output is too wide: the width
// becomes 691200 / 480 = 1440, with x at 240.
FitRect AspectFit(int pictureW, int pictureH, int outW, int outH) {
  FitRect r{0, 0, outW, outH};
  if (pictureW <= 0 || pictureH <= 0 || outW <= 0 || outH <= 0) return r;
  // Compared as products, so an output of exactly the picture's aspect has no bars.
  const int64_t wide = static_cast<int64_t>(outW) * pictureH, tall = static_cast<int64_t>(outH) * pictureW;
  if (wide > tall) {
    r.w = static_cast<int>(tall / pictureH);  // bars left and right
    r.x = (outW - r.w) / 2;
  } else if (wide < tall) {
    r.h = static_cast<int>(wide / pictureW);  // bars above and below
    r.y = (outH - r.h) / 2;
  }
  return r;
}

void OutputToPicture(const FitRect& fit, int pictureW, int pictureH, int ox, int oy, int* px, int* py) {
  auto map = [](int o, int start, int span, int size) {
    if (span <= 0) return 0;
    const int64_t d = static_cast<int64_t>(o - start) * size;
    // Rounded down, also left of and above the picture.
    return static_cast<int>(d >= 0 ? d / span : -((-d + span - 1) / span));
  };
  *px = map(ox, fit.x, fit.w, pictureW);
  *py = map(oy, fit.y, fit.h, pictureH);
}

// The span is half-open and has no holes: if only rows 3 and 7 differ, the result is {3, 8}. A
// different layout or size counts as every row changed.
RowSpan ChangedRows(const std::vector<uint16_t>& shown, Layout shownLayout, const Surface& front, Layout layout) {
  const int w = front.Width(), h = front.Height();
  const size_t n = static_cast<size_t>(w) * h;
  if (layout != shownLayout || shown.size() != n) return {0, h};
  const size_t rowBytes = static_cast<size_t>(w) * 2;
  auto rowDiffers = [&](int y) {
    return std::memcmp(shown.data() + static_cast<size_t>(y) * w, front.Pixels() + static_cast<size_t>(y) * w,
                       rowBytes) != 0;
  };
  RowSpan span{0, h};
  while (span.first < h && !rowDiffers(span.first)) ++span.first;
  // Equal pictures have to leave here, since the loop below relies on finding a differing row
  // before it reaches the top.
  if (span.first == h) return {0, 0};
  while (!rowDiffers(span.last - 1)) --span.last;
  return span;
}

RowSpan ShownPicture::Take(const Surface& front, Layout layout) {
  const Surface::Stamp stamp = front.CurrentStamp();
  // Up to two stamps are remembered as holding the shown content, so two surfaces presented in
  // turn with equal pixels both skip the comparison.
  if (layout == layout_ && !pixels_.empty() && (stamp == same_[0] || stamp == same_[1])) return {0, 0};
  const RowSpan rows = ChangedRows(pixels_, layout_, front, layout);
  if (rows.Empty()) {
    if (stamp != same_[0]) same_ = {stamp, same_[0]};
    return rows;
  }
  // New content makes both remembered stamps worthless; only the surface just taken is known to
  // match.
  same_ = {stamp, Surface::Stamp{}};
  const size_t w = static_cast<size_t>(front.Width());
  pixels_.resize(w * static_cast<size_t>(front.Height()));
  // Rows outside the span already match the copy. After a size change the span is the whole
  // picture, so nothing stale survives the resize.
  std::copy(front.Pixels() + rows.first * w, front.Pixels() + rows.last * w, pixels_.begin() + rows.first * w);
  layout_ = layout;
  return rows;
}

bool PictureScaler::Configure(Layout layout, uint32_t targetFormat, int pictureW, int pictureH, const FitRect& fit) {
  SDL_PixelFormat* format = SDL_AllocFormat(targetFormat);
  if (!format) return false;
  bytesPerPixel_ = format->BytesPerPixel;
  // DrawRows writes whole 16-bit or 32-bit pixels, so a three-byte format is refused.
  if (bytesPerPixel_ != 2 && bytesPerPixel_ != 4) {
    SDL_FreeFormat(format);
    return false;
  }
  // One entry for each possible 16-bit pixel, so drawing costs a lookup instead of a conversion.
  lut_.resize(65536);
  for (uint32_t p = 0; p < 65536; ++p) {
    uint8_t r, g, b;
    if (layout == Layout::RGB565) {
      r = Widen(p >> 11, 5);
      g = Widen((p >> 5) & 63, 6);
      b = Widen(p & 31, 5);
    } else {
      r = Widen((p >> 10) & 31, 5);
      g = Widen((p >> 5) & 31, 5);
      b = Widen(p & 31, 5);
    }
    lut_[p] = SDL_MapRGB(format, r, g, b);
  }
  SDL_FreeFormat(format);
  fit_ = fit;
  pictureW_ = pictureW;
  columns_ = NearestSteps(pictureW, fit.w);
  rows_ = NearestSteps(pictureH, fit.h);
  return true;
}

template <typename Pixel>
void PictureScaler::DrawRows(const uint16_t* picture, int firstOut, int lastOut, uint8_t* target, int pitch) const {
  const size_t rowBytes = static_cast<size_t>(fit_.w) * sizeof(Pixel);
  for (int j = firstOut; j < lastOut; ++j) {
    uint8_t* out = target + static_cast<ptrdiff_t>(fit_.y + j) * pitch + static_cast<ptrdiff_t>(fit_.x) * sizeof(Pixel);
    // The first row is always converted: the row above it was not written in this call, and at 0
    // there is no earlier step to compare.
    if (j > firstOut && rows_[j] == rows_[j - 1]) {
      // The same picture row as the one above: already converted and scaled.
      std::memcpy(out, out - pitch, rowBytes);
      continue;
    }
    const uint16_t* in = picture + static_cast<size_t>(rows_[j]) * pictureW_;
    Pixel* o = reinterpret_cast<Pixel*>(out);
    for (int i = 0; i < fit_.w; ++i) o[i] = static_cast<Pixel>(lut_[in[columns_[i]]]);
  }
}

RowSpan PictureScaler::Draw(const uint16_t* picture, RowSpan rows, void* target, int pitch) const {
  // The target rows that show picture rows in `rows` (the steps only grow).
  const int first = static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), rows.first) - rows_.begin());
  const int last = static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), rows.last) - rows_.begin());
  // When the picture is shrunk, some of its rows have no target row, so a change in those alone
  // draws nothing.
  if (first >= last) return {0, 0};
  uint8_t* t = static_cast<uint8_t*>(target);
  if (bytesPerPixel_ == 4) {
    DrawRows<uint32_t>(picture, first, last, t, pitch);
  } else {
    DrawRows<uint16_t>(picture, first, last, t, pitch);
  }
  return {fit_.y + first, fit_.y + last};
}

}  // namespace plat
