// The time a network game waits by: the computer's steady clock, or, for the
// tests, a clock that stands still until it is moved on, so that waits and
// timeouts happen in its time and not in real time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace net {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

// The computer's steady clock.
const Clock& SteadyClock();

// A clock that moves only when told; it starts at its epoch. Moving it is
// safe from any thread.
class ManualClock : public Clock {
 public:
  TimePoint Now() const override { return TimePoint(std::chrono::nanoseconds(ns_.load())); }
  void Advance(std::chrono::nanoseconds by) { ns_.fetch_add(by.count()); }
  // Moves on to `t`; a time already passed leaves it where it is.
  void AdvanceTo(TimePoint t);

 private:
  std::atomic<int64_t> ns_{0};
};

}  // namespace net
