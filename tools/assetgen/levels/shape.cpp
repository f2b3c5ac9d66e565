#include "levels/shape.h"

#include <algorithm>
#include <cstdio>

#include "landscape/terrain_mask.h"

namespace assetgen {

using torvane::kTerrainHeight;
using torvane::kTerrainWidth;

GroundPicture SampleGround(const torvane::LandscapeParams& p, int step) {
  GroundPicture g;
  g.w = (kTerrainWidth + step - 1) / step;
  g.h = (kTerrainHeight + step - 1) / step;
  g.px.assign(static_cast<size_t>(g.w) * g.h, 0);
  for (int j = 0; j < g.h; ++j)
    torvane::GroundVerdicts(p, j * step, 0, step, g.w, g.px.data() + static_cast<size_t>(j) * g.w);
  return g;
}

const char* KindName(LandscapeKind kind) {
  switch (kind) {
    case LandscapeKind::Hills: return "hills";
    case LandscapeKind::Plateau: return "plateau";
    case LandscapeKind::Spires: return "spires";
    case LandscapeKind::Arches: return "arches";
    case LandscapeKind::Islands: return "islands";
    case LandscapeKind::Caves: return "caves";
  }
  return "?";
}

namespace {

// Connected pieces (4-neighbours) of the pixels whose solidity equals `solid`.
struct Pieces {
  std::vector<int> label;  // -1 for pixels of the other kind
  std::vector<int> area;
  std::vector<uint8_t> touchesTop, touchesBottom;
  std::vector<int> left, right;  // leftmost and rightmost column
};

Pieces FindPieces(const GroundPicture& g, bool solid) {
  Pieces p;
  p.label.assign(g.px.size(), -1);
  std::vector<int> stack;
  for (int start = 0; start < static_cast<int>(g.px.size()); ++start) {
    if ((g.px[start] != 0) != solid || p.label[start] >= 0) continue;
    const int id = static_cast<int>(p.area.size());
    p.area.push_back(0);
    p.touchesTop.push_back(0);
    p.touchesBottom.push_back(0);
    p.left.push_back(g.w);
    p.right.push_back(-1);
    p.label[start] = id;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % g.w, y = i / g.w;
      ++p.area[id];
      if (y == 0) p.touchesTop[id] = 1;
      if (y == g.h - 1) p.touchesBottom[id] = 1;
      p.left[id] = std::min(p.left[id], x);
      p.right[id] = std::max(p.right[id], x);
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= g.w || n[1] >= g.h) continue;
        const int k = n[1] * g.w + n[0];
        if ((g.px[k] != 0) != solid || p.label[k] >= 0) continue;
        p.label[k] = id;
        stack.push_back(k);
      }
    }
  }
  return p;
}

double GroundInRows(const GroundPicture& g, int top, int bottom) {
  long solid = 0, all = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, g.h); ++y)
    for (int x = 0; x < g.w; ++x) {
      solid += g.Solid(x, y);
      ++all;
    }
  return all ? static_cast<double>(solid) / all : 0.0;
}

// First solid row of every column (h when the column is all sky).
std::vector<int> Surface(const GroundPicture& g) {
  std::vector<int> top(g.w, g.h);
  for (int x = 0; x < g.w; ++x)
    for (int y = 0; y < g.h; ++y)
      if (g.Solid(x, y)) {
        top[x] = y;
        break;
      }
  return top;
}

double ThinGround(const GroundPicture& g, int step) {
  // Horizontal and vertical run lengths of ground through every ground pixel.
  const int minAcross = std::max(1, 16 / step);
  const int minDown = std::max(1, 12 / step);
  std::vector<int> across(g.px.size(), 0), down(g.px.size(), 0);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w;) {
      if (!g.Solid(x, y)) {
        ++x;
        continue;
      }
      int e = x;
      while (e < g.w && g.Solid(e, y)) ++e;
      for (int i = x; i < e; ++i) across[static_cast<size_t>(y) * g.w + i] = e - x;
      x = e;
    }
  for (int x = 0; x < g.w; ++x)
    for (int y = 0; y < g.h;) {
      if (!g.Solid(x, y)) {
        ++y;
        continue;
      }
      int e = y;
      while (e < g.h && g.Solid(x, e)) ++e;
      for (int i = y; i < e; ++i) down[static_cast<size_t>(i) * g.w + x] = e - y;
      y = e;
    }
  long solid = 0, thin = 0;
  for (size_t i = 0; i < g.px.size(); ++i) {
    if (!g.px[i]) continue;
    ++solid;
    if (across[i] < minAcross || down[i] < minDown) ++thin;
  }
  return solid ? static_cast<double>(thin) / solid : 0.0;
}

