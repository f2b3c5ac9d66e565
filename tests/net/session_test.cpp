// The lockstep session between computers on a network in memory, driven from
// one thread on a clock that moves only while someone waits: the lobby before
// the start (players join, hear the seats, leave, are turned away when it is
// full), the handshake refuses another build, a packet that does not read is
// refused without harm, the input delay follows the round trip, every
// computer gets the same input at the same frames, and states that differ
// stop the game on both sides, or let go the one computer out of step. And
// hostile peers: a host or a joiner flooding frames, messages or input, idle
// and half-open connections, a silent player and one too slow for the game
// are bounded and let go, with a message, while the others play on.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/lockstep.h"
#include "net/loopback.h"
#include "platform/display.h"

namespace {

using namespace std::chrono_literals;
using Stage = net::Joiner::Stage;

constexpr int kTimeoutMs = 10000;
constexpr uint16_t kPort = 7000;

// The computers' network and the time they share.
struct Wire {
  net::ManualClock clock;
  net::LoopbackNetwork network{&clock};
  net::Environment env{&network, &clock};
};

net::HostConfig HostOf(int remotes, const Wire& w) {
  net::HostConfig c;
  c.port = kPort;
  c.fingerprint = "build-a";
  c.seed = 7;
  c.settings = {0, 0, 1, 1, 1, 0, 0, 150};
  c.seats.push_back({net::SeatKind::Computer, 2, 0, "HOST CPU"});
  for (int i = 0; i < remotes; ++i) c.seats.push_back({net::SeatKind::Human, 1, net::kOpenSeat, ""});
  c.joinTimeoutMs = kTimeoutMs;
  c.frameTimeoutMs = kTimeoutMs;
  c.env = w.env;
  return c;
}

net::JoinConfig JoinOf(const Wire& w, const std::string& name, const std::string& fingerprint = "build-a") {
  net::JoinConfig c;
  c.host = "127.0.0.1";
  c.port = kPort;
  c.fingerprint = fingerprint;
  c.name = name;
  c.joinTimeoutMs = kTimeoutMs;
  c.frameTimeoutMs = kTimeoutMs;
  c.env = w.env;
  return c;
}

std::unique_ptr<net::Joiner> Begin(const Wire& w, const std::string& name, const std::string& fingerprint = "build-a") {
  std::string error;
  auto j = net::Joiner::Begin(JoinOf(w, name, fingerprint), &error);
  EXPECT_NE(j, nullptr) << error;
  return j;
}

// Takes `step` (which polls without waiting) until `done` holds, the clock
// moving on a millisecond between steps; false when a minute of it passes.
bool Until(Wire& w, const std::function<void()>& step, const std::function<bool()>& done) {
  const auto end = w.clock.Now() + 60s;
  while (w.clock.Now() < end) {
    step();
    if (done()) return true;
    w.clock.Advance(1ms);
  }
  return false;
}

// Starts `config`'s game with Session::Host, the players joining under
// `names` in turn while the host waits: the host's session and theirs, or no
// host's session, `error` saying why, when the game did not start everywhere.
struct Game {
  std::unique_ptr<net::Session> host;
  std::vector<std::unique_ptr<net::Session>> joined;
};
Game StartGame(Wire& w, const net::HostConfig& config, const std::vector<std::string>& names, std::string* error) {
  std::vector<std::unique_ptr<net::Joiner>> joiners;
  w.network.WhileWaiting([&] {
    for (auto& j : joiners) j->Poll(0);
    if (joiners.size() < names.size() && (joiners.empty() || joiners.back()->Now() == Stage::Waiting))
      joiners.push_back(Begin(w, names[joiners.size()]));
  });
  Game g;
  g.host = net::Session::Host(config, error);
  w.network.WhileWaiting(nullptr);
  if (!g.host) return g;
  const auto started = [&] {
    for (auto& j : joiners)
      if (j->Now() != Stage::Started) return false;
    return true;
  };
  EXPECT_TRUE(Until(
      w,
      [&] {
        for (auto& j : joiners) j->Poll(0);
      },
      started));
  for (auto& j : joiners) {
    g.joined.push_back(j->TakeSession());
    if (!g.joined.back()) *error = j->Error(), g.host.reset();
  }
  return g;
}

plat::InputEvent Key(int key) {
  plat::InputEvent e;
  e.kind = plat::InputKind::KeyDown;
  e.key = key;
  return e;
}

// What one computer saw: each frame's input as "frame:origin:key", and the
// frames that mark a leaving, a going or a coming back as "frame:dropped:bits",
// "frame:away:bits" and "frame:back:bits".
using Seen = std::vector<std::string>;

// One computer in a game: computer `me` presses key 'A' + me at every frame
// divisible by its number plus one, and hashes its state as `hash`.
struct Player {
  explicit Player(net::Session* session, uint64_t stateHash = 1) : s(session), hash(stateHash) {}
  net::Session* s;
  uint64_t hash;
  Seen seen;
  bool stopped = false, desync = false;
  std::string why;
  uint32_t next = 1;  // the next frame it plays, when it plays at its own pace

