// The lockstep session between computers on the loopback address, each in a
// thread of its own: the lobby before the start (players join, hear the seats,
// leave, are turned away when it is full), the handshake refuses another build, a packet that does
// not read is refused without harm, every computer gets the same input at the
// same frames, and states that differ stop the game on both sides.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/lockstep.h"

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 10000;

// The port a host says it listens on, heard through its `say`.
struct PortSaid {
  std::promise<uint16_t> said;
  std::future<uint16_t> known = said.get_future();
  // Waits for it (bounded): 0 when the host did not say it.
  uint16_t Wait() { return known.wait_for(10s) == std::future_status::ready ? known.get() : 0; }
};

net::HostConfig HostOf(int remotes, PortSaid* port) {
  net::HostConfig c;
  c.fingerprint = "build-a";
  c.seed = 7;
  c.settings = {0, 0, 1, 1, 1, 0, 0, 150};
  c.seats.push_back({net::SeatKind::Computer, 2, 0, "HOST CPU"});
  for (int i = 0; i < remotes; ++i) c.seats.push_back({net::SeatKind::Human, 1, net::kOpenSeat, ""});
  c.joinTimeoutMs = kTimeoutMs;
  c.frameTimeoutMs = kTimeoutMs;
  c.say = [port](const std::string& text) {
    if (text.rfind("hosting on port ", 0) == 0) port->said.set_value(static_cast<uint16_t>(std::stoi(text.substr(16))));
  };
  return c;
}

net::JoinConfig JoinOf(uint16_t port, const std::string& name, const std::string& fingerprint = "build-a") {
  net::JoinConfig c;
  c.host = "127.0.0.1";
  c.port = port;
  c.fingerprint = fingerprint;
  c.name = name;
  c.joinTimeoutMs = kTimeoutMs;
  c.frameTimeoutMs = kTimeoutMs;
  return c;
}

plat::InputEvent Key(int key) {
  plat::InputEvent e;
  e.kind = plat::InputKind::KeyDown;
  e.key = key;
  return e;
}

// What one computer saw: each frame's input as "frame:origin:key" words.
using Seen = std::vector<std::string>;

// Plays `frames` frames: computer `me` presses key 'A' + me at every frame
// divisible by its number plus one, and hashes its state as `hash` says.
Seen Play(net::Session& s, uint32_t frames, uint64_t hash, bool* stopped = nullptr) {
  Seen seen;
  const uint8_t me = s.Setup().you;
  for (uint32_t f = 1; f <= frames; ++f) {
    std::vector<plat::InputEvent> local;
    if (f % (me + 1u) == 0) local.push_back(Key('A' + me));
    const net::FrameInput in = s.Exchange(f, local, [hash] { return hash; });
    if (in.stop) {
      if (stopped) *stopped = in.desync;
      break;
    }
    for (const net::OwnedEvent& e : in.frame.events)
      seen.push_back(std::to_string(f) + ":" + std::to_string(e.origin) + ":" + std::to_string(e.event.key));
  }
  return seen;
}

TEST(Session, AnotherBuildIsRefusedOnBothSidesAndTheSameBuildJoins) {
  PortSaid port;
  std::vector<std::string> hostSaid;
  auto config = HostOf(1, &port);
  auto portSay = config.say;
  config.say = [&](const std::string& text) {
    hostSaid.push_back(text);
    portSay(text);
  };
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    return net::Session::Host(config, &error);
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  std::string error;
  EXPECT_EQ(net::Session::Join(JoinOf(p, "Eve", "build-b"), &error), nullptr);
  EXPECT_NE(error.find("the host refused: a different build of the game"), std::string::npos) << error;
  EXPECT_NE(error.find("build-a"), std::string::npos) << error;
  auto bob = net::Session::Join(JoinOf(p, "Bob"), &error);
  ASSERT_NE(bob, nullptr) << error;
  ASSERT_EQ(host.wait_for(10s), std::future_status::ready);
  auto hostSession = host.get();
  ASSERT_NE(hostSession, nullptr);
  bool refusalSaid = false;
  for (const std::string& line : hostSaid) refusalSaid = refusalSaid || line.find("refused Eve") != std::string::npos;
  EXPECT_TRUE(refusalSaid);
  EXPECT_EQ(bob->Setup().you, 1);
  EXPECT_EQ(bob->Setup().seed, 7u);
  ASSERT_EQ(bob->Setup().seats.size(), 2u);
  EXPECT_EQ(bob->Setup().seats[1].name, "Bob");
  EXPECT_EQ(bob->Setup().seats[1].owner, 1);
  EXPECT_EQ(bob->Setup().inputDelay, hostSession->Setup().inputDelay);
}

