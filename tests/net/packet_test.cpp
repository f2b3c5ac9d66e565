// The network's packets: every message reads back as written, and bytes that
// are not exactly one well-formed message are refused, whatever they claim.
#include "net/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using net::Decode;
using net::Encode;
using net::Message;

plat::InputEvent Event(plat::InputKind kind, int key = 0, int x = 0, int y = 0) {
  plat::InputEvent e;
  e.kind = kind;
  e.key = key;
  e.x = x;
  e.y = y;
  return e;
}

// A Start that reads back, used both as a message to round-trip and as the base for damaged
// copies. The tests depend on its shape: the seat offsets count its settings, and the text test
// replaces seats[1], the human seat owned by computer 1, which is also `you`.
net::Start TwoSeats() {
  net::Start s;
  s.you = 1;
  s.inputDelay = 3;
  s.seed = 0xDEADBEEF;
  // Exactly eight settings: the offsets in DamagedBytesAreRefused add 8 bytes for them, and its
  // refused settings count is 9.
  s.settings = {0, 0, 1, 1, 1, 0, 0, 150};
  s.seats = {{net::SeatKind::Computer, 2, 0, "HARD ONE"}, {net::SeatKind::Human, 1, 1, "Bob"}};
  return s;
}

TEST(Packet, EveryMessageReadsBackAsWritten) {
  const std::vector<Message> messages = {
      net::Hello{net::kProtocolVersion, "1.5-0123456789abcdef", "Bob"},
      net::Refuse{"a different build"},
      TwoSeats(),
      net::Input{77, {Event(plat::InputKind::KeyDown, 0x20), Event(plat::InputKind::MouseMove, 0, 310, -4)}},
      net::Frame{78, 0b100, {{0, Event(plat::InputKind::LButtonDown)}, {2, Event(plat::InputKind::KeyUp, 0x1B)}}},
      net::Frame{79, 0, {}, 0b10, 0b1000},
      net::Hash{120, 0x0123456789ABCDEFull},
      net::Desync{180},
      net::Ping{4},
      net::Pong{4},
      net::Bye{"leaving"},
      net::Lobby{2,
                 {0, 0, 1, 1, 1, 0, 0, 150},
                 {{net::SeatKind::Human, 1, 0, "Alice"}, {net::SeatKind::Human, 1, net::kOpenSeat, ""}},
                 40,
                 3},
  };
  // The message's index in the variant tells which kind failed. The ASSERT ends the test at an
  // empty result, because the next line dereferences it.
  for (const Message& m : messages) {
    const auto back = Decode(Encode(m));
    ASSERT_TRUE(back.has_value()) << "message " << m.index();
    EXPECT_TRUE(*back == m) << "message " << m.index();
  }
}

// Each case: well-formed bytes changed in one way that must be refused.
struct Damage {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Works on a copy, so one encoded message can serve many cases. An offset past the end throws from
// at() instead of writing outside the bytes.
std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// Takes n bytes off the end, or all of them when there are fewer: cutting 5 from 3 leaves nothing.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(std::min(n, bytes.size())), bytes.end());
  return bytes;
}

// The message before the added byte is still complete, so it is refused only if Decode insists on
// using up all its input.
std::vector<uint8_t> Extra(std::vector<uint8_t> bytes) {
  bytes.push_back(0);
  return bytes;
}

