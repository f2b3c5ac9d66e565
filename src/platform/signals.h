// Ending the game from outside: SIGINT (Ctrl-C in the terminal) and SIGTERM
// (a desktop logging out, `timeout`, `kill`) end the run as closing the
// window does, from any screen, a message box included. The game thread ends
// at its next fixed point and the shutdown runs as usual; settings are only
// ever saved whole, so nothing is left half-written. A second signal ends the
// process at once.
#pragma once

#include <functional>

namespace plat {

// Takes SIGINT and SIGTERM away from every thread and answers them on a
// thread of its own. Call before any other thread is started: threads
// started later inherit the blocked signals.
void EndRunOnSignals();

// Called on the signal's thread when a signal ends the run: whatever waits
// for the player (a message box) lets go. Empty = nothing to do.
void SetSignalInterrupt(std::function<void()> interrupt);

// The signal that ended the run; 0 when none did.
int EndingSignal();

}  // namespace plat
