/*
 * Renders 16-bit sprite frames to PNG through cairo, either one frame enlarged or many frames
 * packed in rows. Both writers turn a frame into an ARGB32 surface with ToSurface, paint it scaled
 * onto an output surface and pass that to Finish, which saves and destroys it. The contact sheet
 * takes two passes: the first measures the labels and fixes every cell's box, the second draws,
 * because the output height is known only once the rows are laid out.
 */
#include "sprites/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

// The frame as a cairo surface; transparent pixels have alpha 0.
cairo_surface_t* ToSurface(const Image& image) {
  // The caller owns the returned surface and must destroy it. An empty image still gives a 1 x 1
  // surface.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, image.w), std::max(1, image.h));
  // Cairo requires a flush before its pixels are touched directly, and the mark_dirty below once
  // they have changed.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.w; ++x) {
      const uint16_t p = image.at(x, y);
      if (p == 0) {
        row[x] = 0;
        continue;
      }
      // Scale 0-31 to 0-255 so that full intensity stays full: 31 gives 255 and 16 gives 131. With
      // alpha at 255, premultiplied and plain colour are the same.
      const uint32_t r = ((p >> 10) & 31) * 255 / 31, g = ((p >> 5) & 31) * 255 / 31, b = (p & 31) * 255 / 31;
      row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Takes over the surface: it is destroyed whether or not the write succeeds.
bool Finish(cairo_surface_t* s, const std::string& path) {
  const cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const Image& image, const std::string& path, int zoom) {
  zoom = std::max(1, zoom);
  cairo_surface_t* src = ToSurface(image);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, image.w * zoom),
                                                    std::max(1, image.h * zoom));
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, zoom, zoom);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  return Finish(out, path);
}

bool WriteContactSheet(const SpriteSheet& sheet, const std::string& path, const ContactSheetOptions& o) {
  struct Cell {
    int frame;
    // Points into the sheet's map, so the sheet must stay unchanged until the drawing pass ends.
    const Image* image;
    double scale;
    int x, y, w, h;  // cell box including the label
  };
  constexpr int kPad = 6, kLabel = 14;
  std::vector<Cell> cells;
  int x = kPad, y = kPad, rowH = 0;
  // A scratch context to measure the labels.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  cairo_select_font_face(measure, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(measure, 11);
  for (const auto& [frame, image] : sheet.Frames()) {
    if (frame < o.firstFrame || frame > o.lastFrame) continue;
    double scale = 1;
    const int big = std::max(image.w, image.h);
    // With maxCell 320 and zoom 4, a 640 px frame is halved, an 80 px frame is drawn at 320, and
    // an 81 px frame stays at 1 because 324 would not fit.
    if (big > o.maxCell) scale = static_cast<double>(o.maxCell) / big;
    else if (o.zoom > 1 && big * o.zoom <= o.maxCell) scale = o.zoom;
    char label[48];
    std::snprintf(label, sizeof label, "%d  %dx%d", frame, image.w, image.h);
    cairo_text_extents_t e;
    cairo_text_extents(measure, label, &e);
    const int w = std::max(static_cast<int>(e.x_advance) + 4, static_cast<int>(image.w * scale + 0.5)) + 2;
    const int h = static_cast<int>(image.h * scale + 0.5) + 2 + kLabel;
    // The x > kPad test keeps a cell wider than the sheet from wrapping when it is already first
    // in its row.
    if (x + w + kPad > o.sheetWidth && x > kPad) {
      x = kPad;
      y += rowH + kPad;
      rowH = 0;
    }
    cells.push_back({frame, &image, scale, x, y, w, h});
    x += w + kPad;
    rowH = std::max(rowH, h);
  }
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);
  const int width = o.sheetWidth, height = std::max(1, y + rowH + kPad);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11);
  for (const Cell& c : cells) {
    // Same rounding as in the layout pass, so the picture matches its cell.
    const int iw = static_cast<int>(c.image->w * c.scale + 0.5), ih = static_cast<int>(c.image->h * c.scale + 0.5);
    // Checkerboard under the frame so that transparency shows.
    for (int cy = 0; cy < ih; cy += 8)
      for (int cx = 0; cx < iw; cx += 8) {
        const bool dark = ((cx / 8) + (cy / 8)) % 2;
        cairo_set_source_rgb(cr, dark ? 0.55 : 0.7, dark ? 0.55 : 0.7, dark ? 0.58 : 0.72);
        cairo_rectangle(cr, c.x + 1 + cx, c.y + 1 + cy, std::min(8, iw - cx), std::min(8, ih - cy));
        cairo_fill(cr);
      }
    cairo_surface_t* src = ToSurface(*c.image);
    cairo_save(cr);
    cairo_translate(cr, c.x + 1, c.y + 1);
    cairo_scale(cr, c.scale, c.scale);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), c.scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
    char label[48];
    std::snprintf(label, sizeof label, "%d  %dx%d", c.frame, c.image->w, c.image->h);
    cairo_set_source_rgb(cr, 1, 1, 0.7);
    cairo_move_to(cr, c.x + 1, c.y + c.h - 3);
    cairo_show_text(cr, label);
  }
  cairo_destroy(cr);
  return Finish(out, path);
}

}  // namespace assetgen
