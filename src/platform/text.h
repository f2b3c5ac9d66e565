// Proportional text drawn onto 16-bit surfaces: the display's two fonts,
// rendered with SDL_ttf from Liberation Sans.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/surface.h"

namespace plat {

class Font;
using FontPtr = std::shared_ptr<Font>;

// A font whose cell height in pixels is at most `cellHeight` (the largest such
// size). bold: Liberation Sans Bold, else Regular. nullptr on failure.
FontPtr OpenFont(bool bold, int cellHeight);

// The font files: the folder the game was built with, or the one the
// environment variable TORVANE_FONT_DIR names.
std::string FontFile(bool bold);

// The first font file that is missing, not a regular file of a sane size, or
// not a font, as "<path>: <reason>"; nothing when both open.
std::optional<std::string> FindUnusableFont();
int TextWidth(const Font& font, const std::string& cp1251);

enum class TextAlign { LeftTop, CentreTop };

// Draws text (Windows-1251 bytes) with a transparent background. colourRef is
// 0x00BBGGRR. Anti-aliased edges are blended with what the surface holds.
void DrawText(Surface& surface, Layout layout, const Font& font, int x, int y, const std::string& cp1251,
              uint32_t colourRef, TextAlign align);

}  // namespace plat
