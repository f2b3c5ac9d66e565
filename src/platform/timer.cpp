/*
 * Passes the backend's ticks to one handler, together with the id last stored by StartWindowTimer.
 * Both are shared under a mutex; TimerTick copies them out and calls the handler after letting go
 * of it, so the handler may set a new handler itself.
 */
#include "platform/timer.h"

#include <mutex>

#include "platform/display.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::function<void(int)> g_handler;
int g_id = 0;

}  // namespace

void SetTimerHandler(std::function<void(int id)> handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

bool StartWindowTimer(int id, int periodMs) {
  Backend* backend = TheDisplay().GetBackend();
  if (!backend || periodMs <= 0) return false;
  {
    std::lock_guard lock(g_mutex);
    // Stored before the backend starts, so that the first tick already carries this id.
    g_id = id;
  }
  return backend->StartTimer(periodMs);
}

void SetWindowTimerRunning(bool running) {
  if (Backend* backend = TheDisplay().GetBackend()) backend->SetTimerRunning(running);
}

void TimerTick() {
  std::function<void(int)> handler;
  int id = 0;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
    id = g_id;
  }
  if (handler) handler(id);
}

}  // namespace plat
