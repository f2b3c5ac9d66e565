// The main menu:
//   384      menu background, 640 x 480, stretched over the whole screen (the
//            options screen uses it too). The items cover the middle from
//            (W/4, H/3 - 20) down to about 5/6 of the height, so the scenery
//            keeps to the sides and the title to the top band above H/3 - 20.
//   530-534  the five items (new game, options, help, credits, exit), drawn at
//            (W/4, H/3 - 20 + 54 i): 320 x 48 plates, 6 px apart. The pointer
//            is tested against their opaque pixels, so they are solid plates.
//            531 is also the title of the options screen.
//   535-539  the same items highlighted under the pointer: same size and shape.
#include <cairo.h>

#include <cmath>

#include "draw/noise.h"
#include "gfx/frames.h"
#include "sprites/families.h"
#include "sprites/ui_draw.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace ui;
using namespace torvane::frames;

constexpr int kItemW = 320, kItemH = 48;
constexpr const char* kItemTexts[5] = {"NEW GAME", "OPTIONS", "HELP", "CREDITS", "EXIT"};

// Player colours of the castle designs.
const Colour kYellow = Hex(0xFFFF00), kBlue = Hex(0x1030F0);

void TitleText(cairo_t* cr, double cx, double cy, double size) {
  TextStyle t;
  t.size = size;
  t.top = Hex(0xFFF8C0);
  t.bottom = Hex(0xF08A10);
  t.outlineWidth = size * 0.11;
  t.shadowDx = size * 0.05;
  t.shadowDy = size * 0.07;
  t.shadowAlpha = 0.55;
  t.shadow = Hex(0x202060);
  DrawText(cr, "TORVANE", cx, cy, t);
}

Image DrawBackground() {
  constexpr int W = 640, H = 480;
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  DrawSky(cr, 0, 0, W, H, Hex(0x4C86E0), Hex(0xFBE8B8));
  DrawSun(cr, 572, 92, 26);
  DrawCloud(cr, 96, 70, 1.1);
  DrawCloud(cr, 520, 170, 0.8);
  DrawCloud(cr, 300, 186, 0.55);
  DrawCloud(cr, 40, 200, 0.6);
  // Far hills, blue with distance.
  DrawHill(cr, 0, W, 300, 26, 1.6, 0.8, H, Hex(0x8FB4C8), Hex(0x7A9CB0));
  DrawHill(cr, 0, W, 340, 22, 2.1, 2.4, H, Hex(0x8CCB62), Hex(0x4E8E3A));
  // The two castles on their hills at the sides, banners in player colours.
  DrawMound(cr, 78, 326, 190, 470, Hex(0x9AD46A), Hex(0x3E7A2E));
  DrawMound(cr, 574, 338, 170, 470, Hex(0x9AD46A), Hex(0x3E7A2E));
  DrawCastle(cr, 78, 334, 1.15, kYellow);
  DrawCastle(cr, 574, 346, 1.0, kBlue);
  DrawTree(cr, 150, 352, 1.0);
  DrawTree(cr, 18, 372, 1.2);
  DrawTree(cr, 500, 370, 0.9);
  DrawTree(cr, 630, 378, 1.1);
  // Near meadow and a path.
  DrawHill(cr, 0, W, 420, 12, 1.3, 0.3, H, Hex(0x7CC04E), Hex(0x2F6A24));
  // Flowers in the near meadow.
  for (int i = 0; i < 70; ++i) {
    const double x = Hash01(i, 1, 41) * W, y = 430 + Hash01(i, 2, 41) * 48;
    const Colour colours[4] = {Hex(0xFFFFFF), Hex(0xFFE040), Hex(0xFF6A8A), Hex(0xB080FF)};
    cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
    SetColour(cr, colours[i % 4]);
    cairo_fill(cr);
  }
  // Birds.
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, Hex(0x30304A));
  for (int i = 0; i < 3; ++i) {
    const double bx = 420 + i * 22, by = 60 + (i % 2) * 10;
    cairo_move_to(cr, bx - 6, by - 2);
    cairo_curve_to(cr, bx - 3, by - 5, bx - 1, by - 3, bx, by);
    cairo_curve_to(cr, bx + 1, by - 3, bx + 3, by - 5, bx + 6, by - 2);
    cairo_stroke(cr);
  }
  TitleText(cr, W / 2.0, 72, 84);
  return canvas.ToDitheredImage();
}

// A small round gem at each end of an item.
void Gem(cairo_t* cr, double cx, double cy, double r, Colour colour, bool lit) {
  cairo_arc(cr, cx, cy, r + 1.2, 0, 2 * kPi);
  SetColour(cr, kInk);
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
  const Colour light = Mix(colour, Hex(0xFFFFFF), lit ? 0.8 : 0.55);
  const Colour dark = Scale(colour, lit ? 0.7 : 0.45);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, colour.r, colour.g, colour.b);
  cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

Image DrawItem(const char* text, bool lit) {
  Canvas canvas(kItemW, kItemH);
  cairo_t* cr = canvas.cr();
  DrawPlate(cr, 0, 0, kItemW, kItemH, MenuPlate(lit, 16));
  Gem(cr, 22, kItemH / 2.0, 7, lit ? Hex(0x30FF60) : Hex(0x20A040), lit);
  Gem(cr, kItemW - 22, kItemH / 2.0, 7, lit ? Hex(0x30FF60) : Hex(0x20A040), lit);
  DrawText(cr, text, kItemW / 2.0, kItemH / 2.0 + 0.5, MenuText(lit, 27));
  return FinishSolid(canvas);
}

void DrawMenu(SpriteSheet& sheet) {
  sheet.Put(kMenuBackgroundFrame, DrawBackground());
  for (int i = 0; i < 5; ++i) {
    sheet.Put(kMenuItemFrame + i, DrawItem(kItemTexts[i], false));
    sheet.Put(kMenuItemLitFrame + i, DrawItem(kItemTexts[i], true));
  }
}

const bool registered = RegisterFamily({"ui menu", SpriteFile::Small, &DrawMenu});

}  // namespace
}  // namespace assetgen
