// The game's icon for the desktop: a castle on its hill under an evening sky,
// a shell's dotted path arching over it, in a round badge. Drawn with cairo at
// 128 x 128 and written as "torvane.png" (RGBA). The install puts it in the
// icon theme (share/icons/hicolor/128x128/apps), not among the game's data.
#include <cairo.h>

#include <cmath>
#include <string>

#include "assetgen.h"
#include "draw/canvas.h"

namespace {

using namespace assetgen::draw;

constexpr int kSize = 128;

void Badge(cairo_t* cr) { cairo_arc(cr, 64, 64, 60, 0, 2 * kPi); }

void Sky(cairo_t* cr) {
  Badge(cr);
  SetLinearStops(cr, 0, 4, 0, 100,
                 {{0.0, Hex(0x1B2A5C)}, {0.55, Hex(0x5A4E8C)}, {0.85, Hex(0xE08A5A)}, {1.0, Hex(0xF6C66A)}});
  cairo_fill(cr);
  // A few stars high up.
  SetColour(cr, C8(255, 250, 220));
  const double stars[][3] = {{30, 30, 1.3}, {44, 18, 1.0}, {86, 22, 1.2}, {100, 38, 0.9}, {70, 12, 0.8}, {22, 50, 0.8}};
  for (const auto& s : stars) {
    cairo_arc(cr, s[0], s[1], s[2], 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void Hill(cairo_t* cr) {
  // Rolling ground with a rise in the middle for the castle.
  cairo_move_to(cr, 0, 96);
  for (int x = 0; x <= kSize; x += 2) {
    const double t = (x - 64) / 64.0;
    const double y = 100 - 13 * std::exp(-t * t * 2.5) + 2.0 * std::sin(x * 0.21) + 1.2 * std::sin(x * 0.53 + 1);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, kSize, kSize);
  cairo_line_to(cr, 0, kSize);
  cairo_close_path(cr);
  SetLinearStops(cr, 0, 80, 0, 124, {{0.0, Hex(0x6FB04A)}, {0.35, Hex(0x3F7F34)}, {1.0, Hex(0x5B3A22)}});
  cairo_fill(cr);
}

void Battlements(cairo_t* cr, double x0, double x1, double y, int count) {
  const double w = (x1 - x0) / (2 * count - 1);
  for (int i = 0; i < count; ++i) cairo_rectangle(cr, x0 + 2 * i * w, y - 4, w, 4.5);
}

void Window(cairo_t* cr, double x, double y, double w, double h) {
  cairo_new_path(cr);
  Arch(cr, x, y, w, h);
  SetColour(cr, C8(255, 214, 96));
  cairo_fill(cr);
}

void Roof(cairo_t* cr, double cx, double apex, double base, double half) {
  Polygon(cr, {{cx, apex}, {cx + half, base}, {cx - half, base}});
  SetLinearStops(cr, cx - half, 0, cx + half, 0, {{0.0, Hex(0x6E86D0)}, {0.5, Hex(0x4A5EA8)}, {1.0, Hex(0x2C3A78)}});
  cairo_fill(cr);
}

void Castle(cairo_t* cr) {
  const auto stone = [&](double x0, double x1) {
    SetLinearStops(cr, x0, 0, x1, 0, {{0.0, Hex(0xE4DACA)}, {0.6, Hex(0xC4BAA8)}, {1.0, Hex(0x8C8274)}});
  };
  // Curtain wall.
  cairo_rectangle(cr, 34, 62, 60, 38);
  Battlements(cr, 34, 94, 62, 7);
  stone(34, 94);
  cairo_fill(cr);
  // Keep.
  cairo_rectangle(cr, 52, 44, 24, 56);
  Battlements(cr, 52, 76, 44, 4);
  stone(52, 76);
  cairo_fill(cr);
  // Towers.
  for (double cx : {32.0, 96.0}) {
    cairo_rectangle(cr, cx - 9, 52, 18, 48);
    stone(cx - 9, cx + 9);
    cairo_fill(cr);
    Roof(cr, cx, 30, 54, 12);
    Window(cr, cx - 2.5, 62, 5, 9);
  }
  // Gate and windows of the keep.
  cairo_new_path(cr);
  Arch(cr, 57, 67, 14, 19);
  SetColour(cr, C8(92, 54, 30));
  cairo_fill(cr);
  Window(cr, 61, 52, 6, 10);
  // Courses of stone.
  SetColour(cr, C8(70, 60, 56), 0.35);
  cairo_set_line_width(cr, 1);
  for (double y : {70.5, 78.5}) {
    cairo_move_to(cr, 34, y);
    cairo_line_to(cr, 57, y);
    cairo_move_to(cr, 71, y);
    cairo_line_to(cr, 94, y);
  }
  cairo_stroke(cr);
  // The flag on the keep.
  SetColour(cr, C8(60, 50, 40));
  cairo_rectangle(cr, 63.5, 22, 1.6, 18);
  cairo_fill(cr);
  cairo_move_to(cr, 65, 22);
  cairo_curve_to(cr, 71, 20, 74, 26, 80, 24);
  cairo_line_to(cr, 80, 32);
  cairo_curve_to(cr, 74, 34, 71, 28, 65, 30);
  cairo_close_path(cr);
  SetColour(cr, C8(214, 48, 44));
  cairo_fill(cr);
}

void ShellPath(cairo_t* cr) {
  // Dots along an arc from the right edge, ending in a glowing shell.
  SetColour(cr, C8(255, 244, 210), 0.9);
  for (int i = 0; i <= 9; ++i) {
    const double t = i / 9.0;
    const double x = 112 - 78 * t;
    const double y = 70 - 52 * std::sin(t * kPi * 0.8);
    cairo_arc(cr, x, y, 1.1 + 0.12 * i, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_pattern_t* glow = cairo_pattern_create_radial(26, 34, 0, 26, 34, 8);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, 0.6, 0.2, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.4, 0.1, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, 26, 34, 8, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  SetColour(cr, C8(40, 36, 40));
  cairo_arc(cr, 26, 34, 3, 0, 2 * kPi);
  cairo_fill(cr);
}

int RunIcon(const std::string& outDir) {
  Canvas canvas(kSize, kSize);
  cairo_t* cr = canvas.cr();
  Sky(cr);
  Badge(cr);
  cairo_clip(cr);
  Castle(cr);
  Hill(cr);  // in front: the castle stands in its hill
  ShellPath(cr);
  cairo_reset_clip(cr);
  Badge(cr);
  SetColour(cr, C8(24, 20, 34));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  return canvas.WritePng(outDir + "/torvane.png") ? 0 : 1;
}

const bool registered = assetgen::Register({"icon", "the desktop icon torvane.png (128 x 128)", &RunIcon});

}  // namespace
