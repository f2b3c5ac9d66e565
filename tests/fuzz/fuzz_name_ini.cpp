// Fuzzes "name.ini", the player list: the file is written to a work folder
// and read with ReadPlayerList, as at start-up. Whatever the bytes, the
// slots are filled in order while the file holds whole fields (a slot whose
// name is cut off keeps its old one), saving the list writes a file that
// reads back to exactly the same list, and nothing is reported.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace {

using torvane::game;

struct Slot {
  std::string name;
  int16_t isComputer, difficulty;
  bool operator==(const Slot&) const = default;
};

std::vector<Slot> Slots() {
  std::vector<Slot> out;
  for (const auto& p : game.players) out.push_back({p.name, p.isComputer, p.difficulty});
  return out;
}

void SetSlots(const std::vector<Slot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) {
    game.players[i].name = slots[i].name;
    game.players[i].isComputer = slots[i].isComputer;
    game.players[i].difficulty = slots[i].difficulty;
  }
}

// The list as the file gives it, read independently of the game's reader.
std::vector<Slot> Expected(const uint8_t* data, size_t size, std::vector<Slot> slots) {
  size_t pos = 0;
  auto has = [&](uint64_t n) { return size - pos >= n; };
  auto u16 = [&] {
    const uint16_t v = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
    pos += 2;
    return v;
  };
  for (Slot& s : slots) {
    if (!has(1)) break;
    uint64_t length = data[pos++];
    if (length == 0xFF) {
      if (!has(2)) break;
      length = u16();
      if (length == 0xFFFF) {
        if (!has(4)) break;
        length = u16();
        length |= static_cast<uint64_t>(u16()) << 16;
      }
    }
    if (!has(length)) break;
    s.name.assign(reinterpret_cast<const char*>(data + pos), length);
    pos += length;
    if (!has(2)) break;
    s.isComputer = static_cast<int16_t>(u16());
    if (!has(2)) break;
    s.difficulty = static_cast<int16_t>(u16());
  }
  return slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::WriteFuzzFile("name.ini", data, size);
  fuzzsupport::InWorkFolder inWorkFolder;
  torvane::ResetPlayersAtStartup();
  const std::vector<Slot> before = Slots();
  plat::ClearMessagesShown();

  torvane::ReadPlayerList();
  const std::vector<Slot> read = Slots();
  if (read != Expected(data, size, before)) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();

  torvane::SavePlayerList();
  SetSlots(before);
  torvane::ReadPlayerList();
  if (Slots() != read) __builtin_trap();
  if (!plat::MessagesShown().empty()) __builtin_trap();
  return 0;
}
