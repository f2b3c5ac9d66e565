#include "state/random.h"

namespace torvane {
namespace {

thread_local uint32_t t_state = 1;

}  // namespace

int Rand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

void SetRandomState(uint32_t state) { t_state = state; }
uint32_t RandomState() { return t_state; }

int32_t RandomInt(int32_t n) {
  // The product is taken in 32 bits and wraps: for a large n the draw can come
  // out negative, and the game's draws depend on exactly these values.
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(Rand()) * static_cast<uint32_t>(n));
  return product / 32767;
}

double RandomFloat(double v) { return static_cast<double>(Rand()) * v / 32767.0; }

}  // namespace torvane
