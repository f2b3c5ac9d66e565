// Network games through the game binary: two to five headless processes on
// the loopback address play whole rounds, hosting and joining, with computer
// players and scripted humans; their state dumps at the end are the same.
// The same through a relay that drops, delays and reorders packets; with a
// player killed mid-game (a computer player takes the seat) and the host
// killed (the others end with a message); with one computer's landscapes
// differing (the game stops, out of step); and a network game's recording
// replayed on one computer; and games set up on the network game screen,
// hosted and joined by keys as a player types them. Every wait is bounded in
// time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr auto kRunLimit = 60s;

// A process ends itself at this frame, as if killed: well into the first
// round (a round lasts thousands of frames), before any game here can end.
const std::string kKilledMidRound = " --kill-at-frame 400";

// Under the sanitizers a game runs many times slower, and in lockstep every
// process waits for the slowest: there the games are cut to 1200 frames.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string Length(const std::string& length) { return kSanitized ? "--frames 1200" : length; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return in ? json::parse(in, nullptr, false) : json();
}

// A scripted human: every 90 frames the pointer goes to the store's "next"
// button at 320 x 240 and clicks, then Space is held for 36 frames: a shot
// in a battle, the key that leaves the results, the store passed on.
void WriteHumanScript(const fs::path& path, int firstFrame) {
  std::ofstream out(path);
  for (int f = firstFrame; f < 40000; f += 90)
    out << f << " mouse 277 224\n"
        << f << " lbutton down\n"
        << f + 2 << " lbutton up\n"
        << f + 4 << " key 0x20 down\n"
        << f + 40 << " key 0x20 up\n";
}

// A process of the game, run headless in its own folder.
struct Game {
  fs::path dir;
  pid_t pid = -1;
  int exitCode = -2;
  fs::path Dump() const { return dir / "state.json"; }
  std::string Stderr() const { return ReadText(dir / "stderr.txt"); }
};

// A UDP socket bound to a free port of the loopback address, and the port.
int BindLoopbackUdp(uint16_t* port) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return s;
}

