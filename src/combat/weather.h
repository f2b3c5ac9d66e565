// The weather of a round: rain or snow particles, drifting clouds, thunder.
#pragma once

namespace torvane {

// Every frame of a round.
void UpdateWeather();
// Round start: every particle and cloud inactive, the weather counter at 0.
void ClearWeather();

}  // namespace torvane
