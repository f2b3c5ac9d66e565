// The landscape search: candidate landscapes drawn from a fixed seed, each
// judged by its look and by the castle placement rule.
#pragma once

#include <cstdint>
#include <vector>

#include "landscape/catalogue.h"
#include "levels/placement.h"
#include "levels/shape.h"

namespace assetgen {

// The seed of the search. Changing it changes every landscape of "level.frc".
constexpr uint64_t kLandscapeSeed = 0x746f7276616e6531ull;

// Candidate number i of the search: a Julia constant, a view rectangle and a
// step count, a pure function of the seed and i.
torvane::LandscapeParams CandidateLandscape(uint64_t seed, uint64_t i);

// The look of a landscape: a coarse look (every 16th pixel) that throws out
// most candidates cheaply, then a fine look (every 4th pixel).
struct Look {
  bool playable = false;  // open sky above, ground masses below, no crumbs
  ShapeReport shape;
  // The coarse picture (96 x 48 cells, one bit each), as it is and mirrored
  // left to right, to tell landscapes that look alike.
  std::vector<uint64_t> signature, mirrored;
  // The skyline every 32 pixels, relative to its mean height.
  std::vector<double> skyline;
};
Look LookAtLandscape(const torvane::LandscapeParams& p);

// True when two landscapes' coarse pictures differ in fewer than 12% of the
// cells that are ground in either, as they are or one of them mirrored, or
// when their skylines, shifted up to 128 pixels sideways or mirrored, differ
// by less than 20 pixels on average.
bool LookAlike(const Look& a, const Look& b);

// Castle placement on the full battlefield: every player count, four times,
// each placement allowed at most kPlacementDrawLimit position draws.
constexpr int kPlacementTrials = 4;
constexpr int kPlacementDrawLimit = 400;
PlacementReport JudgeCastlePlacement(const torvane::LandscapeParams& p);

// The strict test for the landscapes the round loop can pick: a hundred
// placements for each player count, every one within 2000 draws.
constexpr int kStrictTrials = 100;
constexpr int kStrictDrawLimit = 2000;
bool JudgeCastlePlacementStrictly(const torvane::LandscapeParams& p);

// The kinds from the rarest to the commonest: a landscape showing several is
// filed under the first of them that still has room.
extern const LandscapeKind kKindsByRarity[kLandscapeKinds];

// The kind to file a landscape under, given which kinds still have room;
// false when none of its kinds has.
bool FilingKind(const ShapeReport& r, const bool open[kLandscapeKinds], LandscapeKind* kind);

}  // namespace assetgen
