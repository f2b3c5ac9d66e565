#include "app/game_app.h"

#include <atomic>

#include "app/network_game.h"
#include "app/startup.h"
#include "audio/music.h"
#include "game/menu_loop.h"
#include "game/pad_input.h"
#include "game/round_loop.h"
#include "gfx/screen.h"
#include "platform/display.h"
#include "platform/timer.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/settings.h"

namespace torvane {
namespace {

std::atomic<uint32_t> g_seed{1};
std::atomic<uint32_t> g_finalRandomState{1};

}  // namespace

void SetGameThreadSeed(uint32_t seed) { g_seed.store(seed); }
uint32_t GameThreadSeed() { return g_seed.load(); }
uint32_t GameThreadRandomState() { return g_finalRandomState.load(); }

CThread::CThread(MainWindow* window) : window_(window), thread_([this] { Run(); }) {}

CThread::~CThread() { Join(); }

void CThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void CThread::Run() {
  plat::TheDisplay().SetGameThread();
  SetRandomState(g_seed.load());
  try {
    MainMenuLoop();
  } catch (const plat::RunEnded&) {
    // The window was closed or a headless run reached its end: shut down as
    // when the menu is left.
  }
  g_finalRandomState.store(RandomState());
  // The shutdown's own frames are this computer's alone.
  plat::SetInputExchange(nullptr);
  plat::ClearEndRequest();
  ShutdownGame();
}

MainWindow::MainWindow() {
  plat::SetInputHandler(&MainWindow::OnInput);
  plat::SetTimerHandler(&MainWindow::OnTimer);
  if (!InitResources()) {
    // Without a display the game cannot run: the message has been shown, so
    // end cleanly.
    plat::TheDisplay().GetBackend()->RequestQuit();
    return;
  }
  gameThread_ = std::make_unique<CThread>(this);
}

MainWindow::~MainWindow() { WaitForGameThread(); }

void MainWindow::WaitForGameThread() {
  if (gameThread_) gameThread_->Join();
}

// Every key goes to LastKey as it is (the menus and the name field take it
// so); the fire and weapon keys are the player's bindings.
void MainWindow::OnKeyDown(int key) {
  game.LastKey.store(key);
  const std::optional<Action> action = controls.ActionFor(key);
  if (action == Action::Fire) game.SpaceHeld.store(1);
  if (!action || *action < Action::Weapon1 || *action > Action::Weapon10) return;
  const int weapon = static_cast<int>(*action) - static_cast<int>(Action::Weapon1);
  // A weapon key selects only for a human whose shot is not being charged,
  // with the weapon in stock; the shield only while none is up.
  const PlayerSlot& p = game.players[game.CurrentPlayer % kPlayerSlots];
  if (p.weaponCount[weapon] != 0 && p.isComputer == 0 && game.Power == 0.0f && (weapon != 6 || p.shieldCharges == 0)) {
    game.SelectedWeapon = static_cast<uint16_t>(weapon);
  }
  game.MissileTargetSet = 0;
}

void MainWindow::OnKeyUp(int key) {
  game.LastKey.store(0);
  if (controls.ActionFor(key) == Action::Fire) game.SpaceHeld.store(0);
}

void MainWindow::OnTimer(int) { LoadingAnimation(); }
void MainWindow::OnLButtonDown() { game.LeftButton.store(1); }
void MainWindow::OnLButtonUp() { game.LeftButton.store(0); }
void MainWindow::OnRButtonDown() { game.RightButton.store(1); }
void MainWindow::OnRButtonUp() { game.RightButton.store(0); }

void MainWindow::OnInput(const plat::InputEvent& e) {
  // The keyboard or the mouse takes over from a pad: no focus is marked.
  if (e.kind <= plat::InputKind::RButtonUp) game.PadInUse = 0;
  switch (e.kind) {
    case plat::InputKind::KeyDown: OnKeyDown(e.key); break;
    case plat::InputKind::KeyUp: OnKeyUp(e.key); break;
    case plat::InputKind::LButtonDown: OnLButtonDown(); break;
    case plat::InputKind::LButtonUp: OnLButtonUp(); break;
    case plat::InputKind::RButtonDown: OnRButtonDown(); break;
    case plat::InputKind::RButtonUp: OnRButtonUp(); break;
    case plat::InputKind::MouseMove: break;  // the game reads the cursor itself
    case plat::InputKind::DisplayLost:
    case plat::InputKind::DisplayBack: break;  // the game finds out at its next frame
    case plat::InputKind::FocusLost: NoteFocusLost(); break;
    case plat::InputKind::FocusBack: break;  // a paused battle waits for P or a click
    case plat::InputKind::PadAdded:
    case plat::InputKind::PadRemoved:
    case plat::InputKind::PadButtonDown:
    case plat::InputKind::PadButtonUp:
    case plat::InputKind::PadAxis: OnPadEvent(e); break;
    case plat::InputKind::SeatToComputer: TurnSeatIntoComputer(e.key); break;
    case plat::InputKind::SeatAway:
    case plat::InputKind::SeatBack: MarkSeatAway(e.key, e.kind == plat::InputKind::SeatAway); break;
  }
}

bool GameApp::InitInstance() {
  window_ = std::make_unique<MainWindow>();
  return window_->Started();
}

void ShutdownGame() {
  ShutdownMusic();
  WriteLogUtf8("Выход из игры");
  ShutdownDisplay();
  plat::TheDisplay().GetBackend()->RequestQuit();
}

}  // namespace torvane