TEST(Session, BytesThatDoNotReadAreRefusedAndTheGameStillStarts) {
  PortSaid port;
  const auto config = HostOf(1, &port);
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    return net::Session::Host(config, &error);
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  std::string error;
  {
    auto raw = net::Link::Connect("127.0.0.1", p, kTimeoutMs, &error);
    ASSERT_NE(raw, nullptr) << error;
    for (const std::vector<uint8_t>& junk : std::vector<std::vector<uint8_t>>{
             {}, {0xFF}, {1, 1}, {4, 0, 0, 0, 0, 0xFF, 0xFF}, std::vector<uint8_t>(3000, 0x05)})
      raw->Send(0, junk);
    raw->Flush();
    raw->Close(1000);
  }
  auto bob = net::Session::Join(JoinOf(p, "Bob"), &error);
  ASSERT_NE(bob, nullptr) << error;
  ASSERT_EQ(host.wait_for(10s), std::future_status::ready);
  EXPECT_NE(host.get(), nullptr);
}

TEST(Session, AComputerThatComesLateIsRefused) {
  PortSaid port;
  const auto config = HostOf(1, &port);
  std::atomic<bool> done{false};
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    auto s = net::Session::Host(config, &error);
    while (s && !done) {
      s->Service();
      std::this_thread::sleep_for(1ms);
    }
    return s != nullptr;
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  std::string error;
  auto bob = net::Session::Join(JoinOf(p, "Bob"), &error);
  ASSERT_NE(bob, nullptr) << error;
  EXPECT_EQ(net::Session::Join(JoinOf(p, "Late"), &error), nullptr);
  EXPECT_EQ(error, "the host refused: the game has already started");
  done = true;
  EXPECT_TRUE(host.get());
}

TEST(Session, EveryComputerGetsTheSameInputAtTheSameFrames) {
  PortSaid port;
  const auto config = HostOf(2, &port);
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    auto s = net::Session::Host(config, &error);
    return s ? Play(*s, 300, 1) : Seen{"no game: " + error};
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  auto client = [p](const std::string& name) {
    std::string error;
    auto s = net::Session::Join(JoinOf(p, name), &error);
    return s ? Play(*s, 300, 1) : Seen{"no game: " + error};
  };
  auto bob = std::async(std::launch::async, client, "Bob");
  auto ann = std::async(std::launch::async, client, "Ann");
  const Seen seen = host.get();
  EXPECT_EQ(bob.get(), seen);
  EXPECT_EQ(ann.get(), seen);
  // Every computer's keys are there, none before the input delay.
  ASSERT_FALSE(seen.empty());
  for (const char* key : {":0:65", ":1:66", ":2:67"}) {
    bool found = false;
    for (const std::string& s : seen) found = found || s.find(key) != std::string::npos;
    EXPECT_TRUE(found) << key;
  }
  EXPECT_GT(std::stoi(seen.front()), 2);
}

TEST(Session, StatesThatDifferStopTheGameOnBothSides) {
  PortSaid port;
  const auto config = HostOf(1, &port);
  bool hostDesync = false, bobDesync = false;
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    auto s = net::Session::Host(config, &error);
    return s ? Play(*s, 600, 1, &hostDesync) : Seen{};
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  std::string error;
  auto bob = net::Session::Join(JoinOf(p, "Bob"), &error);
  ASSERT_NE(bob, nullptr) << error;
  const Seen bobSeen = Play(*bob, 600, 2, &bobDesync);
  const Seen hostSeen = host.get();
  EXPECT_TRUE(hostDesync);
  EXPECT_TRUE(bobDesync);
  // Found at the first comparison, a second in, not at the end.
  EXPECT_LT(hostSeen.size(), 300u);
}

