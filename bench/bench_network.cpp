// The network game's cost on the loopback address: a frame of lockstep as
// the host plays it with 1 to 4 joined computers, each making a key event a
// frame (the time a frame takes when nobody waits for a clock, so the pace of
// the round trips, and the bytes each side sends and receives a frame), and
// the round trip of one small packet through ENet.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/lockstep.h"

namespace {

plat::InputEvent Key() {
  plat::InputEvent e;
  e.kind = plat::InputKind::KeyDown;
  e.key = 0x20;
  return e;
}

// Each joined computer plays frames until the host leaves; returns the
// bytes it received and sent.
std::pair<uint64_t, uint64_t> Joined(uint16_t port, int i) {
  net::JoinConfig c;
  c.host = "127.0.0.1";
  c.port = port;
  c.fingerprint = "bench";
  c.name = "P" + std::to_string(i);
  std::string error;
  auto s = net::Session::Join(c, &error);
  if (!s) return {0, 0};
  for (uint32_t f = 1;; ++f)
    if (s->Exchange(f, {Key()}, [] { return 1ull; }).stop) break;
  return {s->Stats().bytesReceived / s->Stats().frames, s->Stats().bytesSent / s->Stats().frames};
}

void BM_LockstepFrame(benchmark::State& state) {
  const int joined = static_cast<int>(state.range(0));
  std::promise<uint16_t> port;
  net::HostConfig c;
  c.fingerprint = "bench";
  c.seats.push_back({net::SeatKind::Human, 1, 0, "HOST"});
  for (int i = 0; i < joined; ++i) c.seats.push_back({net::SeatKind::Human, 1, net::kOpenSeat, ""});
  c.say = [&port](const std::string& text) {
    if (text.rfind("hosting on port ", 0) == 0) port.set_value(static_cast<uint16_t>(std::stoi(text.substr(16))));
  };
  auto hosted = std::async(std::launch::async, [&c] {
    std::string error;
    return net::Session::Host(c, &error);
  });
  const uint16_t p = port.get_future().get();
  std::vector<std::future<std::pair<uint64_t, uint64_t>>> others;
  for (int i = 0; i < joined; ++i) others.push_back(std::async(std::launch::async, Joined, p, i + 1));
  auto host = hosted.get();
  if (!host) {
    state.SkipWithError("no game");
    return;
  }
  uint32_t frame = 0;
  for (auto _ : state) {
    const net::FrameInput in = host->Exchange(++frame, {Key()}, [] { return 1ull; });
    benchmark::DoNotOptimize(in.frame.events.size());
  }
  const net::Traffic t = host->Stats();
  host.reset();  // the others stop
  uint64_t received = 0, sent = 0;
  for (auto& o : others) {
    const auto [r, s] = o.get();
    received += r;
    sent += s;
  }
  state.counters["host_sent_bytes_per_frame"] = static_cast<double>(t.bytesSent) / t.frames;
  state.counters["host_received_bytes_per_frame"] = static_cast<double>(t.bytesReceived) / t.frames;
  state.counters["joined_sent_bytes_per_frame"] = joined ? static_cast<double>(sent) / joined : 0;
  state.counters["joined_received_bytes_per_frame"] = joined ? static_cast<double>(received) / joined : 0;
  state.counters["host_waited_us_per_frame"] =
      std::chrono::duration<double, std::micro>(t.waited).count() / static_cast<double>(t.frames);
}
BENCHMARK(BM_LockstepFrame)->DenseRange(1, 4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One packet of a frame's size to the other computer and back.
void BM_RoundTrip(benchmark::State& state) {
  std::string error;
  auto server = net::Link::Listen(0, 1, &error);
  if (!server) {
    state.SkipWithError(error.c_str());
    return;
  }
  const uint16_t port = server->Port();
  std::atomic<bool> stop{false};
  std::thread echo([&] {
    while (!stop) {
      const net::NetEvent e = server->Poll(1);
      if (e.kind == net::NetEvent::Kind::Received) {
        server->Send(e.peer, e.data);
        server->Flush();
      }
    }
    server->Close(200);
  });
  auto client = net::Link::Connect("127.0.0.1", port, 5000, &error);
  if (!client) {
    stop = true;
    echo.join();
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<uint8_t> packet(16, 0x04);
  for (auto _ : state) {
    client->Send(0, packet);
    client->Flush();
    for (;;) {
      const net::NetEvent e = client->Poll(1);
      if (e.kind == net::NetEvent::Kind::Received) break;
      if (e.kind == net::NetEvent::Kind::Disconnected) return state.SkipWithError("link lost");
    }
  }
  stop = true;
  echo.join();
  client->Close(200);
}
BENCHMARK(BM_RoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
