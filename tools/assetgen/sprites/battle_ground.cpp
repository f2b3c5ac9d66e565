// The ground: textures 142 + t and border-strip pieces 87 + t for the
// texture numbers t = 0..4 (rock, earth, snow, crystal, sand).
//
// Geometry and rules the battlefield builder relies on:
// - A texture is tiled over the whole 1536 x 768 terrain layer with the
//   colour key, so every pixel is opaque (a transparent one would be a hole
//   in the ground) and the tile repeats seamlessly (128 x 128).
// - The outline pass treats a pixel whose low eight bits are zero as empty,
//   so no texture pixel may have them zero: blue is kept at 1 or more (which
//   holds in both pixel layouts).
// - The outline is drawn in the texture's edge colour: (8,16,28) steel blue,
//   (15,26,6) grass green, (0,11,26) deep blue, (24,15,26) violet,
//   (31,24,5) gold; the textures are chosen to sit under those edges.
// - Texture 5 (a one-in-32768 draw) reads frames 147 and 92, which belong to
//   the big arrow and the difficulty button; nothing is drawn for it here.
// - A border piece is drawn every 40 px from x = 50 at y = 730, so it is 40
//   wide and 38 tall and tiles side by side; it is solid ground.
#include <algorithm>
#include <cmath>
#include <functional>

#include "draw/canvas.h"
#include "draw/noise.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

constexpr int kTex = 128;

// Draws `feature` at every offset that keeps the tile seamless.
void Wrapped(cairo_t* cr, const std::function<void(cairo_t*)>& feature) {
  for (int dy = -kTex; dy <= kTex; dy += kTex)
    for (int dx = -kTex; dx <= kTex; dx += kTex) {
      cairo_save(cr);
      cairo_translate(cr, dx, dy);
      feature(cr);
      cairo_restore(cr);
    }
}

// A rounded stone with a lit upper left and a shadow below it.
void Pebble(cairo_t* cr, double x, double y, double rx, double ry, Colour col, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  Ellipse(cr, 0.8, 1.2, rx, ry);
  SetColour(cr, {0.05, 0.03, 0.02}, 0.35);
  cairo_fill(cr);
  Ellipse(cr, 0, 0, rx, ry);
  SetBallShade(cr, 0, 0, std::max(rx, ry), col);
  cairo_fill(cr);
  cairo_restore(cr);
}

Image FinishTexture(Canvas& cv) {
  Image img = cv.ToImage(1);
  for (auto& p : img.px) {
    if ((p & 31) == 0) p |= 1;
  }
  SolidRedAndBlue(img);
  return img;
}

// Nearest and second-nearest distances to jittered points on a wrapping
// grid of `cells` x `cells` over the tile, and the nearest point's index.
struct Cell {
  double d1, d2;
  int id;
  double px, py;  // the nearest point
};

Cell Voronoi(double x, double y, int cells, uint32_t seed) {
  const double size = static_cast<double>(kTex) / cells;
  const int cx = static_cast<int>(x / size), cy = static_cast<int>(y / size);
  Cell best{1e9, 1e9, 0, 0, 0};
  for (int oy = -2; oy <= 2; ++oy)
    for (int ox = -2; ox <= 2; ++ox) {
      const int gx = cx + ox, gy = cy + oy;
      const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
      Rng rng(seed * 7919u + static_cast<uint64_t>(wy * cells + wx));
      const double px = (gx + rng.Range(0.15, 0.85)) * size, py = (gy + rng.Range(0.15, 0.85)) * size;
      // squash vertically: flat slabs
      const double d = std::hypot(x - px, (y - py) * 2.0);
      if (d < best.d1) {
        best.d2 = best.d1;
        best.d1 = d;
        best.id = wy * cells + wx;
        best.px = px;
        best.py = py;
      } else if (d < best.d2) {
        best.d2 = d;
      }
    }
  return best;
}

Image RockTexture() {
  Canvas cv(kTex, kTex);
  cv.PaintPixels([](int x, int y) {
    const Cell c = Voronoi(x + 0.5, y + 0.5, 4, 5);
    Rng rng(900 + c.id);
    const double tone = rng.Uniform();
    const double n = TileFbm(x / 16.0, y / 16.0, 8, 11, 4);
    const Colour base = Mix(C8(128, 136, 152), C8(176, 178, 186), tone);
    const double edge = c.d2 - c.d1;
    if (edge < 1.2) return Mix(C8(70, 74, 92), base, 0.35);
    // slabs lit from the upper left: brighter toward their upper-left side
    const double lx = (x + 0.5 - c.px), ly = (y + 0.5 - c.py);
    const double lit = std::clamp(-(lx + ly * 1.4) / 30.0, -1.0, 1.0);
    double shade = 0.92 + 0.1 * lit + 0.3 * (n - 0.5);
    if (edge < 3.0) shade += (lit > 0 ? 0.12 : -0.1);
    return Scale(base, shade);
  });
  return FinishTexture(cv);
}

