// The network game screen joining a lobby that the test hosts on the
// loopback address: at the same screen size the player waits in the lobby
// and the host's start gives the screen its session; a host at another
// screen size is left at once (only one Escape is scripted: it closes the
// screen only when the join page is already gone).
#include "screens/network_lobby.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/lockstep.h"
#include "screens/screen_harness.h"

namespace {

using namespace screentest;
using namespace std::chrono_literals;
using torvane::kKeyDown;
using torvane::kKeyEnter;
using torvane::kKeyEscape;

class NetworkLobbyScreen : public ScreenTest, public ::testing::WithParamInterface<bool> {};

// Keys for the characters of an address: digits, '.' and ':'.
void Type(std::vector<plat::InputEvent>& script, int64_t* frame, const std::string& text) {
  for (const char c : text) {
    Press(script, *frame, c == '.' ? 0xBE : c == ':' ? 0xBA : c == '-' ? 0xBD : c);
    *frame += 4;
  }
}

// Down to the join line, the address typed at an earlier opening of the
// screen taken away, `text` typed and Enter pressed.
void EnterOnTheJoinLine(std::vector<plat::InputEvent>& script, int64_t* frame, const std::string& text) {
  Press(script, *frame, kKeyDown);
  Press(script, *frame + 4, kKeyDown);
  *frame += 8;
  for (int i = 0; i < 40; ++i, *frame += 4) Press(script, *frame, torvane::kKeyBackspace);
  Type(script, frame, text);
  Press(script, *frame, kKeyEnter);
}

TEST_P(NetworkLobbyScreen, JoinsAHostAtItsScreenSizeAndLeavesOneAtAnother) {
  const bool sameSize = GetParam();
  std::string error;
  std::unique_ptr<net::HostLobby> lobby = net::HostLobby::Open(0, "build-a", &error);
  ASSERT_NE(lobby, nullptr) << error;
  const uint8_t hostMode = sameSize ? game.ScreenMode : static_cast<uint8_t>((game.ScreenMode + 1) % 4);
  const std::vector<net::Seat> seats = {{net::SeatKind::Human, 1, 0, "HOST"},
                                        {net::SeatKind::Human, 1, net::kOpenSeat, ""}};
  std::atomic<bool> stop{false};
  // The host: tells the joined player the seats, starts once the player has
  // heard them (same size), and reports who left before the start.
  auto host = std::async(std::launch::async, [&] {
    std::vector<std::string> news;
    std::unique_ptr<net::Session> session;
    bool announced = false;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!stop && std::chrono::steady_clock::now() < end) {
      if (lobby->Poll(2) && lobby->Joined().size() == 1 && !announced) {
        lobby->Announce(seats, {hostMode, 0, 1, 1, 1, 0, 0, 150}, 25, 0);
        announced = true;
      }
      for (std::string& n : lobby->TakeNews()) news.push_back(n);
      if (sameSize && announced && !session) {
        net::HostConfig config;
        config.seed = 3;
        config.settings = {hostMode, 0, 1, 1, 1, 0, 0, 150};
        config.seats = seats;
        session = lobby->Start(config, &error);
        if (session) break;
      }
    }
    return news;
  });
  std::vector<plat::InputEvent> script;
  int64_t frame = 5;
  EnterOnTheJoinLine(script, &frame, "127.0.0.1:" + std::to_string(lobby->Port()));
  // Long after the host answered.
  Press(script, frame + 3000, kKeyEscape);
  std::unique_ptr<net::Session> session;
  const bool finished = Run([&] { session = torvane::RunNetworkLobby("build-a"); }, script);
  stop = true;
  const std::vector<std::string> news = host.get();
  ASSERT_TRUE(finished) << ::testing::PrintToString(news);
  if (sameSize) {
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Setup().you, 1);
    EXPECT_EQ(session->Setup().seed, 3u);
    return;
  }
  EXPECT_EQ(session, nullptr);
  bool left = false;
  for (const std::string& n : news) left = left || n.find("left before the start") != std::string::npos;
  EXPECT_TRUE(left);
}

// Whatever is typed in the join line, Enter answers with a note on the same
// page: a port that is not a number from 1 to 65535 is refused, and one
// Escape then leaves the screen (a join would have left the page first).
TEST_F(ScreenTest, TheJoinLineTakesAnyText) {
  for (const std::string text : {"A:B", "H:5X", "H:", ":", "H:0", "H:65536", "H:-1", "H:1-2", "1.2.3.4:99999"}) {
    SCOPED_TRACE(text);
    std::vector<plat::InputEvent> script;
    int64_t frame = 5;
    EnterOnTheJoinLine(script, &frame, text);
    Press(script, frame + 20, kKeyEscape);
    std::unique_ptr<net::Session> session;
    EXPECT_TRUE(Run([&] { session = torvane::RunNetworkLobby("build-a"); }, script, 60));
    EXPECT_EQ(session, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NetworkLobbyScreen, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Same" : "Another"); });

}  // namespace
