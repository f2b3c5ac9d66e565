// The sprite font: small.spr frame 595, one strip 20 px high holding every
// glyph side by side. DrawFontText copies the rectangle (x, 0)-(x + w, 20) of
// the strip for each character and moves on by w + 1, so each glyph is drawn
// inside its own box of the table below and nothing outside the boxes
// matters. The Cyrillic entries of the game's table share their boxes with
// Latin letters, digits and signs: they show whatever lies there.
//
// Look: gold letters with a vertical gradient and a near-black outline, so the
// text reads on the battlefield, the panels and the store alike.
#include <cairo.h>

#include <algorithm>
#include <string>

#include "gfx/frames.h"
#include "sprites/families.h"
#include "sprites/ui_draw.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace ui;
using namespace torvane::frames;

constexpr int kStripW = 960, kStripH = 20;
constexpr double kBaseline = 16.0;
constexpr double kSize = 18.8;  // capitals about 13 px high

struct Glyph {
  char ch;
  int x, w;
};

// The Latin capitals, digits and signs of the glyph table, at their boxes.
constexpr Glyph kGlyphs[] = {
    {'Q', 1, 21},   {'W', 28, 27},  {'E', 61, 15},  {'R', 81, 17},  {'T', 103, 13}, {'Y', 120, 16}, {'U', 141, 16},
    {'I', 162, 6},  {'O', 171, 16}, {'P', 192, 16}, {'A', 212, 17}, {'S', 233, 12}, {'D', 249, 19}, {'F', 274, 16},
    {'G', 294, 15}, {'H', 314, 17}, {'J', 336, 11}, {'K', 351, 14}, {'L', 370, 9},  {'Z', 382, 17}, {'X', 403, 19},
    {'C', 427, 15}, {'V', 447, 16}, {'B', 468, 13}, {'N', 484, 17}, {'M', 506, 27}, {':', 541, 5},  {'\'', 550, 6},
    {';', 558, 8},  {'!', 569, 5},  {'$', 579, 12}, {',', 595, 8},  {'.', 607, 5},  {'?', 830, 7},  {'(', 841, 3},
    {')', 846, 3},  {'/', 614, 10}, {' ', 626, 15}, {'0', 644, 15}, {'1', 666, 11}, {'2', 682, 13}, {'3', 701, 12},
    {'4', 717, 15}, {'5', 738, 14}, {'6', 757, 13}, {'7', 777, 12}, {'8', 794, 12}, {'9', 812, 14},
};

const Colour kTop = Hex(0xFFF6B0), kBottom = Hex(0xF29A1C);

void FillGold(cairo_t* cr) {
  SetLinear(cr, 0, kBaseline - 13, kTop, 0, kBaseline + 1, kBottom);
  cairo_fill(cr);
}

// The brackets have boxes only 3 px wide: a thin curved stroke with its outline.
void DrawBracket(cairo_t* cr, const Glyph& g) {
  const double dir = g.ch == '(' ? 1 : -1;
  const double cx = g.x + 1.5;
  cairo_new_path(cr);
  cairo_move_to(cr, cx + 0.7 * dir, 3);
  cairo_curve_to(cr, cx - 1.2 * dir, 7, cx - 1.2 * dir, 13, cx + 0.7 * dir, 18.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3.2);
  SetColour(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.3);
  SetColour(cr, Hex(0xFFD860));
  cairo_stroke(cr);
}

void DrawGlyph(cairo_t* cr, const Glyph& g) {
  if (g.ch == ' ') return;
  cairo_save(cr);
  cairo_rectangle(cr, g.x, 0, g.w, kStripH);
  cairo_clip(cr);
  if (g.ch == '(' || g.ch == ')') {
    DrawBracket(cr, g);
    cairo_restore(cr);
    return;
  }
  const std::string text(1, g.ch);
  UseBoldFace(cr, kSize);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Stretch or squeeze the letter so that letter and outline fill the box.
  const double target = g.w - 2.2;
  const double sx = std::clamp(target / e.width, 0.45, 1.75);
  const double inkW = e.width * sx;
  const double ox = g.x + (g.w - inkW) / 2 - e.x_bearing * sx;
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, ox, kBaseline);
  cairo_scale(cr, sx, 1.0);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2.2);
  SetColour(cr, kInk);
  cairo_stroke_preserve(cr);
  FillGold(cr);
  cairo_restore(cr);
}

void DrawFont(SpriteSheet& sheet) {
  Canvas canvas(kStripW, kStripH);
  for (const Glyph& g : kGlyphs) DrawGlyph(canvas.cr(), g);
  sheet.Put(kFontFrame, canvas.ToImage(110));
}

const bool registered = RegisterFamily({"ui font", SpriteFile::Small, &DrawFont});

}  // namespace
}  // namespace assetgen