int CountSpires(const std::vector<int>& top, int h, int step) {
  const int reach = std::max(1, 80 / step);  // the sides fall away within 80 pixels
  const int rise = std::max(1, 110 / step);  // ... by at least 110 pixels
  const int w = static_cast<int>(top.size());
  int spires = 0;
  for (int x = reach; x < w - reach; ++x) {
    if (top[x] >= h) continue;
    bool highest = true;
    for (int d = -reach; d <= reach && highest; ++d) highest = top[x + d] >= top[x];
    if (!highest) continue;
    if (top[x - reach] - top[x] >= rise && top[x + reach] - top[x] >= rise) {
      ++spires;
      x += reach;
    }
  }
  return spires;
}

// The longest stretch of surface that stays level within 8 pixels, raised at
// least 60 pixels above the lowest point of the surface.
double FlatRun(const std::vector<int>& top, int h, int step) {
  const int tolerance = std::max(1, 8 / step);
  const int raised = std::max(1, 60 / step);
  const int w = static_cast<int>(top.size());
  int lowest = 0;
  for (int t : top)
    if (t < h) lowest = std::max(lowest, t);
  int best = 0;
  for (int x = 0; x < w; ++x) {
    if (top[x] >= h || lowest - top[x] < raised) continue;
    int lo = top[x], hi = top[x], e = x;
    while (e < w && top[e] < h && std::max(hi, top[e]) - std::min(lo, top[e]) <= tolerance) {
      lo = std::min(lo, top[e]);
      hi = std::max(hi, top[e]);
      ++e;
    }
    best = std::max(best, e - x);
  }
  return static_cast<double>(best) / w;
}

}  // namespace

ShapeReport MeasureBasics(const GroundPicture& g) {
  ShapeReport r;
  r.ground = GroundInRows(g, 0, g.h);
  r.topGround = GroundInRows(g, 0, g.h * 12 / 100);
  r.upperGround = GroundInRows(g, 0, g.h * 30 / 100);
  r.lowerGround = GroundInRows(g, g.h * 40 / 100, g.h);
  const std::vector<int> top = Surface(g);
  int highest = g.h, lowest = 0, covered = 0;
  for (int t : top)
    if (t < g.h) {
      highest = std::min(highest, t);
      lowest = std::max(lowest, t);
      ++covered;
    }
  r.coverage = static_cast<double>(covered) / g.w;
  r.relief = highest < g.h ? static_cast<double>(lowest - highest) / g.h : 0.0;
  return r;
}

bool BasicsLookPlayable(const ShapeReport& r) {
  return r.ground >= 0.25 && r.ground <= 0.65 &&            // neither a void nor a wall
         r.topGround <= 0.03 &&                             // open sky at the top
         r.upperGround <= 0.20 && r.lowerGround >= 0.35 &&  // ground masses below
         r.coverage >= 0.65 &&                              // ... across most of the width
         r.relief >= 0.15;                                  // hills and dales, not a slab
}

