// Shared drawing pieces of the user-interface artwork: a cairo canvas that
// turns into a sprite frame, the bold face of the menus, outlined text, the
// plates of buttons and menu items, and the small storybook scenery (sky,
// hills, clouds, castles) that the menu, title, store and loading pictures
// share. Everything is drawn from fixed numbers: the same build always gives
// the same pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "sprites/image.h"

namespace assetgen::ui {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// A colour given on the 0-255 scale.
constexpr Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double k);  // darker below 1, lighter above (clamped)

// The darkest ink of the artwork: near-black, never the transparent 0.
inline constexpr Rgb kInk = {0.09, 0.06, 0.05};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);

// An ARGB32 cairo surface with its context; ToImage quantises it to a frame.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  // Sets every pixel from a function of its position (opaque), e.g. a texture
  // to draw on.
  template <class F>
  void PaintPixels(F colourAt) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w_; ++x) {
        const Rgb c = colourAt(x, y);
        auto byte = [](double v) { return static_cast<uint32_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255 + 0.5); };
        row[x] = 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
      }
    }
    cairo_surface_mark_dirty(surface_);
  }
  int w() const { return w_; }
  int h() const { return h_; }
  Image ToImage(int alphaThreshold = 128) const;
  // The same with an ordered dither, for large smooth gradients (skies), which
  // would show bands on the 5-bit scale.
  Image ToDitheredImage(int alphaThreshold = 128) const;

 private:
  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Liberation Sans Bold, loaded once from its file through FreeType, with
// hinting off so that the outlines do not depend on the machine's settings.
// Exits with a message when the font file is missing.
void UseBoldFace(cairo_t* cr, double size);

struct TextStyle {
  double size = 24;
  Rgb top = Hex(0xFFF3A0);     // fill gradient, top of the letters
  Rgb bottom = Hex(0xF7A021);  // fill gradient, bottom of the letters
  Rgb outline = kInk;
  double outlineWidth = 3;     // full stroke width (half lies outside the letters)
  double shadowDx = 0, shadowDy = 0;
  Rgb shadow = kInk;
  double shadowAlpha = 0.0;    // 0 = no shadow
  double scaleX = 1.0;         // horizontal stretch of the letters
};

// Width and ink box of a text in the style (before the outline).
struct TextBox {
  double x, y, w, h;  // relative to the origin the text is drawn at
};
TextBox MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style);

// Draws the text so that the middle of its ink box lies at (cx, cy).
void DrawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

// The largest size not above style.size at which the text is at most maxWidth wide.
double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double maxWidth);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A button or menu plate: dark outline, a metal rim with a bevel lit from the
// upper left, and a face with a vertical gradient.
struct PlateStyle {
  Rgb faceTop, faceBottom;
  Rgb rimLight = Hex(0xFFE9A0), rimDark = Hex(0x9A5A12);
  double radius = 10;
  double rim = 3;
  double gloss = 0.22;  // strength of the highlight on the upper half of the face
};
void DrawPlate(cairo_t* cr, double x, double y, double w, double h, const PlateStyle& style);

// Deterministic noise: a hash of integer coordinates to [0, 1), and smooth
// value noise that repeats every `period` pixels in both directions.
double Hash01(int x, int y, uint32_t seed);
double TileNoise(double x, double y, int cell, int period, uint32_t seed);

// Scenery, drawn in the current user space.
void DrawSky(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb horizon);
void DrawCloud(cairo_t* cr, double cx, double cy, double s);
void DrawSun(cairo_t* cr, double cx, double cy, double r);
// A hill band: the ground below a wavy line from x0 to x1 around baseY.
void DrawHill(cairo_t* cr, double x0, double x1, double baseY, double amp, double waves, double phase,
              double bottom, Rgb top, Rgb low);
// A rounded mound whose top is at (cx, topY), halfWidth to each side, down to bottom.
void DrawMound(cairo_t* cr, double cx, double topY, double halfWidth, double bottom, Rgb top, Rgb low);
void DrawTree(cairo_t* cr, double x, double groundY, double s);
// A castle with two towers standing with its feet at (cx, groundY); s = 1
// is about 90 px wide. The banners fly the given colour.
void DrawCastle(cairo_t* cr, double cx, double groundY, double s, Rgb banner);
// A waving pennant on a pole whose foot is at (x, y), pole height h.
void DrawPennant(cairo_t* cr, double x, double y, double h, Rgb colour, double wave);

// Frame finishing.
// Makes every opaque pixel of a clickable frame non-zero in both of its bytes:
// the pointer hit test compares bytes, so a pixel such as pure blue would be
// missed by a probe that only has a high byte.
void SolidBytes(Image& img);
// Turns every pixel of the given colour into transparency.
void KeyOut(Image& img, uint16_t colour);
// Makes every pixel opaque (transparent ones become `fill`).
void MakeOpaque(Image& img, uint16_t fill);
// Copies src onto dst at (x, y), skipping transparent pixels and clipping.
void Blit(Image& dst, const Image& src, int x, int y, int sx = 0, int sy = 0, int sw = -1, int sh = -1);

}  // namespace assetgen::ui
