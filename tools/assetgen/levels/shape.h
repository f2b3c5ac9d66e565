// What a landscape looks like, measured on its ground mask: how much sky is
// left at the top, how solid the ground below is, and which kind of
// landscape it is (islands, arches, spires, plateaus, caves or plain hills).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "landscape/catalogue.h"

namespace assetgen {

// A ground mask: 1 ground, 0 sky (the outline pass may write other non-zero values).
struct GroundPicture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool Solid(int x, int y) const { return px[static_cast<size_t>(y) * w + x] != 0; }
};

// The landscape's ground sampled every `step` pixels in both directions, with
// the game's own verdict for each sampled pixel.
GroundPicture SampleGround(const torvane::LandscapeParams& p, int step);

enum class LandscapeKind { Hills, Plateau, Spires, Arches, Islands, Caves };
constexpr int kLandscapeKinds = 6;
const char* KindName(LandscapeKind kind);

struct ShapeReport {
  double ground = 0;                 // fraction of the picture that is ground
  double topGround = 0;              // ... of the top 12% of the rows
  double upperGround = 0;            // ... of the top 30%
  double lowerGround = 0;            // ... of the bottom 60%
  double speckle = 0;                // fraction of the ground in crumbs (tiny separate pieces)
  double thinGround = 0;             // fraction of the ground with sky within 8 pixels on both sides
  double solidBelow = 0;             // fraction of the columns with a solid mass under the surface
  double coverage = 0;               // fraction of the columns with any ground
  int masses = 0;                    // large separate pieces of ground
  int floatingIslands = 0;           // ... of them free of the bottom and of a side
  double caveArea = 0;               // fraction of the picture in sky shut off from the sky above
  double overhang = 0;               // fraction of the columns with open sky between ground and ground
  int spires = 0;                    // tall narrow peaks
  double flatRun = 0;                // longest level stretch of the surface, as a fraction of the width
  double relief = 0;                 // height between the highest and the lowest surface point, fraction
  std::vector<LandscapeKind> kinds;  // every kind the landscape shows
};

// Measures a sampled picture; `step` is the sampling step (full-size distances
// are measured in full-size pixels). The basics are the cheap measures (how
// much ground where, its cover and relief); the details the rest and the kinds.
ShapeReport MeasureBasics(const GroundPicture& g);
void MeasureDetails(const GroundPicture& g, int step, ShapeReport* r);
ShapeReport MeasureShape(const GroundPicture& g, int step);

// Open sky above, solid ground masses below across most of the width, some
// relief: what the basics can tell.
bool BasicsLookPlayable(const ShapeReport& r);
// ... and no crumbs or hairs: a landscape one can play on.
bool LooksLikeLandscape(const ShapeReport& r);

std::string DescribeShape(const ShapeReport& r);

}  // namespace assetgen
