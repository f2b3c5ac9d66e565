// Cutting the terrain layer to the landscape's Julia set, and outlining it.
//
// The arithmetic is single precision throughout, operation by operation, so
// every build and every machine cuts the same ground. The buffer forms work
// on any pixel buffer (16-bit pictures, or plain bytes for the landscape
// generator and the tools); the surface forms are what the battlefield uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "landscape/catalogue.h"
#include "platform/surface.h"

namespace torvane {

constexpr int kTerrainWidth = 1536;
constexpr int kTerrainHeight = 768;

// The verdict for one pixel: true when |z0|^2 .. |z(iterations+1)|^2 are all at
// most 100, z0 being the point that pixel (x, y) shows.
bool IsGroundPixel(const LandscapeParams& p, int x, int y);

// The verdicts of `count` pixels of row y at columns x0, x0 + step, ...:
// out[i] = 1 for ground, 0 for empty. The same results as IsGroundPixel, several
// pixels at a time.
void GroundVerdicts(const LandscapeParams& p, int y, int x0, int step, int count, uint8_t* out);

// Empties (sets to 0) every pixel of the buffer that the landscape does not make
// ground; ground pixels keep their value. Only the part within 1536 x 768 is
// touched. pitch is in pixels.
void CutToJuliaSet(const LandscapeParams& p, uint16_t* pixels, size_t pitch, int width, int height);
void CutToJuliaSet(const LandscapeParams& p, uint8_t* pixels, size_t pitch, int width, int height);

// The ground of a landscape as 1536 x 768 bytes, row by row: `ground` where the
// landscape makes ground, 0 elsewhere.
std::vector<uint8_t> GroundMask(const LandscapeParams& p, uint8_t ground = 255);

// Step 2 of the battlefield build: cuts the terrain layer to the current
// landscape. A layer that cannot be locked is left as it is (all ground).
void GenerateTerrainMask(plat::Surface& layer);

// The outline pass over a buffer: for every pixel of rows 1..766 and columns
// 1..1534 (left to right, top to bottom) that is solid (low eight bits not zero)
// and has an empty neighbour above, below, left or right, writes `edge` into it
// and into its left and upper neighbours. The writes take effect at once, so
// later tests see them: the outline grows up and to the left, two to three
// pixels thick. Only the part within 1536 x 768 is touched.
void OutlineBuffer(uint16_t* pixels, size_t pitch, int width, int height, uint16_t edge);
void OutlineBuffer(uint8_t* pixels, size_t pitch, int width, int height, uint8_t edge);

}  // namespace torvane
