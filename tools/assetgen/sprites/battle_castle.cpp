// The castle: its picture (2), the upgraded picture (94), the foundations
// drawn under them (3, 95), the body mask (4) and four foot probes (5-8) of
// the placement, and the players' castle pictures (9-13).
//
// Geometry the game relies on:
// - 2 and 94 fill the castle box (kCastleBoxWidth x kCastleBoxHeight, gfx/frames.h):
//   the computer aims at (x + 40, y + 10) and tests points in the box,
//   projectiles start at (x + 35, y + 10), the feet are at its bottom. The flag (drawn before the castle at x + 67) has
//   its pole at x + 69..70: the right tower's roof peaks there and hides the pole's foot.
// - Every castle picture is restored each round by drawing 2 or 94 over the
//   player's picture with the colour key, so 94 covers every opaque pixel of
//   2 (an upgrade between rounds leaves nothing of the old picture behind).
// - Explosions erase castle pixels and the damage counts them (about two per
//   pixel, a castle falls above 4500): 2 keeps to about 3,000 opaque pixels.
// - 3 and 95 are drawn at the castle's corner before it and reach 14 px below
//   its feet, so no gap shows between castle and uneven ground (the landscape
//   is drawn over them).
// - 4 is the castle's outline without its bottom 8 rows; 5-8 are the foot
//   probe box (kCastleBoxWidth x kFootProbeHeight) with one block 8 wide under
//   a foot each, tested at (x, y + kFootProbeDrop): the castle drops
//   kFootProbeHeight at a time, so the probes catch any surface.
#include <algorithm>
#include <cmath>

#include "draw/canvas.h"
#include "draw/noise.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

constexpr uint16_t kProbe = 0x7FFF;

struct Palette {
  Colour stone, stoneDark, roof, trim, window, wood;
};

const Palette kPlain = {C8(196, 186, 168), C8(132, 122, 112), C8(86, 104, 168),
                        C8(220, 190, 120), C8(255, 214, 96),  C8(134, 80, 40)};
const Palette kUpgraded = {C8(214, 204, 184), C8(140, 130, 118), C8(196, 54, 50),
                           C8(250, 206, 64),  C8(255, 232, 130), C8(120, 64, 36)};

