/*
 * Asks whether to stop the game and blocks until there is an answer. ConfirmQuit runs the loop:
 * each pass draws a background and the question, then looks at the last key, then at a click
 * through ClickedAnswer. The click areas are computed from the screen and font sizes at each call,
 * so they must follow the same positions as the drawing.
 */
#include "screens/quit_confirmation.h"

#include <string_view>

#include "audio/effects.h"
#include "audio/sound_mixer.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "view/battlefield_view.h"

namespace torvane {
namespace {

constexpr int32_t kButtonWidth = 70;

// The answer the pointer's click gives, or 0.
int32_t ClickedAnswer() {
  if (game.LeftButton.load() != 1) return 0;
  const int32_t x = game.MousePos[0], y = game.MousePos[1];
  for (bool yes : {true, false}) {
    const bool onButton = preferences.additions && AnswerButtonArea(yes).Contains(x, y);
    if (QuestionWordArea(yes).Contains(x, y) || onButton) return yes ? kKeyY : kKeyN;
  }
  return 0;
}

void DrawAnswerButtons() {
  for (bool yes : {true, false}) {
    const AnswerArea a = AnswerButtonArea(yes);
    // The panel takes its inside size and its border adds 30 each way, so the 100 by 45 area is
    // passed as 70 by 15.
    DrawFramedPanel(Back(), a.left, a.top, a.right - a.left - 30, a.bottom - a.top - 30);
    DrawFontTextCentred((a.left + a.right) / 2, a.top + 12, yes ? "YES" : "NO");
  }
}

}  // namespace

AnswerArea QuestionWordArea(bool yes) {
  const std::string_view question = kQuitQuestion;
  const int32_t left = game.W / 2 - FontTextWidth(question) / 2;
  const std::string_view word = yes ? "YES" : "NO";
  // The first match is taken, so neither word may appear earlier in the question.
  const size_t at = question.find(word);
  const int32_t x = left + FontTextWidth(question.substr(0, at));
  const int32_t y = game.H / 2 - 10;
  return AnswerArea{x - 2, y - 2, x + FontTextWidth(word) + 2, y + kFontHeight + 2};
}

AnswerArea AnswerButtonArea(bool yes) {
  const int32_t top = game.H / 2 + 30;
  // Both buttons keep 20 pixels from the middle: at a width of 640, YES covers 200 to 300 and NO
  // 340 to 440.
  const int32_t left = yes ? game.W / 2 - 20 - kButtonWidth - 30 : game.W / 2 + 20;
  return AnswerArea{left, top, left + kButtonWidth + 30, top + 45};
}

int ConfirmQuit(int mode) {
  // The click or key that led here must not count as the answer.
  game.LeftButton.store(0);
  game.LastKey.store(0);
  mixer.StopAll();
  PlayClickSound();
  int32_t key = 0;
  for (;;) {
    ReadMousePos();
    if (mode == kQuitFromRound) {
      DrawBattlefield();
    } else if (mode == kQuitFromMenu) {
      StretchFrame(Back(), MainSprites[kMenuBackgroundFrame].surface.get());
    } else {
      FillSurfaceRect(BackBuffer(), PackColour(10, 0, 10), plat::Rect{0, 0, game.W, game.H});
    }
    DrawFramedPanel(Back(), 10, game.H / 2 - 30, game.W - 50, 25);
    DrawFontTextCentred(game.W / 2, game.H / 2 - 10, kQuitQuestion);
    if (preferences.additions) {
      DrawAnswerButtons();
      DrawPointer();
    }
    PresentFrame();
    key = game.LastKey.load();
    if (key == kKeyY || key == kKeyN || key == kKeyPadA || key == kKeyPadB) break;
    if ((key = ClickedAnswer()) != 0) break;
  }
  PlayClickSound();
  game.LastKey.store(0);
  game.LeftButton.store(0);
  if (key == kKeyY || key == kKeyPadA) return 1;
  // The weather loop of the round starts again; the sounds of projectiles in
  // flight stay stopped.
  if (mode == kQuitFromRound) StartWeatherSound();
  return 0;
}

}  // namespace torvane
