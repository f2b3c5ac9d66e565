// STAND-IN until the weather is built: no particles, no clouds, no thunder.
#include "combat/weather.h"

namespace torvane {

void UpdateWeather() {}
void ClearWeather() {}

}  // namespace torvane
