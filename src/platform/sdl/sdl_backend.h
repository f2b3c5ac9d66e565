// The SDL backend: a real window (desktop full screen, scaled with its aspect
// kept, or a window), keyboard and mouse, the window's timer. The main thread
// owns SDL and runs the loop; the game thread never calls SDL.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace plat {

class SdlBackend : public Backend {
 public:
  // replaying: the input comes from a recording, so the live keyboard and
  // mouse are not passed to the game.
  SdlBackend(bool windowed, bool replaying);
  ~SdlBackend() override;

  // SDL's video part; false (with a message on standard error) without a display.
  bool Init();

  void FramePresented(const Surface& front, Layout layout, bool byGameThread) override;
  void ShowMessage(const std::string& utf8Text) override;
  void RequestQuit() override;
  bool ModeSet(int width, int height) override;
  bool StartTimer(int periodMs) override;

  // The window thread's loop, until RequestQuit.
  void Run();

 private:
  void HandleEvent(const SDL_Event& e);
  void ShowPicture();
  void ShowPendingMessages();
  // Wakes the window thread from its wait for events (from the game thread:
  // a new picture, a message to show, the end).
  void Wake();

  bool windowed_;
  bool replaying_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  Layout textureLayout_ = Layout::RGB565;
  uint32_t wakeEventType_ = static_cast<uint32_t>(-1);
  std::atomic<bool> wakePending_{false};

  std::mutex mutex_;  // guards everything below
  std::condition_variable messageDone_;
  std::vector<uint16_t> picture_;
  Layout pictureLayout_ = Layout::RGB565;
  bool pictureChanged_ = false;
  std::deque<std::string> messages_;
  long long messagesShown_ = 0, messagesQueued_ = 0;
  bool quit_ = false;
  int timerPeriodMs_ = 0;
};

// Windows virtual-key code of an SDL key (0 when the game has none for it).
int VirtualKeyFromSdl(int sdlKeycode);

// Whether `front` in `layout` is the picture the window already holds
// (`shown`, in `shownLayout`), so that there is nothing new to show.
bool SamePicture(const std::vector<uint16_t>& shown, Layout shownLayout, const Surface& front, Layout layout);

}  // namespace plat
