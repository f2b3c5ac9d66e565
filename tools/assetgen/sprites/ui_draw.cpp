/*
 * Draws menu text, bevelled plates and storybook scenery onto the caller's cairo context. Text is
 * measured first and then placed by its ink box, with the font loaded once and shared; the castle
 * is assembled from stone faces, battlements and pennants. Most drawing functions restore the
 * state they change, but `UseBoldFace` leaves its font set and `DrawSky` leaves its gradient as
 * the source. A save does not cover the current path, and several functions add to whatever is
 * there, so call them with an empty path.
 */
#include "sprites/ui_draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen::ui {

using namespace draw;

namespace {

// The static is filled by the first call and reused afterwards. If the library or the font cannot
// be opened, the program ends with status 1, so callers need no fallback.
cairo_font_face_t* BoldFace() {
  static cairo_font_face_t* face = [] {
    const std::string path = std::string(TORVANE_FONT_DIR) + "/LiberationSans-Bold.ttf";
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &ftFace) != 0) {
      std::fprintf(stderr, "assetgen: cannot load the font %s\n", path.c_str());
      std::exit(1);
    }
    // The face and the library live as long as the program: cairo keeps using them.
    return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  }();
  return face;
}

}  // namespace

// Without hinting, glyph shapes and advances scale evenly with the size, so the half-point steps
// of `FitTextSize` change the width smoothly. Cairo copies the options, which is why they can be
// destroyed here. Callers that need their old font must save and restore around this call.
void UseBoldFace(cairo_t* cr, double size) {
  cairo_set_font_face(cr, BoldFace());
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Gives the ink box relative to the text origin, not the advance width. The stretch is applied to
// x and width by hand, as the text is measured unstretched: 100 wide at a scaleX of 0.8 becomes
// 80. The outline is not included.
TextBox MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style) {
  cairo_save(cr);
  UseBoldFace(cr, style.size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_restore(cr);
  return {e.x_bearing * style.scaleX, e.y_bearing, e.width * style.scaleX, e.height};
}

// Shrinks its own copy of the style in steps of 0.5 until text plus outline fits. The loop stops
// once the size is 6 or less, so a long text may still be too wide, and a start of 6.2 can end at
// 5.7. A size that already fits comes back unchanged.
double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double maxWidth) {
  while (style.size > 6 && MeasureText(cr, text, style).w + style.outlineWidth > maxWidth) style.size -= 0.5;
  return style.size;
}

void DrawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
  const TextBox box = MeasureText(cr, text, style);
  // Subtracting the bearing centres the ink rather than the origin: with cx 100, box.x 2 and box.w
  // 60 the origin is 68 and the ink spans 70 to 130. Height works likewise, so strings with and
  // without descenders get different baselines for the same cy.
  const double ox = cx - box.w / 2 - box.x;
  const double oy = cy - box.h / 2 - box.y;
  cairo_save(cr);
  UseBoldFace(cr, style.size);
  // Build the path under the stretch, then stroke it unstretched so the
  // outline has the same width all round.
  auto makePath = [&](double dx, double dy) {
    cairo_new_path(cr);
    // The inner save and restore undo only the stretch. The finished path survives them, since
    // cairo does not keep it in the saved state.
    cairo_save(cr);
    cairo_translate(cr, ox + dx, oy + dy);
    cairo_scale(cr, style.scaleX, 1.0);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text.c_str());
    cairo_restore(cr);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (style.shadowAlpha > 0) {
    makePath(style.shadowDx, style.shadowDy);
    SetColour(cr, style.shadow, style.shadowAlpha);
    // The path is kept for the optional stroke; without an outline it stays behind, and the
    // `makePath` call below discards it.
    cairo_fill_preserve(cr);
    if (style.outlineWidth > 0) {
      cairo_set_line_width(cr, style.outlineWidth);
      cairo_stroke(cr);
    }
  }
  makePath(0, 0);
  if (style.outlineWidth > 0) {
    SetColour(cr, style.outline);
    cairo_set_line_width(cr, style.outlineWidth);
    // The stroke is centred on the glyph edge and the fill then covers its inner half, so a width
    // of 3.4 shows as about 1.7. Filling first would thin the letters.
    cairo_stroke_preserve(cr);
  }
  SetLinear(cr, 0, cy - box.h / 2, style.top, 0, cy + box.h / 2, style.bottom);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Stacks ever smaller rounded rectangles, each hiding all but a border of the one before. With