// A UDP relay between one joining computer and the host that loses, delays
// and so reorders packets in both directions.
class LossyRelay {
 public:
  LossyRelay(uint16_t hostPort, double loss, int mostDelayMs) : loss_(loss), mostDelayMs_(mostDelayMs) {
    socket_ = BindLoopbackUdp(&port_);
    host_.sin_family = AF_INET;
    host_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    host_.sin_port = htons(hostPort);
    thread_ = std::thread([this] { Run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    thread_.join();
    ::close(socket_);
  }
  uint16_t Port() const { return port_; }

 private:
  struct Held {
    Clock::time_point due;
    bool toHost;
    std::vector<char> bytes;
  };
  void Run() {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<int> delay(0, mostDelayMs_);
    std::vector<Held> held;
    std::vector<char> buffer(65536);
    while (!stop_) {
      pollfd p{socket_, POLLIN, 0};
      ::poll(&p, 1, 1);
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n =
          ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
      if (n > 0) {
        const bool fromHost = from.sin_port == host_.sin_port;
        if (!fromHost) client_ = from;
        if (chance(random) >= loss_)
          held.push_back({Clock::now() + std::chrono::milliseconds(delay(random)), !fromHost,
                          std::vector<char>(buffer.begin(), buffer.begin() + n)});
      }
      const auto now = Clock::now();
      for (auto it = held.begin(); it != held.end();) {
        if (it->due > now) {
          ++it;
          continue;
        }
        const sockaddr_in& to = it->toHost ? host_ : client_;
        ::sendto(socket_, it->bytes.data(), it->bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        it = held.erase(it);
      }
    }
  }
  double loss_;
  int mostDelayMs_;
  int socket_ = -1;
  uint16_t port_ = 0;
  sockaddr_in host_{}, client_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class NetworkGame : public ::testing::Test {
 protected:
  // A folder for computer `i`: the generated data (linked), the smallest
  // screen, weather and wind on, normal speed.
  fs::path Folder(size_t i, const std::vector<std::string>& leftOut = {}) {
    const fs::path dir = root_.Path() / ("computer" + std::to_string(i));
    fs::create_directories(dir);
    std::vector<std::string> without = {"game.ini", "music.ini"};
    without.insert(without.end(), leftOut.begin(), leftOut.end());
    std::string error;
    EXPECT_TRUE(testsupport::AddDataFiles(dir, testsupport::DataFiles::Links, without, &error)) << error;
    testsupport::WriteBytes(dir / "game.ini", {0, 0, 1, 1, 1, 0, 0, 150});
    testsupport::WriteBytes(dir / "music.ini", {60, 60, 60});
    return dir;
  }

  Game& Start(const fs::path& dir, const std::string& args) {
    Game g;
    g.dir = dir;
    g.pid = ::fork();
    if (g.pid == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      const std::string cmd = std::string("exec '") + TORVANE_BINARY + "' --headless --dump-state state.json " + args;
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    games_.push_back(g);
    return games_.back();
  }

  // The port the host listens on, from what it says (bounded).
  uint16_t HostPort(const Game& host) {
    const std::regex said("hosting on port ([0-9]+)");
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
      std::smatch m;
      const std::string text = host.Stderr();
      if (std::regex_search(text, m, said)) return static_cast<uint16_t>(std::stoi(m[1]));
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the host did not say its port: " << host.Stderr();
    return 0;
  }

  // The host in folder 0: `--host 0` and `args`, with a scripted human
  // (from frame 100) when `human`. Returns its port (0, with a failure
  // added, when it says none).
  uint16_t StartHost(const std::string& args, bool human = false) {
    const fs::path dir = Folder(0);
    if (human) WriteHumanScript(dir / "human.txt", 100);
    return HostPort(Start(dir, "--host 0 " + args + (human ? " --input human.txt" : "")));
  }
  static std::string JoinArg(uint16_t port) { return "--join 127.0.0.1:" + std::to_string(port) + " "; }

  // Waits until `g` has said `text` (bounded).
  bool Said(const Game& g, const std::string& text) {
    const auto end = Clock::now() + 20s;
    while (Clock::now() < end) {
      if (g.Stderr().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // Waits for every process (bounded); one that overruns is killed.
  void WaitAll() {
    const auto end = Clock::now() + kRunLimit;
    for (Game& g : games_) Wait(g, end);
  }
  void Wait(Game& g, Clock::time_point end) {
    if (g.exitCode != -2) return;
    int status = 0;
    while (::waitpid(g.pid, &status, WNOHANG) == 0) {
      if (Clock::now() >= end) {
        ::kill(g.pid, SIGKILL);
        ::waitpid(g.pid, &status, 0);
        ADD_FAILURE() << g.dir << " did not end in time: " << g.Stderr();
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    g.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void TearDown() override {
    for (Game& g : games_)
      if (g.exitCode == -2) {
        ::kill(g.pid, SIGKILL);
        ::waitpid(g.pid, nullptr, 0);
      }
  }

  // A host with `seats` and one joining computer per remote seat (through
  // relays when `relay` is set); humans are scripted wherever they sit.
  void Play(const std::string& seats, const std::string& length, const std::vector<bool>& scripted, double loss = 0,
            int delayMs = 0, const std::string& hostOptions = "") {
    const fs::path hostDir = Folder(0);
    if (!hostOptions.empty()) testsupport::WriteText(hostDir / "options.txt", hostOptions);
    WriteHumanScript(hostDir / "human.txt", 100);
    Game& host = Start(
        hostDir, "--host 0 --new-game " + seats + " --seed 11 " + length + (scripted[0] ? " --input human.txt" : ""));
    const uint16_t port = HostPort(host);
    ASSERT_NE(port, 0);
    for (size_t i = 1; i < scripted.size(); ++i) {
      uint16_t to = port;
      if (loss > 0 || delayMs > 0) {
        relays_.push_back(std::make_unique<LossyRelay>(port, loss, delayMs));
        to = relays_.back()->Port();
      }
      const fs::path dir = Folder(i);
      WriteHumanScript(dir / "human.txt", 100 + 30 * static_cast<int>(i));
      Start(dir, "--join 127.0.0.1:" + std::to_string(to) + " --name PLAYER" + std::to_string(i) + " " + length +
                     (scripted[i] ? " --input human.txt" : ""));
    }
    WaitAll();
  }

  // The dumps, apart from the messages each computer showed itself.
  json Shared(const Game& g) {
    json d = ReadJson(g.Dump());
    if (d.is_object()) d.erase("messages");
    return d;
  }

  void ExpectAllAlike() {
    ASSERT_FALSE(games_.empty());
    for (const Game& g : games_) ASSERT_EQ(g.exitCode, 0) << g.dir << ": " << g.Stderr();
    const json first = Shared(games_[0]);
    ASSERT_TRUE(first.is_object());
    for (size_t i = 1; i < games_.size(); ++i) EXPECT_EQ(Shared(games_[i]), first) << "computer " << i;
  }

  testsupport::TempDir root_;
  std::vector<Game> games_;
  std::vector<std::unique_ptr<LossyRelay>> relays_;
};

struct Table {
  const char* name;
  const char* seats;
  const char* length;          // --rounds R, or --frames N
  std::vector<bool> scripted;  // the host's humans, then each joining computer's
  const char* hostOptions;     // the host's options.txt, which every computer plays with
};

class NetworkGames : public NetworkGame, public ::testing::WithParamInterface<Table> {};

TEST_P(NetworkGames, EveryComputerEndsWithTheSameGame) {
  const Table& t = GetParam();
  games_.reserve(8);
  Play(t.seats, Length(t.length), t.scripted, 0, 0, t.hostOptions);
  ExpectAllAlike();
  const json d = ReadJson(games_[0].Dump());
  const std::string length = Length(t.length);
  if (length.rfind("--rounds ", 0) == 0) {
    EXPECT_EQ(d["rounds"].size(), std::stoul(length.substr(9)));
  }
  // The joining players play under the names they gave.
  int named = 0;
  for (const json& p : d["players"]) named += p["name"].get<std::string>().rfind("PLAYER", 0) == 0 ? 1 : 0;
  EXPECT_EQ(named, static_cast<int>(t.scripted.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, NetworkGames,
    ::testing::Values(
        Table{"TwoHumans", "human,remote", "--rounds 2", {true, true}, ""},
        Table{"ThreeWithComputers", "hard,remote,easy,remote", "--rounds 1", {false, true, true}, "turn-seconds = 8\n"},
        Table{
            "FiveComputers", "remote,human,remote,remote,remote", "--frames 1500", {true, true, true, true, true}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A player who fires with F (controls.txt) plays the same game on every
// computer, and fires: the keys travel as the default keys of their actions.
TEST_F(NetworkGame, APlayersOwnKeysActTheSameEverywhere) {
  games_.reserve(2);
  const uint16_t port = StartHost("--new-game human,remote --seed 4 " + Length("--frames 3000"), true);
  ASSERT_NE(port, 0);
  const fs::path dir = Folder(1);
  testsupport::WriteText(dir / "controls.txt", "fire = F\n");
  {
    std::ofstream out(dir / "fire_f.txt");
    for (int f = 130; f < 3000; f += 90) out << f << " key 0x46 down\n" << f + 36 << " key 0x46 up\n";
  }
  Start(dir,
        JoinArg(port) + "--name PLAYER1 " + Length("--frames 3000") + " --input fire_f.txt --summary summary.json");
  WaitAll();
  ExpectAllAlike();
  const json summary = ReadJson(dir / "summary.json");
  ASSERT_TRUE(summary.is_object());
  int shots = 0;
  for (const json& round : summary["rounds"]) shots += round["players"][1]["shots"].get<int>();
  EXPECT_GT(shots, 0) << summary.dump();
}

// Played for a while only: in lockstep a headless game runs at the pace of
// the round trip, not at the virtual clock's.
TEST_F(NetworkGame, PacketsLostDelayedAndReorderedChangeNothing) {
  games_.reserve(4);
  Play("normal,remote,remote", "--frames 600", {false, true, true}, 0.05, 10);
  ExpectAllAlike();
  EXPECT_EQ(ReadJson(games_[0].Dump())["framesPresented"], 600);
}

TEST_F(NetworkGame, APlayerKilledMidGameIsTakenOverByAComputerPlayer) {
  games_.reserve(4);
  const uint16_t port = StartHost("--new-game hard,remote,remote --seed 5 " + Length("--rounds 2"));
  ASSERT_NE(port, 0);
  for (size_t i = 1; i <= 2; ++i) {
    const fs::path dir = Folder(i);
    WriteHumanScript(dir / "human.txt", 100);
    // The second is killed in the middle of the first round.
    Start(dir, JoinArg(port) + "--name PLAYER" + std::to_string(i) + " " + Length("--rounds 2") + " --input human.txt" +
                   (i == 2 ? kKilledMidRound : ""));
  }
  WaitAll();
  EXPECT_EQ(games_[0].exitCode, 0) << games_[0].Stderr();
  EXPECT_EQ(games_[1].exitCode, 0) << games_[1].Stderr();
  EXPECT_EQ(Shared(games_[0]), Shared(games_[1]));
  // The seats go to the players in the order they joined.
  const json d = ReadJson(games_[0].Dump());
  std::map<std::string, int> computer;
  for (const json& p : d["players"]) computer[p["name"].get<std::string>()] = p["isComputer"].get<int>();
  EXPECT_EQ(computer["PLAYER2"], 1);
  EXPECT_EQ(computer["PLAYER1"], 0);
  for (const Game* g : {&games_[0], &games_[1]})
    EXPECT_NE(g->Stderr().find("PLAYER2 left the game: a computer player (Normal) takes the seat"), std::string::npos)
        << g->Stderr();
}

TEST_F(NetworkGame, TheHostKilledEndsTheGameForTheOthersWithAMessage) {
  games_.reserve(4);
  const uint16_t port = StartHost("--new-game normal,remote,remote --seed 5 --rounds 3" + kKilledMidRound);
  ASSERT_NE(port, 0);
  for (size_t i = 1; i <= 2; ++i) Start(Folder(i), JoinArg(port) + "--rounds 3");
  WaitAll();
  EXPECT_EQ(games_[0].exitCode, -1) << "the host was not killed: " << games_[0].Stderr();
  for (size_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(games_[i].exitCode, 1);
    EXPECT_NE(games_[i].Stderr().find("The host left the game"), std::string::npos) << games_[i].Stderr();
  }
}

TEST_F(NetworkGame, StatesThatGoApartStopTheGameAndLeaveBothDumps) {
  games_.reserve(2);
  const uint16_t port = StartHost("--new-game hard,remote --seed 5 --rounds 1");
  ASSERT_NE(port, 0);
  // Without the landscape catalogue this computer plays on other ground.
  Start(Folder(1, {"level.frc"}), JoinArg(port) + "--rounds 1");
  WaitAll();
  for (const Game& g : games_) {
    EXPECT_EQ(g.exitCode, 1);
    EXPECT_NE(g.Stderr().find("The game went out of step at frame"), std::string::npos) << g.Stderr();
    bool dumped = false;
    for (const auto& entry : fs::directory_iterator(g.dir))
      dumped = dumped || entry.path().filename().string().rfind("desync-frame-", 0) == 0;
    EXPECT_TRUE(dumped) << g.dir;
  }
}

TEST_F(NetworkGame, ARecordedNetworkGameReplaysOnOneComputer) {
  games_.reserve(3);
  const uint16_t port = StartHost("--new-game human,easy,remote --seed 9 " + Length("--rounds 1"), true);
  ASSERT_NE(port, 0);
  const fs::path dir = Folder(1);
  WriteHumanScript(dir / "human.txt", 150);
  Start(dir, JoinArg(port) + Length("--rounds 1") + " --input human.txt --record game.rec");
  WaitAll();
  ASSERT_EQ(games_[1].exitCode, 0) << games_[1].Stderr();
  // The recording names what replays it.
  const std::string recording = ReadText(dir / "game.rec");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(recording, m, std::regex("--new-game (\\S+) --seed ([0-9]+)"))) << recording;
  EXPECT_EQ(m[1], "human,easy,human");
  const fs::path alone = Folder(2);
  fs::copy_file(dir / "game.rec", alone / "game.rec");
  const auto replay = testsupport::RunGameHeadless(
      alone, "--new-game " + m[1].str() + " --seed " + m[2].str() + " " + Length("--rounds 1") + " --input game.rec");
  ASSERT_EQ(replay.exitCode, 0) << ReadText(alone / "stderr.txt");
  json played = Shared(games_[1]), replayed = replay.state;
  replayed.erase("messages");
  // The names are each computer's own; the game is the same.
  for (json* d : {&played, &replayed})
    for (json& p : (*d)["players"]) p.erase("name");
  EXPECT_EQ(replayed, played);
}

struct Refusal {
  const char* args;
  const char* message;
};

class NetworkCommandLine : public NetworkGame, public ::testing::WithParamInterface<Refusal> {};

TEST_P(NetworkCommandLine, IsRefusedWithAMessage) {
  const fs::path dir = Folder(0);
  const auto run = testsupport::RunGameHeadless(dir, GetParam().args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(ReadText(dir / "stderr.txt").find(GetParam().message), std::string::npos) << ReadText(dir / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Options, NetworkCommandLine,
    ::testing::Values(Refusal{"--new-game human,remote", "a remote seat needs --host PORT"},
                      Refusal{"--host 0 --new-game human,hard", "--host needs --new-game with a remote seat"},
                      Refusal{"--host 65536 --new-game human,remote", "--host needs a port 0 to 65535"},
                      Refusal{"--join localhost", "--join needs HOST:PORT"},
                      Refusal{"--join :7777", "--join needs HOST:PORT"},
                      Refusal{"--join 127.0.0.1:7777 --seed 3", "--join takes the players and the seed from the host"},
                      Refusal{"--host 0 --join 127.0.0.1:7777 --new-game human,remote", "one or the other"},
                      Refusal{"--new-game human,hard --name ANNA", "--name goes with --join"}));

// A host that waits for players who leave: a joined player is killed in the
// middle of the game, the battle waits, the player starts the game again and
// joins under the same name, plays the game through from its start and plays
// on. The game ends the same on both computers, the player still a human.
TEST_F(NetworkGame, APlayerTheHostWaitsForComesBackAndTheGameGoesOn) {
  games_.reserve(3);
  const std::string length = kSanitized ? "--frames 3000" : "--rounds 1";
  const uint16_t port = StartHost("--wait-for-players --new-game human,remote,hard --seed 6 " + length, true);
  ASSERT_NE(port, 0);
  Game& host = games_[0];
  const fs::path dir = Folder(1);
  WriteHumanScript(dir / "human.txt", 130);
  const std::string join = JoinArg(port) + "--name PLAYER1 --input human.txt " + length;
  Start(dir, join + kKilledMidRound);
  Wait(games_[1], Clock::now() + kRunLimit);
  ASSERT_EQ(games_[1].exitCode, -1) << "the player was not killed: " << games_[1].Stderr();
  ASSERT_TRUE(Said(host, "PLAYER1 left the game: the game waits for them to come back")) << host.Stderr();
  const fs::path again = root_.Path() / "computer1-again";
  fs::rename(dir, again);
  Start(again, join);
  WaitAll();
  ASSERT_EQ(host.exitCode, 0) << host.Stderr();
  ASSERT_EQ(games_[2].exitCode, 0) << games_[2].Stderr();
  EXPECT_NE(host.Stderr().find("PLAYER1 came back to the game"), std::string::npos) << host.Stderr();
  const json back = Shared(games_[2]);
  EXPECT_EQ(back, Shared(host));
  ASSERT_TRUE(back.is_object());
  EXPECT_EQ(back["players"][1]["name"], "PLAYER1");
  EXPECT_EQ(back["players"][1]["isComputer"], 0);
  EXPECT_EQ(back["turn"]["SeatsAway"], 0);
  if (!kSanitized) {
    EXPECT_EQ(back["rounds"].size(), 1u);
  }
}

// ... and one who does not come back: the host gives up with C, and a
// computer player takes the seat.
TEST_F(NetworkGame, TheHostGivesUpWaitingWithC) {
  games_.reserve(2);
  const std::string length = Length("--rounds 1");
  const fs::path hostDir = Folder(0);
  {
    std::ofstream out(hostDir / "give_up.txt");
    for (int f = 600; f < 40000; f += 50) out << f << " key 0x43 down\n" << f + 2 << " key 0x43 up\n";
  }
  Game& host =
      Start(hostDir, "--host 0 --wait-for-players --new-game hard,remote --seed 6 " + length + " --input give_up.txt");
  const uint16_t port = HostPort(host);
  ASSERT_NE(port, 0);
  Start(Folder(1), JoinArg(port) + "--name PLAYER1 " + length + kKilledMidRound);
  WaitAll();
  ASSERT_EQ(host.exitCode, 0) << host.Stderr();
  EXPECT_NE(host.Stderr().find("PLAYER1 left the game: the game waits for them to come back"), std::string::npos)
      << host.Stderr();
  EXPECT_NE(host.Stderr().find("PLAYER1 left the game: a computer player (Normal) takes the seat"), std::string::npos)
      << host.Stderr();
  const json d = ReadJson(host.Dump());
  EXPECT_EQ(d["players"][1]["isComputer"], 1);
  EXPECT_EQ(d["turn"]["SeatsAway"], 0);
}

// ---- Games set up on the network game screen ----

// Keys typed one after the other from `frame` on, four frames apart, after
// the key that passes the start-up picture (which waits without presenting
// frames: its key comes at a sleep of frame 2).
class KeyScript {
 public:
  explicit KeyScript(int frame) : frame_(frame) { text_ << "2.5 key 0x20 down\n2.6 key 0x20 up\n"; }
  KeyScript& Key(int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      text_ << frame_ << " key 0x" << std::hex << key << std::dec << " down\n"
            << frame_ + 1 << " key 0x" << std::hex << key << std::dec << " up\n";
      frame_ += 4;
    }
    return *this;
  }
  // Letters, digits, '.' and ':' as their keys.
  KeyScript& Type(const std::string& text) {
    for (const char c : text) Key(c == '.' ? 0xBE : c == ':' ? 0xBA : c);
    return *this;
  }
  // Then a scripted human for the game the keys set up (WriteHumanScript):
  // its clicks fall beside the network game screen's lines, and Space does
  // nothing there.
  void Write(const fs::path& path, bool human = false) const {
    std::ofstream(path) << text_.str();
    if (!human) return;
    std::ofstream out(path, std::ios::app);
    for (int f = frame_ + 100; f < 40000; f += 90)
      out << f << " mouse 277 224\n"
          << f << " lbutton down\n"
          << f + 2 << " lbutton up\n"
          << f + 4 << " key 0x20 down\n"
          << f + 40 << " key 0x20 up\n";
  }

 private:
  int frame_;
  std::ostringstream text_;
};

constexpr int kKeyEnter = 0x0D, kKeyLeft = 0x25, kKeyDown = 0x28, kKeyBackspace = 0x08;

// A UDP port nobody uses now.
uint16_t FreePort() {
  uint16_t port = 0;
  ::close(BindLoopbackUdp(&port));
  return port;
}

// Whether someone listens on the UDP port (it cannot be had).
bool Listened(uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  const bool taken = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
  ::close(s);
  return taken;
}

class LobbyGame : public NetworkGame {
 protected:
  // The host: past the start picture, N, the port typed on its line, Enter;
  // in the lobby the third seat becomes a Hard computer player, `open`
  // seats are left open and START is pressed before anyone has joined.
  Game& Host(uint16_t port, int open, const std::string& length) {
    const fs::path dir = Folder(0);
    testsupport::WriteText(dir / "options.txt", "turn-seconds = 5\nrounds = 0\n");
    KeyScript keys(10);
    keys.Key('N').Key(kKeyDown).Key(kKeyBackspace, 5).Type(std::to_string(port)).Key(kKeyEnter);
    // Seat 2 is open; seat 3 a Hard computer (Nobody, then Left); seat 4
    // open when asked (Nobody, then Right twice).
    keys.Key(kKeyDown).Key(kKeyLeft);
    if (open == 2) keys.Key(kKeyDown).Key(0x27, 2).Key(kKeyDown, 3);
    if (open != 2) keys.Key(kKeyDown, 4);
    keys.Key(kKeyEnter);
    keys.Write(dir / "lobby.txt", true);
    Game& host = Start(dir, "--input lobby.txt " + length);
    const auto end = Clock::now() + 20s;
    while (!Listened(port) && Clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(Listened(port)) << "the host's lobby did not open: " << host.Stderr();
    return host;
  }
  // A player joining on the screen: N, a name, the address, Enter.
  Game& JoinOnScreen(size_t i, uint16_t port, const std::string& name, const std::string& length) {
    const fs::path dir = Folder(i);
    KeyScript keys(10);
    keys.Key('N').Key(kKeyBackspace, 12).Type(name).Key(kKeyDown, 2);
    keys.Type("127.0.0.1:" + std::to_string(port)).Key(kKeyEnter);
    keys.Write(dir / "join.txt", true);
    return Start(dir, "--input join.txt " + length);
  }
  // The dumps of a game from the lobby: each computer started it at another
  // presented frame.
  json SharedGame(const Game& g) {
    json d = Shared(g);
    if (d.is_object()) d.erase("framesPresented");
    return d;
  }
};

// Whole rounds, as two computers set them up on the screen and a third
// joins from the command line: the same game everywhere, under the names
// the players gave. Under the sanitizers (where whole rounds take minutes)
// the host plays a while and leaves: the others are told, and no state
// compared every second went apart meanwhile.
TEST_F(LobbyGame, AGameSetUpOnTheScreenIsTheSameEverywhere) {
  games_.reserve(3);
  const uint16_t port = FreePort();
  const std::string length = kSanitized ? "--frames 6000" : "--rounds 1";
  Game& lobbyHost = Host(port, 2, kSanitized ? "--frames 2500" : length);
  JoinOnScreen(1, port, "ANN", length);
  // Ann takes the first open seat.
  ASSERT_TRUE(Said(lobbyHost, "ANN joined")) << lobbyHost.Stderr();
  const fs::path bob = Folder(2);
  WriteHumanScript(bob / "human.txt", 100);
  Start(bob, JoinArg(port) + "--name BOB --input human.txt " + length);
  WaitAll();
  for (const Game& g : games_) EXPECT_EQ(g.Stderr().find("out of step"), std::string::npos) << g.Stderr();
  ASSERT_EQ(games_[0].exitCode, 0) << games_[0].Stderr();
  const json host = SharedGame(games_[0]);
  std::vector<std::string> names;
  for (const json& p : host["players"]) names.push_back(p["name"].get<std::string>());
  ASSERT_EQ(host["PlayerCount"], 4) << host.dump();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[1], "ANN");
  EXPECT_EQ(names[3], "BOB");
  EXPECT_EQ(host["players"][2]["isComputer"], 1);
  if (kSanitized) {
    for (size_t i = 1; i < games_.size(); ++i)
      EXPECT_NE(games_[i].Stderr().find("The host ended the game"), std::string::npos) << games_[i].Stderr();
    return;
  }
  for (const Game& g : games_) ASSERT_EQ(g.exitCode, 0) << g.dir << ": " << g.Stderr();
  EXPECT_EQ(SharedGame(games_[1]), host);
  EXPECT_EQ(SharedGame(games_[2]), host);
  EXPECT_EQ(host["rounds"].size(), 1u);
}

// The host leaves in the middle of a game from the lobby: the joined player
// is told and comes back to the menu, where the run goes on with this
// computer's own players.
TEST_F(LobbyGame, TheHostLeavingSendsTheOthersBackToTheirMenu) {
  games_.reserve(2);
  const uint16_t port = FreePort();
  Game& host = Host(port, 1, "--frames 1500");
  JoinOnScreen(1, port, "ANN", "--frames 20000");
  WaitAll();
  EXPECT_EQ(host.exitCode, 0) << host.Stderr();
  const Game& ann = games_[1];
  EXPECT_EQ(ann.exitCode, 0) << ann.Stderr();
  EXPECT_NE(ann.Stderr().find("The host"), std::string::npos) << ann.Stderr();
  const json d = ReadJson(ann.Dump());
  EXPECT_EQ(d["framesPresented"], 20000);
  // Back at the menu, the players are this computer's own again (the next
  // setup saves them to "name.ini"), the game's names gone.
  ASSERT_TRUE(d["players"].is_array());
  for (const json& p : d["players"]) EXPECT_NE(p["name"], "ANN");
  EXPECT_EQ(d["turn"]["SeatsAway"], 0);
}

}  // namespace