  void Frame(uint32_t f) {
    const uint8_t me = s->Setup().you;
    std::vector<plat::InputEvent> local;
    if (f % (me + 1u) == 0) local.push_back(Key('A' + me));
    const net::FrameInput in = s->Exchange(f, local, [this] { return hash; });
    next = f + 1;
    if (in.stop) {
      stopped = true;
      desync = in.desync;
      why = in.why;
      return;
    }
    const std::string at = std::to_string(f) + ":";
    for (const net::OwnedEvent& e : in.frame.events)
      seen.push_back(at + std::to_string(e.origin) + ":" + std::to_string(e.event.key));
    if (in.frame.dropped) seen.push_back(at + "dropped:" + std::to_string(in.frame.dropped));
    if (in.frame.away) seen.push_back(at + "away:" + std::to_string(in.frame.away));
    if (in.frame.back) seen.push_back(at + "back:" + std::to_string(in.frame.back));
  }
};

// Plays frames `from` to `to`, each computer in turn, the host first. The
// host's frame needs the others' input for it, which they sent input-delay
// frames before; theirs needs only the host's: nobody waits for a move not
// yet made.
void PlayInTurn(const std::vector<Player*>& players, uint32_t from, uint32_t to) {
  for (uint32_t f = from; f <= to; ++f)
    for (Player* p : players)
      if (!p->stopped) p->Frame(f);
}

bool Said(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// A build's fingerprint is its version and what tells builds apart: the
// refusal names the host's version, and neither computer's fingerprint.
// Whether a message shown since the `from`th of the run's says `part`.
bool ShownSince(size_t from, const std::string& part) {
  const std::vector<std::string> shown = plat::MessagesShown();
  return from < shown.size() && Said({shown.begin() + static_cast<long>(from), shown.end()}, part);
}

TEST(Session, AnotherBuildIsRefusedOnBothSidesAndTheSameBuildJoins) {
  Wire w;
  std::vector<std::string> hostSaid;
  auto config = HostOf(1, w);
  config.fingerprint = "1.4-a1b2c3";
  config.say = [&](const std::string& text) { hostSaid.push_back(text); };
  std::unique_ptr<net::Joiner> eve, bob;
  // Eve, of another build, first; Bob once she is turned away.
  w.network.WhileWaiting([&] {
    if (!eve) eve = Begin(w, "Eve", "1.4-d4e5f6");
    if (eve->Poll(0) != Stage::Failed) return;
    if (!bob) bob = Begin(w, "Bob", "1.4-a1b2c3");
    bob->Poll(0);
  });
  std::string error;
  auto host = net::Session::Host(config, &error);
  w.network.WhileWaiting(nullptr);
  ASSERT_NE(host, nullptr) << error;
  ASSERT_TRUE(eve && bob);
  EXPECT_EQ(eve->Error(), "the host refused: a different build of the game (the host runs version 1.4)");
  EXPECT_TRUE(Said(hostSaid, "refused Eve"));
  EXPECT_TRUE(Said(hostSaid, "hosting on port " + std::to_string(kPort)));
  ASSERT_TRUE(Until(
      w, [&] { bob->Poll(0); }, [&] { return bob->Now() == Stage::Started; }));
  const auto bobSession = bob->TakeSession();
  EXPECT_EQ(bobSession->Setup().you, 1);
  EXPECT_EQ(bobSession->Setup().seed, 7u);
  ASSERT_EQ(bobSession->Setup().seats.size(), 2u);
  EXPECT_EQ(bobSession->Setup().seats[1].name, "Bob");
  EXPECT_EQ(bobSession->Setup().seats[1].owner, 1);
  EXPECT_EQ(bobSession->Setup().inputDelay, host->Setup().inputDelay);
}

TEST(Session, BytesThatDoNotReadAreRefusedAndTheGameStillStarts) {
  Wire w;
  std::string error;
  auto lobby = net::HostLobby::Open(kPort, "build-a", &error, w.env);
  ASSERT_NE(lobby, nullptr) << error;
  auto raw = w.network.BeginConnect("127.0.0.1", kPort, &error);
  ASSERT_NE(raw, nullptr) << error;
  bool connected = false;
  ASSERT_TRUE(Until(
      w,
      [&] {
        lobby->Poll(0);
        connected = connected || raw->Poll(0).kind == net::NetEvent::Kind::Connected;
      },
      [&] { return connected; }));
  for (const std::vector<uint8_t>& junk : std::vector<std::vector<uint8_t>>{
           {}, {0xFF}, {1, 1}, {4, 0, 0, 0, 0, 0xFF, 0xFF}, std::vector<uint8_t>(3000, 0x05)})
    raw->Send(0, junk);
  raw->Close(1000);
  raw.reset();
  auto bob = Begin(w, "Bob");
  ASSERT_TRUE(Until(
      w,
      [&] {
        lobby->Poll(0);
        bob->Poll(0);
      },
      [&] { return !lobby->Joined().empty(); }));
  EXPECT_EQ(lobby->Joined(), std::vector<std::string>{"Bob"});
  auto config = HostOf(1, w);
  w.network.WhileWaiting([&] { bob->Poll(0); });
  EXPECT_NE(lobby->Start(config, &error), nullptr) << error;
  w.network.WhileWaiting(nullptr);
  EXPECT_TRUE(Until(
      w, [&] { bob->Poll(0); }, [&] { return bob->Now() == Stage::Started; }))
      << bob->Error();
}

TEST(Session, AComputerThatComesLateIsRefused) {
  Wire w;
  std::string error;
  Game g = StartGame(w, HostOf(1, w), {"Bob"}, &error);
  ASSERT_NE(g.host, nullptr) << error;
  auto late = Begin(w, "Late");
  ASSERT_TRUE(Until(
      w,
      [&] {
        g.host->Service();
        late->Poll(0);
      },
      [&] { return late->Now() == Stage::Failed; }));
  EXPECT_EQ(late->Error(), "the host refused: the game has already started");
}

// With the round trip as short as it gets and as a slow network's.
TEST(Session, EveryComputerGetsTheSameInputAtTheSameFrames) {
  for (const auto oneWay : {0ms, 50ms}) {
    SCOPED_TRACE(oneWay.count());
    Wire w;
    w.network.SetDelay(oneWay);
    std::string error;
    Game g = StartGame(w, HostOf(2, w), {"Bob", "Ann"}, &error);
    ASSERT_NE(g.host, nullptr) << error;
    ASSERT_EQ(g.joined.size(), 2u);
    Player host{g.host.get()}, bob{g.joined[0].get()}, ann{g.joined[1].get()};
    PlayInTurn({&host, &bob, &ann}, 1, 300);
    EXPECT_FALSE(host.stopped || bob.stopped || ann.stopped);
    EXPECT_EQ(bob.seen, host.seen);
    EXPECT_EQ(ann.seen, host.seen);
    // Every computer's keys are there, none before the input delay.
    ASSERT_FALSE(host.seen.empty());
    for (const char* key : {":0:65", ":1:66", ":2:67"}) EXPECT_TRUE(Said(host.seen, key)) << key;
    EXPECT_GT(std::stoi(host.seen.front()), 2);
  }
}

TEST(Session, StatesThatDifferStopTheGameOnBothSides) {
  Wire w;
  std::string error;
  Game g = StartGame(w, HostOf(1, w), {"Bob"}, &error);
  ASSERT_NE(g.host, nullptr) << error;
  Player host{g.host.get(), 1}, bob{g.joined[0].get(), 2};
  PlayInTurn({&host, &bob}, 1, 600);
  EXPECT_TRUE(host.desync);
  EXPECT_TRUE(bob.desync);
  // Found at the first comparison, a second in, not at the end.
  EXPECT_LT(host.seen.size(), 300u);
}

// The host measures the round trip before the start and chooses the input
// delay from it: the round trip in frames and two more, at most half a second.
TEST(Session, TheInputDelayGrowsWithTheRoundTrip) {
  struct Case {
    std::chrono::milliseconds oneWay;
    int delay;
  };
  for (const Case& c : std::vector<Case>{{0ms, 2}, {50ms, 8}, {200ms, 26}, {300ms, 30}}) {
    SCOPED_TRACE(c.oneWay.count());
    Wire w;
    w.network.SetDelay(c.oneWay);
    std::vector<std::string> hostSaid;
    auto config = HostOf(1, w);
    config.say = [&](const std::string& text) { hostSaid.push_back(text); };
    std::string error;
    Game g = StartGame(w, config, {"Bob"}, &error);
    ASSERT_NE(g.host, nullptr) << error;
    EXPECT_EQ(g.host->Setup().inputDelay, c.delay);
    EXPECT_EQ(g.joined[0]->Setup().inputDelay, c.delay);
    EXPECT_TRUE(Said(hostSaid, "(round trip " + std::to_string(2 * c.oneWay.count()) + " ms)"));
  }
}

// Polls the lobby and the joiners until `done` holds (bounded).
bool PollUntil(Wire& w, net::HostLobby& lobby, std::vector<net::Joiner*> joiners, const std::function<bool()>& done) {
  return Until(
      w,
      [&] {
        lobby.Poll(0);
        for (net::Joiner* j : joiners) j->Poll(0);
      },
      done);
}

TEST(Lobby, PlayersJoinHearTheSeatsLeaveAndAreTurnedAwayWhenItIsFull) {
  Wire w;
  std::string error;
  auto lobby = net::HostLobby::Open(0, "build-a", &error, w.env);
  ASSERT_NE(lobby, nullptr) << error;
  lobby->SetRoom(2);
  auto join = [&](const std::string& name) {
    net::JoinConfig c = JoinOf(w, name);
    c.port = lobby->Port();
    return net::Joiner::Begin(c, &error);
  };
  auto bob = join("Bob");
  auto ann = join("Ann");
  ASSERT_TRUE(bob && ann) << error;
  ASSERT_TRUE(PollUntil(w, *lobby, {bob.get()}, [&] { return lobby->Joined().size() == 1; }));
  ASSERT_TRUE(PollUntil(w, *lobby, {bob.get(), ann.get()}, [&] { return lobby->Joined().size() == 2; }));
  EXPECT_EQ(lobby->Joined(), (std::vector<std::string>{"Bob", "Ann"}));

  auto eve = join("Eve");
  ASSERT_NE(eve, nullptr) << error;
  ASSERT_TRUE(PollUntil(w, *lobby, {bob.get(), ann.get(), eve.get()}, [&] { return eve->Now() == Stage::Failed; }));
  EXPECT_EQ(eve->Error(), "the host refused: the game is full");

  // The seats as the host sets them up: its own player, two open seats, a
  // computer player. Each joiner hears them with its own place filled in.
  const std::vector<net::Seat> seats = {{net::SeatKind::Human, 1, 0, "Host"},
                                        {net::SeatKind::Human, 1, net::kOpenSeat, ""},
                                        {net::SeatKind::Computer, 0, 0, "EASY ONE"},
                                        {net::SeatKind::Human, 1, net::kOpenSeat, ""}};
  lobby->Announce(seats, {0, 0, 1, 1, 1, 0, 0, 150}, 40, 3);
  ASSERT_TRUE(PollUntil(w, *lobby, {bob.get(), ann.get()}, [&] { return ann->Told() && bob->Told(); }));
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
  ASSERT_TRUE(PollUntil(w, *lobby, {ann.get()}, [&] { return lobby->Joined().size() == 1; }));
  EXPECT_TRUE(Said(lobby->TakeNews(), "Bob left before the start"));
  net::HostConfig config;
  config.seed = 5;
  config.seats = seats;
  config.frameTimeoutMs = kTimeoutMs;
  EXPECT_EQ(lobby->Start(config, &error), nullptr);
  EXPECT_EQ(error, "the seats left open and the players who joined differ");
  config.seats.pop_back();

  // Ann answers the host's pings while it starts.
  w.network.WhileWaiting([&] { ann->Poll(0); });
  auto hostSession = lobby->Start(config, &error);
  w.network.WhileWaiting(nullptr);
  ASSERT_NE(hostSession, nullptr) << error;
  ASSERT_TRUE(Until(
      w, [&] { ann->Poll(0); }, [&] { return ann->Now() != Stage::Waiting; }));
  auto annSession = ann->TakeSession();
  ASSERT_NE(annSession, nullptr) << ann->Error();
  EXPECT_EQ(annSession->Setup().you, 1);
  EXPECT_EQ(annSession->Setup().seats[1].name, "Ann");
  EXPECT_EQ(annSession->Setup().seed, 5u);
  Player hostPlays{hostSession.get()}, annPlays{annSession.get()};
  PlayInTurn({&hostPlays, &annPlays}, 1, 120);
  EXPECT_EQ(hostPlays.seen, annPlays.seen);
  EXPECT_FALSE(annPlays.seen.empty());
}

// A player who leaves while the host measures the round trips before the
// start: the start fails, naming them, and they are gone from the lobby.
TEST(Lobby, APlayerLeavingAsTheGameStartsIsGoneFromTheLobby) {
  Wire w;
  std::string error;
  auto lobby = net::HostLobby::Open(kPort, "build-a", &error, w.env);
  ASSERT_NE(lobby, nullptr) << error;
  auto bob = Begin(w, "Bob");
  ASSERT_TRUE(PollUntil(w, *lobby, {bob.get()}, [&] { return lobby->Joined().size() == 1; }));
  bob.reset();  // says goodbye; the lobby hears it only while starting
  net::HostConfig config;
  config.seats = {{net::SeatKind::Computer, 1, 0, "CPU"}, {net::SeatKind::Human, 1, net::kOpenSeat, ""}};
  config.frameTimeoutMs = kTimeoutMs;
  EXPECT_EQ(lobby->Start(config, &error), nullptr);
  EXPECT_EQ(error, "Bob left before the start");
  EXPECT_TRUE(lobby->Joined().empty());
}

TEST(Lobby, AJoinerHearsWhenTheHostClosesTheLobby) {
  Wire w;
  std::string error;
  auto lobby = net::HostLobby::Open(kPort, "build-a", &error, w.env);
  ASSERT_NE(lobby, nullptr) << error;
  auto bob = Begin(w, "Bob");
  ASSERT_TRUE(PollUntil(w, *lobby, {bob.get()}, [&] { return lobby->Joined().size() == 1; }));
  lobby.reset();
  ASSERT_TRUE(Until(
      w, [&] { bob->Poll(0); }, [&] { return bob->Now() != Stage::Waiting; }));
  EXPECT_EQ(bob->Now(), Stage::Failed);
  EXPECT_EQ(bob->Error(), "the host closed the game");
}

// Nobody listens: the joiner gives up when its own time is out, or earlier
// when the network gives up on the connection.
TEST(Lobby, AJoinerGivesUpWhenNobodyAnswers) {
  struct Case {
    int connectTimeoutMs;
    std::chrono::milliseconds failsAfter;
  };
  for (const Case& c :
       std::vector<Case>{{500, 500ms}, {kTimeoutMs, std::chrono::milliseconds(net::LoopbackNetwork::kGoneAfterMs)}}) {
    SCOPED_TRACE(c.connectTimeoutMs);
    Wire w;
    net::JoinConfig config = JoinOf(w, "Ann");
    config.connectTimeoutMs = c.connectTimeoutMs;
    std::string error;
    auto ann = net::Joiner::Begin(config, &error);
    ASSERT_NE(ann, nullptr) << error;
    const auto began = w.clock.Now();
    ASSERT_TRUE(Until(
        w, [&] { ann->Poll(0); }, [&] { return ann->Now() != Stage::Connecting; }));
    EXPECT_EQ(ann->Now(), Stage::Failed);
    EXPECT_EQ(ann->Error(), "no answer from 127.0.0.1:" + std::to_string(kPort));
    EXPECT_EQ(w.clock.Now() - began, c.failsAfter);
  }
}

// A host that waits for players who leave: Bob leaves after 100 frames; the
// frames go on, marked with his going; he joins again under his name, plays
// the whole game through from its start and then plays on in step, his keys
// counting again.
TEST(Session, APlayerTheHostWaitsForComesBackAndCatchesUp) {
  Wire w;
  auto config = HostOf(1, w);
  config.waitForReturn = true;
  std::string error;
  Game g = StartGame(w, config, {"Bob"}, &error);
  ASSERT_NE(g.host, nullptr) << error;
  Player host{g.host.get()};
  Seen before;
  {
    Player bob{g.joined[0].get()};
    PlayInTurn({&host, &bob}, 1, 100);
    before = bob.seen;
  }
  g.joined[0].reset();
  PlayInTurn({&host}, 101, 199);
  EXPECT_TRUE(g.host->Waiting());

  auto again = Begin(w, "Bob");
  ASSERT_TRUE(Until(
      w,
      [&] {
        g.host->Service();
        again->Poll(0);
      },
      [&] { return again->Now() == Stage::Started; }))
      << again->Error();
  EXPECT_FALSE(g.host->Waiting());
  const auto bobAgain = again->TakeSession();
  EXPECT_EQ(bobAgain->Setup().you, 1);
  Player bob{bobAgain.get()};
  // The frames he missed pile up until he has played them through; the host
  // sends them on as he plays them, half a window ahead of him.
  PlayInTurn({&bob}, 1, 1);
  EXPECT_TRUE(bobAgain->Behind());
  EXPECT_LE(bobAgain->FramesHeld(), net::kFrameWindow / 2);
  w.network.WhileWaiting([&] { g.host->Service(); });
  PlayInTurn({&bob}, 2, 199);
  w.network.WhileWaiting(nullptr);
  PlayInTurn({&host, &bob}, 200, 400);
  EXPECT_FALSE(bobAgain->Behind());
  EXPECT_FALSE(host.stopped || bob.stopped);
  EXPECT_EQ(bob.seen, host.seen);
  ASSERT_LE(before.size(), host.seen.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), host.seen.begin()));
  // Bob went away and came back, and his keys count again afterwards.
  size_t away = 0, back = 0, bobKeysAfter = 0;
  for (size_t i = 0; i < host.seen.size(); ++i) {
    const std::string& word = host.seen[i];
    if (word.find(":away:2") != std::string::npos) away = i;
    if (word.find(":back:2") != std::string::npos) back = i;
    if (back && i > back && word.find(":1:66") != std::string::npos) ++bobKeysAfter;
  }
  EXPECT_GT(away, 0u);
  EXPECT_GT(back, away);
  EXPECT_GT(bobKeysAfter, 0u);
}

