/*
 * Keeps the clock value as an offset from program start, either measured and raised by
 * fast-forward jumps, or a bare counter that only waits move.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace {

std::atomic<ClockKind> g_kind{ClockKind::Steady};
std::atomic<int64_t> g_virtualNs{0};
std::atomic<bool> g_fastForward{false};
// What the steady clock has jumped ahead of the real time.
std::atomic<int64_t> g_skippedNs{0};
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

}  // namespace

void UseClock(ClockKind kind) { g_kind.store(kind); }

int64_t NowNs() {
  if (g_kind.load(std::memory_order_relaxed) == ClockKind::Virtual) return g_virtualNs.load();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - g_start).count() +
         g_skippedNs.load();
}

void SleepUntilNs(int64_t t) {
  if (g_kind.load(std::memory_order_relaxed) == ClockKind::Virtual) {
    int64_t now = g_virtualNs.load();
    // A failed exchange reloads now, so if another thread has already moved the clock to t or past
    // it, the loop ends and time never goes back.
    while (now < t && !g_virtualNs.compare_exchange_weak(now, t)) {
    }
    return;
  }
  if (g_fastForward.load(std::memory_order_relaxed)) {
    const int64_t ahead = t - NowNs();
    if (ahead > 0) g_skippedNs.fetch_add(ahead);
    return;
  }
  // Clock time includes the jumps, so they come off again to get the real moment to wake.
  std::this_thread::sleep_until(g_start + std::chrono::nanoseconds(t - g_skippedNs.load()));
}

void SetFastForward(bool on) { g_fastForward.store(on); }
bool FastForward() { return g_fastForward.load(); }

int64_t NextRefreshNs(int64_t t) {
  // Refresh k starts at k * 1e9 / 60 ns, rounded down to whole nanoseconds.
  const int64_t k = (t * kRefreshHz) / 1000000000 + 1;
  int64_t start = k * 1000000000 / kRefreshHz;
  // Rounding down can put t on a start that k still counts as ahead: t = 16666666 gives k = 1 and
  // start 16666666, so the next, 33333333, is taken.
  if (start <= t) start = (k + 1) * 1000000000 / kRefreshHz;
  return start;
}

}  // namespace plat
