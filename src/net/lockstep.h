// A game played in lockstep by two to five computers. Every computer runs the
// same game; only the players' input travels. At each presented frame a
// computer sends the input made on it, stamped with the frame at which it
// takes effect (a few frames ahead: the input delay, which the host chooses
// from the measured round trip and tells everyone), and takes that frame's
// input of every computer from the host, which gathers it. So every computer
// applies the same input at the same frames. A hash of the game state goes to
// the host every second; states that differ stop the game everywhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/clock.h"
#include "net/packet.h"
#include "net/transport.h"

namespace net {

// Frames between two comparisons of the game state: a second of play.
constexpr uint32_t kHashInterval = 60;

// What a session runs on: the network its links are made by and the clock
// it waits by. Unset: ENet and the computer's steady clock.
struct Environment {
  Network* network = nullptr;
  const Clock* clock = nullptr;
};

struct HostConfig {
  uint16_t port = 0;  // 0: any free port
  std::string fingerprint;
  uint32_t seed = 0;
  std::vector<uint8_t> settings;
  uint16_t turnSeconds = 25;
  uint8_t rounds = 0;
  // Seats owned by the host (owner 0) or left for joining players
  // (owner kOpenSeat, from packet.h), which they take in the order they join.
  std::vector<Seat> seats;
  int joinTimeoutMs = 300000;
  int frameTimeoutMs = 15000;
  // A player who leaves: false, a computer player takes the seat; true, the
  // game waits for them to come back (joining again under the same name)
  // until the host gives up on them.
  bool waitForReturn = false;
  // Told when the host listens (with its port) and as players join.
  std::function<void(const std::string&)> say;
  Environment env;
};

struct JoinConfig {
  std::string host;
  uint16_t port = 0;
  std::string fingerprint;
  std::string name;
  int connectTimeoutMs = 10000;  // for the host's computer to answer at all
  int joinTimeoutMs = 300000;    // then for the game to start
  int frameTimeoutMs = 15000;
  Environment env;
};

// How the exchange of a frame ended.
struct FrameInput {
  bool stop = false;    // the game cannot go on (`why` says why)
  bool desync = false;  // ... because the states went apart
  std::string why;
  Frame frame;
};

// What a session sent and received, and how long it waited for the others.
struct Traffic {
  uint64_t bytesSent = 0, bytesReceived = 0, packetsSent = 0, packetsReceived = 0;
  uint64_t frames = 0;
  std::chrono::nanoseconds waited{0};
};

class Session;

// The host's side before the start: it listens, takes joining players (up to
// the room it has), tells them the game as it stands, and starts it. Polled
// between frames, so a screen can show it.
class HostLobby {
 public:
  static std::unique_ptr<HostLobby> Open(uint16_t port, const std::string& fingerprint, std::string* error,
                                         const Environment& env = {});
  ~HostLobby();
  uint16_t Port() const;
  // How many may join; those past it are turned away ("the game is full").
  void SetRoom(size_t room) { room_ = room; }
  // Takes what arrived, waiting up to `waitMs` for the first event. True
  // when a player joined or left.
  bool Poll(int waitMs);
  // The joined players' names (cleaned), in the order they joined.
  std::vector<std::string> Joined() const;
  // Tells every joined computer the seats as they stand: the open seats are
  // taken by the joined players in the order they joined, as at the start.
  void Announce(const std::vector<Seat>& seats, const std::vector<uint8_t>& settings, uint16_t turnSeconds,
                uint8_t rounds);
  // Starts the game with `config`'s seats (as many open ones as players
  // joined); the lobby is used up. nullptr with `error` set when it cannot.
  std::unique_ptr<Session> Start(const HostConfig& config, std::string* error);
  // What happened since last asked, for the host to see.
  std::vector<std::string> TakeNews();

 private:
  HostLobby() = default;
  void Note(const std::string& text);
  std::unique_ptr<Session> s_;
  std::string fingerprint_;
  size_t room_ = 0;
  std::vector<std::string> news_;
};

// A computer joining a host: it connects, says who it is, hears the game as
// the host sets it up, and takes the start. Polled between frames.
class Joiner {
 public:
  enum class Stage { Connecting, Waiting, Started, Failed };
  // Begins to connect; nullptr with `error` set when that cannot even begin.
  static std::unique_ptr<Joiner> Begin(const JoinConfig& config, std::string* error);
  ~Joiner();
  // Takes what arrived, waiting up to `waitMs` for the first event.
  Stage Poll(int waitMs);
  Stage Now() const { return stage_; }
  // Why it failed.
  const std::string& Error() const { return error_; }
  // The game as the host set it up last (empty until it says).
  const std::optional<Lobby>& Told() const { return told_; }
  // Once started: the session, handed over once.
  std::unique_ptr<Session> TakeSession();

