#include "landscape/terrain_mask.h"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace torvane {
namespace {

// The escape radius is 10: a point has escaped once |z|^2 exceeds 100.
constexpr float kEscape = 100.0f;

// The plane step between neighbouring columns and rows, in single precision.
float StepX(const LandscapeParams& p) { return (p.xMax - p.xMin) / 1535.0f; }
float StepY(const LandscapeParams& p) { return (p.yMax - p.yMin) / 767.0f; }

// The number of the last orbit value tested: the orbit is tested while the step
// counter n (starting at 1) has not passed iterations + 1, with the step count
// capped at kLandscapeStepCap. The counter is wider than 16 bits, so even a
// step count of 65535 would end.
uint32_t LastStep(const LandscapeParams& p) {
  return static_cast<uint32_t>(std::min(p.iterations, kLandscapeStepCap)) + 1u;
}

// Eight pixels side by side, as two groups of four. Every lane does exactly
// the single-precision operations of the one-pixel loop, so the verdicts are
// the same; the lanes only let the machine follow several orbits at once.
constexpr int kLanes = 8;
typedef float Floats __attribute__((vector_size(4 * sizeof(float))));
typedef int32_t Flags __attribute__((vector_size(4 * sizeof(int32_t))));

bool AnySet(const Flags& f) { return (f[0] | f[1] | f[2] | f[3]) != 0; }

// One orbit step of four points; returns the lanes that escape at this step.
inline Flags Step(Floats& zx, Floats& zy, float cRe, float cIm) {
  const Floats a = zx * zx;
  const Floats b = zy * zy;
  const Floats nextY = 2.0f * zx * zy + cIm;
  zx = a - b + cRe;
  zy = nextY;
  return a + b > kEscape;
}

// Verdicts of eight points: bit i of the result is set when point i is ground.
unsigned EightVerdicts(const float* startX, float startY, float cRe, float cIm, uint32_t lastStep) {
  Floats zx0 = {startX[0], startX[1], startX[2], startX[3]};
  Floats zx1 = {startX[4], startX[5], startX[6], startX[7]};
  Floats zy0 = {startY, startY, startY, startY};
  Floats zy1 = zy0;
  Flags open0 = ~Flags{}, open1 = ~Flags{};  // lanes still being followed
  Flags escaped0 = Flags{}, escaped1 = Flags{};
  auto step = [&] {
    const Flags out0 = Step(zx0, zy0, cRe, cIm) & open0;
    const Flags out1 = Step(zx1, zy1, cRe, cIm) & open1;
    escaped0 |= out0;
    escaped1 |= out1;
    open0 &= ~out0;
    open1 &= ~out1;
  };
  // Two steps between the looks at whether any lane is still open: a lane
  // that escapes is recorded at its own step either way, and the step count
  // is checked after every step.
  for (uint32_t n = 1;; n += 2) {
    step();
    if (n > lastStep) break;
    step();
    if (n + 1 > lastStep || !AnySet(open0 | open1)) break;
  }
  unsigned ground = 0;
  for (int i = 0; i < 4; ++i) {
    if (escaped0[i] == 0) ground |= 1u << i;
    if (escaped1[i] == 0) ground |= 1u << (i + 4);
  }
  return ground;
}

template <typename Pixel>
void CutRows(const LandscapeParams& p, Pixel* pixels, size_t pitch, int width, int height) {
  const int w = std::min(width, kTerrainWidth);
  const int h = std::min(height, kTerrainHeight);
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> verdicts(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    GroundVerdicts(p, y, 0, 1, w, verdicts.data());
    Pixel* row = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x)
      if (!verdicts[x]) row[x] = 0;
  }
}

