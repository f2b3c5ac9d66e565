/*
 * Supplies one shared steady clock and moves a manual clock forward to a given time.
 */
#include "net/clock.h"

namespace net {
namespace {

class Steady final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

const Clock& SteadyClock() {
  static const Steady clock;
  return clock;
}

void ManualClock::AdvanceTo(TimePoint t) {
  const int64_t to = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  int64_t now = ns_.load();
  // A failed exchange reloads now, so a later time set by another thread stands.
  while (now < to && !ns_.compare_exchange_weak(now, to)) {
  }
}

}  // namespace net
