#include "levels/placement.h"

#include <algorithm>
#include <cmath>

#include "landscape/terrain_mask.h"
#include "state/random.h"

namespace assetgen {

using torvane::kTerrainHeight;
using torvane::kTerrainWidth;

namespace {

// The castle's placement frames as the art draws them: the body mask is the
// castle's box without its bottom rows, and each of the four foot probes is a
// small block under one foot, tested 50 pixels below the castle's top. The
// whole box counts as body here, which is stricter than the real outline.
constexpr int kBodyWidth = 80;
constexpr int kBodyHeight = 45;
constexpr int kFootOffset = 50;
constexpr int kFootWidth = 8;
constexpr int kFootHeight = 10;
constexpr int kFeet[4] = {4, 24, 48, 68};

// The border strip: pieces of about 40 x 38 drawn every 40 pixels from x = 50 at y = 730.
constexpr int kStripLeft = 50, kStripRight = 50 + 40 * 36, kStripTop = 730;

constexpr uint8_t kEdge = 2;

}  // namespace

SolidField::SolidField(const torvane::LandscapeParams& p) {
  solid_ = torvane::GroundMask(p, 1);
  torvane::OutlineBuffer(solid_.data(), kTerrainWidth, kTerrainWidth, kTerrainHeight, kEdge);
  for (int y = kStripTop; y < kTerrainHeight; ++y)
    std::fill(solid_.begin() + static_cast<size_t>(y) * kTerrainWidth + kStripLeft,
              solid_.begin() + static_cast<size_t>(y) * kTerrainWidth + kStripRight, 1);
  const size_t w = kTerrainWidth + 1;
  sums_.assign(w * (kTerrainHeight + 1), 0);
  for (size_t y = 0; y < kTerrainHeight; ++y) {
    const uint8_t* in = solid_.data() + y * kTerrainWidth;
    const int32_t* above = sums_.data() + y * w;
    int32_t* out = sums_.data() + (y + 1) * w;
    int32_t row = 0;
    for (size_t x = 0; x < kTerrainWidth; ++x) {
      row += in[x] != 0;
      out[x + 1] = above[x + 1] + row;
    }
  }
}

int32_t SolidField::Count(int x0, int y0, int x1, int y1) const {
  x0 = std::clamp(x0, 0, kTerrainWidth);
  x1 = std::clamp(x1, 0, kTerrainWidth);
  y0 = std::clamp(y0, 0, kTerrainHeight);
  y1 = std::clamp(y1, 0, kTerrainHeight);
  if (x1 <= x0 || y1 <= y0) return 0;
  const size_t w = kTerrainWidth + 1;
  return sums_[y1 * w + x1] - sums_[y0 * w + x1] - sums_[y1 * w + x0] + sums_[y0 * w + x0];
}

namespace {

int CastleDistance(int x1, int y1, int x2, int y2) {
  const int dx = x1 - x2, dy = y1 - y2;
  return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// One run of the placement rule; the number of position draws it took, or -1
// when it needed more than `drawLimit`.
int PlaceCastles(const SolidField& field, int players, int drawLimit) {
  float xs[5], ys[5];
  int draws = 0;
  for (int i = 0; i < players; ++i) {
    for (;;) {
      if (++draws > drawLimit) return -1;
      float x = static_cast<float>(torvane::Rand() * 1375 / 32767.0 + 40.0);
      float y = static_cast<float>(torvane::Rand() * 680 / 32767.0 + 10.0);
      bool crowded = false;
      for (int j = 0; j < i; ++j) crowded |= std::fabs(x - xs[j]) < 80.0f;
      if (crowded) continue;
      bool standing = false;
      for (;;) {
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        if (cy > kTerrainHeight) break;
        int feet = 0;
        for (int f : kFeet)
          feet += field.Any(cx + f, cy + kFootOffset, cx + f + kFootWidth, cy + kFootOffset + kFootHeight);
        if (field.Any(cx, cy, cx + kBodyWidth, cy + kBodyHeight)) break;
        if (feet >= 2) {
          standing = true;
          break;
        }
        y += 10.0f;
      }
      if (!standing) continue;
      xs[i] = x;
      ys[i] = y;
      if (i == 0) break;
      int nearest = 1 << 30;
      bool tooNear = false;
      for (int j = 0; j < i; ++j) {
        const int d =
            CastleDistance(static_cast<int>(x), static_cast<int>(y), static_cast<int>(xs[j]), static_cast<int>(ys[j]));
        tooNear |= d < 1000 / players;
        nearest = std::min(nearest, d);
      }
      if (!tooNear && nearest <= 700) break;
    }
  }
  return draws;
}

// Castle positions as the rule draws them: x from 40 to 1415, a start height
// from 10 to 690.
constexpr int kFirstX = 40, kLastX = 1415, kFirstY = 10, kLastY = 690;

struct Place {
  int x, y;
};

// Every place a castle can come to stand, for the columns every `step` pixels:
// for each start height, where the drop ends (the same as from ten pixels
// lower, unless it ends here). A castle stands where at least two feet touch
// something and the body is free; where the body is in the way, the rule
// draws a new position.
std::vector<Place> StandingPlaces(const SolidField& field, int step) {
  const int columns = (kLastX - kFirstX) / step + 1;
  constexpr int kRows = kTerrainHeight;
  constexpr int kProbes = 5;  // the body, then the four feet
  const int offsets[kProbes] = {0, kFeet[0], kFeet[1], kFeet[2], kFeet[3]};
  const int widths[kProbes] = {kBodyWidth, kFootWidth, kFootWidth, kFootWidth, kFootWidth};
  // Row by row: whether the row holds something solid under probe k of column c.
  const size_t perRow = static_cast<size_t>(columns) * kProbes;
  std::vector<uint8_t> flags(kRows * perRow);
  std::vector<int32_t> prefix(kTerrainWidth + 1, 0);
  const std::vector<uint8_t>& px = field.Pixels();
  for (int y = 0; y < kRows; ++y) {
    const uint8_t* row = px.data() + static_cast<size_t>(y) * kTerrainWidth;
    for (int x = 0; x < kTerrainWidth; ++x) prefix[x + 1] = prefix[x] + (row[x] != 0);
    uint8_t* out = flags.data() + y * perRow;
    for (int c = 0; c < columns; ++c) {
      const int x = kFirstX + c * step;
      for (int k = 0; k < kProbes; ++k) {
        const int x0 = std::min(x + offsets[k], kTerrainWidth), x1 = std::min(x0 + widths[k], kTerrainWidth);
        out[c * kProbes + k] = prefix[x1] > prefix[x0];
      }
    }
  }

  std::vector<Place> places;
  std::vector<int> landing(kTerrainHeight + 11);
  std::vector<int> heights;
  for (int c = 0; c < columns; ++c) {
    auto flag = [&](int row, int k) -> int {
      return row >= 0 && row < kRows ? flags[row * perRow + static_cast<size_t>(c * kProbes + k)] : 0;
    };
    // Solid rows under the body ([y, y + 45)) and under each foot
    // ([y + 50, y + 60)), kept up to date as y moves up one row at a time.
    int body = 0, feet[4] = {0, 0, 0, 0};
    for (int y = kTerrainHeight + 10; y >= kFirstY; --y) {
      body += flag(y, 0) - flag(y + kBodyHeight, 0);
      for (int k = 1; k < kProbes; ++k)
        feet[k - 1] += flag(y + kFootOffset, k) - flag(y + kFootOffset + kFootHeight, k);
      if (y > kTerrainHeight) {
        landing[y] = -1;
        continue;
      }
      const int touching = (feet[0] > 0) + (feet[1] > 0) + (feet[2] > 0) + (feet[3] > 0);
      if (body > 0) {
        landing[y] = -1;
      } else {
        landing[y] = touching >= 2 ? y : landing[y + 10];
      }
    }
    heights.clear();
    for (int y = kFirstY; y <= kLastY; ++y)
      if (landing[y] >= 0) heights.push_back(landing[y]);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    for (int h : heights) places.push_back({kFirstX + c * step, h});
  }
  return places;
}

// With two players the second castle must stand 500 to 700 pixels from the
// first (and 80 to its side). Counts the places that, taken by the first
// castle, leave the second nowhere to go: the rule would draw for ever.
int DeadEndsForTwo(const std::vector<Place>& places) {
  // The standing heights of each column, in order (places come column by column).
  std::vector<int> columnX;
  std::vector<std::vector<int>> heights;
  for (const Place& p : places) {
    if (columnX.empty() || columnX.back() != p.x) {
      columnX.push_back(p.x);
      heights.emplace_back();
    }
    heights.back().push_back(p.y);
  }
  int deadEnds = 0;
  for (const Place& a : places) {
    bool partner = false;
    for (size_t c = 0; c < columnX.size() && !partner; ++c) {
      const int dx = columnX[c] - a.x;
      if (std::abs(dx) < 80 || std::abs(dx) > 700) continue;
      // trunc(sqrt(dx^2 + dy^2)) from 500 to 700: 250000 <= dx^2 + dy^2 < 701^2.
      const int64_t lo = std::max<int64_t>(0, 250000 - int64_t{dx} * dx);
      const int64_t hi = 491401 - int64_t{dx} * dx;  // exclusive
      for (int y : heights[c]) {
        const int64_t dy2 = int64_t{y - a.y} * (y - a.y);
        if (dy2 >= lo && dy2 < hi) {
          partner = true;
          break;
        }
      }
    }
    deadEnds += !partner;
  }
  return deadEnds;
}

}  // namespace

PlacementReport JudgePlacement(const SolidField& field, int trials, int drawLimit) {
  PlacementReport report;
  report.placed = true;
  const uint32_t saved = torvane::RandomState();
  long total = 0;
  int runs = 0;
  for (int players = 2; players <= 5 && report.placed; ++players) {
    for (int t = 0; t < trials; ++t) {
      torvane::SetRandomState(static_cast<uint32_t>(1 + 7919 * t + 104729 * players));
      const int draws = PlaceCastles(field, players, drawLimit);
      if (draws < 0) {
        report.placed = false;
        report.worstDraws = drawLimit;
        break;
      }
      report.worstDraws = std::max(report.worstDraws, draws);
      total += draws;
      ++runs;
    }
  }
  report.meanDraws = runs ? static_cast<double>(total) / runs : 0.0;
  torvane::SetRandomState(saved);
  if (report.placed) {
    const std::vector<Place> places = StandingPlaces(field, 8);
    report.places = static_cast<int>(places.size());
    report.deadEnds = DeadEndsForTwo(places);
    report.placed = report.deadEnds == 0;
  }
  return report;
}

}  // namespace assetgen
