#include "levels/placement.h"

#include <algorithm>
#include <cmath>

#include "game/random.h"
#include "landscape/terrain_mask.h"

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
  const int w = kTerrainWidth + 1;
  sums_.assign(static_cast<size_t>(w) * (kTerrainHeight + 1), 0);
  for (int y = 0; y < kTerrainHeight; ++y) {
    int64_t row = 0;
    for (int x = 0; x < kTerrainWidth; ++x) {
      row += solid_[static_cast<size_t>(y) * kTerrainWidth + x] != 0;
      sums_[static_cast<size_t>(y + 1) * w + x + 1] = sums_[static_cast<size_t>(y) * w + x + 1] + row;
    }
  }
}

int64_t SolidField::Count(int x0, int y0, int x1, int y1) const {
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
        const int d = CastleDistance(static_cast<int>(x), static_cast<int>(y), static_cast<int>(xs[j]),
                                     static_cast<int>(ys[j]));
        tooNear |= d < 1000 / players;
        nearest = std::min(nearest, d);
      }
      if (!tooNear && nearest <= 700) break;
    }
  }
  return draws;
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
  return report;
}

}  // namespace assetgen
