// 16-bit pixel surfaces: the off-screen pictures, the display's flipping chain
// and everything the game copies between them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Where a surface lives. Video surfaces are fast to copy but lose their
// content when the display is lost (the window is minimised or loses focus in
// full screen); system surfaces never do.
enum class MemoryClass { System, Video };

// Pixel layouts of a 16-bit surface.
enum class Layout { RGB555 = 1, RGB565 = 2 };

class Surface {
 public:
  Surface(int width, int height, MemoryClass memoryClass);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_; }  // in pixels
  MemoryClass Class() const { return class_; }

  // The pixels, or nullptr when the surface has been lost. Every successful
  // Lock is paired with Unlock. Locking counts as a change of the picture.
  uint16_t* Lock();
  void Unlock() {}
  // The pixels to read, or nullptr when the surface has been lost.
  const uint16_t* Read() const { return IsLost() ? nullptr : pixels_.get(); }

  // What the surface holds: two equal stamps of one surface mean nothing
  // was drawn into it in between (every Lock and every writable Pixels()
  // counts as drawing), and no two surfaces ever share a stamp.
  struct Stamp {
    uint64_t surface = 0, version = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp() const { return {id_, version_.load(std::memory_order_relaxed)}; }

  // A lost surface keeps failing until it is released and created again.
  bool IsLost() const { return lost_.load(std::memory_order_acquire); }
  void MarkLost() { lost_.store(true, std::memory_order_release); }

  // Direct pixel access for the layer itself and for tests; the game goes
  // through Lock so that a lost surface is noticed.
  uint16_t* Pixels() {
    Touch();
    return pixels_.get();
  }
  const uint16_t* Pixels() const { return pixels_.get(); }

 private:
  struct Free {
    void operator()(uint16_t* p) const;
  };
  // Only the thread that draws into a surface changes its version.
  void Touch() { version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  int width_, height_;
  MemoryClass class_;
  uint64_t id_;
  std::atomic<uint64_t> version_{0};
  std::atomic<bool> lost_{false};
  // Zeroed by calloc: the pages of a large surface take no memory until
  // something is drawn there (the battlefield's layers, blank until a round).
  std::unique_ptr<uint16_t[], Free> pixels_;
};

using SurfacePtr = std::shared_ptr<Surface>;

// Copies src rectangle to (x, y) of dst. keyed: source pixels of value 0 are
// left out. A copy that does not fit inside both surfaces is rejected and
// returns false, as is a copy from or to a lost surface.
bool CopyRect(Surface& dst, int x, int y, Surface& src, const Rect& srcRect, bool keyed);

// Stretches src rectangle over dst rectangle (nearest pixel). The same
// rejection rules as CopyRect.
bool StretchRect(Surface& dst, const Rect& dstRect, Surface& src, const Rect& srcRect, bool keyed);

// Fills a rectangle with a pixel value (its low 16 bits). A rectangle that
// does not fit the surface is rejected, as is a lost surface.
bool FillRect(Surface& dst, const Rect& rect, uint32_t value);

}  // namespace plat