// Each case overwrites, cuts or adds to bytes that Encode made. Keep the base messages
// well-formed, or a case would be refused for a reason other than the one it names.
TEST(Packet, DamagedBytesAreRefused) {
  // Kind at 0, frame number at 1 to 4, event count at 5 and 6, and the first event from 7,
  // beginning with its kind.
  const auto input = Encode(net::Input{5, {Event(plat::InputKind::KeyDown, 0x20)}});
  const auto start = Encode(TwoSeats());
  // Kind and a two-byte version, then the length byte of "fp" at 3 and its text at 4 and 5, so the
  // name's length is at 6. A build text of another length would move it.
  const auto hello = Encode(net::Hello{1, "fp", "Bob"});
  // The bits of computers that left are at 5, the event count at 6 and 7, and the first event's
  // origin at 8. The away and back bits are the last two bytes.
  const auto frame = Encode(net::Frame{9, 0, {{1, Event(plat::InputKind::KeyDown, 0x41)}}});
  // Empty settings take only their count byte, so the seat count is at 3 and 4, the seat starts at
  // 5 and its owner is at 7.
  const auto lobby = Encode(net::Lobby{1, {}, {{net::SeatKind::Human, 1, net::kOpenSeat, ""}}, 25, 0});
  // Start: kind, you, delay, seed(4), settings count(1) + 8, seat count(2), then seats.
  const size_t seatCount = 1 + 1 + 1 + 4 + 1 + 8;
  // 16 + 2 = 18. A seat begins with kind, strength and owner, here at 18, 19 and 20.
  const size_t firstSeat = seatCount + 2;
  // Many values are just past a limit: computers are numbered 0 to 4, so owner 5 is refused, as
  // are the bits 0x20, 0x40 and 0x80, which stand for computers 5, 6 and 7. A Start ends with its
  // turn time, from size - 3, and its rounds in the last byte.
  const std::vector<Damage> cases = {
      {"nothing", {}},
      {"an unknown kind", {0xEE, 1, 2, 3}},
      {"kind 0", {0}},
      {"a cut input", Cut(input, 1)},
      {"a byte too many", Extra(input)},
      {"more events than a frame holds", With(With(input, 5, 0xFF), 6, 0x00)},
      {"an event count beyond the bytes", With(input, 5, 3)},
      {"a coordinate the writer never writes", With(input, 12, 0x80)},
      {"an event kind that never travels", With(input, 7, static_cast<uint8_t>(plat::InputKind::DisplayLost))},
      {"a name longer than names are", With(hello, 3 + 1 + 2, 200)},
      {"a name length beyond the bytes", With(hello, 3 + 1 + 2, 20)},
      {"one seat", With(start, seatCount, 1)},
      {"six seats", With(start, seatCount, 6)},
      {"a seat of a sixth computer", With(start, firstSeat + 2, 5)},
      {"a strength above hard", With(start, firstSeat + 1, 3)},
      {"a seat kind past computer", With(start, firstSeat, 2)},
      {"a settings count past game.ini", With(start, 7, 9)},
      {"a turn of a second", With(start, start.size() - 3, 1)},
      {"a hundred rounds", With(start, start.size() - 1, 100)},
      {"an open seat in a started game", With(start, firstSeat + 2, net::kOpenSeat)},
      {"a lobby for the host itself", With(lobby, 1, 0)},
      {"a lobby seat of a sixth computer", With(lobby, 1 + 1 + 1 + 2 + 2, 5)},
      {"an event from a sixth computer", With(frame, 8, 5)},
      {"a computer past five left", With(frame, 5, 0x40)},
      {"a computer past five away", With(frame, frame.size() - 2, 0x20)},
      {"a computer past five back", With(frame, frame.size() - 1, 0x80)},
  };
  for (const Damage& c : cases) EXPECT_FALSE(Decode(c.bytes).has_value()) << c.what;
}

// `bytes` with its text of `n` 'x' made one 'x' longer, and its length byte
// with it: what a writer that does not cut would send.
std::vector<uint8_t> Lengthened(std::vector<uint8_t> bytes, size_t n) {
  const std::vector<uint8_t> run(n, 'x');
  const auto at = std::search(bytes.begin(), bytes.end(), run.begin(), run.end());
  // The byte before the run must be its length, n. If the run is missing, or has no such byte
  // before it, the empty result makes the caller's size check fail.
  if (at == bytes.begin() || at == bytes.end() || *(at - 1) != n) return {};
  *(at - 1) = static_cast<uint8_t>(n + 1);
  // Comes last because inserting may move the bytes and leave `at` invalid.
  bytes.insert(at + static_cast<std::ptrdiff_t>(n), 'x');
  return bytes;
}

