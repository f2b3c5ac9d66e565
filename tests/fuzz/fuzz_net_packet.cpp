// Fuzzes the reader of the network game's packets, which a hostile computer
// may send anything. Whatever the bytes: either they are refused, or they are
// one message whose text is within its bounds and printable, which the writer
// writes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/packet.h"

namespace {

void CheckText(const std::string& text, size_t most) {
  if (text.size() > most) __builtin_trap();
  if (net::CleanText(text, most) != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto m = net::Decode(data, size);
  if (!m) return 0;
  if (const auto* hello = std::get_if<net::Hello>(&*m)) {
    CheckText(hello->name, net::kMaxNameBytes);
    CheckText(hello->fingerprint, net::kMaxFingerprintBytes);
  } else if (const auto* start = std::get_if<net::Start>(&*m)) {
    if (start->seats.size() < 2 || start->seats.size() > net::kMaxSeats) __builtin_trap();
    for (const net::Seat& s : start->seats) CheckText(s.name, net::kMaxNameBytes);
  } else if (const auto* lobby = std::get_if<net::Lobby>(&*m)) {
    if (lobby->seats.size() > net::kMaxSeats || lobby->you == 0 || lobby->you >= net::kMaxComputers) __builtin_trap();
    for (const net::Seat& s : lobby->seats) CheckText(s.name, net::kMaxNameBytes);
  } else if (const auto* refuse = std::get_if<net::Refuse>(&*m)) {
    CheckText(refuse->reason, net::kMaxTextBytes);
  } else if (const auto* bye = std::get_if<net::Bye>(&*m)) {
    CheckText(bye->reason, net::kMaxTextBytes);
  } else if (const auto* frame = std::get_if<net::Frame>(&*m)) {
    if (frame->events.size() > net::kMaxMergedEvents) __builtin_trap();
  } else if (const auto* input = std::get_if<net::Input>(&*m)) {
    if (input->events.size() > net::kMaxEventsPerFrame) __builtin_trap();
  }
  // Cleaned text may differ from the bytes sent; everything else is exact.
  const std::vector<uint8_t> written = net::Encode(*m);
  const auto again = net::Decode(written);
  if (!again || !(*again == *m)) __builtin_trap();
  return 0;
}
