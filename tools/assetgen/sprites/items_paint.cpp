/*
 * Paints trunks, leafy crowns and conifer tiers straight onto the caller's cairo context. Each
 * piece builds a silhouette, clips to it and then lays lighter or darker tones inside, so shading
 * may overshoot freely without spilling past the shape. The clip sits between a save and a
 * restore, but the current path is not covered by these, so callers should arrive with an empty
 * path. All tones derive from the one colour passed in, except the snow, which has fixed colours.
 */
#include "sprites/items_paint.h"

#include <cmath>

#include "draw/noise.h"

namespace assetgen::items {

using namespace draw;

void Trunk(cairo_t* cr, double cx, double top, double bottom, double topW, double rootW, Colour bark) {
  // The sides widen by just 1 px down to this height and swing out to the roots below it. For the
  // oak, with bottom 102, that is y 90, where the trunk is 13 wide before it spreads to 24.
  const double flare = bottom - 12;
  cairo_move_to(cr, cx - topW / 2, top);
  cairo_line_to(cr, cx + topW / 2, top);
  cairo_line_to(cr, cx + topW / 2 + 1, flare);
  cairo_curve_to(cr, cx + topW / 2 + 2, bottom - 4, cx + rootW / 2, bottom - 2, cx + rootW / 2, bottom);
  cairo_line_to(cr, cx - rootW / 2, bottom);
  cairo_curve_to(cr, cx - rootW / 2, bottom - 2, cx - topW / 2 - 2, bottom - 4, cx - topW / 2 - 1, flare);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinearStops(cr, cx - rootW / 2, 0, cx + rootW / 2, 0,
                 {{0.0, bark}, {0.3, Lighter(bark, 0.3)}, {1.0, Scale(bark, 0.55)}});
  cairo_paint(cr);
  // bark grooves
  SetColour(cr, Scale(bark, 0.5), 0.8);
  cairo_set_line_width(cr, 1);
  // The groove count follows the top width: 11 gives three grooves, at -3, 0.5 and 4 from the
  // centre, while 6 gives one. They run down to `bottom`, and the clip trims any part outside the
  // trunk.
  for (double x = cx - topW / 2 + 2.5; x < cx + topW / 2; x += 3.5) {
    cairo_move_to(cr, x, top);
    cairo_curve_to(cr, x + 1, top + (bottom - top) * 0.4, x - 1, top + (bottom - top) * 0.7, x, bottom);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void LeafyCrown(cairo_t* cr, double cx, double cy, double rx, double ry, Colour leaf, uint32_t seed) {
  Rng rng(seed);
  struct Blob {
    double x, y, r;
  };
  // Only 12 entries are used, one centre blob and 11 round it. The ring count can grow to 15
  // before the array must grow too.
  Blob blobs[16];
  int n = 0;
  blobs[n++] = {cx, cy, std::min(rx, ry) * 0.7};
  for (int i = 0; i < 11; ++i) {
    // The ring step is about 0.57 rad and the jitter at most 0.2 either way, so neighbours keep
    // their order. Pulling each centre in by its own r keeps the blob within rx and ry.
    const double a = 2 * kPi * i / 11 + rng.Range(-0.2, 0.2);
    const double r = std::min(rx, ry) * rng.Range(0.32, 0.42);
    blobs[n++] = {cx + (rx - r) * std::cos(a), cy + (ry - r) * std::sin(a), r};
  }
  auto all = [&](double dx, double dy, double k) {
    for (int i = 0; i < n; ++i) Ellipse(cr, blobs[i].x + dx, blobs[i].y + dy, blobs[i].r * k, blobs[i].r * k);
  };
  all(0, 0, 1.0);
  SetColour(cr, Scale(leaf, 0.6));
  // The path is kept so that the full silhouette can become the clip. The two lighter layers are
  // smaller and shifted up and left, which leaves the dark tone showing at the lower right.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  all(-2, -3, 0.88);
  SetColour(cr, leaf);
  cairo_fill(cr);
  all(-4.5, -6, 0.62);
  SetColour(cr, Lighter(leaf, 0.28));
  cairo_fill(cr);
  // little leaf flecks
  for (int i = 0; i < 26; ++i) {
    // Positions come from the whole box around the crown, so flecks in its corners may be clipped
    // away and fewer than 26 may show.
    const double x = cx + rng.Range(-rx, rx), y = cy + rng.Range(-ry, ry);
    Ellipse(cr, x, y, 1.6, 1.1);
    SetColour(cr, rng.Uniform() < 0.5 ? Lighter(leaf, 0.45) : Scale(leaf, 0.7));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void ConiferTiers(cairo_t* cr, double cx, double top, double bottom, double width, int tiers, Colour needle,
                  bool snow) {
  const double step = (bottom - top) / (tiers + 0.6);
  for (int i = 0; i < tiers; ++i) {
    // Tiers start 0.95 step apart but are 1.6 steps high, so each tip overlaps the hem above by
    // 0.65 step. Going from top to bottom puts the lower tier in front.
    const double t0 = top + i * step * 0.95;
    const double t1 = t0 + step * 1.6;
    // The half width grows evenly to width / 2 at the last tier. With width 48 and five tiers it
    // runs from about 12.9 to 24.
    const double half = width / 2 * (0.42 + 0.58 * (i + 1) / tiers);
    cairo_move_to(cr, cx, t0);
    cairo_curve_to(cr, cx + half * 0.4, t0 + (t1 - t0) * 0.5, cx + half * 0.8, t1 - 3, cx + half, t1);
    cairo_curve_to(cr, cx + half * 0.5, t1 - 2.5, cx - half * 0.5, t1 - 2.5, cx - half, t1);
    cairo_curve_to(cr, cx - half * 0.8, t1 - 3, cx - half * 0.4, t0 + (t1 - t0) * 0.5, cx, t0);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    SetLinearStops(cr, cx - half, 0, cx + half, 0,
                   {{0.0, needle}, {0.35, Lighter(needle, 0.25)}, {1.0, Scale(needle, 0.55)}});
    cairo_fill(cr);
    if (snow) {
      // The snow starts 1 px above the tip and runs 1 px past both sides, so no needle colour is
      // left along the edge; the tier's clip removes the excess.
      cairo_move_to(cr, cx, t0 - 1);
      cairo_curve_to(cr, cx + half * 0.4, t0 + (t1 - t0) * 0.45, cx + half * 0.8, t1 - 4, cx + half + 1, t1 - 1.5);
      cairo_curve_to(cr, cx + half * 0.5, t1 - 6, cx - half * 0.3, t0 + (t1 - t0) * 0.55, cx - half - 1, t1 - 3);
      cairo_curve_to(cr, cx - half * 0.6, t1 - 6, cx - half * 0.3, t0 + (t1 - t0) * 0.3, cx, t0 - 1);
      cairo_close_path(cr);
      SetLinear(cr, cx - half, t0, C8(255, 255, 255), cx + half, t1, C8(200, 216, 240));
      cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
  }
}

}  // namespace assetgen::items
