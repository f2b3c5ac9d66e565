/*
 * Carries each frame the game flips or passes to the backend and then, on the game thread, into a
 * fixed point where input is applied and a requested end throws RunEnded. One mutex guards the
 * chain, the loss flag and the list of video surfaces; it must be free again before a fixed point
 * starts, since applied input can come back through SetLost. Messages, the fatal-error mark, the
 * end request and the time limit are kept apart from the display, under their own lock or as
 * atomics.
 */
#include "platform/display.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/clock.h"
#include "platform/input.h"

namespace plat {
namespace {

std::mutex g_messagesMutex;
std::vector<std::string> g_messages;
std::atomic<bool> g_fatalError{false};
// A default id belongs to no running thread, so until SetGameThread is called no thread counts as
// the game's and no fixed point runs.
std::atomic<std::thread::id> g_gameThread{};
std::atomic<bool> g_endRequested{false};
std::atomic<int64_t> g_timeLimitNs{0};
std::function<void(const Surface&)> g_presentObserver;  // set by tests only

// A fixed point of the game thread: input is applied, and a requested end
// unwinds the game.
void FixedPoint(void (*applyInput)()) {
  applyInput();
  const int64_t limit = g_timeLimitNs.load();
  if (limit > 0 && NowNs() >= limit) g_endRequested.store(true);
  // The flag stays set after the throw, so later fixed points throw as well until ClearEndRequest.
  // Input goes first, so what was due at this last point still reaches the game.
  if (g_endRequested.load()) throw RunEnded{};
}

}  // namespace

Display& TheDisplay() {
  static Display display;
  return display;
}

bool Display::SetMode(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // A refusal leaves the old size in force. An existing chain keeps its surfaces: the new size
  // reaches it at the next CreateChain.
  if (backend_ && !backend_->ModeSet(width, height)) return false;
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
  return true;
}

bool Display::CreateChain() {
  std::lock_guard lock(mutex_);
  if (lost_) return false;
  primary_ = std::make_shared<Surface>(width_, height_, MemoryClass::Video);
  back_ = std::make_shared<Surface>(width_, height_, MemoryClass::Video);
  return true;
}

void Display::ReleaseChain() {
  std::lock_guard lock(mutex_);
  primary_.reset();
  back_.reset();
}

SurfacePtr Display::Primary() {
  std::lock_guard lock(mutex_);
  return primary_;
}

SurfacePtr Display::BackBuffer() {
  std::lock_guard lock(mutex_);
  return back_;
}

bool Display::Flip() {
  const bool gameThread = OnGameThread();
  SurfacePtr presented;
  {
    std::lock_guard lock(mutex_);
    if (!primary_ || !back_ || primary_->IsLost() || back_->IsLost()) return false;
    std::swap(primary_, back_);
    if (backend_) backend_->FramePresented(*primary_, layout_, gameThread);
    // This reference keeps the picture alive for the observer once the lock is gone, even if the
    // chain is released meanwhile.
    presented = primary_;
  }
  if (gameThread && g_presentObserver) g_presentObserver(*presented);
  // Must stay outside the locked scope: an applied DisplayLost event calls SetLost, which takes
  // the same non-recursive mutex.
  if (gameThread) FixedPoint(&OnFramePresented);
  return true;
}

void Display::PassFrame() {
  const bool gameThread = OnGameThread();
  {
    std::lock_guard lock(mutex_);
    // A lost chain ends no frame, as a flip would not.
    if (!primary_ || !back_ || primary_->IsLost() || back_->IsLost()) return;
    if (backend_) backend_->FramePassed(*back_, layout_, gameThread);
  }
  if (gameThread) FixedPoint(&OnFramePresented);
}

void Display::WaitForVerticalBlank() { SleepUntilNs(NextRefreshNs(NowNs())); }

SurfacePtr Display::CreateSurface(int width, int height, MemoryClass memoryClass) {
  if (width <= 0 || height <= 0) return nullptr;
  std::lock_guard lock(mutex_);
  if (memoryClass == MemoryClass::Video && lost_) return nullptr;
  auto s = std::make_shared<Surface>(width, height, memoryClass);
  if (memoryClass == MemoryClass::Video) {
    // The list holds weak pointers, so it keeps no surface alive; dropping dead entries here stops
    // it from growing with every surface created.
    std::erase_if(videoSurfaces_, [](const std::weak_ptr<Surface>& w) { return w.expired(); });
    videoSurfaces_.push_back(s);
  }
  return s;
}

void Display::SetLost(bool lost) {
  std::lock_guard lock(mutex_);
  // Marks surfaces only on the change to lost. The way back just clears the flag, which lets new
  // video surfaces be made but revives none.
  if (lost && !lost_) {
    if (primary_) primary_->MarkLost();
    if (back_) back_->MarkLost();
    for (auto& w : videoSurfaces_)
      if (auto s = w.lock()) s->MarkLost();
  }
  lost_ = lost;
}

bool Display::IsLost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void Display::WithFront(const std::function<void(const Surface&)>& f) {
  std::lock_guard lock(mutex_);
  if (primary_) f(*primary_);
}

void Display::SetGameThread() { g_gameThread.store(std::this_thread::get_id()); }
bool Display::OnGameThread() const { return g_gameThread.load() == std::this_thread::get_id(); }

void ShowMessage(const std::string& utf8Text) {
  {
    std::lock_guard lock(g_messagesMutex);
    g_messages.push_back(utf8Text);
  }
  if (Backend* b = TheDisplay().GetBackend()) {
    b->ShowMessage(utf8Text);
  } else {
    std::fprintf(stderr, "torvane: %s\n", utf8Text.c_str());
  }
}

void ShowNotice(const std::string& utf8Text) {
  {
    std::lock_guard lock(g_messagesMutex);
    g_messages.push_back(utf8Text);
  }
  std::fprintf(stderr, "torvane: message: %s\n", utf8Text.c_str());
}

std::vector<std::string> MessagesShown() {
  std::lock_guard lock(g_messagesMutex);
  return g_messages;
}

void ClearMessagesShown() {
  std::lock_guard lock(g_messagesMutex);
  g_messages.clear();
  g_fatalError.store(false);
}

void ReportFatalError(const std::string& utf8Text) {
  if (g_fatalError.exchange(true)) return;
  ShowMessage(utf8Text);
}

bool FatalErrorReported() { return g_fatalError.load(); }

void Sleep(int milliseconds) {
  // Widened before multiplying: 3000 ms is 3,000,000,000 ns, too much for a 32-bit int. A negative
  // time counts as 0, and even that passes a fixed point.
  SleepUntilNs(NowNs() + static_cast<int64_t>(std::max(milliseconds, 0)) * 1000000);
  if (TheDisplay().OnGameThread()) FixedPoint(&OnSleep);
}

void RequestEnd() { g_endRequested.store(true); }
void ClearEndRequest() { g_endRequested.store(false); }
bool EndRequested() { return g_endRequested.load(); }
void SetRunTimeLimitNs(int64_t t) { g_timeLimitNs.store(t); }

void SetPresentObserver(std::function<void(const Surface& front)> observer) { g_presentObserver = std::move(observer); }

}  // namespace plat
