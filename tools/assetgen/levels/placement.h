// Judging a landscape by the castle placement rule: build the battlefield's
// ground as the game does (the Julia set cut, the outline pass, the border
// strip) and let the placement rule place two to five castles on it.
#pragma once

#include <cstdint>
#include <vector>

#include "landscape/catalogue.h"

namespace assetgen {

// The battlefield's solid pixels, full size, with a summed-area table so that
// "is any pixel of this rectangle solid" costs four look-ups.
class SolidField {
 public:
  explicit SolidField(const torvane::LandscapeParams& p);
  // Solid pixels in the rectangle [x0, x1) x [y0, y1); parts outside the field are empty.
  int32_t Count(int x0, int y0, int x1, int y1) const;
  bool Any(int x0, int y0, int x1, int y1) const { return Count(x0, y0, x1, y1) > 0; }
  const std::vector<uint8_t>& Pixels() const { return solid_; }

 private:
  std::vector<uint8_t> solid_;
  std::vector<int32_t> sums_;  // (w + 1) x (h + 1); at most 1536 x 768 fits easily
};

struct PlacementReport {
  bool placed = false;  // every trial placed all its castles within the draw limit,
                        // and no first castle leaves a second nowhere to stand
  int worstDraws = 0;   // most position draws one trial needed
  double meanDraws = 0;
  int places = 0;    // standing places found (every 8th column)
  int deadEnds = 0;  // ... of them that leave a second castle nowhere to stand
};

// Runs the placement rule for 2, 3, 4 and 5 players, `trials` times each from
// different random states, each trial allowed at most `drawLimit` position
// draws; then looks at every place a castle can stand for one that, taken by
// the first of two castles, leaves the second nowhere 500 to 700 pixels away.
PlacementReport JudgePlacement(const SolidField& field, int trials, int drawLimit);

}  // namespace assetgen
