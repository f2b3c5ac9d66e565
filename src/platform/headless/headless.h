// The headless backend: no window and no sound card. Waits advance a virtual
// clock at once, input comes from a script, chosen frames are written as PNG.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "platform/display.h"

namespace plat {

struct HeadlessOptions {
  long long frames = -1;                   // end after this many presented frames; -1 = no limit
  std::map<long long, std::string> shots;  // presented frame -> PNG path
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options);

  void FramePresented(const Surface& front, Layout layout, bool byGameThread) override;
  void FramePassed(const Surface& drawn, Layout layout, bool byGameThread) override;
  void ShowMessage(const std::string& utf8Text) override;
  void RequestQuit() override;
  bool ModeSet(int width, int height) override;
  bool StartTimer(int periodMs) override;
  void SetTimerRunning(bool running) override;

  // The window thread's loop: runs the timer until RequestQuit.
  void Run();
  // Frames captured so far that could not be written.
  int FailedShots() const { return failedShots_.load(); }

 private:
  HeadlessOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  int timerPeriodMs_ = 0;
  bool timerRunning_ = true;
  std::atomic<int> failedShots_{0};
};

}  // namespace plat
