#include "levels/search.h"

#include <algorithm>
#include <cmath>

#include "landscape/terrain_mask.h"

namespace assetgen {
namespace {

// splitmix64: a small, well-mixed generator; one stream per candidate.
struct Stream {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  double LogRange(double lo, double hi) { return std::exp(Range(std::log(lo), std::log(hi))); }
};

constexpr double kTau = 6.283185307179586;

void SetRows(torvane::LandscapeParams* p, double cy, double height, bool mirror) {
  p->yMin = static_cast<float>(cy - height / 2);
  p->yMax = static_cast<float>(cy + height / 2);
  if (mirror) std::swap(p->yMin, p->yMax);
}

// A rough look on a 64 x 16 grid: the two top rows nearly empty, the lower half
// mostly ground, ground in most columns.
bool RoughlyFits(const torvane::LandscapeParams& p) {
  constexpr int kColumns = 64, kRows = 16;
  uint8_t grid[kRows][kColumns];
  for (int j = 0; j < kRows; ++j) torvane::GroundVerdicts(p, j * 48, 12, 24, kColumns, grid[j]);
  int top = 0, lower = 0, columns = 0;
  for (int i = 0; i < kColumns; ++i) {
    int any = 0;
    for (int j = 0; j < kRows; ++j) {
      any |= grid[j][i];
      if (j < 2) top += grid[j][i];
      if (j >= kRows / 2) lower += grid[j][i];
    }
    columns += any;
  }
  return top <= 2 && lower >= kColumns * kRows / 2 * 45 / 100 && columns >= kColumns * 7 / 10;
}

}  // namespace

torvane::LandscapeParams CandidateLandscape(uint64_t seed, uint64_t i) {
  Stream s{seed ^ (i * 0xd1b54a32d192ed03ull)};
  s.Next();
  double cRe, cIm;
  const double family = s.Unit();
  if (family < 0.3) {
    // Near the rim of the main cardioid: connected sets with bays and tendrils.
    const double t = s.Range(0, kTau), k = s.Range(0.75, 1.02);
    cRe = k * (0.5 * std::cos(t) - 0.25 * std::cos(2 * t));
    cIm = k * (0.5 * std::sin(t) - 0.25 * std::sin(2 * t));
  } else if (family < 0.65) {
    // Around the disc at -1: chains of round lobes.
    const double t = s.Range(0, kTau), k = s.Range(0.6, 1.05);
    cRe = -1.0 + 0.25 * k * std::cos(t);
    cIm = 0.25 * k * std::sin(t);
  } else {
    cRe = s.Range(-1.6, 0.45);
    cIm = s.Range(-1.0, 1.0);
  }
  const double u = s.Unit();
  const int iterations = 6 + static_cast<int>(std::pow(u, 1.5) * 35.0);
  // The view: mostly true to shape; some squashed upright, which flattens the
  // ground into plateaus, and some squeezed sideways, which raises spires.
  const double width = s.LogRange(0.8, 4.0);
  const double style = s.Unit();
  const double squash = style < 0.4 ? s.LogRange(0.6, 1.6) : style < 0.7 ? s.LogRange(1.6, 3.5) : s.LogRange(0.25, 0.6);
  const double height = width * 0.5 * squash;
  const double cx = s.Range(-1.4, 1.4);
  const bool mirrorX = s.Unit() < 0.5, mirrorY = s.Unit() < 0.5;
  torvane::LandscapeParams p;
  p.xMin = static_cast<float>(cx - width / 2);
  p.xMax = static_cast<float>(cx + width / 2);
  if (mirrorX) std::swap(p.xMin, p.xMax);
  p.cRe = static_cast<float>(cRe);
  p.cIm = static_cast<float>(cIm);
  p.iterations = static_cast<uint16_t>(iterations);
  // Slide the view up and down the set and keep one of the heights at which a
  // rough look shows sky on top and ground below. The ground along 256 lines
  // across the plane says where to look.
  constexpr int kLines = 256, kPoints = 64;
  constexpr double kLow = -2.2, kHigh = 2.2;
  std::vector<double> line(kLines);
  {
    torvane::LandscapeParams probe = p;
    uint8_t ground[kPoints];
    for (int k = 0; k < kLines; ++k) {
      probe.yMin = probe.yMax = static_cast<float>(kLow + (kHigh - kLow) * k / (kLines - 1));
      torvane::GroundVerdicts(probe, 0, 12, 24, kPoints, ground);
      int n = 0;
      for (uint8_t g : ground) n += g;
      line[k] = static_cast<double>(n) / kPoints;
    }
  }
  auto lineAt = [&](double v) {
    const int k = static_cast<int>(std::lround((v - kLow) / (kHigh - kLow) * (kLines - 1)));
    return line[std::clamp(k, 0, kLines - 1)];
  };
  // The top of the picture is at cy - height / 2, or at cy + height / 2 when mirrored.
  const double down = mirrorY ? -1.0 : 1.0;
  std::vector<double> fits;
  for (double cy = -1.9; cy <= 1.9; cy += 0.01) {
    const double top = cy - down * height / 2;
    double skyTop = 0, lower = 0;
    for (int k = 0; k < 4; ++k) skyTop = std::max(skyTop, lineAt(top + down * height * 0.12 * k / 3));
    for (int k = 0; k < 8; ++k) lower += lineAt(top + down * height * (0.5 + 0.5 * k / 7)) / 8;
    if (skyTop <= 0.03 && lower >= 0.45) fits.push_back(cy);
  }
  double cy = s.Range(-1.3, 1.3);
  for (int tries = 0; tries < 4 && !fits.empty(); ++tries) {
    const size_t k = std::min(fits.size() - 1, static_cast<size_t>(s.Unit() * fits.size()));
    SetRows(&p, fits[k], height, mirrorY);
    if (RoughlyFits(p)) {
      cy = fits[k];
      break;
    }
  }
  SetRows(&p, cy, height, mirrorY);
  return p;
}

Look LookAtLandscape(const torvane::LandscapeParams& p) {
  Look look;
  const GroundPicture rough = SampleGround(p, 16);
  const ShapeReport coarse = MeasureBasics(rough);
  if (coarse.ground < 0.15 || coarse.ground > 0.75 || coarse.topGround > 0.08 || coarse.lowerGround < 0.25) return look;
  const size_t cells = rough.px.size();
  look.signature.assign((cells + 63) / 64, 0);
  look.mirrored.assign((cells + 63) / 64, 0);
  for (int y = 0; y < rough.h; ++y)
    for (int x = 0; x < rough.w; ++x) {
      const size_t i = static_cast<size_t>(y) * rough.w + x;
      if (rough.Solid(x, y)) look.signature[i / 64] |= 1ull << (i % 64);
      if (rough.Solid(rough.w - 1 - x, y)) look.mirrored[i / 64] |= 1ull << (i % 64);
    }
  const GroundPicture fine = SampleGround(p, 4);
  look.shape = MeasureBasics(fine);
  if (!BasicsLookPlayable(look.shape)) return look;
  MeasureDetails(fine, 4, &look.shape);
  look.playable = LooksLikeLandscape(look.shape);
  // The skyline every 32 pixels, in pixels, measured from its mean height.
  for (int x = 0; x < fine.w; x += 8) {
    int y = 0;
    while (y < fine.h && !fine.Solid(x, y)) ++y;
    look.skyline.push_back(4.0 * y);
  }
  double mean = 0;
  for (double v : look.skyline) mean += v;
  mean /= static_cast<double>(look.skyline.size());
  for (double& v : look.skyline) v -= mean;
  return look;
}

namespace {

// The mean height difference of two skylines, the second shifted by `shift`
// points (and mirrored if asked), over the points they share.
double SkylineDistance(const std::vector<double>& a, const std::vector<double>& b, int shift, bool mirror) {
  const int n = static_cast<int>(a.size());
  double sum = 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int j = i + shift;
    if (j < 0 || j >= n) continue;
    sum += std::fabs(a[i] - b[mirror ? n - 1 - j : j]);
    ++count;
  }
  return count ? sum / count : 1e9;
}

}  // namespace