TEST(Session, AComputerOtherThanTheOneAwayIsRefused) {
  Wire w;
  auto config = HostOf(1, w);
  config.waitForReturn = true;
  std::string error;
  Game g = StartGame(w, config, {"Bob"}, &error);
  ASSERT_NE(g.host, nullptr) << error;
  Player host{g.host.get()};
  {
    Player bob{g.joined[0].get()};
    PlayInTurn({&host, &bob}, 1, 20);
  }
  g.joined[0].reset();
  uint32_t frame = 20;
  ASSERT_TRUE(Until(
      w, [&] { host.Frame(++frame); }, [&] { return g.host->Waiting(); }));
  for (const auto& [name, build] :
       std::vector<std::pair<std::string, std::string>>{{"Eve", "build-a"}, {"Bob", "build-b"}}) {
    auto other = Begin(w, name, build);
    ASSERT_TRUE(Until(
        w,
        [&] {
          host.Frame(++frame);
          other->Poll(0);
        },
        [&] { return other->Now() == Stage::Failed; }))
        << name;
    EXPECT_EQ(other->Error(), "the host refused: the game has already started") << name;
  }
  EXPECT_TRUE(g.host->Waiting());
  EXPECT_FALSE(host.stopped);
}

// A computer at the raw end of a link, sending what the test makes it send:
// a hostile peer. It hears what comes as messages.
struct Raw {
  explicit Raw(std::unique_ptr<net::Link> l = nullptr) : link(std::move(l)) {}
  std::unique_ptr<net::Link> link;
  std::vector<net::Message> heard;
  bool connected = false, gone = false;
  void Poll() {
    for (net::NetEvent e = link->Poll(0); e.kind != net::NetEvent::Kind::None; e = link->Poll(0)) {
      connected = connected || e.kind == net::NetEvent::Kind::Connected;
      gone = gone || e.kind == net::NetEvent::Kind::Disconnected;
      if (e.kind != net::NetEvent::Kind::Received) continue;
      if (auto m = net::Decode(e.data)) heard.push_back(*m);
    }
  }
  void Send(const net::Message& m) { link->Send(0, net::Encode(m)); }
  template <typename T>
  const T* Last() const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (const T* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
};

Raw Connect(Wire& w) {
  std::string error;
  Raw raw(w.network.BeginConnect("127.0.0.1", kPort, &error));
  EXPECT_NE(raw.link, nullptr) << error;
  return raw;
}

// A fake host on kPort that lets one joiner in and starts the game: the
// joiner's session, taken.
net::Frame FrameAt(uint32_t frame) {
  net::Frame f;
  f.frame = frame;
  return f;
}

std::unique_ptr<net::Session> StartWithFakeHost(Wire& w, Raw* host) {
  std::string error;
  host->link = w.network.Listen(kPort, 1, &error);
  EXPECT_NE(host->link, nullptr) << error;
  auto bob = Begin(w, "Bob");
  EXPECT_TRUE(Until(
      w,
      [&] {
        host->Poll();
        bob->Poll(0);
      },
      [&] { return host->Last<net::Hello>() != nullptr; }));
  net::Start start;
  start.you = 1;
  start.inputDelay = 2;
  start.seats = {{net::SeatKind::Human, 1, 0, "Host"}, {net::SeatKind::Human, 1, 1, "Bob"}};
  host->Send(start);
  EXPECT_TRUE(Until(
      w, [&] { bob->Poll(0); }, [&] { return bob->Now() == Stage::Started; }));
  return bob->TakeSession();
}

// A host that sends frames far ahead of the game, frames without end, or
// messages without end: the joiner holds no more than a window of frames and
// leaves the game, saying why.
TEST(HostilePeer, AHostFloodingAJoinerIsLeftWithTheFramesItHoldsWithinTheWindow) {
  struct Case {
    const char* what;
    std::function<net::Message(uint32_t)> message;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"far-future frames", [](uint32_t i) { return FrameAt(1000000 + 7 * i); }, "frames far ahead of the game"},
      {"every frame at once", [](uint32_t i) { return FrameAt(i + 1); }, "frames far ahead of the game"},
      {"pings", [](uint32_t i) { return i == 0 ? net::Message(FrameAt(1)) : net::Ping{i}; },
       "The host sent more than a game needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wire w;
    Raw host;
    auto bob = StartWithFakeHost(w, &host);
    ASSERT_NE(bob, nullptr);
    for (uint32_t i = 0; i < 8000; ++i) host.Send(c.message(i));
    Player player{bob.get()};
    size_t mostHeld = 0;
    for (uint32_t f = 1; f < 1000 && !player.stopped; ++f) {
      player.Frame(f);
      mostHeld = std::max(mostHeld, bob->FramesHeld());
    }
    EXPECT_TRUE(player.stopped);
    EXPECT_NE(player.why.find(c.why), std::string::npos) << player.why;
    EXPECT_LE(mostHeld, net::kFrameWindow);
    // What the host sent from then on is not even taken.
    EXPECT_LT(bob->Stats().packetsReceived, 6000u);
  }
}

// Connections that never say who they are, all at once or two a second, hold
// no room a player needs: Bob joins at once, and each of them is let go once
// its time to say hello is out.
TEST(HostilePeer, IdleConnectionsDoNotKeepAPlayerOutOfTheLobby) {
  struct Case {
    int connections;
    std::chrono::milliseconds apart;
  };
  for (const Case& c : std::vector<Case>{{10, 0ms}, {40, 500ms}}) {
    SCOPED_TRACE(c.connections);
    Wire w;
    std::string error;
    auto lobby = net::HostLobby::Open(kPort, "build-a", &error, w.env);
    ASSERT_NE(lobby, nullptr) << error;
    std::vector<Raw> idle;
    std::vector<net::Clock::TimePoint> began;
    auto pollAll = [&] {
      lobby->Poll(0);
      for (Raw& r : idle) r.Poll();
    };
    std::unique_ptr<net::Joiner> bob;
    net::Clock::TimePoint bobBegan{};
    auto step = [&] {
      if (idle.size() < static_cast<size_t>(c.connections) &&
          (began.empty() || w.clock.Now() - began.back() >= c.apart)) {
        idle.push_back(Connect(w));
        began.push_back(w.clock.Now());
      }
      // Bob comes once half of them are there.
      if (!bob && idle.size() * 2 >= static_cast<size_t>(c.connections)) {
        bob = Begin(w, "Bob");
        bobBegan = w.clock.Now();
      }
      pollAll();
      if (bob) bob->Poll(0);
    };
    ASSERT_TRUE(Until(w, step, [&] { return !lobby->Joined().empty(); }));
    EXPECT_LE(w.clock.Now() - bobBegan, 100ms);
    EXPECT_NE(bob->Now(), Stage::Failed) << bob->Error();
    EXPECT_EQ(lobby->Joined(), std::vector<std::string>{"Bob"});
    ASSERT_TRUE(Until(w, step, [&] {
      return idle.size() == static_cast<size_t>(c.connections) &&
             std::all_of(idle.begin(), idle.end(), [](const Raw& r) { return r.gone; });
    }));
    for (const Raw& r : idle) EXPECT_TRUE(r.connected);
  }
}

// Starts a game of the host and `names.size()` players (their hashes of the
// state `hashes`, the host's first), played in turn from frame 1.
struct Table {
  Wire w;
  Game g;
  std::vector<std::unique_ptr<Player>> players;
  std::vector<Player*> all;
  bool Begin(const std::vector<std::string>& names, const std::vector<uint64_t>& hashes = {}) {
    std::string error;
    g = StartGame(w, HostOf(static_cast<int>(names.size()), w), names, &error);
    EXPECT_NE(g.host, nullptr) << error;
    if (!g.host) return false;
    auto hashOf = [&](size_t i) { return i < hashes.size() ? hashes[i] : uint64_t{1}; };
    players.push_back(std::make_unique<Player>(g.host.get(), hashOf(0)));
    for (size_t i = 0; i < g.joined.size(); ++i)
      players.push_back(std::make_unique<Player>(g.joined[i].get(), hashOf(i + 1)));
    for (auto& p : players) all.push_back(p.get());
    return true;
  }
};

// A player who falls silent: the host drops them after its frame timeout,
// and Ann, who waits for the host's frame meanwhile (from a little before the
// host began to wait), hears the host waiting and plays on.
TEST(HostilePeer, ASilentPlayerIsDroppedAndAnInnocentJoinerPlaysOn) {
  Table t;
  ASSERT_TRUE(t.Begin({"Bob", "Ann"}));
  Player &host = *t.all[0], &ann = *t.all[2];
  PlayInTurn(t.all, 1, 10);
  // Bob's input reaches the input delay beyond his last frame.
  const uint32_t waited = 11 + t.g.host->Setup().inputDelay;
  PlayInTurn({&host, &ann}, 11, waited - 1);
  const auto annWaits = t.w.clock.Now();
  const uint64_t annHeard = t.g.joined[1]->Stats().packetsReceived;
  bool hostPlayed = false;
  t.w.network.WhileWaiting([&] {
    if (hostPlayed || t.w.clock.Now() - annWaits < 100ms) return;
    hostPlayed = true;
    host.Frame(waited);
  });
  ann.Frame(waited);
  t.w.network.WhileWaiting(nullptr);
  EXPECT_TRUE(hostPlayed);
  EXPECT_FALSE(ann.stopped) << ann.why;
  // Meanwhile the host told her every second that it waits.
  EXPECT_GE(t.g.joined[1]->Stats().packetsReceived - annHeard, uint64_t{kTimeoutMs / net::kKeepAliveMs - 1});
  PlayInTurn({&host, &ann}, waited + 1, 200);
  EXPECT_FALSE(host.stopped || ann.stopped) << ann.why;
  EXPECT_EQ(ann.seen, host.seen);
  EXPECT_TRUE(Said(host.seen, std::to_string(waited) + ":dropped:2"));
}

// Bob plays a frame every two seconds and holds the game at that pace: he is
// dropped as too slow for the game, told so, and the host and Ann play on.
TEST(HostilePeer, APlayerTooSlowForTheGameIsDropped) {
  Table t;
  ASSERT_TRUE(t.Begin({"Bob", "Ann"}));
  Player &host = *t.all[0], &bob = *t.all[1], &ann = *t.all[2];
  PlayInTurn(t.all, 1, 10);
  // While the host waits at a frame, the others play the frames it played.
  uint32_t hostAt = 10;
  auto bobDue = t.w.clock.Now();
  t.w.network.WhileWaiting([&] {
    while (!ann.stopped && ann.next < hostAt) ann.Frame(ann.next);
    if (bob.stopped || bob.next >= hostAt || t.w.clock.Now() < bobDue) return;
    bob.Frame(bob.next);
    bobDue = t.w.clock.Now() + 2s;
  });
  const auto began = t.w.clock.Now();
  const size_t shown = plat::MessagesShown().size();
  while (hostAt < 400 && !host.stopped && t.w.clock.Now() - began < 120s) host.Frame(++hostAt);
  t.w.network.WhileWaiting(nullptr);
  EXPECT_EQ(hostAt, 400u);
  EXPECT_FALSE(host.stopped || ann.stopped) << ann.why;
  // Dropped within a minute of being the game's brake.
  EXPECT_LT(t.w.clock.Now() - began, 60s);
  EXPECT_TRUE(Said(host.seen, ":dropped:2"));
  EXPECT_TRUE(ShownSince(shown, "Bob is too slow for the game and was dropped"));
  PlayInTurn({&ann}, ann.next, 400);
  EXPECT_EQ(ann.seen, host.seen);
  for (uint32_t f = bob.next; !bob.stopped && f <= 400; ++f) bob.Frame(f);
  EXPECT_NE(bob.why.find("too slow for the game"), std::string::npos) << bob.why;
}

// States that go apart: the computer that differs from the host and the
// others leaves the game (told it went out of step, its seat a computer
// player's), and the others play on; when nobody can tell which went out of
// step (two computers; the host alone against the others; as many on each
// side) the game stops everywhere.
TEST(Session, AComputerOutOfStepWithTheOthersLeavesAndTheOthersPlayOn) {
  struct Case {
    std::vector<uint64_t> hashes;  // the host's first
    std::vector<bool> stop;
  };
  const std::vector<Case> cases = {
      {{1, 1, 2}, {false, false, true}},
      {{1, 2, 1, 1}, {false, true, false, false}},
      {{1, 2}, {true, true}},
      {{2, 1, 1}, {true, true, true}},
      {{1, 1, 2, 2}, {true, true, true, true}},
      {{1, 1, 2, 3}, {true, true, true, true}},
  };
  const std::vector<std::string> names = {"Bob", "Ann", "Cy"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.hashes));
    Table t;
    ASSERT_TRUE(t.Begin({names.begin(), names.begin() + static_cast<long>(c.hashes.size() - 1)}, c.hashes));
    PlayInTurn(t.all, 1, 300);
    std::vector<Player*> playedOn;
    for (size_t i = 0; i < t.all.size(); ++i) {
      EXPECT_EQ(t.all[i]->stopped, c.stop[i]) << i;
      EXPECT_EQ(t.all[i]->desync, c.stop[i]) << i;
      // Found at the first comparison, a second in.
      if (c.stop[i]) {
        EXPECT_LT(t.all[i]->next, 80u) << i;
      } else {
        playedOn.push_back(t.all[i]);
      }
    }
    for (Player* p : playedOn) EXPECT_EQ(p->seen, t.all[0]->seen);
    for (size_t i = 1; i < t.all.size() && !playedOn.empty(); ++i) {
      const bool dropped = Said(t.all[0]->seen, ":dropped:" + std::to_string(1 << i));
      EXPECT_EQ(dropped, c.stop[i]) << i;
    }
  }
}