// Every text read from the network has its bound: one at it reads back as
// sent; one longer is not cut to it but makes the packet not read.
TEST(Packet, TextLongerThanItsBoundIsRefusedNotCut) {
  struct Case {
    const char* what;
    size_t bound;
    // Puts the text in the one field under test; the other fields stay valid.
    std::function<Message(const std::string&)> with;
  };
  const auto seat = [](const std::string& name) { return net::Seat{net::SeatKind::Human, 1, 1, name}; };
  const std::vector<Case> cases = {
      {"a hello's name", net::kMaxNameBytes,
       [](const std::string& t) {
         return net::Hello{2, "fp", t};
       }},
      {"a hello's build", net::kMaxFingerprintBytes,
       [](const std::string& t) {
         return net::Hello{2, t, "Bob"};
       }},
      {"a refusal's reason", net::kMaxTextBytes, [](const std::string& t) { return net::Refuse{t}; }},
      {"a goodbye's reason", net::kMaxTextBytes, [](const std::string& t) { return net::Bye{t}; }},
      {"a started seat's name", net::kMaxNameBytes,
       [&](const std::string& t) {
         net::Start s = TwoSeats();
         s.seats[1] = seat(t);
         return s;
       }},
      {"a lobby seat's name", net::kMaxNameBytes,
       [&](const std::string& t) {
         return net::Lobby{1, {}, {seat(t)}, 25, 0};
       }},
  };
  for (const Case& c : cases) {
    const Message atBound = c.with(std::string(c.bound, 'x'));
    const std::vector<uint8_t> bytes = Encode(atBound);
    const auto back = Decode(bytes);
    ASSERT_TRUE(back.has_value()) << c.what;
    EXPECT_TRUE(*back == atBound) << c.what;
    const std::vector<uint8_t> longer = Lengthened(bytes, c.bound);
    // Needed before the refusal check: Decode refuses empty bytes too, so a failed Lengthened
    // would otherwise look like a pass.
    ASSERT_EQ(longer.size(), bytes.size() + 1) << c.what;
    EXPECT_FALSE(Decode(longer).has_value()) << c.what;
  }
}

// The fuzz target's seeds are well-formed messages of every kind.
TEST(Packet, TheFuzzSeedsRead) {
  const std::filesystem::path folder = std::filesystem::path(TORVANE_TESTS_DIR) / "fuzz/corpus/net_packet";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Binary, since text mode on Windows would alter some bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(Decode(bytes).has_value()) << entry.path();
    ++seeds;
  }
  // An empty folder would otherwise pass without reading a seed.
  EXPECT_GT(seeds, 0);
}

TEST(Packet, TextIsBoundedAndCleaned) {
  struct Case {
    std::string in, out;
  };
  // Each refused byte becomes one '?', so the length is kept up to the bound. The text with a zero
  // byte is given its length, 3, or the string would end at "x".
  const std::vector<Case> cases = {
      {"Bob", "Bob"},
      {"a\x1b[2Jb", "a?[2Jb"},                   // no terminal control
      {std::string("x\0y", 3), "x?y"},           // no early end
      {"\xC8\xE2\xE0\xED", "\xC8\xE2\xE0\xED"},  // Windows-1251 letters stay
      {"\x7F\x80\x98", "???"},
      {std::string(40, 'n'), std::string(net::kMaxNameBytes, 'n')},
  };
  for (const Case& c : cases) EXPECT_EQ(net::CleanText(c.in, net::kMaxNameBytes), c.out) << c.in;
  // A name sent longer than the bound arrives cut to it.
  const auto back = Decode(Encode(net::Hello{1, "fp", std::string(40, 'n') + "\x07"}));
  ASSERT_TRUE(back.has_value());
  // The bell after the forty letters lies beyond the bound, so it is cut off and leaves no '?'.
  EXPECT_EQ(std::get<net::Hello>(*back).name, std::string(net::kMaxNameBytes, 'n'));
}

}  // namespace
