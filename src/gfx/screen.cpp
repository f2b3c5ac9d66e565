#include "gfx/screen.h"

#include <algorithm>
#include <mutex>

#include "audio/music.h"
#include "audio/sound_mixer.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/sprite_set.h"
#include "gfx/sprites.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/music_library.h"
#include "platform/timer.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace torvane {
namespace {

plat::FontPtr g_bigFont;
plat::FontPtr g_smallFont;

// The loading picture's own state: the figure's frame and its step.
int16_t g_loadingFrame = kLoadingFigureFirst;
int16_t g_loadingStep = 1;
int g_loadingTicks = 0;
// The loading picture draws and flips from the window's timer while the game
// thread builds the battlefield. The tick holds this lock for all its drawing,
// and the game thread takes it to switch the picture on and off, so once
// StopLoadingAnimation returns no tick is still drawing into the screen the
// game thread is about to use.
std::mutex g_loadingLock;

DisplayRestoredHook g_displayRestored = nullptr;

plat::Display& Dsp() { return plat::TheDisplay(); }

void ClipCursorToScreen() { plat::SetCursorClip(5, 5, game.W - 5, game.H - 5); }

void Print(const plat::FontPtr& font, uint16_t x, uint16_t y, const std::string& text, uint32_t colour,
           plat::TextAlign align) {
  plat::Surface* back = BackBuffer();
  if (!back || !font) return;
  plat::DrawText(*back, CurrentLayout(), *font, x, y, text, colour, align);
}

}  // namespace

plat::Surface* BackBuffer() { return Dsp().BackBuffer().get(); }

plat::Layout CurrentLayout() { return game.PixelLayout == 2 ? plat::Layout::RGB565 : plat::Layout::RGB555; }

bool OpenFonts() {
  // A mode above 3 plays at 640 x 480 and takes the font of that size.
  game.FontHeight = game.ScreenMode > 3 ? 19 : std::array<int32_t, 4>{12, 19, 23, 30}[game.ScreenMode];
  g_bigFont = plat::OpenFont(true, game.FontHeight);
  // The small font is 1/1.4 of the big one, truncated.
  g_smallFont = plat::OpenFont(false, static_cast<int>(game.FontHeight / 1.4));
  return g_bigFont && g_smallFont;
}

bool InitDisplay() {
  plat::Sleep(10);
  plat::Sleep(10);
  plat::Sleep(100);
  if (!Dsp().SetMode(game.W, game.H)) {
    if (!game.NoRefreshWarning) {
      plat::ShowMessage(std::string(26, ' ') + "ERROR DIRECT X SetDisplayMode - set refresh\n" +
                        "Для нормальной работы программы требуется установить частоту экрана-60Гц");
    }
    if (!Dsp().SetMode(game.W, game.H)) {
      plat::ShowMessage("ERROR DIRECT X SetDisplayMode");
      return false;
    }
  }
  if (!Dsp().CreateChain()) {
    plat::ShowMessage("ERROR DIRECT X DirectDrawCreate Surface su");
    return false;
  }
  if (!Dsp().BackBuffer()) {
    plat::ShowMessage("ERROR DIRECT X DirectDrawCreate Surface bc");
    return false;
  }
  ClipCursorToScreen();
  if (!plat::StartWindowTimer(1, 30)) plat::ShowMessage("No Timer");
  // The timer only animates the loading picture: it runs while that is on
  // show, so the window sleeps at the idle menu.
  plat::SetWindowTimerRunning(game.LoadingActive.load() == 1);
  if (mixer.SetPrimaryFormat(44100, 16, 2) == 0) plat::ShowMessage("error music FormatPrimaryBufer");
  return true;
}

void DetectPixelFormat() {
  // Masks F800 / 07E0 / 001F mean 5-6-5; anything else is treated as 5-5-5.
  game.PixelLayout = Dsp().PixelLayout() == plat::Layout::RGB565 ? 2 : 1;
}

int32_t PackColour(int32_t r, int32_t g, int32_t b) {
  const uint32_t ur = static_cast<uint32_t>(r), ug = static_cast<uint32_t>(g), ub = static_cast<uint32_t>(b);
  uint32_t v = game.PixelLayout == 2 ? (ur << 11) | (ug << 6) | ub : (ur << 10) | (ug << 5) | ub;
  // The value is used as a 16-bit pixel: bits above 15 are lost.
  return static_cast<int32_t>(v & 0xFFFF);
}

