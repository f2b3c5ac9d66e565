// The start-up pictures of "mouse.spr", shown on a white screen while the
// game loads its data:
//   0  the title picture, drawn without colour key centred on the white
//      screen (10 px above the middle): 320 x 200, fully opaque with a white
//      ground, so it also fits the 320 x 240 mode.
//   1  the "loading" caption, drawn with the colour key centred at
//      (W/2, 4 H/5 + 50): 296 x 45 on transparency, its edges smoothed
//      against white. After loading, a white box of 308 x (479 - 4 H/5 - 26)
//      and then "PRESS ANY KEY" (small.spr 466, 300 x 80, opaque, same centre)
//      cover it; at 800 x 600 and above the box is empty, so 466 is the larger
//      of the two and covers the caption by itself.
#include <cairo.h>

#include <cmath>

#include "gfx/frames.h"
#include "sprites/families.h"
#include "sprites/ui_draw.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace ui;
using namespace torvane::frames;

const uint16_t kWhite = Rgb5(31, 31, 31);

Image TitlePicture() {
  constexpr int W = 320, H = 200;
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // A round window onto the storybook land.
  const double cx = 160, cy = 82, rx = 124, ry = 74;
  auto oval = [&](double grow) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx + grow, ry + grow);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
  };
  oval(4.5);
  SetColour(cr, kInk);
  cairo_fill(cr);
  oval(3.5);
  SetLinear(cr, cx - rx, cy - ry, Colour{1, 0.93, 0.6}, cx + rx, cy + ry, Colour{0.62, 0.36, 0.07});
  cairo_fill(cr);
  oval(0);
  SetColour(cr, kInk);
  cairo_fill(cr);
  cairo_save(cr);
  oval(-1);
  cairo_clip(cr);
  DrawSky(cr, 0, 0, W, H, Hex(0x4C86E0), Hex(0xFBE8B8));
  DrawSun(cr, 236, 44, 14);
  DrawCloud(cr, 80, 40, 0.6);
  DrawCloud(cr, 250, 90, 0.45);
  DrawHill(cr, 20, 300, 112, 12, 1.4, 0.8, H, Hex(0x8FB4C8), Hex(0x7A9CB0));
  DrawMound(cr, 160, 116, 120, 190, Hex(0x9AD46A), Hex(0x3E7A2E));
  DrawCastle(cr, 160, 122, 0.95, Hex(0xFFFF00));
  DrawTree(cr, 94, 140, 0.8);
  DrawTree(cr, 232, 142, 0.9);
  DrawHill(cr, 20, 300, 150, 6, 1.0, 2.0, H, Hex(0x7CC04E), Hex(0x2F6A24));
  cairo_restore(cr);
  TextStyle t;
  t.size = 64;
  t.top = Hex(0xFFF8C0);
  t.bottom = Hex(0xF08A10);
  t.outlineWidth = 6;
  t.shadowDx = 3;
  t.shadowDy = 4;
  t.shadowAlpha = 0.5;
  t.shadow = Hex(0x202060);
  t.size = FitTextSize(cr, "TORVANE", t, W - 16);
  DrawText(cr, "TORVANE", W / 2.0, 164, t);
  Image image = canvas.ToImage();
  MakeOpaque(image, kWhite);
  return image;
}

Image LoadingCaption() {
  constexpr int W = 296, H = 45;
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  TextStyle t;
  t.size = 34;
  t.top = Hex(0x5A8CF0);
  t.bottom = Hex(0x1A2E90);
  t.outlineWidth = 2.5;
  t.shadowDx = 2;
  t.shadowDy = 2;
  t.shadowAlpha = 0.25;
  t.size = FitTextSize(cr, "LOADING...", t, W - 8);
  DrawText(cr, "LOADING...", W / 2.0, H / 2.0, t);
  Image image = canvas.ToImage();
  KeyOut(image, kWhite);
  return image;
}

void DrawStartup(SpriteSheet& sheet) {
  sheet.Put(kTitlePictureFrame, TitlePicture());
  sheet.Put(kLoadingCaptionFrame, LoadingCaption());
}

const bool registered = RegisterFamily({"ui start-up", SpriteFile::Mouse, &DrawStartup});

}  // namespace
}  // namespace assetgen
