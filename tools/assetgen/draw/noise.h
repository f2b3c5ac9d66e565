// Deterministic randomness for the pictures: a seeded random source, a hash
// of integer coordinates, and smooth value noise that tiles.
#pragma once

#include <cstdint>

namespace assetgen::draw {

// Seeded random source (splitmix64): same seed, same numbers everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next();
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

// A hash of integer coordinates to [0, 1).
double Hash01(int x, int y, uint32_t seed);

// Smooth value noise in 0..1 on a lattice of unit cells that repeats every
// `period` units on both axes.
double TileNoise(double x, double y, int period, uint32_t seed);
// Several octaves of TileNoise (period doubles with each octave).
double TileFbm(double x, double y, int period, uint32_t seed, int octaves);
// Smooth value noise over pixels, on a lattice of `cell` x `cell` pixel cells
// whose values come from Hash01; it repeats every `period` pixels.
double PixelNoise(double x, double y, int cell, int period, uint32_t seed);

}  // namespace assetgen::draw
