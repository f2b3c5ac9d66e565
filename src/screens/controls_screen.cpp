#include "screens/controls_screen.h"

#include <algorithm>
#include <cctype>

#include "gfx/screen.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/preferences.h"

namespace torvane {
namespace {

constexpr int32_t kKeyDefaults = 0x44;  // D

constexpr uint32_t kHeading = 0xFFFF00;
constexpr uint32_t kChosen = 0x00FFFF;
constexpr uint32_t kWarning = 0x3F3FFF;

// The title, a gap, the actions, a gap, the warning and two lines of help.
constexpr int kLines = kActionCount + 6;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The step shrinks below the font height when the lines would not fit: kLines steps take at most H
// - 30, so the last line's step ends no lower than H - 15.
int32_t LineTop(int line) {
  const int32_t step = std::min<int32_t>(game.FontHeight, (game.H - 30) / kLines);
  return 15 + line * step;
}

// Draws the screen; true when its BACK button was clicked. With the additions
// on the pointer and BACK are there while no key is awaited.
bool Draw(int chosen, bool waiting, const std::string& note) {
  FillSurfaceRect(BackBuffer(), 0, plat::Rect{0, 0, game.W, game.H});
  DrawFramedPanel(Back(), 0, 0, game.W - 30, game.H - 30);
  const int32_t cx = game.W / 2;
  PrintShadowed(&PrintTextCentred, cx, LineTop(0), "CONTROLS", kHeading);
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    const std::string key = waiting && i == chosen ? "PRESS A KEY" : Upper(KeyName(controls.KeyFor(a)));
    PrintShadowed(&PrintTextCentred, cx, LineTop(i + 2), std::string(ActionTitle(a)) + ":  " + key,
                  i == chosen ? kChosen : kBodyColour);
  }
  PrintShadowed(&PrintTextCentred, cx, LineTop(kActionCount + 3), note.empty() ? TwiceBoundWarning(controls) : note,
                kWarning);
  PrintShadowed(&PrintTextCentred, cx, LineTop(kActionCount + 4),
                waiting ? "ESCAPE: KEEP THE KEY" : "UP/DOWN: CHOOSE   ENTER: NEW KEY", kBodyColour);
  if (!waiting)
    PrintShadowed(&PrintTextCentred, cx, LineTop(kActionCount + 5), "D: DEFAULTS   ESCAPE: BACK", kBodyColour);
  const bool back = preferences.additions && !waiting && PanelBackButton();
  if (preferences.additions) DrawPointer();
  PresentFrame();
  return back;
}

}  // namespace

std::string BindSwapping(Controls& c, Action a, int32_t key) {
  const int32_t old = c.KeyFor(a);
  c.Bind(a, key);
  for (int i = 0; i < kActionCount; ++i) {
    const auto other = static_cast<Action>(i);
    if (other == a || c.KeyFor(other) != key || key == old) continue;
    c.Bind(other, old);
    const std::string title = ActionTitle(other);
    return Upper(KeyName(key)) + " WAS " + title + "'S: " + title + " NOW HAS " + Upper(KeyName(old));
  }
  return "";
}

std::string TwiceBoundWarning(const Controls& c) {
  // Stops at the first action that shares its key, so of two clashes the second is named only once
  // the first is resolved.
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    if (const auto other = c.SharedWith(a)) {
      return Upper(KeyName(c.KeyFor(a))) + " IS BOUND TWICE: " + ActionTitle(a) + " AND " + ActionTitle(*other);
    }
  }
  return "";
}

void RunControlsScreen() {
  const Controls opened = controls;
  int chosen = 0;
  bool waiting = false;
  std::string note;  // what the last new key moved, until the next key
  game.LeftButton.store(0);
  game.LastKey.store(0);
  for (;;) {
    if (preferences.additions) ReadMousePos();
    if (Draw(chosen, waiting, note)) break;
    // A click while a key is awaited is used up: it is no key, nor BACK later.
    if (waiting) game.LeftButton.store(0);
    const int32_t key = game.LastKey.load();
    if (key == 0) continue;
    game.LastKey.store(0);
    PlayClickSound();
    note.clear();
    if (waiting) {
      // The keys are the keyboard's: the pad's B keeps the key too.
      if (key == kKeyPadA) continue;
      if (key != kKeyEscape && key != kKeyPadB) note = BindSwapping(controls, static_cast<Action>(chosen), key);
      waiting = false;
    } else if (key == kKeyEscape || key == kKeyPadB) {
      break;
    } else if (key == kKeyUp) {
      chosen = (chosen + kActionCount - 1) % kActionCount;
    } else if (key == kKeyDown) {
      chosen = (chosen + 1) % kActionCount;
    } else if (key == kKeyEnter || key == kKeyPadA) {
      waiting = true;
    } else if (key == kKeyDefaults) {
      controls = DefaultControls();
    }
  }
  if (!(controls == opened)) SaveControls();
  game.LeftButton.store(0);
  game.LastKey.store(0);
}

}  // namespace torvane
