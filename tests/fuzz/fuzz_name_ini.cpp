// Fuzzes "name.ini", the player list: the file is written to a work folder
// and read with ReadPlayerList, as at start-up. Whatever the bytes, the
// slots are filled in order while the file holds whole fields (a slot whose
// name is cut off keeps its old one), the castle designs after the five
// records likewise (one out of range is passed over), saving the list writes a file that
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
  int16_t isComputer, difficulty, castleDesign;
  bool operator==(const Slot&) const = default;
};

std::vector<Slot> Slots() {
  std::vector<Slot> out;
  for (const auto& p : game.players) out.push_back({p.name, p.isComputer, p.difficulty, p.castleDesign});
  return out;
}

void SetSlots(const std::vector<Slot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) {
    game.players[i].name = slots[i].name;
    game.players[i].isComputer = slots[i].isComputer;
    game.players[i].difficulty = slots[i].difficulty;
    game.players[i].castleDesign = slots[i].castleDesign;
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
    if (!has(1)) return slots;
    uint64_t length = data[pos++];
    if (length == 0xFF) {
      if (!has(2)) return slots;
      length = u16();
      if (length == 0xFFFF) {
        if (!has(4)) return slots;
        length = u16();
        length |= static_cast<uint64_t>(u16()) << 16;
      }
    }
    if (!has(length)) return slots;
    s.name.assign(reinterpret_cast<const char*>(data + pos), length);
    pos += length;
    if (!has(2)) return slots;
    s.isComputer = static_cast<int16_t>(u16());
    if (!has(2)) return slots;
    s.difficulty = static_cast<int16_t>(u16());
  }
  // Then the designs, each kept only when it names one of the five.
  for (Slot& s : slots) {
    if (!has(2)) break;
    const uint16_t design = u16();
    if (design < 5) s.castleDesign = static_cast<int16_t>(design);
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
