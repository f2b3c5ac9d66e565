/*
 * Carries the Link and Network interfaces over ENet. Listen and BeginConnect create an ENet host
 * and hand it to an EnetLink, which owns it. Connections advance, time out and deliver while Poll
 * services the host, so a link must be polled regularly to stay alive. Callers know peers by
 * numbers that index `peers_`: an entry is added at first sight and set to null when the peer is
 * gone, and its number is not given again.
 */
#include "net/transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace net {
namespace {

constexpr size_t kChannels = 1;
// A computer that has not answered for this long has left. ENet's own
// defaults wait up to 30 s; a game in lockstep stands still meanwhile.
constexpr enet_uint32 kTimeoutMinMs = 2000;
constexpr enet_uint32 kTimeoutMaxMs = 4000;

// Starts ENet on first use, once even if several threads ask; a failure is remembered and not
// tried again.
bool Initialised() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  return ok;
}

void SetTimeouts(ENetPeer* peer) { enet_peer_timeout(peer, 0, kTimeoutMinMs, kTimeoutMaxMs); }

// Every peer slot of a host gives up as soon, the half-open connections
// among them too (a CONNECT never completed would hold its slot for ENet's
// own 30 s); ENet puts a slot's timeouts back to its defaults when it frees
// it, so this is done before every service.
void SetTimeouts(ENetHost* host) {
  for (size_t i = 0; i < host->peerCount; ++i) SetTimeouts(&host->peers[i]);
}

class EnetLink final : public Link {
 public:
  explicit EnetLink(ENetHost* host) : host_(host) {}
  // Destroying the host tells the peers nothing; a link that should say goodbye calls Close first.
  ~EnetLink() override { enet_host_destroy(host_); }
  // The peer's number on this link, given at first sight.
  int PeerNumber(ENetPeer* peer);

  NetEvent Poll(int timeoutMs) override;
  void Send(int peer, const std::vector<uint8_t>& bytes) override;
  void Flush() override { enet_host_flush(host_); }
  void Disconnect(int peer) override;
  void Drop(int peer) override;
  void Close(int timeoutMs) override;
  bool Connected(int peer) const override;
  uint32_t RoundTripMs(int peer) const override;
  uint16_t Port() const override { return host_->address.port; }

 private:
  ENetHost* host_;
  // ENet reuses its peer slots, so the same pointer may later stand for another computer. The null
  // left behind makes PeerNumber give it a new number: if peer 0 leaves and its slot is taken
  // again, the newcomer is 1 or higher.
  std::vector<ENetPeer*> peers_;
};

class EnetNetwork final : public Network {
 public:
  std::unique_ptr<Link> Listen(uint16_t port, int peers, std::string* error) override {
    return Link::Listen(port, peers, error);
  }
  std::unique_ptr<Link> BeginConnect(const std::string& host, uint16_t port, std::string* error) override {
    return Link::BeginConnect(host, port, error);
  }
};

}  // namespace

Network& Enet() {
  static EnetNetwork network;
  return network;
}

std::unique_ptr<Link> Link::Listen(uint16_t port, int peers, std::string* error) {
  if (!Initialised()) return *error = "the network does not start", nullptr;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  ENetHost* host = enet_host_create(&address, static_cast<size_t>(peers), kChannels, 0, 0);
  if (!host) return *error = "cannot listen on port " + std::to_string(port) + " (in use?)", nullptr;
  return std::make_unique<EnetLink>(host);
}

std::unique_ptr<Link> Link::BeginConnect(const std::string& hostName, uint16_t port, std::string* error) {
  if (!Initialised()) return *error = "the network does not start", nullptr;
  ENetAddress address{};
  if (enet_address_set_host(&address, hostName.c_str()) != 0) return *error = "unknown host " + hostName, nullptr;
  address.port = port;
  ENetHost* host = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (!host) return *error = "the network does not start", nullptr;
  // The link owns the host from here on, so the host is destroyed if the connect below fails.
  auto link = std::make_unique<EnetLink>(host);
  ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
  if (!peer) return *error = "cannot connect to " + hostName, nullptr;
  link->PeerNumber(peer);
  return link;
}