// A fake joiner, Eve, that joins `config`'s game (one open seat) and answers
// the host's pings whenever `answer` is called: the host's session.
struct FakeJoiner {
  Raw eve;
  size_t answered = 0;
  void Answer() {
    eve.Poll();
    for (; answered < eve.heard.size(); ++answered)
      if (const auto* ping = std::get_if<net::Ping>(&eve.heard[answered])) eve.Send(net::Pong{ping->token});
  }
  std::unique_ptr<net::Session> Start(Wire& w, const net::HostConfig& config) {
    std::string error;
    auto lobby = net::HostLobby::Open(kPort, "build-a", &error, w.env);
    EXPECT_NE(lobby, nullptr) << error;
    if (!lobby) return nullptr;
    eve = Connect(w);
    auto step = [&] {
      eve.Poll();
      lobby->Poll(0);
    };
    EXPECT_TRUE(Until(w, step, [&] { return eve.connected; }));
    eve.Send(net::Hello{net::kProtocolVersion, "build-a", "Eve"});
    EXPECT_TRUE(Until(w, step, [&] { return lobby->Joined().size() == 1; }));
    w.network.WhileWaiting([&] { Answer(); });
    auto session = lobby->Start(config, &error);
    w.network.WhileWaiting(nullptr);
    EXPECT_NE(session, nullptr) << error;
    return session;
  }
};

