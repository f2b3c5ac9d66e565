#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace plat {
namespace {

uint64_t NextSurfaceId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace

Surface::Surface(int width, int height, MemoryClass memoryClass)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      class_(memoryClass),
      id_(NextSurfaceId()),
      pixels_(static_cast<uint16_t*>(
          std::calloc(std::max<size_t>(static_cast<size_t>(width_) * static_cast<size_t>(height_), 1), 2))) {
  if (!pixels_) throw std::bad_alloc();
}

void Surface::Free::operator()(uint16_t* p) const { std::free(p); }

uint16_t* Surface::Lock() {
  if (IsLost()) return nullptr;
  Touch();
  return pixels_.get();
}

namespace {

bool Inside(const Surface& s, const Rect& r) {
  return r.left >= 0 && r.top >= 0 && r.right <= s.Width() && r.bottom <= s.Height() && r.left <= r.right &&
         r.top <= r.bottom;
}

}  // namespace

bool CopyRect(Surface& dst, int x, int y, Surface& src, const Rect& srcRect, bool keyed) {
  Rect dstRect{x, y, x + srcRect.Width(), y + srcRect.Height()};
  if (!Inside(src, srcRect) || !Inside(dst, dstRect)) return false;
  const uint16_t* s = src.Read();
  uint16_t* d = dst.Lock();
  if (!d || !s) return false;
  const int w = srcRect.Width();
  for (int row = 0; row < srcRect.Height(); ++row) {
    const uint16_t* sp = s + static_cast<size_t>(srcRect.top + row) * src.Pitch() + srcRect.left;
    uint16_t* dp = d + static_cast<size_t>(y + row) * dst.Pitch() + x;
    if (&src == &dst) {
      std::copy_n(sp, w, dp);  // the layer never overlaps a surface with itself
    } else if (keyed) {
      // A select rather than a branch, so that it compiles to a vector blend:
      // the landscape tiles cover the whole screen every frame.
      for (int i = 0; i < w; ++i) dp[i] = sp[i] != 0 ? sp[i] : dp[i];
    } else {
      std::copy_n(sp, w, dp);
    }
  }
  return true;
}

bool StretchRect(Surface& dst, const Rect& dstRect, Surface& src, const Rect& srcRect, bool keyed) {
  if (!Inside(src, srcRect) || !Inside(dst, dstRect)) return false;
  if (dstRect.Width() == 0 || dstRect.Height() == 0) return true;
  if (srcRect.Width() == 0 || srcRect.Height() == 0) return false;
  const uint16_t* s = src.Read();
  uint16_t* d = dst.Lock();
  if (!d || !s) return false;
  const int dw = dstRect.Width(), dh = dstRect.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  std::vector<int> columns(dw);
  for (int i = 0; i < dw; ++i) columns[i] = srcRect.left + static_cast<int>(static_cast<int64_t>(i) * sw / dw);
  // Without the key, a row at the source's width is a plain copy, and a row
  // taken from the same source row as the one above is a copy of that row:
  // the full-screen backgrounds are stretched this way every frame.
  const bool copies = !keyed && &dst != &src;
  const bool sameWidth = sw == dw;
  int lastSy = -1;
  const uint16_t* lastRow = nullptr;
  for (int row = 0; row < dh; ++row) {
    const int sy = srcRect.top + static_cast<int>(static_cast<int64_t>(row) * sh / dh);
    const uint16_t* sp = s + static_cast<size_t>(sy) * src.Pitch();
    uint16_t* dp = d + static_cast<size_t>(dstRect.top + row) * dst.Pitch() + dstRect.left;
    if (copies && sy == lastSy) {
      std::copy(lastRow, lastRow + dw, dp);
    } else if (copies && sameWidth) {
      std::copy(sp + srcRect.left, sp + srcRect.left + dw, dp);
    } else {
      for (int i = 0; i < dw; ++i) {
        const uint16_t v = sp[columns[i]];
        if (!keyed || v != 0) dp[i] = v;
      }
    }
    lastSy = sy;
    lastRow = dp;
  }
  return true;
}

bool FillRect(Surface& dst, const Rect& rect, uint32_t value) {
  if (!Inside(dst, rect)) return false;
  uint16_t* d = dst.Lock();
  if (!d) return false;
  const uint16_t v = static_cast<uint16_t>(value & 0xFFFF);
  for (int row = rect.top; row < rect.bottom; ++row)
    std::fill(d + static_cast<size_t>(row) * dst.Pitch() + rect.left,
              d + static_cast<size_t>(row) * dst.Pitch() + rect.right, v);
  return true;
}

}  // namespace plat