bool LookAlike(const Look& a, const Look& b) {
  if (a.signature.empty() || a.signature.size() != b.signature.size()) return false;
  // Cells that differ, out of the cells that are ground in either picture.
  size_t differ = 0, either = 0, differMirrored = 0, eitherMirrored = 0;
  for (size_t i = 0; i < a.signature.size(); ++i) {
    differ += static_cast<size_t>(__builtin_popcountll(a.signature[i] ^ b.signature[i]));
    either += static_cast<size_t>(__builtin_popcountll(a.signature[i] | b.signature[i]));
    differMirrored += static_cast<size_t>(__builtin_popcountll(a.mirrored[i] ^ b.signature[i]));
    eitherMirrored += static_cast<size_t>(__builtin_popcountll(a.mirrored[i] | b.signature[i]));
  }
  if (differ * 100 < either * 12 || differMirrored * 100 < eitherMirrored * 12) return true;
  // The same skyline a little to the side is the same landscape to a player.
  if (a.skyline.size() != b.skyline.size()) return false;
  for (int shift = -4; shift <= 4; ++shift)
    for (bool mirror : {false, true})
      if (SkylineDistance(a.skyline, b.skyline, shift, mirror) < 20.0) return true;
  return false;
}

PlacementReport JudgeCastlePlacement(const torvane::LandscapeParams& p) {
  return JudgePlacement(SolidField(p), kPlacementTrials, kPlacementDrawLimit);
}

bool JudgeCastlePlacementStrictly(const torvane::LandscapeParams& p) {
  return JudgePlacement(SolidField(p), kStrictTrials, kStrictDrawLimit).placed;
}

const LandscapeKind kKindsByRarity[kLandscapeKinds] = {LandscapeKind::Plateau, LandscapeKind::Spires,
                                                       LandscapeKind::Arches,  LandscapeKind::Islands,
                                                       LandscapeKind::Caves,   LandscapeKind::Hills};

bool FilingKind(const ShapeReport& r, const bool open[kLandscapeKinds], LandscapeKind* kind) {
  for (LandscapeKind k : kKindsByRarity) {
    if (!open[static_cast<int>(k)]) continue;
    for (LandscapeKind has : r.kinds)
      if (has == k) {
        *kind = k;
        return true;
      }
  }
  return false;
}

}  // namespace assetgen
