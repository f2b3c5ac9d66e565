/*
 * Opens fonts at a size chosen by cell height, measures Windows-1251 strings and blends their
 * glyphs into 16-bit surfaces. A font comes from OpenFont as a shared handle and is then passed to
 * TextWidth and DrawText, which turn the text into UTF-8 for the font library. One mutex guards
 * the opening, measuring and rendering, since two threads use the library. DrawText reads each
 * pixel back from the surface, mixes in the text colour by the glyph's alpha and packs it again in
 * the same layout.
 */
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/codepage.h"
#include "platform/files.h"

namespace plat {

// Owns the TTF_Font it is given and closes it when the last FontPtr to it goes away.
class Font {
 public:
  explicit Font(TTF_Font* f) : font(f) {}
  ~Font() { TTF_CloseFont(font); }
  TTF_Font* font;
  int cellHeight = 0;
};

namespace {

// FreeType is not safe to use from two threads at once: fonts are opened on
// the window thread and used by the game thread.
std::mutex g_ttfMutex;

// Call with g_ttfMutex held, so that two threads cannot both start the library. After a failed
// start the next call tries again.
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  return TTF_Init() == 0;
}

// Far above any real font file.
constexpr size_t kMaxFontFileBytes = 64u << 20;

uint16_t Pack(Layout layout, int r, int g, int b) {
  if (layout == Layout::RGB565) return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// The low bits come back as zero, so a full 5-bit channel of 31 reads as 248, not 255. Packing an
// unpacked pixel gives the same pixel again.
void Unpack(Layout layout, uint16_t v, int* r, int* g, int* b) {
  if (layout == Layout::RGB565) {
    *r = ((v >> 11) & 31) << 3;
    *g = ((v >> 5) & 63) << 2;
    *b = (v & 31) << 3;
  } else {
    *r = ((v >> 10) & 31) << 3;
    *g = ((v >> 5) & 31) << 3;
    *b = (v & 31) << 3;
  }
}

}  // namespace

std::string FontFile(bool bold) {
  const char* folder = std::getenv("TORVANE_FONT_DIR");
  // A variable that is set but empty counts as not set.
  const std::string dir = folder && *folder ? folder : TORVANE_FONT_DIR;
  return dir + (bold ? "/LiberationSans-Bold.ttf" : "/LiberationSans-Regular.ttf");
}

std::optional<std::string> FindUnusableFont() {
  std::lock_guard lock(g_ttfMutex);
  for (const bool bold : {true, false}) {
    const std::string path = FontFile(bold);
    // Looked at first, so that a named pipe or a device is never opened by
    // the font library (which would wait on it for ever).
    FileReadStatus status;
    const int fd = OpenRegularFile(path, kMaxFontFileBytes, &status);
    if (fd < 0) return DescribeFileProblem(path, status);
    ::close(fd);
    if (!EnsureTtf()) return path + ": the font library does not start";
    TTF_Font* font = TTF_OpenFont(path.c_str(), 12);
    if (!font) return path + ": not a font";
    TTF_CloseFont(font);
  }
  return std::nullopt;
}

FontPtr OpenFont(bool bold, int cellHeight) {
  std::lock_guard lock(g_ttfMutex);
  if (cellHeight <= 0 || !EnsureTtf()) return nullptr;
  // A TTF size is the em size; the display's heights are cell heights. Take
  // the largest size whose line height still fits.
  TTF_Font* best = nullptr;
  // Tries sizes upwards, holding the last one that fitted. The first size that is too tall or
  // fails to open ends the search, and if that is size 1 the result is nullptr.
  for (int size = 1; size <= cellHeight * 2; ++size) {
    TTF_Font* f = TTF_OpenFont(FontFile(bold).c_str(), size);
    if (!f) break;
    if (TTF_FontHeight(f) > cellHeight) {
      TTF_CloseFont(f);
      break;
    }
    if (best) TTF_CloseFont(best);
    best = f;
  }
  if (!best) return nullptr;
  auto font = std::make_shared<Font>(best);
  // The height really reached, which may be below the one asked for.
  font->cellHeight = TTF_FontHeight(best);
  return font;
}

int TextWidth(const Font& font, const std::string& cp1251) {
  std::lock_guard lock(g_ttfMutex);
  int w = 0, h = 0;
  if (cp1251.empty() || TTF_SizeUTF8(font.font, Cp1251ToUtf8(cp1251).c_str(), &w, &h) != 0) return 0;
  return w;
}

void DrawText(Surface& surface, Layout layout, const Font& font, int x, int y, const std::string& cp1251,
              uint32_t colourRef, TextAlign align) {
  if (cp1251.empty()) return;
  const SDL_Color colour{static_cast<Uint8>(colourRef & 0xFF), static_cast<Uint8>((colourRef >> 8) & 0xFF),
                         static_cast<Uint8>((colourRef >> 16) & 0xFF), 255};
  SDL_Surface* rendered = nullptr;
  {
    std::lock_guard lock(g_ttfMutex);
    // The lock covers the rendering only: the rendered surface belongs to this call, so the
    // blending below runs without holding up the other thread.
    rendered = TTF_RenderUTF8_Blended(font.font, Cp1251ToUtf8(cp1251).c_str(), colour);
  }
  if (!rendered) return;
  // Gives 32-bit pixels with alpha in the top byte, as the loop below reads them.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return;
  uint16_t* dst = surface.Lock();
  // A lost surface gives no pixels: nothing is drawn, but the converted picture is still freed
  // below.
  if (dst && SDL_LockSurface(argb) == 0) {
    if (align == TextAlign::CentreTop) x -= argb->w / 2;
    for (int row = 0; row < argb->h; ++row) {
      const int dy = y + row;
      // Rows and columns off the surface are skipped one by one, so text may hang over any edge.
      if (dy < 0 || dy >= surface.Height()) continue;
      const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                          static_cast<size_t>(row) * argb->pitch);
      for (int col = 0; col < argb->w; ++col) {
        const int dx = x + col;
        if (dx < 0 || dx >= surface.Width()) continue;
        const uint32_t p = src[col];
        const int a = static_cast<int>(p >> 24);
        if (a == 0) continue;
        uint16_t& d = dst[static_cast<size_t>(dy) * surface.Pitch() + dx];
        int r0, g0, b0;
        Unpack(layout, d, &r0, &g0, &b0);
        // Alpha 255 gives the text colour alone. Red 255 at alpha 128 over 0 gives 128, which Pack
        // stores as 16 of 31.
        const int r = (colour.r * a + r0 * (255 - a)) / 255;
        const int g = (colour.g * a + g0 * (255 - a)) / 255;
        const int b = (colour.b * a + b0 * (255 - a)) / 255;
        d = Pack(layout, r, g, b);
      }
    }
    SDL_UnlockSurface(argb);
  }
  surface.Unlock();
  SDL_FreeSurface(argb);
}

}  // namespace plat
