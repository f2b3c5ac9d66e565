/*
 * Blocks SIGINT and SIGTERM and has a detached thread collect them with sigwait, so the reaction
 * runs as ordinary code, free to lock a mutex, not in a signal handler.
 */
#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/display.h"

namespace plat {
namespace {

std::atomic<int> g_signal{0};
std::mutex g_mutex;  // guards g_interrupt
std::function<void()> g_interrupt;

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

void AnswerSignals(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    int none = 0;
    // Only the first signal finds 0 here; a later SIGINT (2) exits with status 130.
    if (!g_signal.compare_exchange_strong(none, sig)) ::_exit(128 + sig);  // asked twice: at once
    RequestEnd();
    std::lock_guard lock(g_mutex);
    if (g_interrupt) g_interrupt();
  }
}

}  // namespace

void EndRunOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    const sigset_t set = EndingSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread(AnswerSignals, set).detach();
  });
}

// Waits while the old callback runs, so a callback must not call this itself: the mutex is not
// recursive.
void SetSignalInterrupt(std::function<void()> interrupt) {
  std::lock_guard lock(g_mutex);
  g_interrupt = std::move(interrupt);
}

int EndingSignal() { return g_signal.load(); }

}  // namespace plat