// A block of masonry: courses `course` px high with staggered joints, lit
// from the left (cylinder shading when `round`), clipped to the current path.
void Masonry(cairo_t* cr, double x0, double y0, double w, double h, Colour base, bool round, int course, int block,
             uint32_t seed) {
  cairo_save(cr);
  cairo_clip(cr);
  if (round) {
    SetLinearStops(cr, x0, 0, x0 + w, 0, {{0.0, base}, {0.28, Lighter(base, 0.35)}, {1.0, Scale(base, 0.62)}});
  } else {
    SetLinear(cr, x0, y0, Lighter(base, 0.12), x0 + w, y0 + h, Scale(base, 0.82));
  }
  cairo_paint(cr);
  Rng rng(seed);
  const Colour mortar = Scale(base, 0.55);
  for (int row = 0; row * course < h + course; ++row) {
    const double y = y0 + row * course;
    SetColour(cr, mortar, 0.75);
    cairo_rectangle(cr, x0 - 2, y, w + 4, 1);
    cairo_fill(cr);
    const int offset = (row % 2) * (block / 2);
    for (double x = x0 - block + offset; x < x0 + w; x += block) {
      // a little tint per stone
      SetColour(cr, rng.Uniform() < 0.5 ? Colour{1, 1, 1} : Colour{0.2, 0.15, 0.1}, rng.Range(0.0, 0.12));
      cairo_rectangle(cr, x + 1, y + 1, block - 1, course - 1);
      cairo_fill(cr);
      SetColour(cr, mortar, 0.6);
      cairo_rectangle(cr, std::round(x), y + 1, 1, course - 1);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// Merlons along the top of a wall from x0 to x1 with their tops at y.
void Battlements(cairo_t* cr, double x0, double x1, double y, double height, int count) {
  const double span = x1 - x0;
  const double merlon = span / (count * 1.6 - 0.6);
  for (int i = 0; i < count; ++i) {
    const double x = x0 + i * merlon * 1.6;
    cairo_rectangle(cr, std::round(x), y, std::round(merlon), height + 1);
  }
}

void ConeRoof(cairo_t* cr, double cx, double apexY, double baseY, double halfW) {
  cairo_move_to(cr, cx, apexY);
  cairo_curve_to(cr, cx + halfW * 0.35, apexY + (baseY - apexY) * 0.5, cx + halfW * 0.8, baseY - 3, cx + halfW, baseY);
  cairo_line_to(cr, cx - halfW, baseY);
  cairo_curve_to(cr, cx - halfW * 0.8, baseY - 3, cx - halfW * 0.35, apexY + (baseY - apexY) * 0.5, cx, apexY);
  cairo_close_path(cr);
}

void PaintRoof(cairo_t* cr, double cx, double apexY, double baseY, double halfW, const Palette& pal) {
  ConeRoof(cr, cx, apexY, baseY, halfW);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinearStops(cr, cx - halfW, 0, cx + halfW, 0,
                 {{0.0, pal.roof}, {0.3, Lighter(pal.roof, 0.4)}, {1.0, Scale(pal.roof, 0.55)}});
  cairo_paint(cr);
  // rows of tiles
  SetColour(cr, Scale(pal.roof, 0.5), 0.8);
  for (double y = apexY + 4; y < baseY - 1; y += 3) {
    cairo_rectangle(cr, cx - halfW, std::round(y), 2 * halfW, 1);
    cairo_fill(cr);
  }
  // eave trim
  SetColour(cr, pal.trim);
  cairo_rectangle(cr, cx - halfW, baseY - 2, 2 * halfW, 2);
  cairo_fill(cr);
  cairo_restore(cr);
}

// An arched window, lit from inside.
void Window(cairo_t* cr, double x, double y, double w, double h, Colour light) {
  cairo_new_path(cr);
  Arch(cr, x, y, w, h);
  SetColour(cr, C8(54, 40, 52));
  cairo_fill(cr);
  Arch(cr, x + 1, y + 1.5, w - 2, h - 2.5);
  SetLinear(cr, x, y, light, x + w, y + h, Scale(light, 0.75));
  cairo_fill(cr);
}

void Gate(cairo_t* cr, double x, double y, double w, double h, const Palette& pal) {
  // stone arch surround
  cairo_new_path(cr);
  Arch(cr, x - 2, y - 2, w + 4, h + 2);
  SetColour(cr, Scale(pal.stone, 0.72));
  cairo_fill(cr);
  cairo_new_path(cr);
  Arch(cr, x, y, w, h);
  cairo_save(cr);
  cairo_clip(cr);
  SetLinear(cr, x, y, Lighter(pal.wood, 0.2), x + w, y + h, Scale(pal.wood, 0.6));
  cairo_paint(cr);
  SetColour(cr, Scale(pal.wood, 0.45));
  for (double px = x + 3; px < x + w - 1; px += 3) {
    cairo_rectangle(cr, std::round(px), y, 1, h);
    cairo_fill(cr);
  }
  SetColour(cr, C8(70, 70, 80));
  cairo_rectangle(cr, x, std::round(y + h * 0.45), w, 1);
  cairo_rectangle(cr, x, std::round(y + h * 0.78), w, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

Image DrawCastle(bool upgraded) {
  const Palette& pal = upgraded ? kUpgraded : kPlain;
  Canvas cv(kCastleBoxWidth, kCastleBoxHeight);
  cairo_t* cr = cv.cr();

  // Curtain walls between the towers, lower than the keep.
  cairo_rectangle(cr, 16, 23, 48, 28);
  Battlements(cr, 17, 63, 18, 5, 6);
  Masonry(cr, 16, 18, 48, 33, Scale(pal.stone, 0.92), false, 4, 6, 11);
  // Shadow of the left tower on the wall.
  SetColour(cr, C8(40, 30, 50), 0.28);
  cairo_rectangle(cr, 17, 23, 4, 28);
  cairo_fill(cr);

  // The keep in the middle, up to the aiming point.
  cairo_rectangle(cr, 29, 10, 22, 41);
  Battlements(cr, 29, 51, 5, 5, 4);
  Masonry(cr, 29, 5, 22, 46, pal.stone, false, 4, 6, 23);
  SetColour(cr, C8(40, 30, 50), 0.22);
  cairo_rectangle(cr, 46, 10, 5, 41);
  cairo_fill(cr);
  Window(cr, 37, 14, 6, 9, pal.window);
  Gate(cr, 35, 35, 10, 15, pal);
  // Arrow slits in the curtain walls.
  Window(cr, 22, 28, 3, 6, pal.window);
  Window(cr, 55, 28, 3, 6, pal.window);

  // Two round towers with cone roofs.
  for (double cx : {10.5, 69.5}) {
    cairo_rectangle(cr, cx - 6.5, 15, 13, 36);
    Masonry(cr, cx - 6.5, 15, 13, 36, pal.stone, true, 4, 5, static_cast<uint32_t>(cx * 7));
    Window(cr, cx - 1.5, 22, 3, 7, pal.window);
    Window(cr, cx - 1.5, 35, 3, 6, pal.window);
    PaintRoof(cr, cx, 1, 17, 8.5, pal);
  }
  // A plinth course along the bottom.
  SetColour(cr, Scale(pal.stone, 0.7));
  cairo_rectangle(cr, 4, 47, 13, 3);
  cairo_rectangle(cr, 63, 47, 13, 3);
  cairo_fill(cr);

  if (upgraded) {
    // A spire on the keep, gold finials and trims, royal banners.
    PaintRoof(cr, 40, 0, 10, 7.5, pal);
    SetColour(cr, pal.trim);
    for (double cx : {10.5, 40.0, 69.5}) {
      Ellipse(cr, cx, 1.5, 1.5, 1.5);
      cairo_fill(cr);
    }
    for (double bx : {18.0, 58.0}) {
      cairo_rectangle(cr, bx, 24, 5, 10);
      SetLinear(cr, bx, 24, C8(150, 60, 200), bx + 5, 34, C8(90, 30, 130));
      cairo_fill(cr);
      Polygon(cr, {{bx, 34}, {bx + 2.5, 37}, {bx + 5, 34}});
      SetColour(cr, C8(90, 30, 130));
      cairo_fill(cr);
      SetColour(cr, pal.trim);
      cairo_rectangle(cr, bx, 24, 5, 1);
      cairo_rectangle(cr, bx + 2, 27, 1, 4);
      cairo_rectangle(cr, bx + 1, 28, 3, 1);
      cairo_fill(cr);
    }
    SetColour(cr, pal.trim);
    cairo_rectangle(cr, 29, 33, 22, 1);
    cairo_fill(cr);
  }

  Image img = cv.ToImage();
  OutlineOutside(img, 0.32);
  // The outline must not spill below the feet or out of the box: the picture
  // is exactly the castle box.
  SolidRedAndBlue(img);
  return img;
}

// The base the castle sits on, seen where craters cut the ground away.
Image DrawFoundation(bool upgraded) {
  Canvas cv(kCastleBoxWidth, 64);
  cairo_t* cr = cv.cr();
  cairo_move_to(cr, 2, 42);
  cairo_line_to(cr, 78, 42);
  cairo_curve_to(cr, 77, 52, 70, 60, 62, 62);
  cairo_line_to(cr, 18, 62);
  cairo_curve_to(cr, 10, 60, 3, 52, 2, 42);
  cairo_close_path(cr);
  if (upgraded) {
    Masonry(cr, 2, 42, 76, 21, C8(150, 140, 130), false, 5, 9, 97);
    SetColour(cr, C8(250, 206, 64));
    cairo_rectangle(cr, 4, 52, 72, 1);
    cairo_fill(cr);
  } else {
    cairo_save(cr);
    cairo_clip(cr);
    SetLinear(cr, 0, 42, C8(150, 104, 62), 0, 63, C8(96, 62, 38));
    cairo_paint(cr);
    Rng rng(41);
    for (int i = 0; i < 26; ++i) {
      const double x = rng.Range(4, 76), y = rng.Range(45, 62), r = rng.Range(1.5, 3.5);
      Ellipse(cr, x, y, r * 1.3, r);
      SetBallShade(cr, x, y, r * 1.3, Mix(C8(150, 146, 140), C8(120, 110, 100), rng.Uniform()));
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  return FinishOutlinedInside(cv, 0.5);
}

Image BodyMask(const Image& castle) {
  Image mask(kCastleBoxWidth, kCastleBoxHeight - 8);
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < kCastleBoxWidth; ++x)
      if (castle.at(x, y) != 0) mask.at(x, y) = kProbe;
  return mask;
}

Image FootProbe(int footX) {
  Image probe(kCastleBoxWidth, kFootProbeHeight);
  for (int y = 0; y < kFootProbeHeight; ++y)
    for (int x = footX; x < footX + 8; ++x) probe.at(x, y) = kProbe;
  return probe;
}

void DrawCastles(SpriteSheet& sheet) {
  const Image plain = DrawCastle(false);
  Image upgraded = DrawCastle(true);
  for (size_t i = 0; i < plain.px.size(); ++i)
    if (plain.px[i] != 0 && upgraded.px[i] == 0) upgraded.px[i] = plain.px[i];
  sheet.Put(kCastleFrame, plain);
  sheet.Put(kUpgradedCastleFrame, upgraded);
  sheet.Put(kFoundationFrame, DrawFoundation(false));
  sheet.Put(kUpgradedFoundationFrame, DrawFoundation(true));
  sheet.Put(kCastleBodyMask, BodyMask(upgraded));
  const int feet[4] = {6, 26, 46, 66};
  for (int k = 0; k < 4; ++k) sheet.Put(kFootProbeFirst + k, FootProbe(feet[k]));
  for (int f = kCastlePictureFirst; f <= kCastlePictureLast; ++f) sheet.Put(f, plain);
}

const bool registered = RegisterFamily({"castles", SpriteFile::Small, &DrawCastles});

}  // namespace
}  // namespace assetgen