// radius 10 and rim 3 the radii are 10, 9, 6, 5 and, for the gloss, 4; the inner ones never drop
// below 1. The plate must be wider than 2 * in + 6, here 14, for the gloss to have a positive
// width.
void DrawPlate(cairo_t* cr, double x, double y, double w, double h, const PlateStyle& s) {
  cairo_save(cr);
  // Outline.
  RoundedRect(cr, x, y, w, h, s.radius);
  SetColour(cr, kInk);
  cairo_fill(cr);
  // Rim: light on the upper left, dark on the lower right.
  RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, s.radius - 1);
  SetLinearStops(cr, x, y, x + w * 0.25, y + h,
                 {{0, s.rimLight}, {0.5, Mix(s.rimLight, s.rimDark, 0.45)}, {1, s.rimDark}});
  cairo_fill(cr);
  // Inner dark line and face.
  const double in = 1 + s.rim;
  RoundedRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, std::max(1.0, s.radius - in));
  SetColour(cr, Scale(s.rimDark, 0.45));
  cairo_fill(cr);
  RoundedRect(cr, x + in + 1, y + in + 1, w - 2 * in - 2, h - 2 * in - 2, std::max(1.0, s.radius - in - 1));
  SetLinear(cr, 0, y + in, s.faceTop, 0, y + h - in, s.faceBottom);
  cairo_fill(cr);
  // Gloss on the upper half of the face.
  if (s.gloss > 0) {
    const double gx = x + in + 3, gy = y + in + 2, gw = w - 2 * in - 6, gh = (h - 2 * in) * 0.42;
    RoundedRect(cr, gx, gy, gw, gh, std::max(1.0, s.radius - in - 2));
    // Built directly in cairo because the stops differ in opacity, from `s.gloss` at the top down
    // to nearly clear. The context holds its own reference to the pattern, so ours is dropped
    // after the fill.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, gy, 0, gy + gh);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, s.gloss);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
  }
  cairo_restore(cr);
}

// An unlit plate sets just its face colours and radius; rim and gloss keep the defaults of
// `PlateStyle`.
PlateStyle MenuPlate(bool lit, double radius) {
  PlateStyle p;
  p.radius = radius;
  if (lit) {
    p.faceTop = Hex(0xFFA04A);
    p.faceBottom = Hex(0xC0281A);
    p.rimLight = Hex(0xFFFBD0);
    p.rimDark = Hex(0xC07818);
    p.gloss = 0.3;
  } else {
    p.faceTop = Hex(0x4E82E8);
    p.faceBottom = Hex(0x1A2E80);
  }
  return p;
}

// Outline and shadow are the same in both states, so lighting an entry changes its colours but not
// its measured width. Unlit text keeps the default gradient of `TextStyle`.
TextStyle MenuText(bool lit, double size) {
  TextStyle t;
  t.size = size;
  t.outlineWidth = 3.4;
  t.shadowDx = 2;
  t.shadowDy = 2;
  t.shadowAlpha = 0.6;
  if (lit) {
    t.top = Hex(0xFFFFFF);
    t.bottom = Hex(0xFFE860);
  }
  return t;
}

void DrawSky(cairo_t* cr, double x, double y, double w, double h, Colour top, Colour horizon) {
  cairo_rectangle(cr, x, y, w, h);
  SetLinear(cr, 0, y, top, 0, y + h, horizon);
  cairo_fill(cr);
}

