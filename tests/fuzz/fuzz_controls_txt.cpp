// Fuzzes "controls.txt", the player's keys: the file is written to a work
// folder and read with ReadControls, as at start-up. Whatever the bytes, the
// keys are those the text gives when it reads whole, and the defaults with
// exactly one message when it does not; saving the keys writes a file that
// reads back to the same keys without a message. A file over the reader's
// limit is a damaged one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::WriteFuzzFile(torvane::kControlsFile, data, size);
  fuzzsupport::InWorkFolder inWorkFolder;
  plat::ClearMessagesShown();
  // The reader refuses a file over 64 KB, far above any real one.
  constexpr size_t kLargest = 64u << 10;
  auto parsed = torvane::ParseControls(std::string(reinterpret_cast<const char*>(data), size), nullptr);
  if (size > kLargest) parsed.reset();

  torvane::ReadControls();
  const torvane::Controls read = torvane::controls;
  if (read != (parsed ? *parsed : torvane::DefaultControls())) __builtin_trap();
  if (plat::MessagesShown().size() != (parsed ? 0u : 1u)) __builtin_trap();

  plat::ClearMessagesShown();
  if (!torvane::SaveControls()) __builtin_trap();
  torvane::controls = torvane::DefaultControls();
  torvane::ReadControls();
  if (torvane::controls != read) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();
  return 0;
}
