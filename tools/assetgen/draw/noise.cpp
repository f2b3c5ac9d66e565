/*
 * Turns integer hashes into repeatable random numbers and tiling noise. The noise functions share
 * one blend and differ in the hash they pass it; corner indices are wrapped before hashing, so
 * opposite edges meet. Only a random source keeps state, so its draws depend on call order while
 * noise can be sampled in any order.
 */
#include "draw/noise.h"

#include <cmath>

namespace assetgen::draw {

namespace {

double Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Dividing by the largest 24-bit value lets the result reach exactly 1, unlike Hash01.
  return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise at (x, y) in lattice units: the values at the four corners of
// the cell, from value(i, j) with i and j wrapped to 0..period-1, blended
// with smoothed weights.
template <class Value>
double ValueNoise(double x, double y, int period, Value value) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  // % keeps the sign, hence the added period: with period 4, -1 becomes 3.
  auto at = [&](int i, int j) { return value(((i % period) + period) % period, ((j % period) + period) % period); };
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

}  // namespace

uint64_t Rng::Next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Hash01(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / 16777216.0;
}

double TileNoise(double x, double y, int period, uint32_t seed) {
  return ValueNoise(x, y, period, [seed](int i, int j) { return Lattice(i, j, seed); });
}

double TileFbm(double x, double y, int period, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * TileNoise(x, y, period, seed + 101u * o);
    norm += amp;
    amp *= 0.5;
    // Coordinates and period double together, so every octave still repeats over the caller's
    // original period.
    x *= 2;
    y *= 2;
    period *= 2;
  }
  // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that restores 0..1. At least one
  // octave is required.
  return sum / norm;
}

double PixelNoise(double x, double y, int cell, int period, uint32_t seed) {
  // The integer division needs period to be a positive multiple of cell: 256 / 16 wraps after 16
  // cells.
  return ValueNoise(x / cell, y / cell, period / cell, [seed](int i, int j) { return Hash01(i, j, seed); });
}

}  // namespace assetgen::draw