int FillSurface(plat::Surface* surface, int32_t value) {
  if (!surface) return 0;
  plat::FillRect(*surface, plat::Rect{0, 0, surface->Width(), surface->Height()}, static_cast<uint32_t>(value));
  return 0;
}

int FillSurfaceRect(plat::Surface* surface, int32_t value, const plat::Rect& rect) {
  if (!surface) return 0;
  plat::FillRect(*surface, rect, static_cast<uint32_t>(value));
  return 0;
}

void PrintText(uint16_t x, uint16_t y, const std::string& text, uint32_t colour) {
  Print(g_bigFont, x, y, text, colour, plat::TextAlign::LeftTop);
}

int32_t PrintTextWidth(const std::string& text) {
  if (!g_bigFont) return static_cast<int32_t>(text.size()) * game.FontHeight / 2;
  return plat::TextWidth(*g_bigFont, text);
}

void PrintTextCentred(uint16_t x, uint16_t y, const std::string& text, uint32_t colour) {
  Print(g_bigFont, x, y, text, colour, plat::TextAlign::CentreTop);
}

void PrintSmallTextCentred(uint16_t x, uint16_t y, const std::string& text, uint32_t colour) {
  Print(g_smallFont, x, y, text, colour, plat::TextAlign::CentreTop);
}

void PrintSmallText(uint16_t x, uint16_t y, const std::string& text, uint32_t colour) {
  Print(g_smallFont, x, y, text, colour, plat::TextAlign::LeftTop);
}

int SmallTextWidth(const std::string& text) { return g_smallFont ? plat::TextWidth(*g_smallFont, text) : 0; }

void PresentFrame() {
  if (game.SkipRetraceWait == 0) Dsp().WaitForVerticalBlank();
  Dsp().Flip();
  CheckLostSurfaces();
}

void PassFrame() {
  Dsp().PassFrame();
  CheckLostSurfaces();
}

void CheckLostSurfaces() {
  plat::SurfacePtr back = Dsp().BackBuffer();
  if (back && !back->IsLost()) return;
  back.reset();
  plat::BASS_Stop();
  do {
    plat::Sleep(10);
    Dsp().ReleaseChain();
  } while (!Dsp().CreateChain());
  if (!Dsp().BackBuffer()) {
    plat::ShowMessage("ERROR DIRECT X DirectDrawCreate Surface bc");
    return;
  }
  ReloadVideoSprites();
  plat::Sleep(100);
  ClipCursorToScreen();
  if (g_displayRestored) g_displayRestored();
  RestartMusicAfterDisplayLoss();
}

void SetDisplayRestoredHook(DisplayRestoredHook hook) { g_displayRestored = hook; }

void StartLoadingAnimation() {
  {
    std::lock_guard<std::mutex> hold(g_loadingLock);
    g_loadingFrame = kLoadingFigureFirst;
    g_loadingStep = 1;
    game.LoadingActive.store(1);
  }
  plat::SetWindowTimerRunning(true);
}

void StopLoadingAnimation() {
  {
    std::lock_guard<std::mutex> hold(g_loadingLock);
    game.LoadingActive.store(0);
  }
  plat::SetWindowTimerRunning(false);
}

void LoadingAnimation() {
  std::lock_guard<std::mutex> hold(g_loadingLock);
  if (game.LoadingActive.load() != 1) return;
  g_loadingTicks = (g_loadingTicks + 1) % 3;
  if (g_loadingTicks != 0) return;
  Dsp().Flip();
  plat::Surface* back = BackBuffer();
  if (!back) return;
  FillSurfaceRect(back, 0, plat::Rect{0, 0, game.W, game.H});
  DrawFrameOpaque(back, MainSprites[g_loadingFrame], game.W / 2 - 50, game.H / 2 + 10);
  DrawFrameOpaque(back, MainSprites[kLoadingPictureFrame], game.W / 2 - 100, game.H / 2 - 100);
  g_loadingFrame = static_cast<int16_t>(g_loadingFrame + g_loadingStep);
  if (g_loadingFrame > kLoadingFigureLast) {
    g_loadingFrame -= 1;
    g_loadingStep = -1;
  } else if (g_loadingFrame < kLoadingFigureFirst) {
    g_loadingFrame += 1;
    g_loadingStep = 1;
  }
}

void ShutdownDisplay() {
  Dsp().ReleaseChain();
  mixer.Shutdown();
}

}  // namespace torvane
