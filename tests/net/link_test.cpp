// The links between computers: ENet's, over UDP on the loopback address, and
// the network in memory the session tests play on keep the same promises
// (whole packets in order both ways, a goodbye heard after what was sent, a
// port had once); the one in memory also keeps ENet's time, on its clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/loopback.h"
#include "net/transport.h"

namespace {

using namespace std::chrono_literals;
using net::NetEvent;

// One end, and what it heard as words: "connected 0", "received 0 one",
// "disconnected 0" (peer numbers; long packets by their size).
struct End {
  explicit End(std::unique_ptr<net::Link> l = nullptr) : link(std::move(l)) {}
  std::unique_ptr<net::Link> link;
  std::vector<std::string> heard;

  void Poll(int waitMs) {
    NetEvent e = link->Poll(waitMs);
    if (e.kind == NetEvent::Kind::None) return;
    std::string word = e.kind == NetEvent::Kind::Connected      ? "connected "
                       : e.kind == NetEvent::Kind::Disconnected ? "disconnected "
                                                                : "received ";
    word += std::to_string(e.peer);
    if (e.kind == NetEvent::Kind::Received) {
      word += ' ';
      word += e.data.size() > 16 ? std::to_string(e.data.size()) + " bytes" : std::string(e.data.begin(), e.data.end());
    }
    heard.push_back(word);
  }
  bool Heard(const std::string& word) const { return std::find(heard.begin(), heard.end(), word) != heard.end(); }
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Polls the ends in turn, waiting a millisecond each, until `done` holds;
// false after ten thousand rounds (ten seconds of waits at least).
bool PollUntil(const std::vector<End*>& ends, const std::function<bool()>& done) {
  for (int i = 0; i < 10000; ++i) {
    for (End* e : ends) e->Poll(1);
    if (done()) return true;
  }
  return false;
}

enum class Kind { Enet, Memory };
const char* Name(Kind k) { return k == Kind::Enet ? "Enet" : "Memory"; }
void PrintTo(Kind k, std::ostream* os) { *os << Name(k); }

class Links : public ::testing::TestWithParam<Kind> {
 protected:
  net::Network& Network() { return GetParam() == Kind::Enet ? net::Enet() : memory_; }
  // A host and a computer connected to it.
  void Connect() {
    std::string error;
    host_.link = Network().Listen(0, 2, &error);
    ASSERT_NE(host_.link, nullptr) << error;
    ASSERT_NE(host_.link->Port(), 0);
    other_.link = Network().BeginConnect("127.0.0.1", host_.link->Port(), &error);
    ASSERT_NE(other_.link, nullptr) << error;
    ASSERT_TRUE(
        PollUntil({&host_, &other_}, [&] { return host_.Heard("connected 0") && other_.Heard("connected 0"); }));
    EXPECT_TRUE(host_.link->Connected(0));
    EXPECT_TRUE(other_.link->Connected(0));
  }
  net::ManualClock clock_;
  net::LoopbackNetwork memory_{&clock_};
  End host_, other_;
};

TEST_P(Links, PacketsArriveWholeAndInOrderBothWays) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  other_.link->Send(0, Bytes("one"));
  other_.link->Send(0, Bytes("two"));
  other_.link->Send(0, std::vector<uint8_t>(3000, 7));
  other_.link->Flush();
  host_.link->Send(0, Bytes("back"));
  host_.link->Flush();
  ASSERT_TRUE(PollUntil({&host_, &other_}, [&] { return host_.heard.size() == 4 && other_.heard.size() == 2; }));
  EXPECT_EQ(host_.heard,
            (std::vector<std::string>{"connected 0", "received 0 one", "received 0 two", "received 0 3000 bytes"}));
  EXPECT_EQ(other_.heard, (std::vector<std::string>{"connected 0", "received 0 back"}));
}

// Either end ends the link: the other hears what was sent before, then the
// goodbye; nothing sent after it goes; both are told Disconnected.
TEST_P(Links, ADisconnectIsHeardAfterWhatWasSentOnBothSides) {
  for (const bool hostEnds : {true, false}) {
    SCOPED_TRACE(hostEnds ? "the host ends it" : "the other ends it");
    host_ = End();
    other_ = End();
    ASSERT_NO_FATAL_FAILURE(Connect());
    End& ending = hostEnds ? host_ : other_;
    End& told = hostEnds ? other_ : host_;
    ending.link->Send(0, Bytes("last"));
    ending.link->Disconnect(0);
    ending.link->Send(0, Bytes("after"));
    ASSERT_TRUE(
        PollUntil({&host_, &other_}, [&] { return host_.Heard("disconnected 0") && other_.Heard("disconnected 0"); }));
    EXPECT_EQ(told.heard, (std::vector<std::string>{"connected 0", "received 0 last", "disconnected 0"}));
    EXPECT_FALSE(host_.link->Connected(0));
    EXPECT_FALSE(other_.link->Connected(0));
  }
}

TEST_P(Links, AClosingLinkSaysGoodbyeAfterWhatItSent) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  other_.link->Send(0, Bytes("last"));
  const auto hostHears = [&] { return PollUntil({&host_}, [&] { return host_.Heard("disconnected 0"); }); };
  if (GetParam() == Kind::Enet) {
    // ENet's goodbye waits for the host's answer: the host listens meanwhile,
    // in a thread of its own.
    bool heard = false;
    std::thread host([&] {
      heard = hostHears();
      host_.link->Flush();
    });
    other_.link->Close(10000);
    host.join();
    EXPECT_TRUE(heard);
  } else {
    other_.link->Close(10000);
    EXPECT_TRUE(hostHears());
  }
  EXPECT_EQ(host_.heard, (std::vector<std::string>{"connected 0", "received 0 last", "disconnected 0"}));
  EXPECT_FALSE(other_.link->Connected(0));
}