template <typename Pixel>
void Outline(Pixel* pixels, size_t pitch, int width, int height, Pixel edge) {
  const int w = std::min(width, kTerrainWidth);
  const int h = std::min(height, kTerrainHeight);
  auto empty = [](Pixel v) { return (v & 0xFF) == 0; };
  for (int y = 1; y < h - 1; ++y) {
    Pixel* row = pixels + static_cast<size_t>(y) * pitch;
    Pixel* up = row - pitch;
    Pixel* down = row + pitch;
    for (int x = 1; x < w - 1; ++x) {
      if (empty(row[x])) continue;
      if (empty(up[x]) || empty(down[x]) || empty(row[x - 1]) || empty(row[x + 1])) {
        row[x] = edge;
        row[x - 1] = edge;
        up[x] = edge;
      }
    }
  }
}

// While it lives, results too small for a normal float are zero and
// subnormal inputs are read as zero. An orbit that wanders among such tiny
// values (a damaged catalogue's landscape) then costs what any other does,
// instead of a slow microcode path on every step; the game's own landscapes
// never come near them.
class FlushTinyValues {
 public:
#if defined(__SSE2__)
  FlushTinyValues() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kSubnormalsAreZero); }
  ~FlushTinyValues() { _mm_setcsr(saved_); }

 private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kSubnormalsAreZero = 0x0040;
  unsigned saved_;
#endif
};

}  // namespace

bool IsGroundPixel(const LandscapeParams& p, int x, int y) {
  const FlushTinyValues flush;
  float zx = static_cast<float>(x) * StepX(p) + p.xMin;
  float zy = static_cast<float>(y) * StepY(p) + p.yMin;
  const uint32_t lastStep = LastStep(p);
  for (uint32_t n = 1;; ++n) {
    const float a = zx * zx;
    const float b = zy * zy;
    const float nextY = 2.0f * zx * zy + p.cIm;
    zx = a - b + p.cRe;
    zy = nextY;
    if (a + b > kEscape) return false;
    if (n > lastStep) return true;
  }
}

void GroundVerdicts(const LandscapeParams& p, int y, int x0, int step, int count, uint8_t* out) {
  const FlushTinyValues flush;
  const float dx = StepX(p);
  const float zy0 = static_cast<float>(y) * StepY(p) + p.yMin;
  const uint32_t lastStep = LastStep(p);
  for (int i = 0; i < count; i += kLanes) {
    float zx[kLanes];
    for (int k = 0; k < kLanes; ++k) zx[k] = static_cast<float>(x0 + (i + k) * step) * dx + p.xMin;
    const unsigned ground = EightVerdicts(zx, zy0, p.cRe, p.cIm, lastStep);
    const int n = std::min(kLanes, count - i);
    for (int k = 0; k < n; ++k) out[i + k] = (ground >> k) & 1u;
  }
}

void CutToJuliaSet(const LandscapeParams& p, uint16_t* pixels, size_t pitch, int width, int height) {
  CutRows(p, pixels, pitch, width, height);
}

void CutToJuliaSet(const LandscapeParams& p, uint8_t* pixels, size_t pitch, int width, int height) {
  CutRows(p, pixels, pitch, width, height);
}

std::vector<uint8_t> GroundMask(const LandscapeParams& p, uint8_t ground) {
  std::vector<uint8_t> mask(static_cast<size_t>(kTerrainWidth) * kTerrainHeight, ground);
  CutRows(p, mask.data(), kTerrainWidth, kTerrainWidth, kTerrainHeight);
  return mask;
}

void GenerateTerrainMask(plat::Surface& layer) {
  uint16_t* pixels = layer.Lock();
  if (!pixels) return;
  CutRows(CurrentLandscape, pixels, static_cast<size_t>(layer.Pitch()), layer.Width(), layer.Height());
  layer.Unlock();
}

void OutlineBuffer(uint16_t* pixels, size_t pitch, int width, int height, uint16_t edge) {
  Outline(pixels, pitch, width, height, edge);
}

void OutlineBuffer(uint8_t* pixels, size_t pitch, int width, int height, uint8_t edge) {
  Outline(pixels, pitch, width, height, edge);
}

}  // namespace torvane
