// Copying sprite frames onto surfaces, the sprite font, and the pixel tests
// that decide collisions and mouse hits.
//
// A frame of width 0 (an empty slot) or without a surface is never drawn and
// never hits anything; a null target is never drawn on. The unclipped copies draw only when the whole source
// fits the target at the given position; the clipped ones cut the frame to a
// fixed rectangle first. Pixel 0 is transparent for the keyed copies and the
// pixel tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/sprite_set.h"
#include "platform/surface.h"

namespace torvane {

// Unclipped copies: the position is unsigned, and a copy that would cross
// the target's edge draws nothing.
void DrawFrame(plat::Surface* target, const SpriteFrame& frame, uint16_t x, uint16_t y);
void DrawFrameOpaque(plat::Surface* target, const SpriteFrame& frame, uint16_t x, uint16_t y);
// The rectangle (l, t)-(r, b) of the frame, right and bottom exclusive.
void DrawFramePart(plat::Surface* target, const SpriteFrame& frame, uint16_t l, uint16_t t, uint16_t r, uint16_t b,
                   uint16_t x, uint16_t y);
void DrawFramePartOpaque(plat::Surface* target, const SpriteFrame& frame, uint16_t l, uint16_t t, uint16_t r,
                         uint16_t b, uint16_t x, uint16_t y);

// Clipped keyed copies: to the screen (game.W x game.H), to the battlefield
// picture (1536 x 768), to the panel (1024 x 768), whatever the target's size.
void DrawFrameClipped(plat::Surface* target, const SpriteFrame& frame, int16_t x, int16_t y);
void DrawFrameOnBattlefield(plat::Surface* target, const SpriteFrame& frame, int16_t x, int16_t y);
void DrawFrameOnPanel(plat::Surface* target, const SpriteFrame& frame, int16_t x, int16_t y);

// The whole source scaled over the whole target (nearest pixel), without key.
void StretchFrame(plat::Surface* target, plat::Surface* source);

// The sprite font: glyphs of the MainSprites frame kFontFrame (gfx/frames.h),
// a strip 20 pixels high.
struct Glyph {
  uint8_t code;  // Windows-1251
  uint16_t x;
  uint16_t width;
};
constexpr int kFontHeight = 20;

// The glyph of a character: the table is searched in its order, and a
// character it does not hold (lower case, most signs) gets the glyph of Q.
const Glyph& FindGlyph(uint8_t code);

// Draws the text (Windows-1251 bytes, up to its end or a 0 byte) with its
// top-left corner at (x, y), each glyph unclipped, 1 pixel apart.
void DrawFontText(plat::Surface* target, uint16_t x, uint16_t y, std::string_view text);
// The sum of (glyph width + 1) over the characters.
int32_t FontTextWidth(std::string_view text);
// The characters FontTextWidth has measured since the start, on any thread:
// what fitting a text costs, for tests and benchmarks.
uint64_t FontGlyphsMeasured();

// Pixel tests, with the frames' top-left corners in one common space.
// 1 if A and B overlap in a byte that is non-zero in both (bytes, not pixels:
// blue 0x001F over red 0x7C00 does not count).
uint8_t FramesOverlap(const SpriteFrame& a, int32_t xA, int32_t yA, const SpriteFrame& b, int32_t xB, int32_t yB);
// 1 if the pixel of B under the point is not 0.
uint8_t PointOverFrame(int32_t x, int32_t y, const SpriteFrame& b, int32_t xB, int32_t yB);
// Clears B under A's opaque pixels and counts the cleared positions. The
// window is two bytes wide and moves one byte at a time, so an opaque pixel of
// A is looked at twice and the count is about twice the pixels removed; the
// window at a row's last byte reaches the next byte of B's storage.
int16_t CutFrameOut(const SpriteFrame& a, int32_t xA, int32_t yA, const SpriteFrame& b, int32_t xB, int32_t yB);

}  // namespace torvane
