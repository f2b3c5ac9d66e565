// The game state as JSON, written at the end of a run (--dump-state).
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

std::string StateDumpJson();
bool WriteStateDump(const std::string& path);
// A hash of what every computer of a network game must hold alike: the dump
// without the messages this computer showed and its own sound volumes, with
// the random state as it is now, and the battle the dump leaves out (what
// flies, the weather, the castle pictures and the terrain).
uint64_t SharedStateHash();

}  // namespace torvane