Image EarthTexture() {
  Canvas cv(kTex, kTex);
  cv.PaintPixels([](int x, int y) {
    const double n = TileFbm(x / 16.0, y / 16.0, 8, 31, 4);
    const double patch = TileNoise(x / 32.0, y / 32.0, 4, 7);
    const double layer = 0.5 + 0.5 * std::sin((y + 8 * TileNoise(x / 32.0, y / 32.0, 4, 17)) * 2 * kPi / 64.0);
    return Scale(Mix(C8(156, 98, 52), C8(190, 128, 70), 0.6 * n + 0.4 * layer), 0.88 + 0.2 * patch);
  });
  cairo_t* cr = cv.cr();
  Rng rng(33);
  // roots
  for (int i = 0; i < 6; ++i) {
    const double x = rng.Range(0, kTex), y = rng.Range(0, kTex);
    const double dx = rng.Range(-14, 14), dy = rng.Range(6, 16);
    Wrapped(cr, [&](cairo_t* c) {
      cairo_set_line_width(c, 1.2);
      cairo_move_to(c, x, y);
      cairo_curve_to(c, x + dx * 0.3, y + dy * 0.5, x + dx, y + dy * 0.4, x + dx * 1.2, y + dy);
      SetColour(c, C8(110, 70, 40), 0.9);
      cairo_stroke(c);
    });
  }
  for (int i = 0; i < 9; ++i) {
    const double x = rng.Range(0, kTex), y = rng.Range(0, kTex), r = rng.Range(1.2, 2.8);
    const Colour col = Mix(C8(168, 140, 110), C8(200, 170, 130), rng.Uniform());
    const double ang = rng.Range(0, kPi);
    Wrapped(cr, [&](cairo_t* c) { Pebble(c, x, y, r * 1.3, r, col, ang); });
  }
  return FinishTexture(cv);
}

Image SnowTexture() {
  Canvas cv(kTex, kTex);
  cv.PaintPixels([](int x, int y) {
    const double n = TileFbm(x / 16.0, y / 16.0, 8, 41, 4);
    const double drift = 0.5 + 0.5 * std::sin((y * 1.0 + 12 * TileNoise(x / 32.0, 0, 4, 9)) * 2 * kPi / 21.0);
    return Mix(C8(196, 214, 240), C8(246, 250, 255), 0.6 * n + 0.4 * drift);
  });
  cairo_t* cr = cv.cr();
  Rng rng(43);
  // ice veins
  for (int i = 0; i < 3; ++i) {
    const double x = rng.Range(0, kTex), y = rng.Range(0, kTex), len = rng.Range(18, 34);
    Wrapped(cr, [&](cairo_t* c) {
      cairo_set_line_width(c, 1.2);
      cairo_move_to(c, x, y);
      cairo_curve_to(c, x + len * 0.3, y - 3, x + len * 0.6, y + 4, x + len, y + 1);
      SetColour(c, C8(170, 206, 246), 0.7);
      cairo_stroke(c);
    });
  }
  // sparkles
  for (int i = 0; i < 30; ++i) {
    const double x = std::floor(rng.Range(0, kTex)), y = std::floor(rng.Range(0, kTex));
    Wrapped(cr, [&](cairo_t* c) {
      cairo_rectangle(c, x, y, 1, 1);
      SetColour(c, {1, 1, 1});
      cairo_fill(c);
    });
  }
  return FinishTexture(cv);
}

Image CrystalTexture() {
  Canvas cv(kTex, kTex);
  cv.PaintPixels([](int x, int y) {
    const double n = TileFbm(x / 16.0, y / 16.0, 8, 51, 4);
    return Mix(C8(70, 46, 100), C8(120, 84, 150), n);
  });
  cairo_t* cr = cv.cr();
  Rng rng(53);
  const Colour tones[3] = {C8(240, 130, 230), C8(150, 220, 255), C8(190, 150, 255)};
  for (int i = 0; i < 11; ++i) {
    const double x = rng.Range(0, kTex), y = rng.Range(0, kTex), s = rng.Range(2, 7);
    const double ang = rng.Range(-1.2, 1.2);
    const Colour tone = tones[rng.Int(3)];
    Wrapped(cr, [&](cairo_t* c) {
      cairo_save(c);
      cairo_translate(c, x, y);
      cairo_rotate(c, ang);
      // a hexagonal prism seen from the side: lit left face, dark right face
      Polygon(c, {{0, -s * 1.6}, {s * 0.6, -s * 0.9}, {s * 0.6, s * 0.9}, {0, s * 1.3}});
      SetColour(c, Scale(tone, 0.7));
      cairo_fill(c);
      Polygon(c, {{0, -s * 1.6}, {-s * 0.6, -s * 0.9}, {-s * 0.6, s * 0.9}, {0, s * 1.3}});
      SetColour(c, Lighter(tone, 0.3));
      cairo_fill(c);
      cairo_rectangle(c, -s * 0.35, -s * 0.8, 1, s * 1.2);
      SetColour(c, {1, 1, 1}, 0.8);
      cairo_fill(c);
      cairo_restore(c);
    });
  }
  return FinishTexture(cv);
}