TEST_P(Links, APortIsListenedOnOnce) {
  std::string error;
  auto first = Network().Listen(0, 1, &error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(Network().Listen(first->Port(), 1, &error), nullptr);
  EXPECT_EQ(error, "cannot listen on port " + std::to_string(first->Port()) + " (in use?)");
}

INSTANTIATE_TEST_SUITE_P(Link, Links, ::testing::Values(Kind::Enet, Kind::Memory),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(Link, EnetConnectingWhereNobodyListensIsNoAnswer) {
  std::string error;
  uint16_t port = 0;
  {
    auto gone = net::Link::Listen(0, 1, &error);
    ASSERT_NE(gone, nullptr) << error;
    port = gone->Port();
  }
  EXPECT_EQ(net::Link::Connect("127.0.0.1", port, 200, &error), nullptr);
  EXPECT_EQ(error, "no answer from 127.0.0.1:" + std::to_string(port));
}

// In memory, everything takes the one-way delay on the clock: connecting a
// round trip for the computer connecting, a packet one way; the round trip is
// twice it.
TEST(Link, InMemoryTheDelayIsTheClocks) {
  for (const auto oneWay : {0ms, 50ms, 200ms}) {
    SCOPED_TRACE(oneWay.count());
    net::ManualClock clock;
    net::LoopbackNetwork network(&clock);
    network.SetDelay(oneWay);
    std::string error;
    End host{network.Listen(0, 1, &error)}, other{network.BeginConnect("127.0.0.1", host.link->Port(), &error)};
    const auto began = clock.Now();
    // The host answers while the other waits.
    network.WhileWaiting([&] { host.Poll(0); });
    other.Poll(10000);
    network.WhileWaiting(nullptr);
    EXPECT_EQ(other.heard, std::vector<std::string>{"connected 0"});
    EXPECT_EQ(clock.Now() - began, 2 * oneWay);
    EXPECT_EQ(host.heard, std::vector<std::string>{"connected 0"});
    EXPECT_EQ(host.link->RoundTripMs(0), 2 * oneWay.count());
    EXPECT_EQ(other.link->RoundTripMs(0), 2 * oneWay.count());
    other.link->Send(0, Bytes("ping"));
    const auto sent = clock.Now();
    host.Poll(10000);
    EXPECT_TRUE(host.Heard("received 0 ping"));
    EXPECT_EQ(clock.Now() - sent, oneWay);
    // A wait with nothing to come lasts its length on the clock.
    host.Poll(1500);
    EXPECT_EQ(clock.Now() - sent, oneWay + 1500ms);
  }
}

// A computer that falls silent, or was never there, is given up after
// ENet's time, on the clock.
TEST(Link, InMemoryASilentComputerIsGivenUpAfterTheTimeout) {
  const std::vector<std::pair<std::string, std::function<void(End & host, End & other)>>> cases = {
      {"dropped", [](End&, End& other) { other.link->Drop(0); }},
      {"its link destroyed", [](End&, End& other) { other.link.reset(); }},
  };
  for (const auto& [what, silence] : cases) {
    SCOPED_TRACE(what);
    net::ManualClock clock;
    net::LoopbackNetwork network(&clock);
    std::string error;
    End host{network.Listen(0, 1, &error)}, other{network.BeginConnect("127.0.0.1", host.link->Port(), &error)};
    ASSERT_TRUE(PollUntil({&host, &other}, [&] { return host.Heard("connected 0") && other.Heard("connected 0"); }));
    silence(host, other);
    const auto from = clock.Now();
    host.Poll(10000);
    EXPECT_TRUE(host.Heard("disconnected 0"));
    EXPECT_EQ(clock.Now() - from, std::chrono::milliseconds(net::LoopbackNetwork::kGoneAfterMs));
  }
  // Nobody where it connects, or no room there: the same.
  for (const int room : {-1, 0}) {
    net::ManualClock clock;
    net::LoopbackNetwork network(&clock);
    std::string error;
    auto full = room < 0 ? nullptr : network.Listen(0, room, &error);
    End other{network.BeginConnect("127.0.0.1", full ? full->Port() : 9, &error)};
    other.Poll(10000);
    EXPECT_EQ(other.heard, std::vector<std::string>{"disconnected 0"}) << room;
    EXPECT_EQ(clock.Now().time_since_epoch(), std::chrono::milliseconds(net::LoopbackNetwork::kGoneAfterMs)) << room;
  }
}

}  // namespace