// Polls the joiners and the lobby until `done` holds (bounded).
template <typename Done>
bool PollUntil(net::HostLobby& lobby, std::vector<net::Joiner*> joiners, Done done) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    lobby.Poll(1);
    for (net::Joiner* j : joiners) j->Poll(1);
    if (done()) return true;
  }
  return false;
}

TEST(Lobby, PlayersJoinHearTheSeatsLeaveAndAreTurnedAwayWhenItIsFull) {
  std::string error;
  auto lobby = net::HostLobby::Open(0, "build-a", &error);
  ASSERT_NE(lobby, nullptr) << error;
  lobby->SetRoom(2);
  auto bob = net::Joiner::Begin(JoinOf(lobby->Port(), "Bob"), &error);
  auto ann = net::Joiner::Begin(JoinOf(lobby->Port(), "Ann"), &error);
  ASSERT_TRUE(bob && ann) << error;
  ASSERT_TRUE(PollUntil(*lobby, {bob.get()}, [&] { return lobby->Joined().size() == 1; }));
  ASSERT_TRUE(PollUntil(*lobby, {bob.get(), ann.get()}, [&] { return lobby->Joined().size() == 2; }));
  EXPECT_EQ(lobby->Joined(), (std::vector<std::string>{"Bob", "Ann"}));

  auto eve = net::Joiner::Begin(JoinOf(lobby->Port(), "Eve"), &error);
  ASSERT_NE(eve, nullptr) << error;
  ASSERT_TRUE(
      PollUntil(*lobby, {bob.get(), ann.get(), eve.get()}, [&] { return eve->Now() == net::Joiner::Stage::Failed; }));
  EXPECT_EQ(eve->Error(), "the host refused: the game is full");

  // The seats as the host sets them up: its own player, two open seats, a
  // computer player. Each joiner hears them with its own place filled in.
  const std::vector<net::Seat> seats = {{net::SeatKind::Human, 1, 0, "Host"},
                                        {net::SeatKind::Human, 1, net::kOpenSeat, ""},
                                        {net::SeatKind::Computer, 0, 0, "EASY ONE"},
                                        {net::SeatKind::Human, 1, net::kOpenSeat, ""}};
  lobby->Announce(seats, {0, 0, 1, 1, 1, 0, 0, 150}, 40, 3);
  ASSERT_TRUE(PollUntil(*lobby, {bob.get(), ann.get()}, [&] { return ann->Told() && bob->Told(); }));
  EXPECT_EQ(bob->Told()->you, 1);
  EXPECT_EQ(ann->Told()->you, 2);
  ASSERT_EQ(ann->Told()->seats.size(), 4u);
  EXPECT_EQ(ann->Told()->seats[1].name, "Bob");
  EXPECT_EQ(ann->Told()->seats[3].name, "Ann");
  EXPECT_EQ(ann->Told()->seats[3].owner, 2);
  EXPECT_EQ(ann->Told()->turnSeconds, 40);
  EXPECT_EQ(ann->Told()->rounds, 3);

  // Bob leaves before the start: the host hears it, and one open seat is
  // left for Ann; a start with two open seats is refused.
  bob.reset();
  ASSERT_TRUE(PollUntil(*lobby, {ann.get()}, [&] { return lobby->Joined().size() == 1; }));
  bool leftSaid = false;
  for (const std::string& news : lobby->TakeNews()) leftSaid = leftSaid || news == "Bob left before the start";
  EXPECT_TRUE(leftSaid);
  net::HostConfig config;
  config.seed = 5;
  config.seats = seats;
  config.frameTimeoutMs = kTimeoutMs;
  EXPECT_EQ(lobby->Start(config, &error), nullptr);
  EXPECT_EQ(error, "the seats left open and the players who joined differ");
  config.seats.pop_back();

  std::atomic<bool> hostDone{false};
  auto annPolls = std::async(std::launch::async, [&] {
    while (!hostDone && ann->Poll(1) == net::Joiner::Stage::Waiting) {
    }
    while (ann->Now() == net::Joiner::Stage::Waiting) ann->Poll(1);
    return ann->TakeSession();
  });
  auto hostSession = lobby->Start(config, &error);
  hostDone = true;
  ASSERT_NE(hostSession, nullptr) << error;
  auto annSession = annPolls.get();
  ASSERT_NE(annSession, nullptr) << ann->Error();
  EXPECT_EQ(annSession->Setup().you, 1);
  EXPECT_EQ(annSession->Setup().seats[1].name, "Ann");
  EXPECT_EQ(annSession->Setup().seed, 5u);
  auto hostPlays = std::async(std::launch::async, [&] { return Play(*hostSession, 120, 1); });
  const Seen annSeen = Play(*annSession, 120, 1);
  EXPECT_EQ(hostPlays.get(), annSeen);
  EXPECT_FALSE(annSeen.empty());
}

