// The connection between the computers of a network game: reliable, ordered
// packets, with their own connection handling and timeouts. One host listens;
// every other computer connects to it alone, and the host passes on what the
// others need. A Link is one computer's end; the game's links run on ENet over
// UDP, the tests' also on a network in memory (net/loopback.h). Each link is
// used from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace net {

struct NetEvent {
  enum class Kind { None, Connected, Received, Disconnected };
  Kind kind = Kind::None;
  int peer = -1;  // the link's number on this computer
  std::vector<uint8_t> data;
};

class Link {
 public:
  virtual ~Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The links on ENet. Listens on `port` (0: any free port) of every address
  // for up to `peers` computers. nullptr with `error` set when the port
  // cannot be had.
  static std::unique_ptr<Link> Listen(uint16_t port, int peers, std::string* error);
  // Begins to connect to `host`:`port` (a name is looked up first, which
  // can take a moment); the connection is peer 0, and Poll reports it
  // Connected, or Disconnected when nobody answers.
  static std::unique_ptr<Link> BeginConnect(const std::string& host, uint16_t port, std::string* error);
  // Connects to `host`:`port`, waiting up to `timeoutMs`.
  static std::unique_ptr<Link> Connect(const std::string& host, uint16_t port, int timeoutMs, std::string* error);

  // The next event, waiting up to `timeoutMs` for one (0: only what is there).
  virtual NetEvent Poll(int timeoutMs) = 0;
  // Sends to a connected peer; to one still connecting or leaving, nothing.
  virtual void Send(int peer, const std::vector<uint8_t>& bytes) = 0;
  // Sends what is queued now rather than at the next Poll.
  virtual void Flush() = 0;
  // Ends the link to `peer` once what was sent to it is delivered; both
  // sides are told Disconnected.
  virtual void Disconnect(int peer) = 0;
  // Drops the link to `peer` at once, without telling it (it finds out when
  // this end stops answering).
  virtual void Drop(int peer) = 0;
  // Says goodbye to every peer and waits up to `timeoutMs` for them to hear it.
  virtual void Close(int timeoutMs) = 0;
  // From the start of connecting until the peer is gone.
  virtual bool Connected(int peer) const = 0;
  // The measured round trip to `peer`, in milliseconds.
  virtual uint32_t RoundTripMs(int peer) const = 0;
  virtual uint16_t Port() const = 0;

 protected:
  Link() = default;
};

// Where links come from: a session makes its links through one.
class Network {
 public:
  virtual ~Network() = default;
  virtual std::unique_ptr<Link> Listen(uint16_t port, int peers, std::string* error) = 0;
  virtual std::unique_ptr<Link> BeginConnect(const std::string& host, uint16_t port, std::string* error) = 0;
};

// The real network: Link's own factories, on ENet.
Network& Enet();

// This computer's IPv4 addresses others can reach it at (not the loopback),
// for a host to tell its players.
std::vector<std::string> LocalAddresses();

}  // namespace net
