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

#include "net/packet.h"
#include "net/transport.h"

namespace net {

// A seat the host leaves for a joining player.
constexpr uint8_t kRemoteSeat = 0xFF;
// Frames between two comparisons of the game state: a second of play.
constexpr uint32_t kHashInterval = 60;

struct HostConfig {
  uint16_t port = 0;  // 0: any free port
  std::string fingerprint;
  uint32_t seed = 0;
  std::vector<uint8_t> settings;
  uint16_t turnSeconds = 25;
  uint8_t rounds = 0;
  // Seats owned by the host (owner 0) or left for joining players
  // (owner kRemoteSeat), which they take in the order they join.
  std::vector<Seat> seats;
  int joinTimeoutMs = 300000;
  int frameTimeoutMs = 15000;
  // Told when the host listens (with its port) and as players join.
  std::function<void(const std::string&)> say;
};

struct JoinConfig {
  std::string host;
  uint16_t port = 0;
  std::string fingerprint;
  std::string name;
  int joinTimeoutMs = 300000;
  int frameTimeoutMs = 15000;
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

class Session {
 public:
  // Listens and waits until every seat left for a joining player is taken;
  // nullptr with `error` set when that does not happen.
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
  // Leaves the game, telling the others why.
  void Leave(const std::string& reason);
  const Traffic& Stats() const { return traffic_; }

 private:
  Session() = default;
  struct Remote {
    int peer = -1;
    uint8_t computer = 0;
    std::string name;
    bool live = false;
    bool refusedSaid = false;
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

  std::unique_ptr<Link> link_;
  Start setup_;
  int frameTimeoutMs_ = 15000;
  std::vector<Remote> remotes_;  // the host: the joined computers; the others: the host
  // The host: each frame's input by computer; the others: the host's frames.
  std::map<uint32_t, std::map<uint8_t, std::vector<plat::InputEvent>>> inputs_;
  std::map<uint32_t, Frame> frames_;
  uint8_t droppedSinceLastFrame_ = 0;
  // Hashes by frame: this computer's, and (the host) the others'.
  std::map<uint32_t, uint64_t> ownHashes_;
  std::map<uint32_t, std::map<uint8_t, uint64_t>> theirHashes_;
  std::optional<uint32_t> desyncFrame_;
  std::string hostGone_;
  Traffic traffic_;
};

}  // namespace net
