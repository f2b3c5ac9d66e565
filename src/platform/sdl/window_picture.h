// The window's picture without a GPU: the game's 16-bit picture converted
// into the window surface's own pixel format through a lookup table and
// scaled nearest-neighbour into its place, the rows that changed only. The
// pixels are those SDL's software renderer made of the same picture (its
// colour expansion and its scaling steps), at a fraction of the cost.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace plat {

// Where a picture goes in an output: as large as fits with its aspect kept,
// centred, with bars on two sides (as SDL's logical size places it).
struct FitRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FitRect&) const = default;
};
FitRect AspectFit(int pictureW, int pictureH, int outW, int outH);

// The picture's pixel under the output's pixel (ox, oy); outside the fitted
// rectangle the result lies outside the picture (the game clamps its cursor).
void OutputToPicture(const FitRect& fit, int pictureW, int pictureH, int ox, int oy, int* px, int* py);

// The rows [first, last) of the picture that differ from the picture on show:
// all rows when the size or the layout differ, none (first == last) when the
// pictures are the same.
struct RowSpan {
  int first = 0, last = 0;
  bool Empty() const { return first >= last; }
};
RowSpan ChangedRows(const std::vector<uint16_t>& shown, Layout shownLayout, const Surface& front, Layout layout);

// The game's picture as the window holds it.
class ShownPicture {
 public:
  // Takes over the rows of `front` that differ from the picture held and
  // returns them. A surface presented again with nothing drawn into it since
  // it was last found to hold this picture is not compared again: at rest
  // the game flips between two such surfaces.
  RowSpan Take(const Surface& front, Layout layout);

  const std::vector<uint16_t>& Pixels() const { return pixels_; }
  Layout PictureLayout() const { return layout_; }

 private:
  std::vector<uint16_t> pixels_;
  Layout layout_ = Layout::RGB565;
  // The surfaces known to hold the picture, as they were then.
  std::array<Surface::Stamp, 2> same_{};
};

class PictureScaler {
 public:
  // Prepares the conversion of pictureW x pictureH pictures in `layout` into
  // the `fit` rectangle of a target in the SDL pixel format `targetFormat`.
  // False when the format is not one of 2 or 4 bytes a pixel.
  bool Configure(Layout layout, uint32_t targetFormat, int pictureW, int pictureH, const FitRect& fit);

  // Converts the picture's rows `rows` into the target (its pixels and pitch
  // in bytes); returns the target rows written.
  RowSpan Draw(const uint16_t* picture, RowSpan rows, void* target, int pitch) const;

  // The target pixel value of a picture pixel.
  uint32_t Convert(uint16_t pixel) const { return lut_[pixel]; }

 private:
  template <typename Pixel>
  void DrawRows(const uint16_t* picture, int firstOut, int lastOut, uint8_t* target, int pitch) const;

  std::vector<uint32_t> lut_;
  std::vector<int> columns_;  // the picture column of each target column of the fit
  std::vector<int> rows_;     // the picture row of each target row of the fit
  FitRect fit_;
  int pictureW_ = 0;
  int bytesPerPixel_ = 0;
};

}  // namespace plat
