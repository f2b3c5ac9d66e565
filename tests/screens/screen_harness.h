// Runs the screens in the test process as the game thread runs them: the
// headless game in a fresh folder, a display of the screen's size in the
// 5-5-5 layout, the test pictures in MainSprites, input from a script applied
// at the frames it names, and the effects that were played read back from
// the event log.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "gfx/sprite_set.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "screens/test_art.h"
#include "screens/widgets.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"
#include "support/game_test.h"
#include "support/temp_dir.h"

namespace screentest {

using torvane::game;

// Script events, with frames counted from the start of the run.
inline plat::InputEvent KeyDown(int64_t frame, int key) { return {{frame, 0}, plat::InputKind::KeyDown, key, 0, 0}; }
inline plat::InputEvent KeyUp(int64_t frame, int key) { return {{frame, 0}, plat::InputKind::KeyUp, key, 0, 0}; }
inline plat::InputEvent MoveTo(int64_t frame, int x, int y) {
  return {{frame, 0}, plat::InputKind::MouseMove, 0, x, y};
}
inline plat::InputEvent ButtonDown(int64_t frame) { return {{frame, 0}, plat::InputKind::LButtonDown, 0, 0, 0}; }
inline plat::InputEvent ButtonUp(int64_t frame) { return {{frame, 0}, plat::InputKind::LButtonUp, 0, 0, 0}; }

// A key pressed at `frame` and released two frames later.
inline void Press(std::vector<plat::InputEvent>& s, int64_t frame, int key) {
  s.push_back(KeyDown(frame, key));
  s.push_back(KeyUp(frame + 2, key));
}
// The pointer moved to (x, y) at `frame`, the button down on the next frame
// and up two frames after that.
inline void ClickAt(std::vector<plat::InputEvent>& s, int64_t frame, int x, int y) {
  s.push_back(MoveTo(frame, x, y));
  s.push_back(ButtonDown(frame + 1));
  s.push_back(ButtonUp(frame + 3));
}

// Puts the test pictures into MainSprites.
inline void InstallTestArt() {
  for (int n = 0; n < torvane::kMainSpriteSlots; ++n) torvane::MainSprites[n] = torvane::SpriteFrame{};
  for (int n = 0; n < kArtFrames; ++n) {
    const ArtSize s = ArtFrameSize(n);
    auto surface = std::make_shared<plat::Surface>(s.w, s.h, plat::MemoryClass::System);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) surface->Pixels()[y * s.w + x] = ArtPixel(n, x, y);
    torvane::MainSprites[n] = torvane::SpriteFrame{surface, s.w, s.h};
  }
}

class ScreenTest : public testsupport::HeadlessGameTest {
 protected:
  ScreenTest()
      : HeadlessGameTest(testsupport::HeadlessGameOptions()
                             .In(testsupport::WorkFolder::Empty)
                             .WithoutDisplay()
                             .Pixels(plat::Layout::RGB555)) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    StartScreen(640, 480, 19);
  }

  void TearDown() override {
    HeadlessGameTest::TearDown();
    game.DebugLog = 0;
  }

  // A display of w x h, with the game state the screens start from.
  void StartScreen(uint16_t w, uint16_t h, int32_t fontHeight) {
    plat::ResetInput();
    plat::ClearEndRequest();
    ASSERT_TRUE(testsupport::OpenScreen(w, h, plat::Layout::RGB555));
    game.FontHeight = fontHeight;
    game.FrameScale = 1.0f;
    plat::SetCursorClip(5, 5, w - 5, h - 5);
    plat::SetInputHandler(&torvane::MainWindow::OnInput);
    game.LastKey = 0;
    game.LeftButton = 0;
    game.SpaceHeld = 0;
    game.MousePos = {0, 0};
    game.MenuHighlight = torvane::kNoMenuItem;
    game.SlowTickCounter = 0;
    game.EffectsVolume = 8000;
    game.MusicVolume = 50;
    game.AmbientVolume = 7000;
    game.WeatherKind = 0;
    game.RoundTime = torvane::kRoundTime;
    // The classic screens unless a test switches the additions on.
    torvane::preferences = torvane::Preferences{};
    torvane::preferences.additions = false;
    torvane::ResetAnimationCounters();
    torvane::SetRandomState(1);
    // The event log records every effect played.
    game.DebugLog = 1;
    InstallTestArt();
  }

  // Runs `screen` with the script; frames count from 0 at the start. False
  // when the screen was still running after `seconds` of game time.
  bool Run(const std::function<void()>& screen, std::vector<plat::InputEvent> script, double seconds = 120) {
    plat::ResetInput();
    plat::SetCursorClip(5, 5, game.W - 5, game.H - 5);
    plat::SetScriptedEvents(std::move(script));
    plat::SetRunTimeLimitNs(plat::NowNs() + static_cast<int64_t>(seconds * 1e9));
    bool finished = true;
    try {
      screen();
    } catch (const plat::RunEnded&) {
      finished = false;
    }
    plat::SetRunTimeLimitNs(0);
    plat::ClearEndRequest();
    return finished;
  }

  int64_t Frames() const { return plat::FramesPresented(); }

  // The effects played so far, in order (from the event log's entries).
  std::vector<int> Effects() const {
    const std::vector<uint8_t> log = testsupport::ReadBytes(headless_.Folder() / "log.txt");
    const std::string text(log.begin(), log.end());
    const std::string marker = plat::Utf8ToCp1251("Звук : ");
    std::vector<int> ids;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
      ids.push_back(std::atoi(text.c_str() + at + marker.size()));
    return ids;
  }
  int CountEffect(int id) const {
    int n = 0;
    for (int e : Effects()) n += e == id;
    return n;
  }
  void ForgetEffects() { std::filesystem::remove(headless_.Folder() / "log.txt"); }

  // A pixel of the back buffer.
  uint16_t BackPixel(int x, int y) const {
    const plat::SurfacePtr back = plat::TheDisplay().BackBuffer();
    return back->Pixels()[y * back->Pitch() + x];
  }
};

}  // namespace screentest
