// Fuzzes "options.txt", the player's options: the file is written to a work
// folder and read with ReadPreferences, as at start-up. Whatever the bytes, the
// options are those the text gives when it reads whole, and the defaults with
// exactly one message when it does not; saving them writes a file that
// reads back to the same options without a message. A file over the reader's
// limit is a damaged one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::WriteFuzzFile(torvane::kPreferencesFile, data, size);
  fuzzsupport::InWorkFolder inWorkFolder;
  plat::ClearMessagesShown();
  // The reader refuses a file over 64 KB, far above any real one.
  constexpr size_t kLargest = 64u << 10;
  auto parsed = torvane::ParsePreferences(std::string(reinterpret_cast<const char*>(data), size), nullptr);
  if (size > kLargest) parsed.reset();

  torvane::ReadPreferences();
  const torvane::Preferences read = torvane::preferences;
  if (read != (parsed ? *parsed : torvane::Preferences{})) __builtin_trap();
  if (plat::MessagesShown().size() != (parsed ? 0u : 1u)) __builtin_trap();

  plat::ClearMessagesShown();
  if (!torvane::SavePreferences()) __builtin_trap();
  torvane::preferences = torvane::Preferences{};
  torvane::ReadPreferences();
  if (torvane::preferences != read) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();
  return 0;
}
