// The display: a W x H 16-bit mode with a flipping chain of two surfaces, the
// wait for the vertical retrace, off-screen surfaces in two memory classes,
// and display loss. It stands where the exclusive full-screen display stood;
// a backend (SDL window or headless) shows what the chain presents.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace plat {

// What a backend offers the display.
class Backend {
 public:
  virtual ~Backend() = default;
  // The front surface of the chain changed (a flip). Called on the flipping
  // thread with the display's lock held; the backend copies what it needs.
  virtual void FramePresented(const Surface& front, Layout layout, bool byGameThread) = 0;
  // A frame the game stepped through without showing it (Display::PassFrame):
  // `drawn` is the picture it drew, which stays in the back buffer.
  virtual void FramePassed(const Surface& /*drawn*/, Layout /*layout*/, bool /*byGameThread*/) {}
  // A message box with an OK button and an empty caption; returns when closed.
  virtual void ShowMessage(const std::string& utf8Text) = 0;
  // The game thread is done: end the window thread's loop.
  virtual void RequestQuit() = 0;
  // The display mode was set: the backend shows pictures of this size.
  virtual bool ModeSet(int width, int height) = 0;
  // Starts the window's periodic timer; each tick calls plat::TimerTick on
  // the window thread.
  virtual bool StartTimer(int periodMs) = 0;
  // A started timer ticks only while it runs (from its start); stopped, the
  // window thread sleeps until something happens.
  virtual void SetTimerRunning(bool running) = 0;
  // Full screen or a window, asked from the game thread; a backend without a
  // window ignores it.
  virtual void RequestFullScreen(bool /*on*/) {}
};

class Display {
 public:
  // Sets the mode. Fails (false) when the backend cannot show it.
  bool SetMode(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  Layout PixelLayout() const { return layout_; }
  void SetPixelLayout(Layout layout) { layout_ = layout; }

  // The flipping chain: fails while the display is lost.
  bool CreateChain();
  void ReleaseChain();
  SurfacePtr Primary();
  SurfacePtr BackBuffer();

  // Swaps front and back: afterwards the back buffer holds the picture shown
  // before. False when the chain is missing or lost.
  bool Flip();
  // Ends a frame that is not shown: the chain stays as it is and the backend
  // only hears of it, but the frame counts and its input applies as after a
  // flip.
  void PassFrame();
  // Waits for the start of the next 60 Hz refresh.
  void WaitForVerticalBlank();

  // Off-screen surfaces. A video surface cannot be created while the display
  // is lost; system surfaces always can.
  SurfacePtr CreateSurface(int width, int height, MemoryClass memoryClass);

  // Display loss and return, driven by the backend (window minimised or
  // focus lost in full screen). Losing marks every video surface and the chain
  // lost; they stay lost until released and created again.
  void SetLost(bool lost);
  bool IsLost() const;

  // Runs f with the front surface under the display's lock (for a backend
  // that shows the picture from another thread). f is not called without a
  // chain.
  void WithFront(const std::function<void(const Surface&)>& f);

  void SetBackend(Backend* backend) { backend_ = backend; }
  Backend* GetBackend() const { return backend_; }
  // The thread that runs the game; flips on it are the game's frames.
  void SetGameThread();
  bool OnGameThread() const;

 private:
  mutable std::mutex mutex_;
  int width_ = 640, height_ = 480;
  Layout layout_ = Layout::RGB565;
  SurfacePtr primary_, back_;
  bool lost_ = false;
  std::vector<std::weak_ptr<Surface>> videoSurfaces_;
  Backend* backend_ = nullptr;
};

Display& TheDisplay();

// Message box through the backend (standard error without one). Text in UTF-8.
void ShowMessage(const std::string& utf8Text);
// A notice that must not hold up the game (a network game goes on on the
// other computers): counted among the messages and written to standard
// error, with no box to close. Text in UTF-8.
void ShowNotice(const std::string& utf8Text);
// Every message shown so far, for tests and the state dump.
std::vector<std::string> MessagesShown();

// Data the game cannot run without is missing or damaged: shows the message
// (only the first such one: the game stops at it) and marks the run as failed,
// so that the program ends with a failure status.
void ReportFatalError(const std::string& utf8Text);
bool FatalErrorReported();

// Ending a run from outside the game (the window was closed, a headless run
// reached its last frame): the game thread's next fixed point throws RunEnded,
// which unwinds to the game thread's top, where the shutdown runs.
struct RunEnded {};
void RequestEnd();
void ClearEndRequest();
bool EndRequested();
// Ends the run once the clock passes t (0 = never): a headless run whose game
// sleeps on, waiting for input that never comes, still ends.
void SetRunTimeLimitNs(int64_t t);

// Sleep of the game (and of the window thread during start-up). On the game
// thread a Sleep is a fixed point at which input is applied.
void Sleep(int milliseconds);

}  // namespace plat
