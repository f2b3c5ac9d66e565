// The application object, the main window and the game thread.
//
// Start-up runs on the main thread (the "window thread"): the main window's
// constructor brings up the settings, the display and the resources, then
// starts the game thread, which runs the whole game. The window thread then
// runs the backend's loop (events, the 30 ms timer, showing the picture)
// until the game thread asks for the window to be destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "platform/input.h"

namespace torvane {

class MainWindow;

// The game thread.
class CThread {
 public:
  explicit CThread(MainWindow* window);
  ~CThread();
  void Join();

 private:
  void Run();
  MainWindow* window_;
  std::thread thread_;
};

class MainWindow {
 public:
  // Runs the start-up and, when it succeeded, starts the game thread.
  MainWindow();
  ~MainWindow();

  bool Started() const { return gameThread_ != nullptr; }
  void WaitForGameThread();

  // The message handlers.
  static void OnKeyDown(int key);
  static void OnKeyUp(int key);
  static void OnTimer(int id);
  static void OnLButtonDown();
  static void OnLButtonUp();
  static void OnRButtonDown();
  static void OnRButtonUp();
  // Dispatches one applied input event to the handlers above.
  static void OnInput(const plat::InputEvent& e);

 private:
  std::unique_ptr<CThread> gameThread_;
};

class GameApp {
 public:
  // Creates the main window; false when the start-up failed.
  bool InitInstance();
  MainWindow* Window() { return window_.get(); }

 private:
  std::unique_ptr<MainWindow> window_;
};

// The game thread's first random state (1 unless set before the game thread
// starts), and its state when it ended: both go into the state dump.
void SetGameThreadSeed(uint32_t seed);
uint32_t GameThreadSeed();
uint32_t GameThreadRandomState();

// The shutdown the game thread runs once the main menu loop has ended.
void ShutdownGame();

}  // namespace torvane