// A joined computer that sends some 100 KB of input a frame is dropped, told
// why, within a few frames; what the host takes of it stays bounded.
TEST(HostilePeer, AJoinerFloodingInputIsDropped) {
  Wire w;
  FakeJoiner fake;
  auto session = fake.Start(w, HostOf(1, w));
  ASSERT_NE(session, nullptr);
  Raw& eve = fake.eve;
  auto answer = [&] { fake.Answer(); };
  Player host{session.get()};
  const uint8_t delay = session->Setup().inputDelay;
  net::Input flood;
  flood.events.assign(net::kMaxEventsPerFrame, Key('E'));
  const size_t floodBytes = net::Encode(flood).size() * 260;
  ASSERT_GT(floodBytes, 100000u);
  uint32_t f = 1;
  for (; f <= 200 && !Said(host.seen, ":dropped:2"); ++f) {
    for (int i = 0; i < 260; ++i) {
      flood.frame = f + delay;
      eve.Send(flood);
    }
    host.Frame(f);
  }
  EXPECT_TRUE(Said(host.seen, ":dropped:2"));
  EXPECT_LT(f, 40u);
  EXPECT_LT(session->Stats().bytesReceived, 30 * floodBytes);
  ASSERT_TRUE(Until(w, answer, [&] { return eve.gone; }));
  const auto* told = eve.Last<net::Refuse>();
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->reason, "this computer sent more than a game needs and was dropped");
  PlayInTurn({&host}, f, f + 100);
  EXPECT_FALSE(host.stopped);
}

