// Fuzzes the lockstep's handling of what a hostile peer sends, on the network
// in memory and its clock. The first byte chooses the side: a fake host that
// a Joiner joins (and whose session then plays), or a fake joiner that joins
// a HostLobby (whose session then plays); and whether the fake first says
// what a well-behaved peer would (a start, a hello and answered pings, its
// input each frame), so that the bytes reach the game as well as the lobby.
// The rest is messages: a length byte, then that many bytes, sent as they
// are. Whatever they are: nothing breaks, the joiner holds no more than a
// window of frames, and each exchange of a frame comes back.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/lockstep.h"
#include "net/loopback.h"

namespace {

constexpr uint16_t kPort = 7000;
constexpr int kTimeoutMs = 200;
constexpr int kMostSteps = 2000;

struct Wire {
  net::ManualClock clock;
  net::LoopbackNetwork network{&clock};
  net::Environment env{&network, &clock};
};

// The fake peer's end, which answers pings when it plays along.
struct Fake {
  explicit Fake(std::unique_ptr<net::Link> l) : link(std::move(l)) {}
  std::unique_ptr<net::Link> link;
  bool connected = false, playsAlong = false;
  std::vector<net::Message> heard;
  void Poll() {
    for (net::NetEvent e = link->Poll(0); e.kind != net::NetEvent::Kind::None; e = link->Poll(0)) {
      connected = connected || e.kind == net::NetEvent::Kind::Connected;
      if (e.kind != net::NetEvent::Kind::Received) continue;
      auto m = net::Decode(e.data);
      if (!m) continue;
      if (const auto* ping = std::get_if<net::Ping>(&*m); ping && playsAlong) Send(net::Pong{ping->token});
      if (heard.size() < 64) heard.push_back(*m);
    }
  }
  void Send(const net::Message& m) { link->Send(0, net::Encode(m)); }
  void SendRaw(const uint8_t* data, size_t size) { link->Send(0, std::vector<uint8_t>(data, data + size)); }
};

// The messages after the first byte: a length byte, then its bytes.
struct Reader {
  const uint8_t* data;
  size_t size, at = 1;
  bool More() const { return at < size; }
  std::vector<uint8_t> Next() {
    const size_t wanted = data[at];
    ++at;
    const size_t n = std::min(wanted, size - at);
    std::vector<uint8_t> out(data + at, data + at + n);
    at += n;
    return out;
  }
};

template <typename Done>
bool Steps(Wire& w, const std::function<void()>& step, const Done& done) {
  for (int i = 0; i < kMostSteps; ++i) {
    step();
    if (done()) return true;
    w.clock.Advance(std::chrono::milliseconds(1));
  }
  return false;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void PlayFrames(net::Session& s, uint32_t* frame, int frames) {
  for (int i = 0; i < frames; ++i) {
    const net::FrameInput in = s.Exchange(++*frame, {}, [] { return uint64_t{1}; });
    Check(s.FramesHeld() <= net::kFrameWindow);
    Check(in.frame.events.size() <= net::kMaxMergedEvents);
    if (in.stop) return;
  }
}

void AgainstAJoiner(Reader r, bool playsAlong) {
  Wire w;
  std::string error;
  Fake host(w.network.Listen(kPort, 1, &error));
  host.playsAlong = playsAlong;
  net::JoinConfig c;
  c.host = "127.0.0.1";
  c.port = kPort;
  c.fingerprint = "build";
  c.name = "Bob";
  c.connectTimeoutMs = c.joinTimeoutMs = c.frameTimeoutMs = kTimeoutMs;
  c.env = w.env;
  auto joiner = net::Joiner::Begin(c, &error);
  Check(joiner != nullptr);
  Steps(
      w,
      [&] {
        host.Poll();
        joiner->Poll(0);
      },
      [&] { return host.connected; });
  if (playsAlong) {
    net::Start start;
    start.you = 1;
    start.inputDelay = 2;
    start.seats = {{net::SeatKind::Human, 1, 0, "Host"}, {net::SeatKind::Human, 1, 1, "Bob"}};
    host.Send(start);
  }
  std::unique_ptr<net::Session> s;
  uint32_t frame = 0;
  while (r.More()) {
    const std::vector<uint8_t> bytes = r.Next();
    host.SendRaw(bytes.data(), bytes.size());
    host.Poll();
    if (!s) {
      if (joiner->Poll(0) == net::Joiner::Stage::Started) s = joiner->TakeSession();
      if (joiner->Now() == net::Joiner::Stage::Failed) return;
      if (!s) continue;
    }
    if (playsAlong) {
      net::Frame f;
      f.frame = frame + 1;
      host.Send(f);
    }
    PlayFrames(*s, &frame, 1);
  }
}

void AgainstAHost(Reader r, bool playsAlong) {
  Wire w;
  std::string error;
  auto lobby = net::HostLobby::Open(kPort, "build", &error, w.env);
  Check(lobby != nullptr);
  Fake eve(w.network.BeginConnect("127.0.0.1", kPort, &error));
  eve.playsAlong = playsAlong;
  Steps(
      w,
      [&] {
        eve.Poll();
        lobby->Poll(0);
      },
      [&] { return eve.connected; });
  if (playsAlong) eve.Send(net::Hello{net::kProtocolVersion, "build", "Eve"});
  net::HostConfig config;
  config.seats = {{net::SeatKind::Computer, 1, 0, "CPU"}, {net::SeatKind::Human, 1, net::kOpenSeat, ""}};
  config.frameTimeoutMs = kTimeoutMs;
  config.env = w.env;
  std::unique_ptr<net::Session> s;
  uint32_t frame = 0;
  while (r.More()) {
    const std::vector<uint8_t> bytes = r.Next();
    eve.SendRaw(bytes.data(), bytes.size());
    if (playsAlong && s) eve.Send(net::Input{frame + 1 + s->Setup().inputDelay, {}});
    eve.Poll();
    if (!s) {
      lobby->Poll(0);
      if (lobby->Joined().size() != 1) continue;
      w.network.WhileWaiting([&] { eve.Poll(); });
      s = lobby->Start(config, &error);
      w.network.WhileWaiting(nullptr);
      if (!s) return;
      w.network.WhileWaiting([&] { eve.Poll(); });
    }
    PlayFrames(*s, &frame, 1);
  }
  w.network.WhileWaiting(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Reader r{data, size};
  const bool playsAlong = (data[0] & 2) != 0;
  if (data[0] & 1) {
    AgainstAHost(r, playsAlong);
  } else {
    AgainstAJoiner(r, playsAlong);
  }
  return 0;
}
