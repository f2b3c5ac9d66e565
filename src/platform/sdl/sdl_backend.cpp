/*
 * Runs the game's window on SDL: the window thread loops over events, timer ticks, message boxes
 * and the picture, while other threads leave their requests under mutex_ or in atomics and wake it
 * with an event. Init comes first and picks the way pictures are shown; ModeSet then creates the
 * window, and Run loops until quit_ is set. A picture goes from FramePresented into picture_, and
 * from there through a scaler into the window's surface or through a texture and a renderer. Input
 * goes the other way, through HandleEvent into the game's queue, unless a recording is being
 * replayed.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/wayland_desktop.h"
#include "platform/sdl/x11_desktop.h"
#include "platform/signals.h"
#include "platform/timer.h"

namespace plat {
namespace {

// Set by Init, so Init must run on the thread that will run the loop. ShowMessage compares against
// it: a message queued and waited for on the window thread itself would wait forever.
std::thread::id g_windowThread;

// A GPU's render node is there: OpenGL may run on it.
bool RenderNodeExists() {
  // With the error code, a missing /dev/dri gives an empty loop and the answer false instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    // Searching backwards from position 0 can match only at the start: "renderD128" gives 0,
    // "card0" gives npos.
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

// Mesa told to rasterise in software.
bool SoftwareGlForced() {
  const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty, "0" and "false" mean no; anything else means yes, even "no" or "False".
  return v && *v && std::string(v) != "0" && std::string(v) != "false";
}

}  // namespace

std::optional<PresenterChoice> ParsePresenterChoice(const std::string& text) {
  if (text == "auto") return PresenterChoice::Auto;
  if (text == "gl") return PresenterChoice::Gl;
  if (text == "software") return PresenterChoice::Software;
  return std::nullopt;
}

// The environment is read only when the command line leaves the choice open, so with --renderer gl
// a meaningless variable is not even reported. With Auto and "software" in the environment the
// result is Software, whatever gpu says.
Presenter ChoosePresenter(PresenterChoice commandLine, const char* env, bool gpu, std::string* warning) {
  PresenterChoice choice = commandLine;
  if (choice == PresenterChoice::Auto && env && *env) {
    if (auto fromEnv = ParsePresenterChoice(env)) {
      choice = *fromEnv;
    } else {
      *warning = std::string("TORVANE_RENDERER=") + env + " means nothing (auto, gl or software): the game chooses";
    }
  }
  switch (choice) {
    case PresenterChoice::Gl: return Presenter::Gl;
    case PresenterChoice::Software: return Presenter::Software;
    // Reached with nothing asked, with "auto" in the environment, or after a value that was
    // reported and ignored.
    case PresenterChoice::Auto: break;
  }
  return gpu ? Presenter::Gl : Presenter::Software;
}

// The ranges work because both numberings run on without gaps: SDLK_c gives 0x41 + 2 = 0x43,
// SDLK_F5 gives 0x70 + 4 = 0x74. The lookup is by keycode, so it follows the player's keyboard
// layout and not the key's position.
int VirtualKeyFromSdl(int k) {
  if (k >= SDLK_a && k <= SDLK_z) return 0x41 + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return 0x30 + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + (k - SDLK_F1);
  // Keypad 0 is handled apart: SDL numbers it after keypad 9, not before keypad 1.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_SPACE: return 0x20;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    // Left and right Shift, Ctrl and Alt share one code each, so the game cannot tell the sides
    // apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    // HandleEvent drops a key that gives 0.
    default: return 0;
  }
}

SdlBackend::SdlBackend(bool windowed, bool replaying, PresenterChoice presenter)
    : fullScreen_(!windowed), replaying_(replaying), presenterChoice_(presenter) {}

SdlBackend::~SdlBackend() {
  // The callback holds `this`, so it is taken away before anything is torn down. Then the order is
  // texture, renderer, window, since each belongs to the next; surface_ is the window's own and is
  // not freed here.
  SetSignalInterrupt(nullptr);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::Init() {
  g_windowThread = std::this_thread::get_id();
  // Installed before the video starts, so a signal during the start is already noted in
  // interrupted_. Wake does nothing yet, as no event type is registered.
  SetSignalInterrupt([this] { Interrupt(); });
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  if (!StartVideo()) return false;
  bool gpu = RenderNodeExists() && !SoftwareGlForced();
  // Only X11 is asked about its window manager and direct rendering; on other drivers
  // windowManager_ stays true.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    EndProcessWhenXServerLost();
    if (auto desktop = ProbeX11Desktop()) {
      windowManager_ = desktop->windowManager;
      // A render node on this machine is no help when the X server gives no direct rendering, so
      // both must hold.
      gpu = gpu && desktop->directRendering;
    }
  }
  std::string warning;
  // Where SDL loads OpenGL for every window (Wayland), the software path
  // spares nothing and costs more: OpenGL draws the picture there, GPU or not.
  const bool preferGl = gpu || !WindowSurfaceWithoutOpenGl(SDL_GetCurrentVideoDriver());
  // preferGl goes in as `gpu`: on Wayland without a GPU the automatic choice is still OpenGL,
  // though the player can ask for the software path.
  presenter_ = ChoosePresenter(presenterChoice_, std::getenv("TORVANE_RENDERER"), preferGl, &warning);
  if (!warning.empty()) std::fprintf(stderr, "torvane: %s\n", warning.c_str());
  // Without this SDL keeps the window's own surface in an OpenGL texture, and
  // loads OpenGL after all. SDL 2's Wayland driver has no window surface but
  // that texture (and makes every window an OpenGL window anyway): there the
  // software path's surface is SDL's texture, or there would be no picture.
  if (presenter_ == Presenter::Software && WindowSurfaceWithoutOpenGl(SDL_GetCurrentVideoDriver())) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // SDL returns -1 when it has no event number left. Wake then does nothing, and the loop finds
  // changes when its wait runs out.
  wakeEventType_ = SDL_RegisterEvents(1);
  pads_.Init();  // without pads the game plays on with the keyboard and mouse
  return true;
}

// Tries the planned drivers in order until one starts. The plan stays empty when Wayland may not
// be tried, and the empty name added then gives the loop its one pass, with no hint set.
bool SdlBackend::StartVideo() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  VideoDriverPlan plan;
  if (WaylandMayBeTried(requested)) plan = PlanVideoDrivers(requested, ProbeWaylandDesktop());
  if (!plan.note.empty()) std::fprintf(stderr, "torvane: %s\n", plan.note.c_str());
  if (plan.drivers.empty()) plan.drivers.push_back("");  // SDL's own choice
  for (size_t i = 0; i < plan.drivers.size(); ++i) {
    const std::string& driver = plan.drivers[i];
    // A hint of normal priority would lose to SDL_VIDEODRIVER in the environment; the override
    // makes SDL take the driver of this pass.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    if (i + 1 < plan.drivers.size()) {
      std::fprintf(stderr, "torvane: cannot open the display on %s (%s): the game tries %s\n", driver.c_str(),
                   SDL_GetError(), plan.drivers[i + 1].c_str());
    } else {
      std::fprintf(stderr, "torvane: cannot open the display: %s\n", SDL_GetError());
    }
  }
  return false;
}

// wakePending_ goes up here and comes down in HandleEvent before the loop looks at the shared
// state, so a change made after that look gets an event of its own.
void SdlBackend::Wake() {
  // One wake-up event in the queue is enough: the loop looks at everything
  // the game thread left for it each time it wakes.
  if (wakeEventType_ == static_cast<uint32_t>(-1) || wakePending_.exchange(true)) return;
  SDL_Event e{};
  e.type = wakeEventType_;
  // If SDL refuses the event the flag must come down again, or each later Wake would return early
  // for an event that never arrives.
  if (SDL_PushEvent(&e) != 1) wakePending_.store(false);
}

// Called by ModeSet once windowedW_ and windowedH_ are set.
bool SdlBackend::CreateWindow() {
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = windowedW_, h = windowedH_;
  SDL_Rect screen{0, 0, w, h};
  // If the query fails, `screen` keeps the windowed size it was given above.
  SDL_GetDisplayBounds(0, &screen);
  if (fullScreen_ && windowManager_) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else if (fullScreen_) {
    // Nobody would act on a request for full screen: the window covers the
    // screen itself.
    flags |= SDL_WINDOW_BORDERLESS;
    x = screen.x;
    y = screen.y;
    w = screen.w;
    h = screen.h;
  }
  window_ = SDL_CreateWindow("Torvane", x, y, w, h, flags);
  if (!window_) {
    std::fprintf(stderr, "torvane: cannot create the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
  // No renderer here: SDL 2 does not allow a window's surface and a renderer on the same window.
  // From now on a null renderer_ is what tells ShowPicture, PicturePoint and ModeSet that the
  // software path is in use.
  if (presenter_ == Presenter::Software) return true;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without an accelerated renderer SDL's own software one takes its place; pictures still go
  // through a texture and presenter_ stays as it was.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "torvane: cannot draw into the window: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

bool SdlBackend::ModeSet(int width, int height) {
  width_ = width;
  height_ = height;
  // The window: twice the picture's size where the desktop has room for it.
  windowedW_ = width;
  windowedH_ = height;
  SDL_Rect usable;
  // The usable bounds leave out panels and docks. A 640x480 picture needs 1280x960 to be doubled,
  // so on a usable 1280x770 the window stays 640x480.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * width && usable.h >= 2 * height) {
    windowedW_ *= 2;
    windowedH_ *= 2;
  }
  if (!window_) {
    if (!CreateWindow()) return false;
  } else if (!fullScreen_) {
    // In full screen only the remembered size changes; SetFullScreen applies it when the window
    // comes back.
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
  }
  if (renderer_) {
    // Letterboxed: the picture keeps its aspect on any screen.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    // The old texture has the old picture's size. ShowPictureWithRenderer makes a new one when it
    // finds none.
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  std::lock_guard lock(mutex_);
  layoutStale_ = true;
  wholeWindow_ = true;
  pictureChanged_ = !picture_.Pixels().empty();  // into the new texture, even if the game's picture stays the same
  return true;
}

// Does nothing before the window exists or when it is already in the state asked for.
void SdlBackend::SetFullScreen(bool on) {
  if (!window_ || on == fullScreen_) return;
  fullScreen_ = on;
  if (windowManager_) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    SDL_Rect screen{0, 0, windowedW_, windowedH_};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen);
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
    if (on) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      SDL_RaiseWindow(window_);
    }
  }
  // The size is set anew because ModeSet may have changed it during full screen.
  if (!on) {
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // Scaled smoothly in full screen, pixel for pixel (twice) in a window.
  if (texture_) SDL_SetTextureScaleMode(texture_, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // The window's size changed but the game may send no new picture, so the one held in picture_ is
  // marked to be drawn again, whole.
  std::lock_guard lock(mutex_);
  layoutStale_ = true;
  wholeWindow_ = true;
  pictureChanged_ = !picture_.Pixels().empty();
}

// Only stores the period; Run reads it on its next pass. timerRunning_ starts out true, so a
// period above 0 is enough for ticks to begin.
bool SdlBackend::StartTimer(int periodMs) {
  std::lock_guard lock(mutex_);
  timerPeriodMs_ = periodMs;
  return true;
}

void SdlBackend::SetTimerRunning(bool running) {
  {
    std::lock_guard lock(mutex_);
    timerRunning_ = running;
  }
  Wake();
}

void SdlBackend::FramePresented(const Surface& front, Layout layout, bool) {
  {
    std::lock_guard lock(mutex_);
    // A picture the window already holds (the menu at rest) is not shown
    // again, and of a new one only the rows that changed are converted.
    const RowSpan rows = picture_.Take(front, layout);
    if (rows.Empty()) return;
    // Pictures can arrive faster than the window shows them, so spans not yet shown are joined
    // into one that covers both: rows 10 to 20 and 50 to 60 become 10 to 60. `last` is one past
    // the end.
    changedRows_ = changedRows_.Empty()
                       ? rows
                       : RowSpan{std::min(changedRows_.first, rows.first), std::max(changedRows_.last, rows.last)};
    pictureChanged_ = true;
  }
  Wake();
}

void SdlBackend::ShowBox(const std::string& utf8Text) {
  if (!interrupted_) {
    // Up only while SDL holds the box, so that Interrupt knows whether there is a box to close.
    boxShown_ = true;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "", utf8Text.c_str(), window_) == 0;
    boxShown_ = false;
    if (shown) return;
  }
  std::fprintf(stderr, "torvane: %s\n", utf8Text.c_str());
}

void SdlBackend::ShowMessage(const std::string& utf8Text) {
  if (std::this_thread::get_id() == g_windowThread) return ShowBox(utf8Text);
  // From the game thread: the window thread shows it; wait until it is closed.
  std::unique_lock lock(mutex_);
  // Tested under the lock that guards the queue: once the run is ending, the text goes to standard
  // error and the game thread does not wait.
  if (quit_ || interrupted_) {
    std::fprintf(stderr, "torvane: %s\n", utf8Text.c_str());
    return;
  }
  messages_.push_back(utf8Text);
  // A ticket: messages are shown in the order queued, so the fourth one queued is done when
  // messagesShown_ reaches 4.
  const long long mine = ++messagesQueued_;
  // The window thread needs the mutex to take the message. A box closed before the wait begins is
  // not missed, because wait tests the condition first.
  lock.unlock();
  Wake();
  lock.lock();
  messageDone_.wait(lock, [&] { return messagesShown_ >= mine || quit_ || interrupted_; });
}

namespace {

// SDL shows a message box on X from a process of its own and waits for it:
// ending that process closes the box. (The game starts no other process.)
void EndMessageBoxProcesses() {
  std::error_code ec;
  // The kernel lists children per thread, so each thread of the process is looked at.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    // If the file cannot be opened, the read below fails at once and the loop ends nothing.
    std::ifstream children(task.path() / "children");
    for (pid_t pid = 0; children >> pid;) ::kill(pid, SIGKILL);
  }
}

}  // namespace

// Ends boxes and the waiting for them, not the loop, which runs until RequestQuit. The flag is set
// under the mutex so that ShowMessage cannot test it, miss the notification and then sleep; it is
// atomic because ShowBox reads it without the lock.
void SdlBackend::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    messageDone_.notify_all();
  }
  if (boxShown_) EndMessageBoxProcesses();
  Wake();
}

void SdlBackend::RequestQuit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    // Frees a game thread still waiting in ShowMessage for its box.
    messageDone_.notify_all();
  }
  Wake();
}

// The mutex is let go while a box is up, or FramePresented would block the game until the player
// closed it. The count goes up only after the box is gone, which is what ShowMessage waits for.
void SdlBackend::ShowPendingMessages() {
  for (;;) {
    std::string text;
    {
      std::lock_guard lock(mutex_);
      if (messages_.empty()) return;
      text = messages_.front();
      messages_.pop_front();
    }
    ShowBox(text);
    std::lock_guard lock(mutex_);
    ++messagesShown_;
    messageDone_.notify_all();
  }
}

bool SdlBackend::HandleWindowKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const int scancode = e.key.keysym.scancode;
  if (e.type == SDL_KEYUP) {
    // The release is matched by scancode, not by key and modifier: with Alt+Enter, Alt may be let
    // go first, and Enter's release would then reach the game without its press. 0 stands for no
    // key held.
    if (scancode != swallowedKey_) return false;
    swallowedKey_ = 0;
    return true;
  }
  const SDL_Keycode k = e.key.keysym.sym;
  const bool toggle = k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0);
  if (!toggle) return false;
  swallowedKey_ = scancode;
  // Repeats of a held key are swallowed too, but only the first press switches.
  if (!e.key.repeat) SetFullScreen(!fullScreen_);
  return true;
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
  if (e.type == wakeEventType_) {
    // Lowered before the request is read, so one made from here on sends a new event. The exchange
    // takes a request once; of several made in between, the last one counts.
    wakePending_.store(false);
    if (const int asked = fullScreenAsked_.exchange(-1); asked >= 0) SetFullScreen(asked == 1);
    return;
  }
  if (HandleWindowKey(e)) return;
  // Translated during a replay as well, since this is where pads are opened and closed; only the
  // queueing is left out.
  if (const std::optional<InputEvent> pad = pads_.Translate(e)) {
    if (!replaying_) QueueLiveEvent(*pad);
    return;
  }
  InputEvent in;
  switch (e.type) {
    case SDL_QUIT:
      // SDL's Wayland driver tells of a compositor gone as the player's wish to quit.
      if (WaylandConnectionLost(window_)) EndProcessForLostDisplay();
      RequestEnd();
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      in.key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (in.key == 0) return;
      in.kind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      break;
    case SDL_MOUSEMOTION:
      in.kind = InputKind::MouseMove;
      PicturePoint(e.motion.x, e.motion.y, &in.x, &in.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        in.kind = down ? InputKind::LButtonDown : InputKind::LButtonUp;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        in.kind = down ? InputKind::RButtonDown : InputKind::RButtonUp;
      } else {
        return;
      }
      // The click's place moves the cursor too.
      InputEvent move;
      move.kind = InputKind::MouseMove;
      PicturePoint(e.button.x, e.button.y, &move.x, &move.y);
      // Queued ahead of the button, so the game has the cursor in place when it handles the click.
      if (!replaying_) QueueLiveEvent(move);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: TheDisplay().SetLost(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // With a window manager, SDL minimises a full-screen window that loses focus, as the
          // hint in Init asks. Otherwise the window may still be in view, so the display is not
          // marked lost.
          if (fullScreen_ && windowManager_) TheDisplay().SetLost(true);
          QueueFocus(InputKind::FocusLost);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_SHOWN:
          // The flag is checked because such an event does not by itself prove that the window is
          // no longer minimised.
          if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) TheDisplay().SetLost(false);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) QueueFocus(InputKind::FocusBack);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          std::lock_guard lock(mutex_);
          // A resize makes SDL's window surface invalid, so it has to be fetched again; an expose
          // only needs the picture drawn again.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layoutStale_ = true;
          wholeWindow_ = true;
          pictureChanged_ = !picture_.Pixels().empty();
          break;
        }
        default: break;
      }
      return;
    default: return;
  }
  if (!replaying_) QueueLiveEvent(in);
}

void SdlBackend::QueueFocus(InputKind kind) {
  InputEvent in;
  in.kind = kind;
  if (!replaying_) QueueLiveEvent(in);
}

// Makes no change itself: the window thread picks the value up in HandleEvent when the wake-up
// arrives.
void SdlBackend::RequestFullScreen(bool on) {
  fullScreenAsked_.store(on ? 1 : 0);
  Wake();
}

void SdlBackend::PicturePoint(int wx, int wy, int* px, int* py) const {
  if (renderer_) {
    // SDL maps the window's points onto the logical size itself.
    *px = wx;
    *py = wy;
    return;
  }
  // fit_ is the rectangle LayOutSurface last worked out, so points map onto the picture as it was
  // last laid out.
  OutputToPicture(fit_, width_, height_, wx, wy, px, py);
}

void SdlBackend::ShowPicture() {
  if (renderer_) {
    ShowPictureWithRenderer();
  } else {
    ShowPictureInSurface();
  }
}

// Reads picture_, so the caller holds mutex_. It runs again after a resize or when the picture's
// layout changes.
bool SdlBackend::LayOutSurface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) return false;
  fit_ = AspectFit(width_, height_, surface_->w, surface_->h);
  scalerLayout_ = picture_.PictureLayout();
  if (!scaler_.Configure(scalerLayout_, surface_->format->format, width_, height_, fit_)) {
    std::fprintf(stderr, "torvane: the window's pixels (%s) cannot be drawn\n",
                 SDL_GetPixelFormatName(surface_->format->format));
    // With surface_ null and layoutStale_ still set, the next attempt starts from the beginning.
    surface_ = nullptr;
    return false;
  }
  layoutStale_ = false;
  return true;
}

void SdlBackend::ShowPictureInSurface() {
  if (!window_) return;
  SDL_Rect changed;
  bool whole;
  {
    std::lock_guard lock(mutex_);
    // After ModeSet, picture_ may still hold a picture of the old size. For 640x480 it must have
    // exactly 307200 pixels, or the drawing would read rows of the wrong length.
    if (!pictureChanged_ || picture_.Pixels().size() != static_cast<size_t>(width_) * height_) return;
    if ((layoutStale_ || !surface_ || scalerLayout_ != picture_.PictureLayout()) && !LayOutSurface()) return;
    // Cleared only after the layout succeeded, so a picture that could not be laid out stays
    // pending.
    pictureChanged_ = false;
    whole = wholeWindow_;
    const RowSpan rows = whole ? RowSpan{0, height_} : changedRows_;
    wholeWindow_ = false;
    changedRows_ = {};
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    if (whole) SDL_FillRect(surface_, nullptr, static_cast<Uint32>(scaler_.Convert(0)));  // the bars
    const RowSpan written = scaler_.Draw(picture_.Pixels().data(), rows, surface_->pixels, surface_->pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    // `written` counts rows of the window, not of the picture, so it serves directly as the
    // rectangle to update.
    changed = SDL_Rect{fit_.x, written.first, fit_.w, written.last - written.first};
  }
  // Outside the lock, so the game can hand over its next picture while SDL sends this one to the
  // screen.
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (changed.h > 0) {
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

void SdlBackend::ShowPictureWithRenderer() {
  {
    std::lock_guard lock(mutex_);
    if (!pictureChanged_ || picture_.Pixels().size() != static_cast<size_t>(width_) * height_) return;
    pictureChanged_ = false;
    // The texture is always filled whole, so the span of changed rows is not needed on this path.
    changedRows_ = {};
    wholeWindow_ = false;
    if (!texture_ || textureLayout_ != picture_.PictureLayout()) {
      if (texture_) SDL_DestroyTexture(texture_);
      textureLayout_ = picture_.PictureLayout();
      texture_ = SDL_CreateTexture(renderer_,
                                   textureLayout_ == Layout::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                                   SDL_TEXTUREACCESS_STREAMING, width_, height_);
      if (!texture_) return;
      SDL_SetTextureScaleMode(texture_, fullScreen_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    // Both layouts take 2 bytes a pixel: a row of 640 is 1280 bytes.
    SDL_UpdateTexture(texture_, nullptr, picture_.Pixels().data(), width_ * 2);
  }
  // Clearing paints the bars around the letterboxed picture. Presenting may wait for the screen's
  // refresh, so it is done without the lock.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlBackend::Run() {
  int64_t nextTick = 0;
  for (;;) {
    int period;
    {
      std::lock_guard lock(mutex_);
      if (quit_) break;
      period = timerRunning_ ? timerPeriodMs_ : 0;
    }
    const int64_t now = NowNs();
    if (period <= 0) nextTick = 0;  // a timer that runs again starts a whole period later
    if (period > 0 && nextTick == 0) nextTick = now + period * 1000000LL;
    // Sleep until an event, the game thread's wake-up (a new picture, a
    // message, the end) or the timer's next tick, whichever comes first; the
    // wait is rounded up so a tick is never polled for.
    int waitMs = 100;
    // A tick due in 15.2 ms gives a wait of 16 ms; one already overdue gives 0.
    if (period > 0) waitMs = static_cast<int>(std::clamp<int64_t>((nextTick - now + 999999) / 1000000, 0, period));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, waitMs)) {
      HandleEvent(e);
      while (SDL_PollEvent(&e)) HandleEvent(e);
    }
    // The clock is read again because handling events took time. A pass makes one tick at most.
    if (period > 0 && NowNs() >= nextTick) {
      TimerTick();
      nextTick += period * 1000000LL;
      // Counting from the planned time keeps ticks from drifting, but ticks missed by a long delay
      // are dropped, not made up: with a 20 ms period, one due at 100 and handled at 130 is
      // followed by one at 150, not 120.
      if (nextTick < NowNs()) nextTick = NowNs() + period * 1000000LL;
    }
    ShowPendingMessages();
    ShowPicture();
  }
  // Messages queued before the quit are still shown, or printed once the run is interrupted.
  ShowPendingMessages();
}

}  // namespace plat