// Paints the same puffs three times: grown by 1.2 for the rim, shifted down for the shaded body,
// then smaller and up to the left for the lit part. At s = 1 the rim reaches from 45.2 left of cx
// to 53.2 right of it, so the cloud is not centred on cx.
void DrawCloud(cairo_t* cr, double cx, double cy, double s) {
  struct Puff {
    double dx, dy, r;
  };
  static const Puff puffs[] = {{-30, 4, 14}, {-14, -6, 18}, {6, -12, 22}, {26, -2, 17},
                               {40, 6, 12},  {6, 6, 16},    {-22, 8, 12}};
  auto shape = [&](double ox, double oy, double grow) {
    cairo_new_path(cr);
    for (const Puff& p : puffs) {
      // Starts each circle afresh; otherwise a line would join the end of one arc to the start of
      // the next. One fill for all puffs also keeps the translucent rim even where they overlap.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + (p.dx + ox) * s, cy + (p.dy + oy) * s, (p.r + grow) * s, 0, 2 * kPi);
    }
  };
  cairo_save(cr);
  shape(0, 0, 1.2);
  SetColour(cr, Hex(0x7C9CC8), 0.9);
  cairo_fill(cr);
  shape(0, 2.5, 0);
  SetColour(cr, Hex(0xC8DAF0));
  cairo_fill(cr);
  shape(-1.5, -1, -1.5);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawSun(cairo_t* cr, double cx, double cy, double r) {
  cairo_save(cr);
  // The glow holds its full strength out to 0.8 r and fades to nothing at 2.4 r, exactly where the
  // arc ends, so no edge shows.
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.8, cx, cy, r * 2.4);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
  cairo_arc(cr, cx, cy, r * 2.4, 0, 2 * kPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // Moving the inner circle up and left by 0.3 r puts the bright spot there. It still lies inside
  // the outer circle.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgb(body, 1, 1, 0.78, 0.25);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  cairo_restore(cr);
}

// Fills a strip from a wavy ridge down to `bottom`. x1 must be greater than x0, because the wave
// position is divided by their difference.
void DrawHill(cairo_t* cr, double x0, double x1, double baseY, double amp, double waves, double phase, double bottom,
              Colour top, Colour low) {
  auto yAt = [&](double x) {
    const double t = (x - x0) / (x1 - x0);
    // The weights add up to 1, so the ridge stays within baseY plus or minus amp. The second wave
    // runs 2.15 times as fast as the first, which keeps the humps from looking regular.
    return baseY -
           amp * (0.65 * std::sin(waves * 2 * kPi * t + phase) + 0.35 * std::sin(waves * 4.3 * kPi * t + phase * 1.7));
  };
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x0, bottom);
  // The 0.01 allows for rounding, so that the sample at x1 is not lost. Widths that are a multiple
  // of 2 end exactly there; from 0 to 101 the last sample is at 100 and the side then slants to
  // the corner.
  for (double x = x0; x <= x1 + 0.01; x += 2) cairo_line_to(cr, x, yAt(x));
  cairo_line_to(cr, x1, bottom);
  cairo_close_path(cr);
  SetLinear(cr, 0, baseY - amp, top, 0, bottom, low);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  SetColour(cr, Scale(low, 0.55));
  cairo_stroke(cr);
  // The lit edge along the top.
  cairo_new_path(cr);
  for (double x = x0; x <= x1 + 0.01; x += 2) cairo_line_to(cr, x, yAt(x) + 2);
  const Colour lit = Mix(top, Hex(0xFFFFC0), 0.45);
  SetColour(cr, lit, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawMound(cairo_t* cr, double cx, double topY, double hw, double bottom, Colour top, Colour low) {
  // Two mirrored curves meet level at (cx, topY + dy). Only the summit follows dy while the feet
  // stay put, so the lit line of the last pass closes up with the edge at both ends.
  auto outline = [&](double dy) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - hw, bottom);
    cairo_curve_to(cr, cx - hw * 0.55, topY + dy, cx - hw * 0.3, topY + dy, cx, topY + dy);
    cairo_curve_to(cr, cx + hw * 0.3, topY + dy, cx + hw * 0.55, topY + dy, cx + hw, bottom);
  };
  cairo_save(cr);
  outline(0);
  cairo_close_path(cr);
  SetLinear(cr, 0, topY, top, 0, bottom, low);
  cairo_fill(cr);
  // Built again without closing it, so the dark line follows the slope but not the flat base.
  outline(0);
  SetColour(cr, Scale(low, 0.55));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  outline(2);
  SetColour(cr, Mix(top, Hex(0xFFFFC0), 0.45), 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawTree(cairo_t* cr, double x, double groundY, double s) {
  cairo_save(cr);
  cairo_rectangle(cr, x - 2.5 * s, groundY - 16 * s, 5 * s, 16 * s);
  SetColour(cr, Hex(0x7A4A22));
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const double crowns[3][3] = {{-6, -20, 9}, {6, -21, 9}, {0, -29, 10}};
  cairo_new_path(cr);
  for (const auto& c : crowns) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + c[0] * s, groundY + c[1] * s, c[2] * s, 0, 2 * kPi);
  }
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 2);
  // Stroking before the fill lets the foliage cover the ink lines where the circles cross, leaving
  // a single outline about 1 px wide round the whole crown. The line widths do not grow with s.
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(x - 5 * s, groundY - 32 * s, 2 * s, x, groundY - 22 * s, 18 * s);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.62, 0.86, 0.32);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.13, 0.45, 0.15);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// (x, y) is the foot of the pole and the flag flies to the right from its top. For h 16 the flag
// is 13.6 long and 6.4 high at the pole. The sign of `wave` decides which way the cloth bends
// first; the minimum line widths keep small flags visible.
void DrawPennant(cairo_t* cr, double x, double y, double h, Colour colour, double wave) {
  cairo_save(cr);
  cairo_set_line_width(cr, std::max(1.0, h * 0.07));
  SetColour(cr, Hex(0x5A3A1A));
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x, y - h);
  cairo_stroke(cr);
  const double fw = h * 0.85, fh = h * 0.4, top = y - h;
  cairo_move_to(cr, x, top);
  cairo_curve_to(cr, x + fw * 0.35, top - fh * 0.25 * wave, x + fw * 0.65, top + fh * 0.25 * wave, x + fw,
                 top + fh * 0.5);
  cairo_curve_to(cr, x + fw * 0.65, top + fh * (0.75 + 0.25 * wave), x + fw * 0.35, top + fh * (1.25 - 0.25 * wave), x,
                 top + fh);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, std::max(0.8, h * 0.05));
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