Image SandTexture() {
  Canvas cv(kTex, kTex);
  cv.PaintPixels([](int x, int y) {
    const double n = TileFbm(x / 16.0, y / 16.0, 8, 61, 3);
    const double ripple =
        0.5 + 0.5 * std::sin((y + 6 * std::sin(x * 2 * kPi / 64.0) + 5 * TileNoise(x / 16.0, y / 16.0, 8, 3)) * 2 *
                             kPi / 8.0);
    const double grain = TileNoise(x * 1.0, y * 1.0, kTex, 77);
    return Scale(Mix(C8(222, 176, 104), C8(246, 212, 140), 0.5 * n + 0.3 * ripple + 0.2 * grain), 0.95);
  });
  cairo_t* cr = cv.cr();
  Rng rng(63);
  for (int i = 0; i < 8; ++i) {
    const double x = rng.Range(0, kTex), y = rng.Range(0, kTex), r = rng.Range(1.5, 3);
    Wrapped(cr, [&](cairo_t* c) { Pebble(c, x, y, r * 1.4, r, C8(200, 150, 100), 0.3); });
  }
  return FinishTexture(cv);
}

// A 40 x 38 piece of bedrock cobbles in the texture's colours.
Image BorderPiece(int t) {
  static const Colour kStone[5] = {C8(140, 148, 164), C8(150, 110, 70), C8(200, 218, 240), C8(120, 90, 160),
                                   C8(214, 170, 100)};
  static const Colour kGap[5] = {C8(60, 64, 80), C8(80, 52, 30), C8(110, 130, 170), C8(50, 30, 70), C8(120, 84, 44)};
  static const int kEdge[5][3] = {{8, 16, 28}, {15, 26, 6}, {0, 11, 26}, {24, 15, 26}, {31, 24, 5}};
  Canvas cv(40, 38);
  cairo_t* cr = cv.cr();
  cairo_rectangle(cr, 0, 5, 40, 33);
  SetColour(cr, kGap[t]);
  cairo_fill(cr);
  Rng rng(700 + t);
  // two staggered rows of cobbles; the top row makes a bumpy lit edge
  struct Stone {
    double x, y, w, h;
  };
  // the stone at x = -10 is drawn again at x = 30, so the pieces join
  const Stone stones[] = {{0, 1, 20, 15},   {20, 2, 20, 14}, {-10, 16, 20, 11},
                          {10, 15, 20, 12}, {0, 27, 20, 11}, {20, 27, 20, 11}};
  for (const auto& s : stones) {
    const Colour col = Scale(kStone[t], rng.Range(0.88, 1.1));
    for (int dx : {0, 40}) {
      if (s.x + dx >= 40) continue;
      RoundedRect(cr, s.x + dx + 0.8, s.y + 0.8, s.w - 1.6, s.h - 1.6, 4.5);
      SetLinear(cr, s.x + dx, s.y, Lighter(col, 0.3), s.x + dx + s.w, s.y + s.h, Scale(col, 0.7));
      cairo_fill(cr);
    }
  }
  // the lit top edge in the texture's edge colour
  for (const auto& s : {stones[0], stones[1]}) {
    cairo_save(cr);
    RoundedRect(cr, s.x + 0.8, s.y + 0.8, s.w - 1.6, s.h - 1.6, 4.5);
    cairo_clip(cr);
    RoundedRect(cr, s.x + 0.8, s.y + 0.8, s.w - 1.6, 6, 4.5);
    SetColour(cr, C5(kEdge[t][0], kEdge[t][1], kEdge[t][2]), 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  Image img = cv.ToImage();
  OutlineInside(img, 0.55, false);
  SolidRedAndBlue(img);
  return img;
}

void DrawGround(SpriteSheet& sheet) {
  sheet.Put(kTextureFrame + 0, RockTexture());
  sheet.Put(kTextureFrame + 1, EarthTexture());
  sheet.Put(kTextureFrame + 2, SnowTexture());
  sheet.Put(kTextureFrame + 3, CrystalTexture());
  sheet.Put(kTextureFrame + 4, SandTexture());
  for (int t = 0; t <= kBorderLast - kBorderFrame; ++t) sheet.Put(kBorderFrame + t, BorderPiece(t));
}

const bool registered = RegisterFamily({"ground", SpriteFile::Small, &DrawGround});

}  // namespace
}  // namespace assetgen
