#include "platform/headless/headless.h"

#include <chrono>
#include <cstdio>

#include "platform/audio_device.h"
#include "platform/input.h"
#include "platform/png.h"
#include "platform/timer.h"

namespace plat {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {}

void HeadlessBackend::FramePresented(const Surface& front, Layout layout, bool byGameThread) {
  if (!byGameThread) return;
  RenderAudioToNow();
  const long long frame = FramesPresented();  // the index of the frame just shown
  if (auto it = options_.shots.find(frame); it != options_.shots.end()) {
    if (!WritePng(it->second, front, layout)) {
      std::fprintf(stderr, "torvane: cannot write %s\n", it->second.c_str());
      failedShots_.fetch_add(1);
    }
  }
  // The index counts from 0: with frames = 3 the end is asked for at index 2, the third picture.
  if (options_.frames >= 0 && frame + 1 >= options_.frames) RequestEnd();
}

// A frame passed unseen counts towards the run's length, and its shot is the
// picture it drew.
void HeadlessBackend::FramePassed(const Surface& drawn, Layout layout, bool byGameThread) {
  FramePresented(drawn, layout, byGameThread);
}

void HeadlessBackend::ShowMessage(const std::string& utf8Text) {
  std::fprintf(stderr, "torvane: message: %s\n", utf8Text.c_str());
}

void HeadlessBackend::RequestQuit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  wake_.notify_all();
}

bool HeadlessBackend::ModeSet(int, int) { return true; }

bool HeadlessBackend::StartTimer(int periodMs) {
  std::lock_guard lock(mutex_);
  timerPeriodMs_ = periodMs;
  wake_.notify_all();
  return true;
}

void HeadlessBackend::SetTimerRunning(bool running) {
  std::lock_guard lock(mutex_);
  timerRunning_ = running;
  wake_.notify_all();
}

void HeadlessBackend::Run() {
  // The timer runs in real time: it only animates the loading picture while a
  // battlefield is built, which never changes the game's course.
  std::unique_lock lock(mutex_);
  while (!quit_) {
    const int period = timerRunning_ ? timerPeriodMs_ : 0;
    if (period <= 0) {
      wake_.wait(lock);
      continue;
    }
    if (wake_.wait_for(lock, std::chrono::milliseconds(period)) == std::cv_status::timeout) {
      // Unlocked for the tick, so that other threads can change the timer or quit meanwhile; the
      // loop then reads both again.
      lock.unlock();
      TimerTick();
      lock.lock();
    }
  }
}

}  // namespace plat
