// The connection between the computers of a network game, on ENet: reliable,
// ordered packets over UDP, with its own connection handling and timeouts.
// One host listens; every other computer connects to it alone, and the host
// passes on what the others need. Used from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

struct NetEvent {
  enum class Kind { None, Connected, Received, Disconnected };
  Kind kind = Kind::None;
  int peer = -1;  // the link's number on this computer
  std::vector<uint8_t> data;
};

class Link {
 public:
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Listens on `port` (0: any free port) of every address for up to
  // `peers` computers. nullptr with `error` set when the port cannot be had.
  static std::unique_ptr<Link> Listen(uint16_t port, int peers, std::string* error);
  // Begins to connect to `host`:`port` (a name is looked up first, which
  // can take a moment); the connection is peer 0, and Poll reports it
  // Connected, or Disconnected when nobody answers.
  static std::unique_ptr<Link> BeginConnect(const std::string& host, uint16_t port, std::string* error);
  // Connects to `host`:`port`, waiting up to `timeoutMs`.
  static std::unique_ptr<Link> Connect(const std::string& host, uint16_t port, int timeoutMs, std::string* error);

  // The next event, waiting up to `timeoutMs` for one (0: only what is there).
  NetEvent Poll(int timeoutMs);
  void Send(int peer, const std::vector<uint8_t>& bytes);
  // Sends what is queued now rather than at the next Poll.
  void Flush();
  // Ends the link to `peer` once what was sent to it is delivered.
  void Disconnect(int peer);
  // Drops the link to `peer` at once, without telling it.
  void Drop(int peer);
  // Says goodbye to every peer and waits up to `timeoutMs` for them to hear it.
  void Close(int timeoutMs);
  bool Connected(int peer) const;
  // ENet's measure of the round trip to `peer`, in milliseconds.
  uint32_t RoundTripMs(int peer) const;
  uint16_t Port() const;

 private:
  explicit Link(ENetHost* host);
  int PeerNumber(ENetPeer* peer);
  ENetHost* host_;
  std::vector<ENetPeer*> peers_;
};

// This computer's IPv4 addresses others can reach it at (not the loopback),
// for a host to tell its players.
std::vector<std::string> LocalAddresses();

}  // namespace net
