// The messages computers of a network game send each other, and their bytes.
// Every message is one ENet packet: a kind byte, then its fields, little-endian.
// The reader checks every length and count against the bytes it has and the
// bounds below. The writer cuts names and text to their bound; the reader
// refuses longer ones, and cleans them to printable bytes before anything
// draws or logs them. A packet that does not read is refused whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/input.h"

namespace net {

// Raised whenever a message changes its meaning.
constexpr uint16_t kProtocolVersion = 2;

constexpr size_t kMaxNameBytes = 24;
constexpr size_t kMaxTextBytes = 200;
constexpr size_t kMaxFingerprintBytes = 64;
constexpr size_t kMaxSeats = 5;
constexpr size_t kMaxComputers = 5;
constexpr size_t kSettingsBytes = 8;
constexpr uint16_t kMinTurnSeconds = 5, kMaxTurnSeconds = 300;
constexpr uint8_t kMaxRounds = 99;
// A frame's input from one computer: far more than hands can make in 1/60 s.
constexpr size_t kMaxEventsPerFrame = 64;
constexpr size_t kMaxMergedEvents = kMaxEventsPerFrame * kMaxComputers;

enum class SeatKind : uint8_t { Human = 0, Computer = 1 };

struct Seat {
  SeatKind kind = SeatKind::Human;
  uint8_t difficulty = 1;  // computer players: 0 Easy, 1 Normal, 2 Hard
  uint8_t owner = 0;       // the computer whose player sits here (computer players: the host, 0)
  std::string name;        // Windows-1251 bytes, cleaned
  bool operator==(const Seat&) const = default;
};

// A joining computer introduces itself.
struct Hello {
  uint16_t version = kProtocolVersion;
  std::string fingerprint;
  std::string name;
  bool operator==(const Hello&) const = default;
};
// The host turns a computer away, saying why.
struct Refuse {
  std::string reason;
  bool operator==(const Refuse&) const = default;
};
// The host starts the game: everything every computer must agree on.
struct Start {
  uint8_t you = 0;         // the receiving computer's number (the host is 0)
  uint8_t inputDelay = 0;  // frames between making input and applying it
  uint32_t seed = 0;
  std::vector<uint8_t> settings;  // the host's "game.ini" (empty: none)
  std::vector<Seat> seats;
  uint16_t turnSeconds = 25;  // the host's "options.txt": a turn's length
  uint8_t rounds = 0;         // ... and the rounds a game lasts (0: no end)
  bool operator==(const Start&) const = default;
};
// Before the start, the host tells the joined computers the game as it
// stands: the seats (an open seat, left for a player still to join, is owned
// by kOpenSeat), the host's "game.ini" and the length of turns and games.
constexpr uint8_t kOpenSeat = 0xFF;
struct Lobby {
  uint8_t you = 0;  // the receiving computer's number, in the order of joining
  std::vector<uint8_t> settings;
  std::vector<Seat> seats;
  uint16_t turnSeconds = 25;
  uint8_t rounds = 0;
  bool operator==(const Lobby&) const = default;
};
// One computer's input that takes effect at `frame`.
struct Input {
  uint32_t frame = 0;
  std::vector<plat::InputEvent> events;
  bool operator==(const Input&) const;
};
struct OwnedEvent {
  uint8_t origin = 0;  // the computer it came from
  plat::InputEvent event;
};
// The host's word on a frame: every computer's input for it, the computers
// that left before it (their seats become computer players) and, when the
// host waits for players who leave, those who went away or came back.
struct Frame {
  uint32_t frame = 0;
  uint8_t dropped = 0;  // bit c: computer c left
  std::vector<OwnedEvent> events;
  uint8_t away = 0;  // bit c: computer c left, and the game waits for it
  uint8_t back = 0;  // bit c: computer c came back
  bool operator==(const Frame&) const;
};
// The hash of the game state as it stood when `frame` was presented.
struct Hash {
  uint32_t frame = 0;
  uint64_t hash = 0;
  bool operator==(const Hash&) const = default;
};
// The host found the states apart at `frame`: every computer stops.
struct Desync {
  uint32_t frame = 0;
  bool operator==(const Desync&) const = default;
};
// Measuring the round trip: the host sends a token, the other sends it back.
struct Ping {
  uint32_t token = 0;
  bool operator==(const Ping&) const = default;
};
struct Pong {
  uint32_t token = 0;
  bool operator==(const Pong&) const = default;
};
// Leaving on purpose, with the reason shown to the others.
struct Bye {
  std::string reason;
  bool operator==(const Bye&) const = default;
};

using Message = std::variant<Hello, Refuse, Start, Input, Frame, Hash, Desync, Ping, Pong, Bye, Lobby>;

std::vector<uint8_t> Encode(const Message& m);
// nullopt for anything that is not exactly one well-formed message.
std::optional<Message> Decode(const uint8_t* data, size_t size);
inline std::optional<Message> Decode(const std::vector<uint8_t>& bytes) { return Decode(bytes.data(), bytes.size()); }

// Text from the network as the game may show or log it: at most `maxBytes`,
// every byte that is not printable (ASCII or a Windows-1251 letter) made '?'.
std::string CleanText(const std::string& text, size_t maxBytes);

}  // namespace net