 private:
  Joiner() = default;
  Stage Fail(const std::string& why);
  std::unique_ptr<Session> s_;
  JoinConfig config_;
  Stage stage_ = Stage::Connecting;
  std::string error_;
  std::optional<Lobby> told_;
  Clock::TimePoint connectBy_, startBy_;
};

class Session {
 public:
  // Listens and waits until every seat left for a joining player is taken,
  // then starts; nullptr with `error` set when that does not happen.
  static std::unique_ptr<Session> Host(const HostConfig& config, std::string* error);
  // Joins a host's game and waits for it to start.
  static std::unique_ptr<Session> Join(const JoinConfig& config, std::string* error);
  ~Session();

  // The game every computer agreed on; `you` is this computer.
  const Start& Setup() const { return setup_; }
  bool IsHost() const { return setup_.you == 0; }

  // At presented frame `frame`: hands over the input made here and returns
  // the frame's input of every computer, waiting for it (bounded).
  // `stateHash` gives the game's hash at the frames it is compared at.
  FrameInput Exchange(uint32_t frame, const std::vector<plat::InputEvent>& local,
                      const std::function<uint64_t()>& stateHash);
  // Between frames: keeps the link alive and takes what has arrived.
  void Service();
  // The host, waiting for players who left to come back: whether it waits,
  // and giving up on them (computer players take their seats).
  bool Waiting() const;
  void GiveUpWaiting();
  // A computer that came back to a game: frames it has been sent but not yet
  // played are piling up, so it plays them as fast as it can.
  bool Behind() const { return !IsHost() && frames_.size() > 2; }
  // Leaves the game, telling the others why.
  void Leave(const std::string& reason);
  const Traffic& Stats() const { return traffic_; }

 private:
  friend class HostLobby;
  friend class Joiner;
  explicit Session(const Environment& env);
  Clock::TimePoint Now() const { return clock_.Now(); }
  struct Remote {
    int peer = -1;
    uint8_t computer = 0;
    std::string name;
    bool live = false;
    bool refusedSaid = false;
    bool away = false;        // left; the game waits for it to come back
    uint32_t expectFrom = 0;  // the first frame its input is waited for
  };
  void Send(int peer, const Message& m);
  std::optional<Message> Receive(const NetEvent& e, Remote* from);
  void HostTake(const NetEvent& e);
  void ClientTake(const NetEvent& e);
  void DropComputer(Remote& r, const std::string& why);
  FrameInput HostExchange(uint32_t frame, const std::vector<plat::InputEvent>& local, uint64_t* hash);
  FrameInput ClientExchange(uint32_t frame, const std::vector<plat::InputEvent>& local, uint64_t* hash);
  bool HostHasInput(uint32_t frame) const;
  void CompareHashes();
  Remote* ByPeer(int peer);

  const Clock& clock_;
  std::unique_ptr<Link> link_;
  Start setup_;
  int frameTimeoutMs_ = 15000;
  std::vector<Remote> remotes_;  // the host: the joined computers; the others: the host
  // The host: each frame's input by computer; the others: the host's frames.
  std::map<uint32_t, std::map<uint8_t, std::vector<plat::InputEvent>>> inputs_;
  std::map<uint32_t, Frame> frames_;
  uint8_t droppedSinceLastFrame_ = 0;
  uint8_t awaySinceLastFrame_ = 0, backSinceLastFrame_ = 0;
  bool waitForReturn_ = false;
  std::string fingerprint_;  // the host: the build a computer coming back must run
  // The host waiting for players to come back: every frame sent, which a
  // computer that comes back plays through to catch up.
  std::vector<Frame> history_;
  void Rejoin(Remote& r, int peer);
  // Hashes by frame: this computer's, and (the host) the others'.
  std::map<uint32_t, uint64_t> ownHashes_;
  std::map<uint32_t, std::map<uint8_t, uint64_t>> theirHashes_;
  std::optional<uint32_t> desyncFrame_;
  std::string hostGone_;
  Traffic traffic_;
};

}  // namespace net
