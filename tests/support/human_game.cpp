/*
 * Feeds made-up keyboard, mouse and pad events into the platform's live queue and prepares the
 * shared game state for a new match of human players.
 */
#include "support/human_game.h"

#include "app/game_app.h"
#include "audio/sound_mixer.h"
#include "game/pad_input.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"

namespace testsupport {

void QueueInput(plat::InputKind kind, int key, int x, int y) {
  plat::InputEvent e;
  e.kind = kind;
  e.key = key;
  e.x = x;
  e.y = y;
  plat::QueueLiveEvent(e);
}

void QueuePadInput(plat::InputKind kind, int pad, int control, int value) {
  plat::InputEvent e;
  e.kind = kind;
  e.pad = pad;
  e.control = control;
  e.value = value;
  plat::QueueLiveEvent(e);
}

void NewHumanGame(uint16_t players) {
  using torvane::game;
  plat::ResetInput();
  plat::SetInputHandler(&torvane::MainWindow::OnInput);
  torvane::ResetPads();
  // Leaves a margin of 5 pixels: on a 640 x 480 screen the corners are (5, 5) and (635, 475). The
  // screen size must therefore be set before this call.
  plat::SetCursorClip(5, 5, game.W - 5, game.H - 5);
  torvane::mixer.ReleaseAll();
  game.FrameScale = 1.0f;
  game.WindEnabled = 1;
  game.WeatherEnabled = 1;
  game.DoubleDraw = 0;
  game.PlayerCount = players;
  torvane::ResetPlayersAtStartup();
  torvane::ResetPlayersForNewGame();
}

}  // namespace testsupport