// More players on other computers than a game has computers for is refused
// before anyone joins; a start that can be read everywhere needs no more.
TEST(Session, AGameWithMoreRemoteSeatsThanComputersIsRefusedUpFront) {
  Wire w;
  std::string error;
  EXPECT_EQ(net::Session::Host(HostOf(static_cast<int>(net::kMaxComputers), w), &error), nullptr);
  EXPECT_EQ(error, "at most 4 players can join from other computers (the host's computer is the first of 5)");
  EXPECT_EQ(w.clock.Now(), net::Clock::TimePoint{});
  // The port was never taken.
  EXPECT_NE(w.network.Listen(kPort, 1, &error), nullptr) << error;
}

// What the host says on leaving or turning a computer away is Windows-1251
// text, shown as UTF-8.
TEST(HostilePeer, TheHostsReasonsAreShownAsUtf8) {
  const std::string full = "\xCF\xEE\xEB\xED\xEE";  // "Полно" in Windows-1251
  {
    Wire w;
    std::string error;
    Raw host(w.network.Listen(kPort, 1, &error));
    auto bob = Begin(w, "Bob");
    ASSERT_TRUE(Until(
        w,
        [&] {
          host.Poll();
          if (host.Last<net::Hello>() && !host.Last<net::Pong>()) {
            host.Send(net::Refuse{full});
            host.heard.push_back(net::Pong{});
          }
          bob->Poll(0);
        },
        [&] { return bob->Now() == Stage::Failed; }));
    EXPECT_EQ(bob->Error(), "the host refused: \xD0\x9F\xD0\xBE\xD0\xBB\xD0\xBD\xD0\xBE");
  }
  Wire w;
  Raw host;
  auto bob = StartWithFakeHost(w, &host);
  ASSERT_NE(bob, nullptr);
  host.Send(net::Bye{full});
  Player player{bob.get()};
  player.Frame(1);
  EXPECT_EQ(player.why, "The host ended the game: \xD0\x9F\xD0\xBE\xD0\xBB\xD0\xBD\xD0\xBE");
}