// A player who leaves while the host measures the round trips before the
// start: the start fails, naming them, and they are gone from the lobby.
TEST(Lobby, APlayerLeavingAsTheGameStartsIsGoneFromTheLobby) {
  std::string error;
  auto lobby = net::HostLobby::Open(0, "build-a", &error);
  ASSERT_NE(lobby, nullptr) << error;
  auto bob = net::Joiner::Begin(JoinOf(lobby->Port(), "Bob"), &error);
  ASSERT_NE(bob, nullptr) << error;
  ASSERT_TRUE(PollUntil(*lobby, {bob.get()}, [&] { return lobby->Joined().size() == 1; }));
  bob.reset();  // says goodbye; the lobby hears it only while starting
  net::HostConfig config;
  config.seats = {{net::SeatKind::Computer, 1, 0, "CPU"}, {net::SeatKind::Human, 1, net::kOpenSeat, ""}};
  config.frameTimeoutMs = kTimeoutMs;
  EXPECT_EQ(lobby->Start(config, &error), nullptr);
  EXPECT_EQ(error, "Bob left before the start");
  EXPECT_TRUE(lobby->Joined().empty());
}

TEST(Lobby, AJoinerHearsWhenTheHostClosesTheLobbyOrNobodyAnswers) {
  std::string error;
  auto lobby = net::HostLobby::Open(0, "build-a", &error);
  ASSERT_NE(lobby, nullptr) << error;
  const uint16_t port = lobby->Port();
  auto bob = net::Joiner::Begin(JoinOf(port, "Bob"), &error);
  ASSERT_NE(bob, nullptr) << error;
  ASSERT_TRUE(PollUntil(*lobby, {bob.get()}, [&] { return lobby->Joined().size() == 1; }));
  lobby.reset();
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (bob->Poll(5) == net::Joiner::Stage::Waiting && std::chrono::steady_clock::now() < end) {
  }
  EXPECT_EQ(bob->Now(), net::Joiner::Stage::Failed);
  EXPECT_EQ(bob->Error(), "the host closed the game");
  // Nobody listens on the port now.
  net::JoinConfig config = JoinOf(port, "Ann");
  config.connectTimeoutMs = 500;
  auto ann = net::Joiner::Begin(config, &error);
  ASSERT_NE(ann, nullptr) << error;
  const auto end2 = std::chrono::steady_clock::now() + 20s;
  while (ann->Poll(5) == net::Joiner::Stage::Connecting && std::chrono::steady_clock::now() < end2) {
  }
  EXPECT_EQ(ann->Now(), net::Joiner::Stage::Failed);
  EXPECT_EQ(ann->Error(), "no answer from 127.0.0.1:" + std::to_string(port));
}

