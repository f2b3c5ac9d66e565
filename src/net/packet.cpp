/*
 * Turns messages into bytes and back. Encode writes a kind byte taken from the variant's index,
 * and the WriteBody overload for that type adds the fields through a Writer. Decode checks the
 * kind and lets ReadBody take the same fields, in the same order, through a Reader that remembers
 * the first failure. A message therefore counts only if the Reader is still good and stands
 * exactly at the last byte. Any change to a WriteBody needs the same change in ReadBody.
 */
#include "net/packet.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace net {
namespace {

// Numbered in the order of the types in Message, since Encode sends index() + 1: Hello is 1, Lobby
// is 11. A type added or moved in one list must be added or moved in the other, and Decode's upper
// bound names the last one.
enum class Kind : uint8_t { Hello = 1, Refuse, Start, Input, Frame, Hash, Desync, Ping, Pong, Bye, Lobby };

class Writer {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  // The sign survives as two's complement: -2 travels as FE FF, and Reader::I16 casts it back.
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  // The length takes one byte, so `maxBytes` must not pass 255; the largest bound in use is 200.
  void Text(const std::string& s, size_t maxBytes) {
    const size_t n = std::min(s.size(), maxBytes);
    U8(static_cast<uint8_t>(n));
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  // Shifting gives the same bytes on every machine, whatever its own byte order: 0x1234 with n = 2
  // becomes 34 12.
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

// Reads fields off the packet; the first field that does not fit makes every
// later read fail too, so a message is checked once, at its end.
class Reader {
 public:
  // Keeps the pointer and copies nothing, so the bytes must outlive the reader.
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  uint64_t U64() { return Le(8); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  std::string Text(size_t maxBytes) {
    const size_t n = U8();
    // Too long a text is refused here, not cut as in Writer::Text; the length is checked before
    // any byte is touched.
    if (n > maxBytes || !Has(n)) return Fail(), std::string();
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return CleanText(s, maxBytes);
  }
  // A count that must lie in [0, most].
  size_t Count(size_t most) {
    // Gives 0 once anything has failed, so a caller's loop does not run on a bad count.
    const size_t n = U16();
    if (n > most) Fail();
    return ok_ ? n : 0;
  }
  void Fail() { ok_ = false; }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == size_; }

 private:
  // `pos_` never passes `size_`, so the subtraction cannot wrap, as `pos_ + n` might with a huge
  // n.
  bool Has(size_t n) const { return ok_ && n <= size_ - pos_; }
  uint64_t Le(int n) {
    if (!Has(static_cast<size_t>(n))) return Fail(), 0;
    uint64_t v = 0;
    // Widened before the shift, because the upper bytes of a U64 move by up to 56 bits, more than
    // an int holds.
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Only the player's own input travels: keys, the pointer and its buttons.
constexpr uint8_t kLastTravellingKind = static_cast<uint8_t>(plat::InputKind::RButtonUp);
// The same bound on both sides of zero: -32768 fits an int16_t but is never written, and ReadEvent
// refuses it.
constexpr int kMostCoordinate = 32767;

void WriteEvent(Writer& w, const plat::InputEvent& e) {
  w.U8(static_cast<uint8_t>(e.kind));
  w.U8(static_cast<uint8_t>(e.key));
  // Clamped first, as a bare cast would wrap: 40000 is sent as 32767, not as -25536.
  w.I16(static_cast<int16_t>(std::clamp(e.x, -kMostCoordinate, kMostCoordinate)));
  w.I16(static_cast<int16_t>(std::clamp(e.y, -kMostCoordinate, kMostCoordinate)));
}

plat::InputEvent ReadEvent(Reader& r) {
  plat::InputEvent e;
  const uint8_t kind = r.U8();
  if (kind > kLastTravellingKind) r.Fail();
  // The min keeps the enum within its travelling values even when the kind has just failed; Decode
  // then throws the message away.
  e.kind = static_cast<plat::InputKind>(std::min(kind, kLastTravellingKind));
  e.key = r.U8();
  e.x = r.I16();
  e.y = r.I16();
  if (e.x < -kMostCoordinate || e.y < -kMostCoordinate) r.Fail();
  return e;
}

bool SameEvent(const plat::InputEvent& a, const plat::InputEvent& b) {
  return a.kind == b.kind && a.key == b.key && a.x == b.x && a.y == b.y;
}

void WriteBody(Writer& w, const Hello& m) {
  w.U16(m.version);
  w.Text(m.fingerprint, kMaxFingerprintBytes);
  w.Text(m.name, kMaxNameBytes);
}
void WriteBody(Writer& w, const Refuse& m) { w.Text(m.reason, kMaxTextBytes); }
void WriteSettings(Writer& w, const std::vector<uint8_t>& settings) {
  // Count and loop are cut at the same bound, so the count always matches the bytes that follow.
  w.U8(static_cast<uint8_t>(std::min(settings.size(), kSettingsBytes)));
  for (size_t i = 0; i < settings.size() && i < kSettingsBytes; ++i) w.U8(settings[i]);
}
void WriteSeats(Writer& w, const std::vector<Seat>& seats) {
  w.U16(static_cast<uint16_t>(std::min(seats.size(), kMaxSeats)));
  for (size_t i = 0; i < seats.size() && i < kMaxSeats; ++i) {
    const Seat& s = seats[i];
    w.U8(static_cast<uint8_t>(s.kind));
    w.U8(s.difficulty);
    w.U8(s.owner);
    w.Text(s.name, kMaxNameBytes);
  }
}
void WriteBody(Writer& w, const Start& m) {
  w.U8(m.you);
  w.U8(m.inputDelay);
  w.U32(m.seed);
  WriteSettings(w, m.settings);
  WriteSeats(w, m.seats);
  w.U16(m.turnSeconds);
  w.U8(m.rounds);
}
void WriteBody(Writer& w, const Lobby& m) {
  w.U8(m.you);
  WriteSettings(w, m.settings);
  WriteSeats(w, m.seats);
  w.U16(m.turnSeconds);
  w.U8(m.rounds);
}
// The events are not cut here as seats are. Decode refuses more than kMaxEventsPerFrame, so the
// caller must keep to that bound.
void WriteBody(Writer& w, const Input& m) {
  w.U32(m.frame);
  w.U16(static_cast<uint16_t>(m.events.size()));
  for (const auto& e : m.events) WriteEvent(w, e);
}
void WriteBody(Writer& w, const Frame& m) {
  w.U32(m.frame);
  w.U8(m.dropped);
  w.U16(static_cast<uint16_t>(m.events.size()));
  for (const auto& e : m.events) {
    w.U8(e.origin);
    WriteEvent(w, e.event);
  }
  // These two masks come after the events, apart from `dropped`; ReadBody expects them there.
  w.U8(m.away);
  w.U8(m.back);
}
void WriteBody(Writer& w, const Hash& m) {
  w.U32(m.frame);
  w.U64(m.hash);
}
void WriteBody(Writer& w, const Desync& m) { w.U32(m.frame); }
void WriteBody(Writer& w, const Ping& m) { w.U32(m.token); }
void WriteBody(Writer& w, const Pong& m) { w.U32(m.token); }
void WriteBody(Writer& w, const Bye& m) { w.Text(m.reason, kMaxTextBytes); }

std::vector<uint8_t> ReadSettings(Reader& r) {
  std::vector<uint8_t> settings;
  const size_t n = r.U8();
  // Failing also stops the loop below, which asks r.Ok() before each byte.
  if (n > kSettingsBytes) r.Fail();
  for (size_t i = 0; r.Ok() && i < n; ++i) settings.push_back(r.U8());
  return settings;
}
// `open`: a seat may be open (owned by kOpenSeat).
std::vector<Seat> ReadSeats(Reader& r, size_t fewest, bool open) {
  std::vector<Seat> seats;
  const size_t n = r.Count(kMaxSeats);
  // A Start needs at least two seats, while a Lobby may have none yet.
  if (n < fewest) r.Fail();
  for (size_t i = 0; r.Ok() && i < n; ++i) {
    Seat s;
    const uint8_t kind = r.U8();
    s.difficulty = r.U8();
    s.owner = r.U8();
    s.name = r.Text(kMaxNameBytes);
    // The owner must be a computer number from 0 to 4; kOpenSeat passes only in a Lobby, because a
    // started game has no open seats.
    if (kind > 1 || s.difficulty > 2 || (s.owner >= kMaxComputers && !(open && s.owner == kOpenSeat))) r.Fail();
    s.kind = static_cast<SeatKind>(kind & 1);
    seats.push_back(s);
  }
  return seats;
}
bool GameLengthReads(uint16_t turnSeconds, uint8_t rounds) {
  return turnSeconds >= kMinTurnSeconds && turnSeconds <= kMaxTurnSeconds && rounds <= kMaxRounds;
}

// Bad values only mark the reader as failed, so what returns may be half filled. Decode must ask
// AtEnd before using it.
Message ReadBody(Reader& r, Kind kind) {
  switch (kind) {
    case Kind::Hello: {
      Hello m;
      m.version = r.U16();
      m.fingerprint = r.Text(kMaxFingerprintBytes);
      m.name = r.Text(kMaxNameBytes);
      return m;
    }
    case Kind::Refuse: return Refuse{r.Text(kMaxTextBytes)};
    case Kind::Start: {
      Start m;
      m.you = r.U8();
      m.inputDelay = r.U8();
      m.seed = r.U32();
      if (m.you >= kMaxComputers) r.Fail();
      m.settings = ReadSettings(r);
      m.seats = ReadSeats(r, 2, false);
      m.turnSeconds = r.U16();
      m.rounds = r.U8();
      if (!GameLengthReads(m.turnSeconds, m.rounds)) r.Fail();
      return m;
    }
    case Kind::Lobby: {
      Lobby m;
      m.you = r.U8();
      // Number 0 is the host, which sends this message, so a receiver can only be 1 to 4. A Start
      // accepts 0 as well.
      if (m.you == 0 || m.you >= kMaxComputers) r.Fail();
      m.settings = ReadSettings(r);
      m.seats = ReadSeats(r, 0, true);
      m.turnSeconds = r.U16();
      m.rounds = r.U8();
      if (!GameLengthReads(m.turnSeconds, m.rounds)) r.Fail();
      return m;
    }
    case Kind::Input: {
      Input m;
      m.frame = r.U32();
      const size_t n = r.Count(kMaxEventsPerFrame);
      for (size_t i = 0; r.Ok() && i < n; ++i) m.events.push_back(ReadEvent(r));
      return m;
    }
    case Kind::Frame: {
      Frame m;
      m.frame = r.U32();
      m.dropped = r.U8();
      // Bits 0 to 4 stand for the five computers: 0x1F >> 5 is 0 and passes, 0x20 >> 5 is 1 and
      // fails.
      if (m.dropped >> kMaxComputers) r.Fail();
      const size_t n = r.Count(kMaxMergedEvents);
      for (size_t i = 0; r.Ok() && i < n; ++i) {
        OwnedEvent e;
        e.origin = r.U8();
        if (e.origin >= kMaxComputers) r.Fail();
        e.event = ReadEvent(r);
        m.events.push_back(e);
      }
      m.away = r.U8();
      m.back = r.U8();
      // Joining the masks with | checks both at once: a stray high bit in either survives the
      // shift.
      if ((m.away | m.back) >> kMaxComputers) r.Fail();
      return m;
    }
    case Kind::Hash: {
      Hash m;
      m.frame = r.U32();
      m.hash = r.U64();
      return m;
    }
    case Kind::Desync: return Desync{r.U32()};
    case Kind::Ping: return Ping{r.U32()};
    case Kind::Pong: return Pong{r.U32()};
    case Kind::Bye: return Bye{r.Text(kMaxTextBytes)};
  }
  // Reached only by a kind without a case; failing makes Decode drop the placeholder Bye.
  r.Fail();
  return Bye{};
}

}  // namespace

bool Input::operator==(const Input& o) const {
  // The sizes are compared first because this form of std::equal reads as many elements from the
  // second list as the first one has.
  return frame == o.frame && events.size() == o.events.size() &&
         std::equal(events.begin(), events.end(), o.events.begin(), SameEvent);
}

bool Frame::operator==(const Frame& o) const {
  return frame == o.frame && dropped == o.dropped && away == o.away && back == o.back &&
         events.size() == o.events.size() &&
         std::equal(events.begin(), events.end(), o.events.begin(), [](const OwnedEvent& a, const OwnedEvent& b) {
           // Order counts: the same events merged in another order make a different frame.
           return a.origin == b.origin && SameEvent(a.event, b.event);
         });
}

std::vector<uint8_t> Encode(const Message& m) {
  Writer w;
  w.U8(static_cast<uint8_t>(m.index() + 1));
  // The overload is chosen at compile time, so a new message type without a WriteBody does not
  // build.
  std::visit([&](const auto& body) { WriteBody(w, body); }, m);
  return w.Take();
}

std::optional<Message> Decode(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return std::nullopt;
  Reader r(data, size);
  const uint8_t kind = r.U8();
  // Checked before the cast, so ReadBody sees only kinds from the list.
  if (kind < static_cast<uint8_t>(Kind::Hello) || kind > static_cast<uint8_t>(Kind::Lobby)) return std::nullopt;
  Message m = ReadBody(r, static_cast<Kind>(kind));
  // Catches fields that failed or ran past the end, and also spare bytes after a complete message.
  if (!r.AtEnd()) return std::nullopt;
  return m;
}

std::string CleanText(const std::string& text, size_t maxBytes) {
  std::string out = text.substr(0, maxBytes);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    // Windows-1251 keeps its main Cyrillic letters from 0xC0 up, but the two forms of Ё sit apart
    // at 0xA8 and 0xB8. Each bad byte becomes one '?', so the length stays the same.
    const bool printable = (c >= 0x20 && c < 0x7F) || c >= 0xC0 || c == 0xA8 || c == 0xB8;
    if (!printable) ch = '?';
  }
  return out;
}

}  // namespace net
