/*
 * Turns finished sprite sheets into PNG pictures and a text report for looking at. WritePreview
 * drives the work: contact sheets, enlarged strips, damage figures and five mock battle scenes,
 * all into one directory. For a scene, BuildBattlefield makes the ground bitmap, PlaceCastle
 * probes it for footing, and RenderScene paints sky, castles, ground and overlays back to front.
 * Pixel value 0 means transparent when pictures are drawn, while the collision and damage code
 * looks at the two bytes of a pixel separately. The sheets are read through const references, so
 * code that erases castle pixels works on a copy. Random sources have fixed seeds, which makes the
 * pictures repeatable.
 */
#include "sprites/art_preview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sprites/art_canvas.h"

namespace assetgen {
namespace {

using art::Col;

// Writes the picture through a cairo RGB24 surface, which holds one 32-bit word per pixel.
// Transparency is not carried over: a pixel of value 0 comes out black.
void SavePng(const Image& img, const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.w, img.h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.h; ++y) {
    // The stride counts bytes, so the row address is worked out on the byte pointer before the
    // cast to 32-bit words.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < img.w; ++x) {
      const uint16_t p = img.at(x, y);
      // Each 5-bit component is stretched to 8 bits with integer division, so 0 stays 0, 16
      // becomes 131 and 31 becomes 255.
      const uint32_t r = ((p >> 10) & 31) * 255 / 31, g = ((p >> 5) & 31) * 255 / 31, b = (p & 31) * 255 / 31;
      row[x] = r << 16 | g << 8 | b;
    }
  }
  // Cairo has to be told that the pixels were changed behind its back before it reads the surface
  // again.
  cairo_surface_mark_dirty(s);
  // A failed write is reported and the run goes on with the next picture.
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
    std::fprintf(stderr, "sprites: cannot write %s\n", path.c_str());
  cairo_surface_destroy(s);
}

// Draws `src` scaled by `scale` (nearest pixel) onto an opaque canvas.
void BlitScaled(Image& dst, const Image& src, int x, int y, double scale) {
  // Strong shrinking could round a side down to 0; a picture 3 wide at scale 0.2 gives 0.6, which
  // is raised to 1.
  const int w = std::max(1, static_cast<int>(src.w * scale)), h = std::max(1, static_cast<int>(src.h * scale));
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) {
      // Walks the target and looks back into the source, so enlarging leaves no holes: at scale 4,
      // target column 7 reads source column 1. The minimum keeps rounding from stepping past the
      // last column or row.
      const int sx = std::min(src.w - 1, static_cast<int>(dx / scale));
      const int sy = std::min(src.h - 1, static_cast<int>(dy / scale));
      const uint16_t p = src.at(sx, sy);
      const int tx = x + dx, ty = y + dy;
      if (p != 0 && tx >= 0 && ty >= 0 && tx < dst.w && ty < dst.h) dst.at(tx, ty) = p;
    }
  }
}

