// Painting pieces shared by the decoration items: tree trunks, leafy crowns
// and conifer tiers, all lit from the upper left.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "draw/canvas.h"

namespace assetgen::items {

// A trunk from (cx, top) down to `bottom`, `topW` wide at the top and
// flaring into roots `rootW` wide over its last 12 px.
void Trunk(cairo_t* cr, double cx, double top, double bottom, double topW, double rootW, draw::Colour bark);

// A leafy crown: clusters around (cx, cy) within rx, ry, in three tones.
void LeafyCrown(cairo_t* cr, double cx, double cy, double rx, double ry, draw::Colour leaf, uint32_t seed);

// Conifer tiers from `top` to `bottom`, `width` wide at the bottom tier;
// `snow` lays white on the upper edge of each tier.
void ConiferTiers(cairo_t* cr, double cx, double top, double bottom, double width, int tiers, draw::Colour needle,
                  bool snow);

}  // namespace assetgen::items
