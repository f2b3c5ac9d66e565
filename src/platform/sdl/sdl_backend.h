// The SDL backend: a real window (full screen, scaled with its aspect kept,
// or a window; Alt+Enter and F11 switch between them), keyboard and mouse, the
// pads, the window's timer. The main thread owns SDL and runs the loop; the game thread
// never calls SDL.
//
// The picture reaches the window one of two ways. With a GPU, SDL's OpenGL
// renderer scales a streaming texture. Without one, OpenGL is a software
// rasteriser that costs about 100 MB and more CPU than the game: the window
// then converts and scales the rows that changed straight into its own
// surface (platform/sdl/window_picture.h). SDL 2's Wayland driver has no such
// surface of plain memory and loads OpenGL for every window: there the
// window's surface is SDL's own OpenGL texture.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/sdl/pads.h"
#include "platform/sdl/window_picture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_Surface;

namespace plat {

// How the window's picture is presented.
enum class Presenter { Gl, Software };
// What the player asked for: --renderer on the command line, else the
// environment variable TORVANE_RENDERER; "auto" (or nothing) lets the game choose.
enum class PresenterChoice { Auto, Gl, Software };

// "auto", "gl" or "software"; nullopt for anything else.
std::optional<PresenterChoice> ParsePresenterChoice(const std::string& text);

// The presenter: the command line's choice, else the environment's (`env`,
// null when unset; a value that means nothing is reported in *warning and
// ignored), else OpenGL where `gpu` (it runs on a GPU, or the video driver
// loads it anyway) and the software path where not.
Presenter ChoosePresenter(PresenterChoice commandLine, const char* env, bool gpu, std::string* warning);

class SdlBackend : public Backend {
 public:
  // replaying: the input comes from a recording, so the live keyboard and
  // mouse are not passed to the game.
  SdlBackend(bool windowed, bool replaying, PresenterChoice presenter);
  ~SdlBackend() override;

  // SDL's video part; false (with a message on standard error) without a display.
  bool Init();

  void FramePresented(const Surface& front, Layout layout, bool byGameThread) override;
  void ShowMessage(const std::string& utf8Text) override;
  void RequestQuit() override;
  bool ModeSet(int width, int height) override;
  bool StartTimer(int periodMs) override;
  void SetTimerRunning(bool running) override;
  void RequestFullScreen(bool on) override;

  // The window thread's loop, until RequestQuit.
  void Run();

  Presenter ChosenPresenter() const { return presenter_; }

 private:
  // SDL's video on the drivers platform/sdl/wayland_desktop.h plans, each
  // failure told on standard error.
  bool StartVideo();
  bool CreateWindow();
  // Full screen or a window, at any time; the picture keeps its aspect.
  void SetFullScreen(bool on);
  // Swallows the keys that switch full screen (and their releases).
  bool HandleWindowKey(const SDL_Event& e);
  void HandleEvent(const SDL_Event& e);
  // The window's keyboard focus, passed to the game as an input event.
  void QueueFocus(InputKind kind);
  void ShowPicture();
  void ShowPictureWithRenderer();
  void ShowPictureInSurface();
  // The software path's surface, scaler and bars, for the window's size now.
  bool LayOutSurface();
  // The picture's point under a point of the window.
  void PicturePoint(int wx, int wy, int* px, int* py) const;
  void ShowPendingMessages();
  // A message box on the window thread; on standard error when no box can be
  // shown, or once the run is ended from outside.
  void ShowBox(const std::string& utf8Text);
  // A signal ends the run (on the signal's thread): no box is shown or
  // waited for any more, and the one showing is closed.
  void Interrupt();
  // Wakes the window thread from its wait for events (from the game thread:
  // a new picture, a message to show, the end).
  void Wake();

  bool fullScreen_;
  // Full screen (1) or a window (0) as the game asked from its own thread;
  // -1 when nothing is asked.
  std::atomic<int> fullScreenAsked_{-1};
  bool replaying_;
  PresenterChoice presenterChoice_;
  Presenter presenter_ = Presenter::Software;
  // Without a window manager, full screen is a window that covers the screen.
  bool windowManager_ = true;
  int swallowedKey_ = 0;  // the scancode of a full-screen key held down
  SdlPads pads_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  int windowedW_ = 0, windowedH_ = 0;
  Layout textureLayout_ = Layout::RGB565;
  // The software path.
  SDL_Surface* surface_ = nullptr;
  PictureScaler scaler_;
  FitRect fit_;
  Layout scalerLayout_ = Layout::RGB565;
  bool layoutStale_ = true;  // the window's size changed: surface and scaler anew
  uint32_t wakeEventType_ = static_cast<uint32_t>(-1);
  std::atomic<bool> wakePending_{false};

  std::mutex mutex_;  // guards everything below
  std::condition_variable messageDone_;
  ShownPicture picture_;
  bool pictureChanged_ = false;
  RowSpan changedRows_;       // the rows not yet shown
  bool wholeWindow_ = false;  // everything to be drawn again (a new size, an expose)
  std::deque<std::string> messages_;
  long long messagesShown_ = 0, messagesQueued_ = 0;
  bool quit_ = false;
  std::atomic<bool> interrupted_{false}, boxShown_{false};
  int timerPeriodMs_ = 0;
  bool timerRunning_ = true;
};

// Windows virtual-key code of an SDL key (0 when the game has none for it).
int VirtualKeyFromSdl(int sdlKeycode);

}  // namespace plat
