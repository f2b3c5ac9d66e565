// Stand-in for the event log's writer until the settings and log module
// provides it: a weak definition that the real one replaces at link time.
// Delete this file once `WriteLog` is defined in src/game.
#include <string>

namespace torvane {

[[gnu::weak]] void WriteLog(const std::string&) {}

}  // namespace torvane
