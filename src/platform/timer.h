// The window's timer: a periodic tick run on the window thread.
#pragma once

#include <functional>

namespace plat {

// The window's handler for timer ticks (the id is passed along).
void SetTimerHandler(std::function<void(int id)> handler);
// Starts the timer through the backend; false when it cannot be created.
bool StartWindowTimer(int id, int periodMs);
// Lets the started timer tick, or not, until told otherwise.
void SetWindowTimerRunning(bool running);
// Called by the backend on every tick, on the window thread.
void TimerTick();

}  // namespace plat
