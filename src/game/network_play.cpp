/*
 * Holds one process-wide set of network game callbacks, empty until the setter replaces it whole.
 */
#include "game/network_play.h"

namespace torvane {
namespace {

NetworkPlayHooks g_hooks;

}  // namespace

void SetNetworkPlayHooks(NetworkPlayHooks hooks) { g_hooks = std::move(hooks); }
const NetworkPlayHooks& GetNetworkPlayHooks() { return g_hooks; }

}  // namespace torvane
