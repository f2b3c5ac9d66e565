// The wind gauge: a windsock by wind strength (520-529) and the arrow
// segments that run out beside it (596-600 leftwards, 601-605 rightwards).
//
// Geometry: the sock is drawn centred at (W - 140, h/2 + 4). Its frame is
// 520 + 5 + Wind for wind to the left (Wind -5 .. -1 gives 520 .. 524) and
// 524 + Wind to the right (525 .. 529); 524 also shows a calm. Segment i
// (one per unit of wind) is centred s/2 + 25 + i s from the sock's centre,
// s swinging between 4 and 20, so the segments are small (about 10 px) and
// the sock stays within about 22 px of its centre.
#include <cmath>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

constexpr int kSockW = 44, kSockH = 40;

// A windsock at strength 0 (limp) to 5 (straight out), blowing to the right
// when `dir` is 1 and to the left when it is -1.
Image DrawSock(int strength, int dir) {
  Canvas cv(kSockW, kSockH);
  cairo_t* cr = cv.cr();
  const double poleX = kSockW / 2.0, top = 6;
  // pole on a little base
  SetLinear(cr, poleX - 1, 0, C8(230, 230, 235), poleX + 1, 0, C8(110, 110, 120));
  cairo_rectangle(cr, poleX - 1, top - 2, 2, kSockH - top);
  cairo_fill(cr);
  Ellipse(cr, poleX, top - 2.5, 2, 2);
  SetBallShade(cr, poleX, top - 2.5, 2, C8(250, 200, 40));
  cairo_fill(cr);

  // The sock's axis leaves the pole top at an angle from hanging straight
  // down (calm) to horizontal (strength 5), with a slight sag.
  const double droop = (85.0 - strength * 17.0) * kPi / 180.0;
  const double len = 16 + strength * 0.8;
  cairo_save(cr);
  cairo_translate(cr, poleX + dir * 1.0, top + 1);
  if (dir < 0) cairo_scale(cr, -1, 1);
  cairo_rotate(cr, droop);
  // tapered tube along +x, 3 stripes
  const double r0 = 3.6, r1 = 2.2;
  for (int s = 0; s < 4; ++s) {
    const double x0 = len * s / 4, x1 = len * (s + 1) / 4;
    const double ra = r0 + (r1 - r0) * s / 4, rb = r0 + (r1 - r0) * (s + 1) / 4;
    Polygon(cr, {{x0, -ra}, {x1, -rb}, {x1, rb}, {x0, ra}});
    const Colour base = (s % 2 == 0) ? C8(236, 70, 40) : C8(250, 246, 236);
    SetLinear(cr, 0, -r0, Lighter(base, 0.3), 0, r0, Scale(base, 0.6));
    cairo_fill(cr);
  }
  // ring at the mouth
  SetColour(cr, C8(90, 90, 100));
  cairo_rectangle(cr, -0.5, -r0 - 0.3, 1.5, 2 * r0 + 0.6);
  cairo_fill(cr);
  cairo_restore(cr);

  return FinishOutlinedOutside(cv, 0.3);
}

// A chevron pointing left (dir -1) or right (dir 1); segment i of 5 shades
// from green (light wind) to red (the fifth unit).
Image DrawSegment(int i, int dir) {
  Canvas cv(12, 12);
  cairo_t* cr = cv.cr();
  cairo_save(cr);
  if (dir < 0) {
    cairo_translate(cr, 12, 0);
    cairo_scale(cr, -1, 1);
  }
  Polygon(cr, {{2, 1.5}, {6, 1.5}, {10.5, 6}, {6, 10.5}, {2, 10.5}, {6.5, 6}});
  cairo_restore(cr);
  const Colour ramp[5] = {C8(120, 230, 90), C8(200, 240, 70), C8(255, 220, 50), C8(255, 150, 40), C8(240, 60, 40)};
  SetLinear(cr, 0, 1, Lighter(ramp[i], 0.35), 0, 11, Scale(ramp[i], 0.75));
  cairo_fill(cr);
  return FinishOutlinedInside(cv, 0.4);
}

void DrawWind(SpriteSheet& sheet) {
  for (int k = 0; k < 4; ++k) sheet.Put(kWindFlagFirst + k, DrawSock(5 - k, -1));  // Wind -5 .. -2
  sheet.Put(kWindFlagCalm, DrawSock(0, 1));                                        // calm (and Wind -1)
  for (int k = 1; k <= 5; ++k) sheet.Put(kWindFlagCalm + k, DrawSock(k, 1));
  for (int i = 0; i < 5; ++i) {
    sheet.Put(kWindLeftSegmentFirst + i, DrawSegment(i, -1));
    sheet.Put(kWindRightSegmentFirst + i, DrawSegment(i, 1));
  }
}

const bool registered = RegisterFamily({"wind gauge", SpriteFile::Small, &DrawWind});

}  // namespace
}  // namespace assetgen