// A host that waits for players who leave: Bob leaves after 100 frames; the
// frames go on, marked with his going; he joins again under his name, plays
// the whole game through from its start and then plays on in step, his keys
// counting again.
TEST(Session, APlayerTheHostWaitsForComesBackAndCatchesUp) {
  PortSaid port;
  auto config = HostOf(1, &port);
  config.waitForReturn = true;
  constexpr uint32_t kFrames = 400;
  // Each frame as "frame:origin:key", and the frames that mark a going or a
  // coming back as "frame:away:bits" / "frame:back:bits".
  auto play = [](net::Session& s, uint32_t from, uint32_t to, Seen* seen, const std::function<void(uint32_t)>& each) {
    const uint8_t me = s.Setup().you;
    for (uint32_t f = from; f <= to; ++f) {
      if (each) each(f);
      std::vector<plat::InputEvent> local;
      if (f % (me + 1u) == 0) local.push_back(Key('A' + me));
      const net::FrameInput in = s.Exchange(f, local, [] { return 1; });
      if (in.stop) return;
      for (const net::OwnedEvent& e : in.frame.events)
        seen->push_back(std::to_string(f) + ":" + std::to_string(e.origin) + ":" + std::to_string(e.event.key));
      if (in.frame.away) seen->push_back(std::to_string(f) + ":away:" + std::to_string(in.frame.away));
      if (in.frame.back) seen->push_back(std::to_string(f) + ":back:" + std::to_string(in.frame.back));
    }
  };
  std::atomic<bool> bobLeft{false};
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    auto s = net::Session::Host(config, &error);
    Seen seen;
    if (!s) return Seen{"no game: " + error};
    // The host holds at frame 200 until Bob is back (bounded).
    play(*s, 1, kFrames, &seen, [&](uint32_t f) {
      if (f != 200) return;
      const auto end = std::chrono::steady_clock::now() + 10s;
      while ((!bobLeft || s->Waiting()) && std::chrono::steady_clock::now() < end) {
        s->Service();
        std::this_thread::sleep_for(1ms);
      }
    });
    return seen;
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  std::string error;
  Seen before;
  {
    auto bob = net::Session::Join(JoinOf(p, "Bob"), &error);
    ASSERT_NE(bob, nullptr) << error;
    play(*bob, 1, 100, &before, nullptr);
  }
  bobLeft = true;
  auto again = net::Session::Join(JoinOf(p, "Bob"), &error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(again->Setup().you, 1);
  Seen after;
  bool caughtUp = false;
  play(*again, 1, kFrames, &after, [&](uint32_t) { caughtUp = caughtUp || !again->Behind(); });
  const Seen hostSeen = host.get();
  EXPECT_EQ(after, hostSeen);
  ASSERT_LE(before.size(), hostSeen.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), hostSeen.begin()));
  EXPECT_TRUE(caughtUp);
  // Bob went away and came back, and his keys count again afterwards.
  size_t away = 0, back = 0, bobKeysAfter = 0;
  for (size_t i = 0; i < hostSeen.size(); ++i) {
    const std::string& word = hostSeen[i];
    if (word.find(":away:2") != std::string::npos) away = i;
    if (word.find(":back:2") != std::string::npos) back = i;
    if (back && i > back && word.find(":1:66") != std::string::npos) ++bobKeysAfter;
  }
  EXPECT_GT(away, 0u);
  EXPECT_GT(back, away);
  EXPECT_GT(bobKeysAfter, 0u);
}

TEST(Session, AComputerOtherThanTheOneAwayIsRefused) {
  PortSaid port;
  auto config = HostOf(1, &port);
  config.waitForReturn = true;
  std::atomic<bool> done{false}, waiting{false};
  auto host = std::async(std::launch::async, [&] {
    std::string error;
    auto s = net::Session::Host(config, &error);
    for (uint32_t f = 1; s && !done && f < 100000; ++f) {
      if (s->Exchange(f, {}, nullptr).stop) break;
      waiting = s->Waiting();
      std::this_thread::sleep_for(1ms);
    }
    return s != nullptr;
  });
  const uint16_t p = port.Wait();
  ASSERT_NE(p, 0);
  std::string error;
  {
    auto bob = net::Session::Join(JoinOf(p, "Bob"), &error);
    ASSERT_NE(bob, nullptr) << error;
    for (uint32_t f = 1; f <= 20; ++f) bob->Exchange(f, {}, nullptr);
  }
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!waiting && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(net::Session::Join(JoinOf(p, "Eve"), &error), nullptr);
  EXPECT_EQ(error, "the host refused: the game has already started");
  EXPECT_EQ(net::Session::Join(JoinOf(p, "Bob", "build-b"), &error), nullptr);
  EXPECT_EQ(error, "the host refused: the game has already started");
  done = true;
  EXPECT_TRUE(host.get());
}

}  // namespace
