/*
 * Holds the drawing and input pieces that the screens put together in their frame loops, working
 * on the back buffer and the input members of `game`. A screen reads the pointer with ReadMousePos
 * first, since the hit tests compare against that stored position, and draws the pointer last.
 * Sprite buttons are tested by picture overlap, text buttons by a rectangle around the text.
 * Panels copy their inside from a fill frame, so BuildPanelFill must have composed it before one
 * is drawn.
 */
#include "screens/widgets.h"

#include <algorithm>

#include "audio/effects.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/display.h"
#include "platform/input.h"
#include "screens/pad_focus.h"
#include "screens/sparks.h"
#include "state/game_state.h"
#include "state/preferences.h"

namespace torvane {
namespace {

constexpr int kMenuItemSpacing = 54;
constexpr int kBorder = 15;

// Negative values wrap: -1 becomes 65535. Anything that may hang over the left or top edge needs a
// clipped drawing call instead.
uint16_t U16(int32_t v) { return static_cast<uint16_t>(v); }

// One piece of the border: the rectangle (l, t)-(r, b) of the border frame.
void BorderPiece(plat::Surface* target, int l, int t, int r, int b, int32_t x, int32_t y) {
  DrawFramePart(target, MainSprites[kPanelBorderFrame], U16(l), U16(t), U16(r), U16(b), U16(x), U16(y));
}

}  // namespace

plat::Surface* Back() { return BackBuffer(); }

void ReadMousePos() { plat::GetCursorPos(&game.MousePos[0], &game.MousePos[1]); }

uint8_t PointerOver(int frame, int32_t x, int32_t y) {
  // Noted before the test and whatever its outcome, so the pad can reach a button the pointer is
  // not on. A caller that skips this call also drops the button as a focus target.
  NoteFocusTarget(frame, x, y);
  return FramesOverlap(MainSprites[kMouseProbeFrame], game.MousePos[0] - 4, game.MousePos[1] - 4, MainSprites[frame], x,
                       y);
}

void DrawPointer() {
  DrawFocusMark();
  const SpriteFrame& f = MainSprites[kPointerFrame];
  // Near the left or top edge the corner is negative: at pointer x 0, a picture 32 wide starts at
  // -16. Hence the signed, clipped drawing here.
  DrawFrameClipped(Back(), f, static_cast<int16_t>(game.MousePos[0] - f.width / 2),
                   static_cast<int16_t>(game.MousePos[1] - f.height / 2));
}

void DrawFramedPanel(plat::Surface* target, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The fill reaches 5 pixels under the border on each side, so no gap shows between them; the
  // border must be drawn after it to cover the overlap.
  DrawFramePart(target, MainSprites[kPanelFillFrame], 0, 0, U16(w + 10), U16(h + 10), U16(x + 10), U16(y + 10));
  BorderPiece(target, 0, 0, 15, 15, x, y);
  // The edges repeat a strip of the border frame one pixel thick, so a panel can have any size;
  // only the 15 x 15 corners are copied whole.
  for (int32_t i = 0; i < w; ++i) BorderPiece(target, 14, 0, 15, 15, x + kBorder + i, y);
  BorderPiece(target, 15, 0, 30, 15, x + kBorder + w, y);
  for (int32_t j = 0; j < h; ++j) BorderPiece(target, 15, 14, 30, 15, x + kBorder + w, y + kBorder + j);
  BorderPiece(target, 15, 15, 30, 30, x + kBorder + w, y + kBorder + h);
  // The bottom edge right to left and the left edge bottom to top.
  for (int32_t i = 0; i < w; ++i) BorderPiece(target, 14, 15, 15, 30, x + 14 + w - i, y + kBorder + h);
  BorderPiece(target, 0, 15, 15, 30, x, y + kBorder + h);
  for (int32_t j = 0; j < h; ++j) BorderPiece(target, 0, 14, 15, 15, x, y + 14 + h - j);
}

void RedrawPanelAfterDisplayLoss() { DrawFramedPanel(MainSprites[kPanelFrame].surface.get(), 0, 0, 610, 450); }

void DrawPanelFill(plat::Surface* target, int32_t x, int32_t y, int32_t w, int32_t h) {
  DrawFramePart(target, MainSprites[kPanelFillFrame], 0, 0, U16(w), U16(h), U16(x), U16(y));
}

// RedrawPanelAfterDisplayLoss takes 620 x 460 out of this fill, so four tiles across and three
// down must cover that: at least 155 x 154 each.
void BuildPanelFill() {
  const SpriteFrame& tile = MainSprites[kPanelTileFrame];
  plat::Surface* fill = MainSprites[kPanelFillFrame].surface.get();
  for (int row = 0; row <= 2; ++row) {
    for (int column = 0; column <= 3; ++column) {
      DrawFrameOnPanel(fill, tile, static_cast<int16_t>(column * tile.width), static_cast<int16_t>(row * tile.height));
    }
  }
}

// Each light is taken as the loop passes its item. When the pointer goes from item 1 to item 3,
// item 1 is passed while still the highlight, and both are lit in that frame; from 3 to 1, the
// highlight has changed before item 3 is reached, and only item 1 is lit.
MenuLights UpdateMenuHighlight() {
  const int32_t x = game.W / 4;
  int32_t y = game.H / 3 - 20;
  bool any = false;
  MenuLights lit{};
  for (int i = 0; i < kMenuItems; ++i) {
    if (PointerOver(kMenuItemFrame + i, x, y)) {
      if (game.MenuHighlight != i) PlayHoverSound();
      game.MenuHighlight = static_cast<uint16_t>(i);
      any = true;
    }
    lit[static_cast<size_t>(i)] = game.MenuHighlight == i;
    y += kMenuItemSpacing;
  }
  if (!any) game.MenuHighlight = kNoMenuItem;
  return lit;
}

// Uses the same start and spacing as UpdateMenuHighlight; change both together, or the items light
// up away from where they are drawn.
void DrawMenuItems(const MenuLights& lit) {
  const int32_t x = game.W / 4;
  int32_t y = game.H / 3 - 20;
  for (int i = 0; i < kMenuItems; ++i) {
    DrawFrameAt(lit[static_cast<size_t>(i)] ? kMenuItemLitFrame + i : kMenuItemFrame + i, x, y);
    y += kMenuItemSpacing;
  }
}

void DrawMenuOverlay(const MenuLights& lit, bool networkKey) {
  DrawMenuItems(lit);
  if (networkKey && preferences.additions)
    PrintShadowed(&PrintTextCentred, game.W / 2, game.H - game.FontHeight - 8, "N: NETWORK GAME", 0xFFFFFF);
  DrawSparks(Back());
  DrawPointer();
}

void PrintShadowed(PrintOperation print, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  print(U16(x), U16(y), text, kShadowColour);
  print(U16(x - 1), U16(y - 1), text, colour);
}

// A text wider than twice cx gets a left edge below 0, which wraps: 120 pixels centred on 50 start
// at -10, passed on as 65526. Long names are therefore cut before they come here.
void DrawFontTextCentred(int32_t cx, int32_t y, const std::string& text) {
  DrawFontText(Back(), U16(cx - FontTextWidth(text) / 2), U16(y), text);
}

void DrawFrameAt(int frame, int32_t x, int32_t y) { DrawFrame(Back(), MainSprites[frame], U16(x), U16(y)); }

bool TextButton(const std::string& text, int32_t cx, int32_t y) {
  DrawFontTextCentred(cx, y, text);
  return TextButtonClicked(text, cx, y);
}

bool TextButtonClicked(const std::string& text, int32_t cx, int32_t y) {
  // The sensitive area is 6 pixels wider than the text on each side and 4 taller above and below,
  // edges included. A text 40 wide centred on 100 answers from 74 to 126.
  const int32_t half = FontTextWidth(text) / 2 + 6;
  const int32_t mx = game.MousePos[0], my = game.MousePos[1];
  if (game.LeftButton.load() != 1 || mx < cx - half || mx > cx + half || my < y - 4 || my > y + kFontHeight + 4)
    return false;
  game.LeftButton.store(0);
  PlayClickSound();
  return true;
}

namespace {
// Where the new game setup has its BACK across, and under the panel's text.
int32_t PanelBackX() { return std::max(game.W / 8 + 10, FontTextWidth("BACK") / 2 + 6); }
// Leaves 6 pixels between the bottom of the text and the panel's border.
int32_t PanelBackY() { return game.H - kBorder - kFontHeight - 6; }
}  // namespace

bool PanelBackButton() {
  DrawPanelBack();
  return PanelBackClicked();
}
void DrawPanelBack() { DrawFontTextCentred(PanelBackX(), PanelBackY(), "BACK"); }
bool PanelBackClicked() { return TextButtonClicked("BACK", PanelBackX(), PanelBackY()); }

void DimRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  plat::Surface* back = Back();
  if (!back) return;
  // Clipping lets callers pass a rectangle that hangs over the screen; one wholly outside leaves
  // the loops nothing to do.
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const int32_t right = std::min(x + w, back->Width()), bottom = std::min(y + h, back->Height());
  uint16_t* pixels = back->Lock();
  if (!pixels) return;
  // Each colour field shifted down one bit, the bit from the field above cut.
  const uint16_t keep = CurrentLayout() == plat::Layout::RGB565 ? 0x7BEF : 0x3DEF;
  for (int32_t row = top; row < bottom; ++row)
    for (int32_t col = left; col < right; ++col) {
      // The pitch counts 16-bit pixels here, not bytes.
      uint16_t& p = pixels[row * back->Pitch() + col];
      // In RGB565, white 0xFFFF shifts to 0x7FFF and is masked to 0x7BEF: the fields 31, 63, 31
      // become 15, 31, 15. Without the mask, the low bit of one field would brighten the next.
      p = static_cast<uint16_t>((p >> 1) & keep);
    }
  back->Unlock();
}

void PlayClickSound() { PlayOneShot(kSoundClick, game.EffectsVolume); }

void PlayHoverSound() { PlayOneShot(kSoundHover, game.EffectsVolume); }

// With limit 2 and the counter at 0, two calls return false and the third true. The counter is
// shared, so a second call in the same frame would double the pace. A limit of 255 never returns
// true, because the byte wraps to 0 first.
bool StepScreenCounter(uint8_t limit) {
  game.SlowTickCounter = static_cast<uint8_t>(game.SlowTickCounter + 1);
  if (game.SlowTickCounter <= limit) return false;
  game.SlowTickCounter = 0;
  return true;
}

}  // namespace torvane