std::unique_ptr<Link> Link::Connect(const std::string& hostName, uint16_t port, int timeoutMs, std::string* error) {
  std::unique_ptr<Link> link = BeginConnect(hostName, port, error);
  if (!link) return nullptr;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    // Short waits let the deadline be checked between them: with a timeout of 120 ms and no
    // events, polls start at about 0, 50 and 100, and the attempt ends near 150.
    const NetEvent e = link->Poll(50);
    if (e.kind == NetEvent::Kind::Connected) return link;
    if (e.kind == NetEvent::Kind::Disconnected) break;
  }
  *error = "no answer from " + hostName + ":" + std::to_string(port);
  return nullptr;
}

int EnetLink::PeerNumber(ENetPeer* peer) {
  for (size_t i = 0; i < peers_.size(); ++i)
    if (peers_[i] == peer) return static_cast<int>(i);
  peers_.push_back(peer);
  return static_cast<int>(peers_.size() - 1);
}

NetEvent EnetLink::Poll(int timeoutMs) {
  NetEvent out;
  ENetEvent e;
  SetTimeouts(host_);
  if (enet_host_service(host_, &e, static_cast<enet_uint32>(timeoutMs)) <= 0) return out;
  // Looked up before a disconnect clears the entry, so that event still carries the number the
  // caller knows.
  out.peer = PeerNumber(e.peer);
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
      SetTimeouts(e.peer);
      out.kind = NetEvent::Kind::Connected;
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      out.kind = NetEvent::Kind::Received;
      // ENet hands a received packet over to whoever services the host, so its bytes are copied
      // out before it is destroyed here.
      out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
      enet_packet_destroy(e.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      out.kind = NetEvent::Kind::Disconnected;
      peers_[static_cast<size_t>(out.peer)] = nullptr;
      break;
    case ENET_EVENT_TYPE_NONE: break;
  }
  return out;
}

void EnetLink::Send(int peer, const std::vector<uint8_t>& bytes) {
  if (!Connected(peer)) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet takes over the packet only when the send succeeds; otherwise it must be freed here.
  if (packet && enet_peer_send(peers_[static_cast<size_t>(peer)], 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetLink::Disconnect(int peer) {
  // ENet sends what is queued before it disconnects. The entry stays, and Connected stays true,
  // until Poll meets the disconnect event.
  if (Connected(peer)) enet_peer_disconnect_later(peers_[static_cast<size_t>(peer)], 0);
}

void EnetLink::Drop(int peer) {
  if (!Connected(peer)) return;
  // A reset sends nothing to the other side and raises no event here, so the entry is cleared at
  // once instead of in Poll.
  enet_peer_reset(peers_[static_cast<size_t>(peer)]);
  peers_[static_cast<size_t>(peer)] = nullptr;
}

void EnetLink::Close(int timeoutMs) {
  bool any = false;
  for (size_t i = 0; i < peers_.size(); ++i) {
    if (!peers_[i]) continue;
    enet_peer_disconnect_later(peers_[i], 0);
    any = true;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (any && std::chrono::steady_clock::now() < end) {
    // Drives the goodbyes and clears the entry of each peer that has left; data that arrives
    // meanwhile is discarded.
    Poll(20);
    any = false;
    for (ENetPeer* p : peers_) any = any || p != nullptr;
  }
  for (size_t i = 0; i < peers_.size(); ++i) Drop(static_cast<int>(i));
  enet_host_flush(host_);
}

bool EnetLink::Connected(int peer) const {
  return peer >= 0 && static_cast<size_t>(peer) < peers_.size() && peers_[static_cast<size_t>(peer)] != nullptr;
}

uint32_t EnetLink::RoundTripMs(int peer) const {
  return Connected(peer) ? peers_[static_cast<size_t>(peer)]->roundTripTime : 0;
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
    // Turned to host order, the top byte is the first number of the address: 0x7F000001 >> 24 is
    // 127, the loopback range, which other computers cannot reach.
    if ((ntohl(address.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof text)) out.emplace_back(text);
  }
  freeifaddrs(list);
  return out;
}

}  // namespace net