void MeasureDetails(const GroundPicture& g, int step, ShapeReport* report) {
  ShapeReport& r = *report;
  const double pixels = static_cast<double>(g.w) * g.h;
  const Pieces ground = FindPieces(g, true);
  long crumbs = 0, solid = 0;
  for (size_t i = 0; i < ground.area.size(); ++i) {
    solid += ground.area[i];
    if (ground.area[i] < 0.0005 * pixels) crumbs += ground.area[i];
    if (ground.area[i] >= 0.015 * pixels) {
      ++r.masses;
      // A piece standing free of the bottom and of at least one side.
      const bool spansWidth = ground.left[i] == 0 && ground.right[i] == g.w - 1;
      if (!ground.touchesBottom[i] && !spansWidth) ++r.floatingIslands;
    }
  }
  r.speckle = solid ? static_cast<double>(crumbs) / solid : 0.0;
  r.thinGround = ThinGround(g, step);

  // Sky shut off from the open sky above. The ground of a Julia set has no
  // holes, so such sky always runs into the picture's edge: a hollow under an
  // arch that the border strip closes at the bottom, or a cave in the world's
  // side wall.
  const Pieces sky = FindPieces(g, false);
  long caves = 0;
  for (size_t i = 0; i < sky.area.size(); ++i)
    if (!sky.touchesTop[i] && sky.area[i] >= 0.002 * pixels) caves += sky.area[i];
  r.caveArea = caves / pixels;

  // Columns where open sky (reaching the top of the picture) lies between ground
  // above and ground below: bridges, arches and overhangs.
  const int minGap = std::max(1, 40 / step);
  int archColumns = 0, solidColumns = 0;
  for (int x = 0; x < g.w; ++x) {
    bool groundAbove = false, openGap = false, arch = false;
    int gap = 0;
    for (int y = 0; y < g.h && !arch; ++y) {
      const int i = y * g.w + x;
      if (g.px[i]) {
        if (openGap) arch = true;
        groundAbove = true;
        gap = 0;
      } else if (groundAbove && sky.touchesTop[sky.label[i]]) {
        if (++gap >= minGap) openGap = true;
      }
    }
    archColumns += arch;
    // A solid mass below: the lowest quarter of the column mostly ground.
    int below = 0;
    for (int y = g.h * 3 / 4; y < g.h; ++y) below += g.Solid(x, y);
    solidColumns += below * 2 >= g.h - g.h * 3 / 4;
  }
  r.overhang = static_cast<double>(archColumns) / g.w;
  r.solidBelow = static_cast<double>(solidColumns) / g.w;

  const std::vector<int> top = Surface(g);
  r.spires = CountSpires(top, g.h, step);
  r.flatRun = FlatRun(top, g.h, step);

  r.kinds.clear();
  if (r.caveArea >= 0.015) r.kinds.push_back(LandscapeKind::Caves);
  if (r.floatingIslands >= 1 || r.masses >= 2) r.kinds.push_back(LandscapeKind::Islands);
  if (r.overhang >= 0.12) r.kinds.push_back(LandscapeKind::Arches);
  if (r.spires >= 1) r.kinds.push_back(LandscapeKind::Spires);
  if (r.flatRun >= 0.10) r.kinds.push_back(LandscapeKind::Plateau);
  if (r.kinds.empty()) r.kinds.push_back(LandscapeKind::Hills);
}

ShapeReport MeasureShape(const GroundPicture& g, int step) {
  ShapeReport r = MeasureBasics(g);
  MeasureDetails(g, step, &r);
  return r;
}

bool LooksLikeLandscape(const ShapeReport& r) {
  return BasicsLookPlayable(r) && r.speckle <= 0.03 &&  // no crumbs ...
         r.thinGround <= 0.08;                          // ... and few hairs
}

std::string DescribeShape(const ShapeReport& r) {
  char text[400];
  std::snprintf(text, sizeof text,
                "ground %.2f top %.3f upper %.2f lower %.2f speckle %.3f thin %.2f below %.2f "
                "masses %d islands %d cover %.2f caves %.3f overhang %.2f spires %d flat %.2f relief %.2f",
                r.ground, r.topGround, r.upperGround, r.lowerGround, r.speckle, r.thinGround, r.solidBelow, r.masses,
                r.floatingIslands, r.coverage, r.caveArea, r.overhang, r.spires, r.flatRun, r.relief);
  std::string s = text;
  for (LandscapeKind k : r.kinds) {
    s += ' ';
    s += KindName(k);
  }
  return s;
}

}  // namespace assetgen