// Tiny digits for the labels of the contact sheets (3 x 5 pixels each).
void DrawNumber(Image& dst, int x, int y, int n, uint16_t colour) {
  // Indexed by digit; each string holds five rows of three cells, top row first.
  static const char* kGlyphs[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                    "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                    "111101111101111", "111101111001111"};
  const std::string s = std::to_string(n);
  for (char ch : s) {
    // The number must not be negative, because a minus sign has no glyph in the table.
    const char* g = kGlyphs[ch - '0'];
    for (int i = 0; i < 15; ++i)
      if (g[i] == '1')
        for (int k = 0; k < 4; ++k) {
          // Each glyph cell becomes a 2 x 2 block, making a digit 6 x 10 pixels; the advance of 8
          // leaves a gap of 2. Clipping covers the right and bottom borders, so x and y must not
          // be negative.
          const int px = x + (i % 3) * 2 + k % 2, py = y + (i / 3) * 2 + k / 2;
          if (px < dst.w && py < dst.h) dst.at(px, py) = colour;
        }
    x += 8;
  }
}

// Lays out the frames whose numbers lie in first..last, both included. Numbers without a frame
// take no cell, and a range with no frames writes no picture.
void ContactSheet(const SpriteSheet& sheet, int first, int last, const std::string& path) {
  constexpr int kCell = 104, kCols = 10;
  std::vector<int> frames;
  for (const auto& [f, img] : sheet.Frames())
    if (f >= first && f <= last) frames.push_back(f);
  if (frames.empty()) return;
  // Rounds up so that a partly filled last row gets its space: 23 frames give (23 + 9) / 10 = 3
  // rows.
  const int rows = (static_cast<int>(frames.size()) + kCols - 1) / kCols;
  Image page(kCols * kCell, rows * kCell);
  // A checkerboard of 8-pixel squares makes transparent areas visible behind the sprites.
  for (int y = 0; y < page.h; ++y)
    for (int x = 0; x < page.w; ++x)
      page.at(x, y) = ((x / 8 + y / 8) % 2) ? Rgb5(22, 24, 27) : Rgb5(25, 27, 29);
  for (size_t i = 0; i < frames.size(); ++i) {
    const Image& img = sheet.Get(frames[i]);
    const int cx = static_cast<int>(i % kCols) * kCell, cy = static_cast<int>(i / kCols) * kCell;
    for (int x = 0; x < kCell; ++x) page.at(cx + x, cy) = Rgb5(12, 12, 14);
    for (int y = 0; y < kCell; ++y) page.at(cx, cy + y) = Rgb5(12, 12, 14);
    const int avail = kCell - 16;
    double scale = std::min(static_cast<double>(avail) / img.w, static_cast<double>(avail) / img.h);
    // Enlargement is held to whole factors up to 4 so that source pixels stay equally large;
    // shrinking keeps its fraction. A 30 x 20 frame fits 88 / 30 = 2.93 times and is drawn at 2.
    if (scale >= 1) scale = std::min(4.0, std::floor(scale));
    // The label fills rows 2 to 11 of the cell, so the picture starts at row 14; at most 88 pixels
    // high, it ends inside the 104-pixel cell.
    BlitScaled(page, img, cx + 3, cy + 14, scale);
    DrawNumber(page, cx + 3, cy + 2, frames[i], Rgb5(4, 4, 12));
  }
  SavePng(page, path);
}

// ---- The battlefield mock-up ----------------------------------------------

struct Scene {
  // Added to the base numbers of the ground and border frames, and also the row of the edge colour
  // table, so it must stay within 0..5.
  int texture = 1;
  // 1 and 2 choose between two runs of cloud frames, and 2 also greys the gradient sky; other
  // values draw no clouds.
  int cloudKind = 1;
  int weather = 0;  // 1 rain, 2 snow
  bool plainSky = false;
  // Borrowed, not owned; null leaves the field without items.
  const SpriteSheet* items = nullptr;
  // Vertical distances from an item's top to its two probe pictures, which BuildBattlefield uses
  // to find the ground.
  std::vector<int> itemOffsets;  // two per group
};

// Walks the rectangle shared by both pictures; if they lie apart it is empty and the answer is
// false.
bool Overlaps(const Image& a, int ax, int ay, const Image& b, int bx, int by) {
  const int l = std::max(ax, bx), t = std::max(ay, by);
  const int r = std::min(ax + a.w, bx + b.w), btm = std::min(ay + a.h, by + b.h);
  for (int y = t; y < btm; ++y)
    for (int x = l; x < r; ++x) {
      const uint16_t pa = a.at(x - ax, y - ay), pb = b.at(x - bx, y - by);
      // Low byte is compared with low and high with high, so two opaque pixels can still miss each
      // other: 0x001F and 0x7C00 share no non-zero byte. SolidBytes exists to rule that out.
      if (((pa & 0xFF) && (pb & 0xFF)) || ((pa >> 8) && (pb >> 8))) return true;
    }
  return false;
}

// Builds the landscape in field coordinates, with y growing downwards. The ground lives in its own
// layer while items are placed, so items are tested against ground and not against each other.
Image BuildBattlefield(const SpriteSheet& small, const Scene& sc) {
  const Image& tex = small.Get(142 + sc.texture);
  Image layer(1536, 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1536; ++x) {
      // The two waves move the surface at most 105 pixels either way, between rows 365 and 575.
      const double ground = 470 + 70 * std::sin(x / 160.0) + 35 * std::sin(x / 57.0 + 1.3);
      // Below 1 inside an ellipse centred on (820, 300) with half axes 150 and 45, which becomes a
      // floating island.
      const double island = std::pow((x - 820) / 150.0, 2) + std::pow((y - 300) / 45.0, 2);
      const bool solid = y > ground || island < 1.0;
      layer.at(x, y) = solid ? tex.at(x % tex.w, y % tex.h) : 0;
    }
  static const int kEdge[6][3] = {{8, 16, 28}, {15, 26, 6}, {0, 11, 26}, {24, 15, 26}, {31, 24, 5}, {0, 0, 31}};
  const uint16_t e = Rgb5(kEdge[sc.texture][0], kEdge[sc.texture][1], kEdge[sc.texture][2]);
  auto empty = [&](int x, int y) { return (layer.at(x, y) & 0xFF) == 0; };
  // The outermost rows and columns are left out so that the neighbour tests and writes stay inside
  // the layer.
  for (int y = 1; y < 767; ++y)
    for (int x = 1; x < 1535; ++x)
      if (!empty(x, y) && (empty(x, y - 1) || empty(x, y + 1) || empty(x - 1, y) || empty(x + 1, y))) {
        layer.at(x, y) = e;
        // Thickens the edge by the left and upper neighbours. Both lie behind the scan, so they
        // are not visited again in this pass.
        layer.at(x - 1, y) = e;
        layer.at(x, y - 1) = e;
      }
  Image field(1536, 768);
  if (sc.items) {
    // the builder's rule: random spots at least 100 px apart, the picture
    // clear of ground where it starts, lowered until both probes touch
    art::Rng rng(100 + sc.texture);
    // A group is three frames in a row: the picture at 3g and its two probes at 3g + 1 and 3g + 2.
    // Ten offsets therefore mean five groups; there must be at least one, because the random pick
    // divides by this count.
    const int groups = static_cast<int>(sc.itemOffsets.size() / 2);
    std::vector<int> xs;
    while (static_cast<int>(xs.size()) < 5) {
      const int g = rng.Int(groups);
      const Image& item = sc.items->Get(3 * g);
      bool placed = false;
      // Tries 15 random spots for the chosen item; if none works, placing ends for the whole
      // field, so there may be fewer than five items.
      for (int attempt = 0; attempt < 15 && !placed; ++attempt) {
        // Leaves at least 50 pixels free at either side of the field.
        const int x = rng.Int(1436 - item.w) + 50;
        int y = rng.Int(600) + 10;
        bool near = false;
        for (int px : xs) near = near || std::abs(px - x) < 100;
        if (near || Overlaps(item, x, y, layer, 0, 0)) continue;
        while (true) {
          y += 10;
          // Reaching the bottom without support abandons this spot, not the item.
          if (y > 768 - item.h) break;
          // Both probes must touch at the same height, so contact on one side alone lets the item
          // sink another 10 pixels.
          if (Overlaps(sc.items->Get(3 * g + 1), x, y + sc.itemOffsets[2 * g], layer, 0, 0) &&
              Overlaps(sc.items->Get(3 * g + 2), x, y + sc.itemOffsets[2 * g + 1], layer, 0, 0)) {
            art::Blit(field, item, x, y);
            xs.push_back(x);
            placed = true;
            break;
          }
        }
      }
      if (!placed) break;
    }
  }
  // The ground goes over the items and hides the parts that sank into it.
  art::Blit(field, layer, 0, 0);
  for (int i = 0; i < 36; ++i) art::Blit(field, small.Get(87 + sc.texture), 50 + 40 * i, 730);
  return field;
}

// Scans downwards in steps of 10 and returns the first height where frame 4 is clear of the field
// and at least two of the four foot frames touch it 50 pixels lower. A ledge is thus found before
// the ground below it; -1 means no footing in this column.
int PlaceCastle(const SpriteSheet& small, const Image& field, int x) {
  for (int y = 10; y < 768; y += 10) {
    if (Overlaps(small.Get(4), x, y, field, 0, 0)) continue;
    int feet = 0;
    for (int f = 5; f <= 8; ++f) feet += Overlaps(small.Get(f), x, y + 50, field, 0, 0);
    if (feet >= 2) return y;
  }
  return -1;
}

void DrawCentred(Image& dst, const Image& src, int cx, int cy) { art::Blit(dst, src, cx - src.w / 2, cy - src.h / 2); }

// Right and bottom are exclusive, and the rectangle is clipped to the picture.
void Fill(Image& dst, int l, int t, int r, int b, uint16_t c) {
  for (int y = std::max(0, t); y < std::min(dst.h, b); ++y)
    for (int x = std::max(0, l); x < std::min(dst.w, r); ++x) dst.at(x, y) = c;
}

// Paints strictly back to front, so the order of the steps decides what covers what. Castles and
// crates are positioned in field coordinates and shifted by the camera when drawn.
Image RenderScene(const SpriteSheet& small, const Scene& sc) {
  const Image field = BuildBattlefield(small, sc);
  constexpr int W = 640, H = 480;
  // The view shows field columns 150 to 789 and rows 288 to 767, down to the bottom of the field.
  const int camX = 150, camY = 768 - H;
  Image screen(W, H);
  if (sc.plainSky) {
    BlitScaled(screen, small.Get(606), 0, 0, static_cast<double>(W) / small.Get(606).w);
  } else {
    const int base[3] = {6, 6, 29}, dir[3] = {1, 1, 0};
    // Colour of sky band n: red and green climb from 6 to 31 over 25 bands while blue stays at 29.
    // Cloud kind 2 compresses this towards grey, from (12, 12, 19) to (20, 20, 19).
    auto c = [&](int n) {
      int v[3];
      for (int k = 0; k < 3; ++k) {
        v[k] = base[k] + n * dir[k];
        if (sc.cloudKind == 2) v[k] = v[k] / 3 + 10;
      }
      return Rgb5(v[0], v[1], v[2]);
    };
    Fill(screen, 0, 0, W, H / 3, c(0));
    // Band tops fall 4 or 5 rows apart because 4.8 n is rounded down; a height of 5 closes the
    // gaps, and the next band covers any overlap.
    for (int n = 0; n < 25; ++n) Fill(screen, 0, n * H / 100 + H / 3, W, n * H / 100 + H / 100 + 1 + H / 3, c(n));
    Fill(screen, 0, H / 4 + H / 3, W, H, c(25));
  }
  // Shared by both weather passes, so the second continues the sequence instead of repeating the
  // first one's positions.
  art::Rng rng(7);
  auto weather = [&](int count) {
    if (sc.weather == 0) return;
    for (int i = 0; i < count; ++i) {
      const int x = rng.Int(W), y = rng.Int(H);
      art::Blit(screen, small.Get(sc.weather == 2 ? 472 : 470), x, y);
    }
  };
  // This pass ends up behind castles and ground; a second one after them falls in front, which
  // gives depth.
  weather(60);
  if (sc.cloudKind == 1 || sc.cloudKind == 2)
    for (int i = 0; i < 4; ++i)
      art::Blit(screen, small.Get((sc.cloudKind == 1 ? 473 : 484) + (i * 3) % 11), 40 + i * 160, 20 + (i % 2) * 50);

  int castleX[3] = {230, 420, 600};
  int castleY[3];
  for (int i = 0; i < 3; ++i) {
    // slide along until the castle finds a footing
    castleY[i] = -1;
    for (int tries = 0; tries < 20 && castleY[i] < 0; ++tries, castleX[i] += 13)
      castleY[i] = PlaceCastle(small, field, castleX[i]);
  }
  const int current = 0;
  for (int i = 0; i < 3; ++i) {
    // A castle still at -1 found no footing and is left out.
    if (castleY[i] < 0) continue;
    const int X = castleX[i] - camX, Y = castleY[i] - camY;
    const bool upgraded = i == 1;
    if (i == 2) art::Blit(screen, small.Get(239 + 3), X - 10, Y - 30);
    // The three castles take frames 41, 61 and 81, and the current player's is raised 32 pixels
    // higher than the others.
    art::Blit(screen, small.Get(37 + 4 + 10 * (i * 2 % 5)), X + 67, i == current ? Y - 72 : Y - 40);
    art::Blit(screen, small.Get(upgraded ? 95 : 3), X, Y);
    art::Blit(screen, small.Get(upgraded ? 94 : 2), X, Y);
    if (i == current) art::Blit(screen, small.Get(452), X + 40 - small.Get(450).w / 2 - 5, Y - 15);
    if (upgraded) {
      const double R[4] = {60, 80, 70, 70};
      for (int k = 0; k < 4; ++k) {
        // Sine drives x and cosine drives y, so angle 0 points straight down from the castle's
        // centre point.
        const double a = 0.9 + k * 1.7;
        DrawCentred(screen, small.Get(k < 2 ? 508 : 499), static_cast<int>(X + std::sin(a) * R[k] + 35),
                    static_cast<int>(Y + std::cos(a) * R[k] + 20));
      }
      DrawCentred(screen, small.Get(516), static_cast<int>(X + std::sin(2.0) * 60 + 35), Y + 65);
    }
  }
  // Crates resting on the ground.
  for (int k = 0; k < 3; ++k) {
    const int cx = 430 + k * 50;
    // Starts above the field and drops one pixel at a time until the probe frame, held 21 pixels
    // below the crate's top, meets the field.
    int cy = -24;
    while (cy < 760 && !Overlaps(small.Get(425), cx, cy + 21, field, 0, 0)) ++cy;
    const int base = k == 0 ? 385 : k == 1 ? 405 : 549;
    art::Blit(screen, small.Get(base + 5 * k), cx - camX, cy - camY);
  }
  // Drawn after castles and crates so that ground covers whatever reaches into it; its empty
  // pixels let sky and castles show.
  art::Blit(screen, field, -camX, -camY);

  // Wind to the right with strength 3.
  {
    const int X0 = W - 140, s = 12;
    const Image& flag = small.Get(524 + 3);
    const int yc = flag.h / 2 + 4;
    int x = X0 + s / 2 + 25;
    for (int i = 0; i < 3; ++i, x += s) DrawCentred(screen, small.Get(601 + i), x, yc);
    DrawCentred(screen, flag, X0, yc);
  }
  // Sight and power dots of the current player.
  if (castleY[current] >= 0) {
    // Negative angles point upwards because y grows downwards; this one aims up and to the right.
    const double a = -0.8;
    const int X = castleX[current] - camX, Y = castleY[current] - camY;
    for (int i = 0; i < 16; ++i) {
      // Three dots in a row share a frame, so the 16 dots run from frame 96 to 101.
      const Image& d = small.Get(96 + i / 3);
      art::Blit(screen, d, static_cast<int>(X + 4 * i * std::cos(a) + 35 - d.w / 2),
                static_cast<int>(Y + 4 * i * std::sin(a) + 10 - d.h / 2));
    }
    const Image& m = small.Get(517);
    art::Blit(screen, m, static_cast<int>(X + 70 * std::cos(a) + 35 - m.w / 2),
              static_cast<int>(Y + 70 * std::sin(a) + 10 - m.h / 2));
    const Image& m2 = small.Get(518);
    art::Blit(screen, m2, static_cast<int>(X + 40 * std::cos(a) + 35 - m2.w / 2),
              static_cast<int>(Y + 40 * std::sin(a) + 10 - m2.h / 2));
  }
  // Projectiles, an explosion and debris, up in the sky.
  const int demo[][2] = {{106 + 4, 0}, {147 + 12, 0}, {203 + 9, 0}, {291 + 14, 0}, {183 + 3, 0},
                         {327 + 5, 0}, {271 + 7, 0}, {365 + 2, 0}, {379, 0}, {259, 0}};
  for (int i = 0; i < 10; ++i) DrawCentred(screen, small.Get(demo[i][0]), 40 + 34 * i, 150 + (i % 2) * 16);
  DrawCentred(screen, small.Get(24), 420, 60);
  for (int i = 0; i < 5; ++i) DrawCentred(screen, small.Get(16 + 2 + i), 460 + 22 * i, 110 - 6 * i);
  DrawCentred(screen, small.Get(350), 600, 150);
  weather(60);

  // The power bar and the weapon bar.
  const int p = 62;
  const Image& full = small.Get(93);
  const Image& emptyBar = small.Get(103);
  for (int y = 0; y < 10 && y < full.h; ++y)
    for (int x = 0; x < 100 && x < full.w; ++x) {
      // The first 62 columns come from the full bar and the rest from the empty one. The loop
      // bounds come from the full bar, so the empty bar must be at least as large within 100 x 10.
      const uint16_t px = x < p ? full.at(x, y) : emptyBar.at(x, y);
      if (px) screen.at(W - 120 + x, H - 20 + y) = px;
    }
  const uint16_t C = Rgb5(31, 31, 0);
  Fill(screen, 11, H - 29, 249, H - 7, C);
  const int icons[10] = {106, 382, 183, 327, 234, 376, 445, 254, 362, 291};
  for (int i = 0; i < 10; ++i) {
    art::Blit(screen, small.Get(104), 24 * i + 10, H - 30);
    // The highlight goes in after the slot frame and before the icon, so the icon stays visible on
    // it.
    if (i == 2) Fill(screen, 24 * i + 15, H - 25, 24 * i + 29, H - 11, C);
    DrawCentred(screen, small.Get(icons[i]), 24 * i + 22, H - 18);
  }
  return screen;
}

// The erase-and-count of the game: a two-byte window slides over the rows
// of the overlap; where the blast has a non-zero byte, the castle's two
// bytes count once if either is non-zero and are cleared.
int CutCount(const Image& blast, int ax, int ay, Image& castle, int bx, int by) {
  const int l = std::max(ax, bx), t = std::max(ay, by);
  const int r = std::min(ax + blast.w, bx + castle.w), b = std::min(ay + blast.h, by + castle.h);
  if (l >= r || t >= b) return 0;
  auto byteAt = [](const Image& img, int x, int y, int k) -> uint8_t {
    // byte k of row y, counting from pixel x; past the row's end it runs on
    // into the next row, past the picture it is 0
    size_t index = (static_cast<size_t>(y) * img.w + x) * 2 + k;
    if (index >= img.px.size() * 2) return 0;
    const uint16_t p = img.px[index / 2];
    // Even indices are low bytes and odd ones high bytes, the order in which a little-endian
    // machine stores the pixels.
    return index % 2 ? static_cast<uint8_t>(p >> 8) : static_cast<uint8_t>(p & 0xFF);
  };
  auto clearByte = [](Image& img, int x, int y, int k) {
    size_t index = (static_cast<size_t>(y) * img.w + x) * 2 + k;
    if (index >= img.px.size() * 2) return;
    uint16_t& p = img.px[index / 2];
    p = index % 2 ? (p & 0x00FF) : (p & 0xFF00);
  };
  int count = 0;
  // The window moves one byte at a time, so the count is in bytes rather than pixels. Three castle
  // pixels with all six bytes set, under a solid blast just as wide, count 5: the first step
  // clears two bytes, the next four clear one each, and the last finds nothing if a transparent
  // pixel follows.
  for (int y = t; y < b; ++y)
    for (int k = 0; k < 2 * (r - l); ++k) {
      const int axl = l - ax, ayl = y - ay, bxl = l - bx, byl = y - by;
      if (byteAt(blast, axl, ayl, k) || byteAt(blast, axl, ayl, k + 1)) {
        if (byteAt(castle, bxl, byl, k) || byteAt(castle, bxl, byl, k + 1)) ++count;
        clearByte(castle, bxl, byl, k);
        clearByte(castle, bxl, byl, k + 1);
      }
    }
  return count;
}

// Estimates how many hits each blast picture needs to bring a castle past 4500 damage, first at
// fixed spots, then by simulated shots. Returns without a report if the file cannot be opened.
void DamageReport(const SpriteSheet& small, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "castle 2: %d opaque pixels; castle 94: %d\n", art::OpaqueCount(small.Get(2)),
               art::OpaqueCount(small.Get(94)));
  struct Weapon {
    const char* name;
    int blastFrame;
  };
  const Weapon weapons[] = {{"arrow", 25},      {"big arrow", 34}, {"grenade", 27},     {"super grenade", 35},
                            {"missile", 27},    {"balloon", 30},   {"ball grenade", 33}, {"balloon bomb", 21}};
  struct Spot {
    const char* where;
    int x, y;
  };
  const Spot spots[] = {{"keep top", 40, 2}, {"left side", -2, 30}, {"tower roof", 69, 4}, {"wall top", 24, 16}};
  for (const auto& w : weapons) {
    std::fprintf(f, "%-14s frame %2d:", w.name, w.blastFrame);
    for (const auto& s : spots) {
      // CutCount erases what it hits, so each spot starts from a fresh copy.
      Image castle = small.Get(2);
      const Image& blast = small.Get(w.blastFrame);
      const int n = CutCount(blast, s.x - blast.w / 2, s.y - blast.h / 2, castle, 0, 0);
      // Hits are extrapolated from the first one: 900 counted gives 4501 / 900, printed as 5.0.
      // Repeated hits on one spot find fewer bytes left, so the simulation below is the more
      // realistic figure. No contact prints 0.0.
      std::fprintf(f, "  %s %4d (%.1f hits)", s.where, n, n ? 4501.0 / n : 0.0);
    }
    std::fprintf(f, "\n");
  }
  // Shots from the upper left and right at random points of the castle,
  // each stopping where its flight picture first touches the castle, until
  // the damage passes 4500.
  struct Shot {
    const char* name;
    int headings;  // first heading frame, or a spinning frame when negative
    int blastFrame;
  };
  const Shot shots[] = {{"arrow", 106, 25}, {"big arrow", 147, 34}, {"grenade", -183, 27}, {"missile", 203, 27}};
  for (const auto& shot : shots) {
    // Reseeding starts each weapon on the same random sequence.
    art::Rng rng(5);
    double totalHits = 0;
    constexpr int kTrials = 40;
    for (int trial = 0; trial < kTrials; ++trial) {
      Image castle = small.Get(2);
      int damage = 0, hits = 0;
      // The cap of 40 shots ends a trial even if the damage never passes 4500; its hits still
      // enter the average.
      for (int n = 0; n < 40 && damage <= 4500; ++n) {
        const double descent = rng.Range(0.3, 1.3);
        const double dir = rng.Uniform() < 0.5 ? 1 : -1;
        const double dx = dir * std::cos(descent), dy = std::sin(descent);
        const double tx = rng.Range(0, 80), ty = rng.Range(0, 50);
        // Degrees clockwise from straight up, in steps of 10. A descent of 1.0 to the right is
        // about 147 degrees, giving heading 15; to the left it is -15, which the next line wraps
        // to 21.
        int heading = static_cast<int>(std::lround(std::atan2(dx, -dy) * 180 / art::kPi / 10));
        heading = ((heading % 36) + 36) % 36;
        const Image& pic = small.Get(shot.headings > 0 ? shot.headings + heading : -shot.headings);
        // Follows the flight line from 160 pixels before the aim point to 60 beyond it, so the
        // first contact is the near side. Holes from earlier shots let later ones fly deeper, and
        // a shot that touches nothing adds no hit.
        for (double t = -160; t < 60; t += 1) {
          const int x = static_cast<int>(tx + dx * t), y = static_cast<int>(ty + dy * t);
          if (Overlaps(pic, x - pic.w / 2, y - pic.h / 2, castle, 0, 0)) {
            const Image& blast = small.Get(shot.blastFrame);
            damage += CutCount(blast, x - blast.w / 2, y - blast.h / 2, castle, 0, 0);
            ++hits;
            break;
          }
        }
      }
      totalHits += hits;
    }
    std::fprintf(f, "%-10s destroys the castle in %.1f hits on average\n", shot.name, totalHits / kTrials);
  }
  std::fclose(f);
}

