// Fuzzes the input script reader (the scripts of headless runs and the
// recordings a replay shows). Whatever the bytes: either the script is refused
// with a message that quotes at most a short part of the offending line, in
// printable characters only, or every event it gives is written back by the
// recorder's formatter into a script that reads to exactly the same events.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input.h"

namespace {

bool Same(const plat::InputEvent& a, const plat::InputEvent& b) {
  return a.stamp == b.stamp && a.kind == b.kind && a.key == b.key && a.x == b.x && a.y == b.y && a.pad == b.pad &&
         a.control == b.control && a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  const std::optional<std::vector<plat::InputEvent>> events = plat::ParseInputScript(in, &error);
  if (!events) {
    // "input script line N: cannot read "<at most 80 characters, each up to \xNN>...""
    if (error.empty() || error.size() > 64 + 4 * 80 + 3) __builtin_trap();
    for (const char c : error)
      if (c < 0x20 || c >= 0x7F) __builtin_trap();
    return 0;
  }
  std::string written;
  for (const plat::InputEvent& e : *events) written += plat::FormatInputEvent(e) + "\n";
  std::istringstream again(written);
  const std::optional<std::vector<plat::InputEvent>> reread = plat::ParseInputScript(again, &error);
  if (!reread || reread->size() != events->size()) __builtin_trap();
  for (size_t i = 0; i < events->size(); ++i)
    if (!Same((*events)[i], (*reread)[i])) __builtin_trap();
  return 0;
}
