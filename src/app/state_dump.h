// The game state as JSON, written at the end of a run (--dump-state).
#pragma once

#include <string>

namespace torvane {

std::string StateDumpJson();
bool WriteStateDump(const std::string& path);

}  // namespace torvane