Image Enlarge(const Image& src, int k) {
  Image out(src.w * k, src.h * k);
  BlitScaled(out, src, 0, 0, k);
  return out;
}

// Frames side by side, enlarged k times, over a pale sky.
void ZoomStrip(const SpriteSheet& sheet, const std::vector<int>& frames, int k, const std::string& path) {
  // Starts with the left margin; each frame adds its enlarged width and a gap of 4. Frames 10 and
  // 20 wide at k = 3 give 4 + 34 + 64 = 102.
  int w = 4, h = 0;
  for (int f : frames) {
    w += sheet.Get(f).w * k + 4;
    h = std::max(h, sheet.Get(f).h * k);
  }
  Image out(w, h + 8);
  for (auto& p : out.px) p = Rgb5(20, 25, 30);
  int x = 4;
  for (int f : frames) {
    BlitScaled(out, sheet.Get(f), x, 4, k);
    x += sheet.Get(f).w * k + 4;
  }
  SavePng(out, path);
}

}  // namespace

void WritePreview(const SpriteSheet& small, const SpriteSheet& it1, const SpriteSheet& it2,
                  const SpriteSheet& it3, const std::string& dir) {
  // With an error code the call does not throw; if the directory is missing, the picture writes
  // that follow report it.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string d = dir + "/";
  for (int first = 0; first < 620; first += 100) {
    char name[64];
    std::snprintf(name, sizeof name, "small_%03d-%03d.png", first, first + 99);
    ContactSheet(small, first, first + 99, d + name);
  }
  DamageReport(small, d + "damage.txt");
  ZoomStrip(small, {2, 94, 3, 95, 4}, 6, d + "zoom_castle.png");
  auto range = [](int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  };
  ZoomStrip(small, {37, 38, 39, 40, 41, 47, 57, 67, 77}, 5, d + "zoom_flags.png");
  ZoomStrip(small, range(520, 529), 4, d + "zoom_wind.png");
  ZoomStrip(small, {93, 103, 104, 96, 97, 98, 99, 100, 101, 102, 517, 518, 347, 350, 450, 452, 596, 598, 600, 601, 605}, 5,
            d + "zoom_hud.png");
  ZoomStrip(small, {106, 109, 115, 124, 147, 150, 156, 203, 206, 212, 234, 291, 294, 300}, 5, d + "zoom_headings.png");
  ZoomStrip(small, {183, 186, 327, 330, 271, 274, 365, 369, 379, 357, 359, 361, 362, 375, 376, 380, 382}, 5,
            d + "zoom_spins.png");
  ZoomStrip(small, {249, 251, 254, 259, 260, 264, 267, 270, 496, 498, 506, 508, 516}, 4, d + "zoom_defense.png");
  ZoomStrip(small, {239, 244, 385, 390, 405, 549, 425}, 4, d + "zoom_shield_crates.png");
  ZoomStrip(small, {468, 470, 472, 540, 542, 544, 546, 547, 473, 478, 484, 489}, 3, d + "zoom_weather.png");
  ZoomStrip(small, range(142, 146), 2, d + "zoom_textures.png");
  ZoomStrip(small, {17, 19, 21, 23, 25, 28, 31, 34}, 2, d + "zoom_explosions.png");
  ZoomStrip(small, range(87, 91), 3, d + "zoom_border.png");
  ZoomStrip(small, {606}, 1, d + "backdrop.png");
  ZoomStrip(it1, {0, 3, 6, 9, 12}, 3, d + "zoom_it1.png");
  ZoomStrip(it2, {0, 3, 6, 9}, 3, d + "zoom_it2.png");
  ZoomStrip(it3, {0, 3, 6, 9}, 3, d + "zoom_it3.png");
  ContactSheet(it1, 0, 99, d + "it1.png");
  ContactSheet(it2, 0, 99, d + "it2.png");
  ContactSheet(it3, 0, 99, d + "it3.png");

  // One list per item sheet, a pair for each group. The length tells BuildBattlefield how many
  // groups to choose from, so a sheet must hold three frames for every pair.
  const std::vector<int> offsets[3] = {
      {93, 93, 82, 82, 92, 92, 89, 89, 90, 90}, {82, 83, 79, 77, 79, 78, 77, 76}, {89, 86, 88, 90, 83, 86, 88, 89}};
  const SpriteSheet* sets[3] = {&it1, &it2, &it3};
  // Five scenes, one per texture, cycling through the three item sheets. Scene 2 has the grey sky
  // with snow, scene 3 rain, and scene 4 the painted backdrop.
  for (int t = 0; t < 5; ++t) {
    Scene sc;
    sc.texture = t;
    sc.items = sets[t % 3];
    sc.itemOffsets = offsets[t % 3];
    sc.cloudKind = t == 2 ? 2 : 1;
    sc.weather = t == 2 ? 2 : (t == 3 ? 1 : 0);
    sc.plainSky = t == 4;
    const Image screen = RenderScene(small, sc);
    SavePng(screen, d + "scene_t" + std::to_string(t) + ".png");
    if (t == 1) SavePng(Enlarge(screen, 2), d + "scene_t1_x2.png");
  }
}

}  // namespace assetgen
