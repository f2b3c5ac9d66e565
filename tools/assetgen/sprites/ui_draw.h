// Shared drawing pieces of the user-interface artwork, on the drawing kit's
// canvas: the bold face of the menus, outlined text, the plates of buttons
// and menu items, and the small storybook scenery (sky, hills, clouds,
// castles) that the menu, title, store and loading pictures share.
// Everything is drawn from fixed numbers: the same build always gives the
// same pixels.
#pragma once

#include <cairo.h>

#include <string>

#include "draw/canvas.h"
#include "sprites/sprite_sheet.h"

namespace assetgen::ui {

// The darkest ink of the artwork: near-black, never the transparent 0.
inline constexpr draw::Colour kInk = {0.09, 0.06, 0.05};

// Liberation Sans Bold, loaded once from its file through FreeType, with
// hinting off so that the outlines do not depend on the machine's settings.
// Exits with a message when the font file is missing.
void UseBoldFace(cairo_t* cr, double size);

struct TextStyle {
  double size = 24;
  draw::Colour top = draw::Hex(0xFFF3A0);     // fill gradient, top of the letters
  draw::Colour bottom = draw::Hex(0xF7A021);  // fill gradient, bottom of the letters
  draw::Colour outline = kInk;
  double outlineWidth = 3;  // full stroke width (half lies outside the letters)
  double shadowDx = 0, shadowDy = 0;
  draw::Colour shadow = kInk;
  double shadowAlpha = 0.0;  // 0 = no shadow
  double scaleX = 1.0;       // horizontal stretch of the letters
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

// A button or menu plate: dark outline, a metal rim with a bevel lit from the
// upper left, and a face with a vertical gradient.
struct PlateStyle {
  draw::Colour faceTop, faceBottom;
  draw::Colour rimLight = draw::Hex(0xFFE9A0), rimDark = draw::Hex(0x9A5A12);
  double radius = 10;
  double rim = 3;
  double gloss = 0.22;  // strength of the highlight on the upper half of the face
};
void DrawPlate(cairo_t* cr, double x, double y, double w, double h, const PlateStyle& style);
// The plate of the main menu's items, blue at rest and orange when `lit`
// under the pointer, and the letters on it; the options screen's exit button
// is drawn the same way.
PlateStyle MenuPlate(bool lit, double radius);
TextStyle MenuText(bool lit, double size);

// Scenery, drawn in the current user space.
void DrawSky(cairo_t* cr, double x, double y, double w, double h, draw::Colour top, draw::Colour horizon);
void DrawCloud(cairo_t* cr, double cx, double cy, double s);
void DrawSun(cairo_t* cr, double cx, double cy, double r);
// A hill band: the ground below a wavy line from x0 to x1 around baseY.
void DrawHill(cairo_t* cr, double x0, double x1, double baseY, double amp, double waves, double phase, double bottom,
              draw::Colour top, draw::Colour low);
// A rounded mound whose top is at (cx, topY), halfWidth to each side, down to bottom.
void DrawMound(cairo_t* cr, double cx, double topY, double halfWidth, double bottom, draw::Colour top,
               draw::Colour low);
void DrawTree(cairo_t* cr, double x, double groundY, double s);
// A castle with two towers standing with its feet at (cx, groundY); s = 1
// is about 90 px wide. The banners fly the given colour.
void DrawCastle(cairo_t* cr, double cx, double groundY, double s, draw::Colour banner);
// A waving pennant on a pole whose foot is at (x, y), pole height h.
void DrawPennant(cairo_t* cr, double x, double y, double h, draw::Colour colour, double wave);

}  // namespace assetgen::ui