// On ENet, over UDP: five connections that never complete (a CONNECT sent,
// the host's answer never acknowledged) and five that never say who they are
// do not keep Bob out of the lobby.
TEST(HostilePeer, HalfOpenAndIdleEnetConnectionsDoNotKeepAPlayerOut) {
  std::string error;
  auto lobby = net::HostLobby::Open(0, "build-a", &error);
  ASSERT_NE(lobby, nullptr) << error;
  ENetAddress address{};
  ASSERT_EQ(enet_address_set_host(&address, "127.0.0.1"), 0);
  address.port = lobby->Port();
  std::vector<std::unique_ptr<ENetHost, void (*)(ENetHost*)>> halfOpen;
  for (int i = 0; i < 5; ++i) {
    halfOpen.emplace_back(enet_host_create(nullptr, 1, 1, 0, 0), &enet_host_destroy);
    ASSERT_NE(halfOpen.back(), nullptr);
    ASSERT_NE(enet_host_connect(halfOpen.back().get(), &address, 1, 0), nullptr);
    enet_host_flush(halfOpen.back().get());  // nothing here answers the host again
  }
  std::vector<Raw> idle;
  for (int i = 0; i < 5; ++i) idle.emplace_back(net::Link::BeginConnect("127.0.0.1", lobby->Port(), &error));
  auto connected = [&] { return std::all_of(idle.begin(), idle.end(), [](const Raw& r) { return r.connected; }); };
  const auto safety = std::chrono::steady_clock::now() + 10s;
  while (!connected() && std::chrono::steady_clock::now() < safety) {
    lobby->Poll(1);
    for (Raw& r : idle) r.Poll();
  }
  ASSERT_TRUE(connected());
  net::JoinConfig c;
  c.host = "127.0.0.1";
  c.port = lobby->Port();
  c.fingerprint = "build-a";
  c.name = "Bob";
  auto bob = net::Joiner::Begin(c, &error);
  ASSERT_NE(bob, nullptr) << error;
  const auto bobBegan = std::chrono::steady_clock::now();
  while (lobby->Joined().empty() && bob->Now() != Stage::Failed && std::chrono::steady_clock::now() < safety) {
    lobby->Poll(1);
    bob->Poll(1);
    for (Raw& r : idle) r.Poll();
  }
  EXPECT_EQ(lobby->Joined(), std::vector<std::string>{"Bob"}) << bob->Error();
  EXPECT_LT(std::chrono::steady_clock::now() - bobBegan, 3s);
  // The lobby says goodbye while they hear it, so that nobody waits for a
  // goodbye not heard.
  std::atomic<bool> closed{false};
  std::thread closing([&] {
    lobby.reset();
    closed = true;
  });
  while (!closed) {
    bob->Poll(1);
    for (Raw& r : idle) r.Poll();
  }
  closing.join();
}

