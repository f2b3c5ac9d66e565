// A game played in lockstep by two to five computers. Every computer runs the
// same game; only the players' input travels. At each presented frame a
// computer sends the input made on it, stamped with the frame at which it
// takes effect (a few frames ahead: the input delay, which the host chooses
// from the measured round trip and tells everyone), and takes that frame's
// input of every computer from the host, which gathers it. So every computer
// applies the same input at the same frames. A hash of the game state goes to
// the host every second. A computer whose state differs from the host's and
// the others' went out of step and leaves the game; when the host cannot tell
// who did (two computers, or no side larger), the game stops everywhere.
//
// Everything a peer sends is bounded: a computer holds the host's frames only
// within kFrameWindow of the frame it plays, and each peer may send only so
// many messages and bytes for the frames it is given (and the time that
// passes); a peer past that, one that connects and does not say who it is in
// time, or one that holds the game far longer than its pace allows, is let
// go, with a message.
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
// How far ahead of the frame it plays a computer takes the host's frames, and
// the host the others' input.
constexpr uint32_t kFrameWindow = 256;
// A computer that connects says who it is within this, or is let go.
constexpr int kHelloDeadlineMs = 3000;
// The host listens for more computers than a game has room for, so that
// connections that never come to anything do not keep a player out.
constexpr int kListenSlots = 32;
// While the host waits for someone's input it tells the others so this often.
constexpr int kKeepAliveMs = 1000;
// The pace the game is entitled to: a computer that holds it below this many
// frames a second, for longer than the frame timeout all told, is too slow.
constexpr int kSlowestFramesPerSecond = 2;
// The host waiting for players who leave keeps every frame for them to come
// back to, up to this many frames and events all told (hours of a game);
// past that, players who leave are taken over by computer players.
constexpr size_t kMostHistory = size_t{1} << 20;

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
  int frameTimeoutMs = 15000;  // for one computer's input, and for one computer's stalls all told
  // A player who leaves: false, a computer player takes the seat; true, the
  // game waits for them to come back (joining again under the same name)
  // until the host gives up on them.
  bool waitForReturn = false;
  size_t mostHistory = kMostHistory;  // ... and keeps the frames for them up to this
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
  // For the host to be heard from at all: it tells the computers while it
  // waits for another, so this runs out only for a host that fell silent.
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
  // The host's frames this computer holds, not yet played.
  size_t FramesHeld() const { return IsHost() ? 0 : frames_.size(); }
  // Leaves the game, telling the others why.
  void Leave(const std::string& reason);
  const Traffic& Stats() const { return traffic_; }

 private:
  friend class HostLobby;
  friend class Joiner;
  explicit Session(const Environment& env);
  Clock::TimePoint Now() const { return clock_.Now(); }
  // What a peer may send: each frame it is given, and each 1/60 s that
  // passes, lets it send a few messages and bytes more, up to a reserve.
  struct Budget {
    double messages = 0, bytes = 0;
    bool filled = false;
    Clock::TimePoint since{};
    void Fill(Clock::TimePoint now);
    void Grant(double frames);
    bool Spend(size_t size, Clock::TimePoint now);  // false: past the reserve
  };
  struct Remote {
    int peer = -1;
    uint8_t computer = 0;
    std::string name;
    bool live = false;
    bool refusedSaid = false;
    bool away = false;        // left; the game waits for it to come back
    uint32_t expectFrom = 0;  // the first frame its input is waited for
    Budget budget;
    bool flooding = false;  // sent past its budget
    // The host: how long it has held the game beyond its pace (see
    // kSlowestFramesPerSecond); a computer coming back: the last frame it
    // reported playing and the frames of the history sent to it so far.
    std::chrono::nanoseconds held{0};
    uint32_t reached = 0;
    size_t fed = 0;
    bool catchingUp = false;
  };
  // A computer that connected and has not said who it is.
  struct Newcomer {
    int peer = -1;
    Clock::TimePoint helloBy;
    bool refused = false;  // turned away: what else it sends is not read
  };
  void Send(int peer, const Message& m);
  std::optional<Message> Receive(const NetEvent& e, Remote* from);
  void HostTake(const NetEvent& e);
  void ClientTake(const NetEvent& e);
  // Lets a computer go; `tell` is what it hears first (nothing: it is cut off).
  void DropComputer(Remote& r, const std::string& why, const std::optional<Message>& tell = std::nullopt);
  // The host: connections that have not said who they are.
  void Welcome(int peer);
  Newcomer* NewcomerAt(int peer);
  void Forget(int peer);
  void TurnAway(int peer, const std::string& reason);
  void ExpireNewcomers();
  // The host: the time it stood waiting for input, charged to those it waited for.
  void Account(uint32_t frame, Clock::TimePoint from, Clock::TimePoint to);
  // The host: the history sent on to a computer coming back, as it plays it.
  void Feed(Remote& r);
  FrameInput HostExchange(uint32_t frame, const std::vector<plat::InputEvent>& local, uint64_t* hash);
  FrameInput ClientExchange(uint32_t frame, const std::vector<plat::InputEvent>& local, uint64_t* hash);
  bool HostHasInput(uint32_t frame) const;
  void CompareHashes(uint32_t upTo);
  void LateHash(Remote& r, uint32_t frame, uint64_t hash);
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
  size_t historySize_ = 0, mostHistory_ = kMostHistory;  // its frames and events
  void StopKeepingHistory();
  void Rejoin(Remote& r, int peer);
  // Hashes by frame: this computer's, and (the host) the others'.
  std::map<uint32_t, uint64_t> ownHashes_;
  std::map<uint32_t, std::map<uint8_t, uint64_t>> theirHashes_;
  std::optional<uint32_t> desyncFrame_;
  // The host: the frames compared so far, and at each how many computers
  // agreed with the host (itself included).
  uint32_t comparedUpTo_ = 0;
  std::map<uint32_t, size_t> agreed_;
  std::vector<Newcomer> newcomers_;
  // The others: the last frame played, and when the host was last heard.
  uint32_t played_ = 0;
  Clock::TimePoint heardAt_{};
  std::string hostGone_;
  Traffic traffic_;
};

}  // namespace net
