// What the full-screen screens share: the keys they look at, their colours,
// the mouse pointer and its hit test, the framed panel and its fill, the
// column of main menu items, the two-pass shadowed text and the button
// sounds.
//
// Every screen is a plain loop of the game thread that draws the whole picture
// onto the back buffer each frame and polls the input members of `game`. A
// button reacts only when `LeftButton` is 1 and the pointer is over it; it
// then sets `LeftButton` to 0, so one press acts once. The buttons hit-tested
// are where the pad's focus goes (screens/pad_focus.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace torvane {

// Virtual-key codes.
constexpr int32_t kKeyBackspace = 0x08;
constexpr int32_t kKeyEnter = 0x0D;
constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeySpace = 0x20;
constexpr int32_t kKeyLeft = 0x25;
constexpr int32_t kKeyUp = 0x26;
constexpr int32_t kKeyRight = 0x27;
constexpr int32_t kKeyDown = 0x28;
constexpr int32_t kKeyN = 0x4E;
constexpr int32_t kKeyY = 0x59;
// The pad's A and B on the screens without buttons, which take keys (the
// Windows codes of a gamepad's A and B; no key of a keyboard gives them).
constexpr int32_t kKeyPadA = 0xC3;
constexpr int32_t kKeyPadB = 0xC4;

// Text colours (0x00BBGGRR).
constexpr uint32_t kShadowColour = 0x0F0F0F;
constexpr uint32_t kBodyColour = 0x0FFF0F;

// `MenuHighlight` when the pointer is over no main menu item.
constexpr uint16_t kNoMenuItem = 10;

// The back buffer, for the drawing operations that take a surface handle.
plat::Surface* Back();

// Reads the pointer position into `MousePos`.
void ReadMousePos();

// 1 when the mouse probe, placed at (MousePos - 4), overlaps `frame` placed at
// (x, y); else 0.
uint8_t PointerOver(int frame, int32_t x, int32_t y);
// The pointer picture centred on the pointer, clipped to the screen.
void DrawPointer();

// A bordered panel of outer size (w + 30) x (h + 30) with its top-left corner
// at (x, y): the panel fill inside, a 15-pixel border around it.
void DrawFramedPanel(plat::Surface* target, int32_t x, int32_t y, int32_t w, int32_t h);
// After a lost display frame 0 comes back from the file as the bare panel
// picture: this draws the framed panel (610 x 450 inside, 640 x 480 in all)
// onto it again.
void RedrawPanelAfterDisplayLoss();
// The rectangle (0, 0, w, h) of the panel fill, copied to (x, y).
void DrawPanelFill(plat::Surface* target, int32_t x, int32_t y, int32_t w, int32_t h);
// Composes the panel fill from its tile, four across and three down.
void BuildPanelFill();

constexpr int kMenuItems = 5;
// Which main menu items are drawn lit this frame.
using MenuLights = std::array<bool, kMenuItems>;

// The hover highlight of the five main menu items: the item under the
// pointer becomes `MenuHighlight` (10 when none) and sounds the hover once
// when the pointer arrives on it. An item is lit as the highlight stood when
// its turn came, so the item the pointer just left stays lit for that frame.
MenuLights UpdateMenuHighlight();
// The five main menu items, lit as given.
void DrawMenuItems(const MenuLights& lit);
// The main menu's picture over its background: items, sparks, pointer; with
// the additions on and `networkKey`, a line at the bottom names the network
// game's key.
void DrawMenuOverlay(const MenuLights& lit, bool networkKey);

// A text printer of the display: PrintText, PrintTextCentred or
// PrintSmallTextCentred.
using PrintOperation = void (*)(uint16_t x, uint16_t y, const std::string& text, uint32_t colour);
// The text at (x, y) in the shadow colour, then again one pixel up and left
// in `colour`.
void PrintShadowed(PrintOperation print, int32_t x, int32_t y, const std::string& text, uint32_t colour);

// The sprite-font text centred on cx with its top at y.
void DrawFontTextCentred(int32_t cx, int32_t y, const std::string& text);

// A sprite-font text centred on cx with its top at y that works as a button:
// true when the left button went down on it (the click is then used up and
// the click sound plays).
bool TextButton(const std::string& text, int32_t cx, int32_t y);
// The same without the drawing, for a button drawn earlier in the frame.
bool TextButtonClicked(const std::string& text, int32_t cx, int32_t y);

// The BACK button of the pages that Escape leaves, at the bottom left inside
// the full-screen panel: drawn and clicked at once, or drawn and hit-tested
// apart for a screen that reads the button after its frame.
bool PanelBackButton();
void DrawPanelBack();
bool PanelBackClicked();

// Halves the brightness of the back buffer's pixels in the rectangle
// (clipped to the screen): what cannot be had looks greyed.
void DimRect(int32_t x, int32_t y, int32_t w, int32_t h);

// A frame drawn with DrawFrame at a position given as whole numbers (a
// negative position wraps to a far one and the copy is refused, as the
// unclipped copy does with anything that does not fit).
void DrawFrameAt(int frame, int32_t x, int32_t y);

// The button sounds: a fresh channel each, at `EffectsVolume`.
void PlayClickSound();
void PlayHoverSound();

// `SlowTickCounter` as the screens run it: +1, and past `limit` back to 0.
// Returns true when it came round to 0.
bool StepScreenCounter(uint8_t limit);

}  // namespace torvane