// A host that waits for players who leave keeps the frames for them to come
// back to only so far: a joiner sending all the input a frame may hold, every
// frame, makes it stop keeping them, and when Eve leaves a computer player
// takes her seat.
TEST(HostilePeer, TheFramesKeptForPlayersComingBackAreBounded) {
  Wire w;
  auto config = HostOf(1, w);
  config.waitForReturn = true;
  config.mostHistory = 2000;
  FakeJoiner fake;
  auto session = fake.Start(w, config);
  ASSERT_NE(session, nullptr);
  Player host{session.get()};
  net::Input full;
  full.events.assign(net::kMaxEventsPerFrame, Key('E'));
  const size_t shown = plat::MessagesShown().size();
  const auto said = [&] { return ShownSince(shown, "The game is too long to come back to"); };
  uint32_t f = 1;
  for (; f <= 200 && !said(); ++f) {
    full.frame = f + session->Setup().inputDelay;
    fake.eve.Send(full);
    host.Frame(f);
  }
  EXPECT_TRUE(said());
  // 2000 frames and events are some 30 frames of 64 events.
  EXPECT_LT(f, 40u);
  fake.eve.link.reset();
  ASSERT_TRUE(Until(
      w, [&] { host.Frame(f++); }, [&] { return Said(host.seen, ":dropped:2") || host.stopped; }));
  EXPECT_FALSE(session->Waiting());
  EXPECT_FALSE(Said(host.seen, ":away:"));
}

}  // namespace
