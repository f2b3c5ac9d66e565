// The game's screen services: bringing up the display, packing colours,
// fills, text, presenting a frame, recovering from a lost display, the
// loading picture and the shutdown of the display.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace torvane {

// Sets the mode, creates the flipping chain, starts the window's timer and
// sets the mixer's format; false when the display could not be brought up.
bool InitDisplay();
void DetectPixelFormat();
// The two fonts at the heights of the screen mode (sets `FontHeight`); false
// when either did not open.
bool OpenFonts();

// A pixel value for r, g, b on the 0-31 scale in the current layout. Not
// clamped or masked: callers pass 63 for a full white, and the bits that
// spill over are part of the value.
int32_t PackColour(int32_t r, int32_t g, int32_t b);

// Both do nothing for a null surface; both return 0.
int FillSurface(plat::Surface* surface, int32_t value);
int FillSurfaceRect(plat::Surface* surface, int32_t value, const plat::Rect& rect);

// Text on the back buffer; colour is 0x00BBGGRR.
void PrintText(uint16_t x, uint16_t y, const std::string& text, uint32_t colour);
void PrintTextCentred(uint16_t x, uint16_t y, const std::string& text, uint32_t colour);
void PrintSmallTextCentred(uint16_t x, uint16_t y, const std::string& text, uint32_t colour);
void PrintSmallText(uint16_t x, uint16_t y, const std::string& text, uint32_t colour);
// The width in pixels of a text in the small font (0 before the fonts open).
int SmallTextWidth(const std::string& text);
// The width PrintText gives the text; without the font open, an estimate of
// half the font's height a character.
int32_t PrintTextWidth(const std::string& text);

// Ends every frame: waits for the retrace (unless switched off), flips, and
// rebuilds the display if it was lost.
void PresentFrame();
// Ends a frame without showing it: no retrace wait, no flip; the frame still
// counts and its input applies.
void PassFrame();
void CheckLostSurfaces();
// What the layers above draw again onto the frames reloaded after a lost
// display (the screens put the framed panel on frame 0); run once the sprites
// are reloaded, before the music plays again. None by default.
using DisplayRestoredHook = void (*)();
void SetDisplayRestoredHook(DisplayRestoredHook hook);
// One tick of the window's 30 ms timer: every third tick, while a battlefield
// is being built, the loading picture moves on.
void LoadingAnimation();
// Switches the loading picture on before a battlefield is built (from its first
// figure) and off afterwards; when StopLoadingAnimation returns, the timer has
// finished drawing it.
void StartLoadingAnimation();
void StopLoadingAnimation();
void ShutdownDisplay();

// The display's surfaces for drawing.
plat::Surface* BackBuffer();
plat::Layout CurrentLayout();

}  // namespace torvane