// A stone block face lit from the left, with mortar courses.
void StoneFace(cairo_t* cr, double x, double y, double w, double h, double course) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip_preserve(cr);
  SetLinear(cr, x, 0, Colour{0.93, 0.88, 0.78}, x + w, 0, Colour{0.66, 0.60, 0.55});
  cairo_fill(cr);
  // Callers pass 0 for a plain face. The check is needed as well because the row loop steps by
  // `course` and would never end at 0.
  if (course >= 2.5) {
    cairo_set_line_width(cr, std::max(0.6, course * 0.12));
    SetColour(cr, Hex(0x6E6258), 0.55);
    int row = 0;
    // Rows are counted from the ground, so any shorter course ends up at the top: height 40 with
    // course 6 gives six lines and 4 left over. Odd rows shift by one course, half the joint
    // spacing, to make the bond.
    for (double yy = y + h - course; yy > y; yy -= course, ++row) {
      cairo_move_to(cr, x, yy);
      cairo_line_to(cr, x + w, yy);
      const double off = (row % 2) ? course : 0;
      for (double xx = x + off; xx < x + w; xx += course * 2) {
        cairo_move_to(cr, xx, yy);
        cairo_line_to(cr, xx, yy + course);
      }
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void Battlements(cairo_t* cr, double x, double y, double w, double merlon) {
  // The `| 1` makes the count odd, so a merlon stands at both ends: width 60 with merlon 6 gives 5
  // parts of 12, width 22 with merlon 5 gives 3. For very narrow walls the minimum of 2 applies,
  // one merlon and one gap.
  const int n = std::max(2, static_cast<int>(std::round(w / (merlon * 2))) | 1);
  const double step = w / n;
  // This builds only the path; the caller strokes it. Any path already begun is thrown away.
  cairo_new_path(cr);
  cairo_move_to(cr, x, y + merlon);
  for (int i = 0; i < n; ++i) {
    const double xa = x + i * step, xb = xa + step;
    if (i % 2 == 0) {
      cairo_line_to(cr, xa, y);
      cairo_line_to(cr, xb, y);
      cairo_line_to(cr, xb, y + merlon);
    } else {
      cairo_line_to(cr, xb, y + merlon);
    }
  }
  cairo_line_to(cr, x + w, y + merlon);
  cairo_close_path(cr);
}

}  // namespace

void DrawCastle(cairo_t* cr, double cx, double groundY, double s, Colour banner) {
  cairo_save(cr);
  cairo_translate(cr, cx, groundY);
  cairo_scale(cr, s, s);
  // Dividing by s cancels the scale, so ink lines are 1.3 wide at any castle size; s must not be
  // 0. The origin is the middle of the base, with the roofs spanning 49 units to either side and
  // the poles reaching 107 up.
  const double lw = 1.3 / s;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double course = 6;
  // Keep: wall with battlements.
  Battlements(cr, -30, -46, 60, 6);
  StoneFace(cr, -30, -46, 60, 8, 0);
  cairo_new_path(cr);
  // `StoneFace` has used up the path, so the outline needs it built a second time.
  Battlements(cr, -30, -46, 60, 6);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  StoneFace(cr, -30, -40, 60, 40, course);
  cairo_rectangle(cr, -30, -40, 60, 40);
  SetColour(cr, kInk);
  cairo_stroke(cr);
  // Towers.
  for (int side = -1; side <= 1; side += 2) {
    // The towers reach 2 units into the keep, which ends at 30 on either side, and are painted
    // after it to cover its edges.
    const double tx = side < 0 ? -46 : 28, tw = 18, ttop = -62;
    Battlements(cr, tx - 2, ttop - 6, tw + 4, 5);
    StoneFace(cr, tx - 2, ttop - 6, tw + 4, 6, 0);
    cairo_new_path(cr);
    Battlements(cr, tx - 2, ttop - 6, tw + 4, 5);
    SetColour(cr, kInk);
    cairo_stroke(cr);
    StoneFace(cr, tx, ttop - 1, tw, -ttop + 1, course);
    cairo_rectangle(cr, tx, ttop - 1, tw, -ttop + 1);
    SetColour(cr, kInk);
    cairo_stroke(cr);
    // Conical roof.
    cairo_new_path(cr);
    Polygon(cr, {{tx - 3, ttop - 6}, {tx + tw / 2, ttop - 30}, {tx + tw + 3, ttop - 6}});
    SetLinear(cr, tx - 3, 0, Colour{0.95, 0.38, 0.28}, tx + tw + 3, 0, Colour{0.55, 0.12, 0.12});
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_stroke(cr);
    // The pole starts 1 unit below the roof's tip so that no gap shows. Passing `side` as the wave
    // makes the two flags ripple in opposite ways.
    DrawPennant(cr, tx + tw / 2, ttop - 29, 16, banner, side);
    // Tower window.
    Arch(cr, tx + tw / 2 - 3, ttop + 10, 6, 11);
    SetColour(cr, Hex(0x2A1E3A));
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_stroke(cr);
  }
  // Gate.
  Arch(cr, -9, -24, 18, 24);
  SetColour(cr, Hex(0x6B3F1D));
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.8 / s);
  SetColour(cr, Hex(0x3A2210));
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, i * 4.5, -20);
    cairo_line_to(cr, i * 4.5, 0);
  }
  cairo_stroke(cr);
  // Keep windows and a banner hanging from the wall.
  for (int i = -1; i <= 1; i += 2) {
    Arch(cr, i * 17 - 3, -34, 6, 10);
    SetColour(cr, Hex(0x2A1E3A));
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    // The gate's plank lines left the thinner width set, so the normal one is needed again here,
    // and the banner's outline uses it too.
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  Polygon(cr, {{-6, -39}, {6, -39}, {6, -28}, {0, -31}, {-6, -28}});
  SetColour(cr, banner);
  cairo_fill_preserve(cr);
  SetColour(cr, kInk);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace assetgen::ui
