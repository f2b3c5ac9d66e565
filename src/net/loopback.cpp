/*
 * Links in one process exchange events through a shared State, where each link is a Node with an
 * inbox of timed items and each connection is a pair of Ends. Sending, leaving or falling silent
 * posts an Item into the other node's inbox. That node's Poll takes items once the ManualClock
 * reaches their due time, and Deliver turns them into slot changes, replies and NetEvents. When
 * nothing is due, Poll runs the waiting callback and moves the clock on itself.
 */
#include "net/loopback.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace net {

using std::chrono::milliseconds;

struct LoopbackNetwork::State {
  // A peer as one end sees it.
  enum class Slot { Connecting, Connected, Leaving, Gone };
  // What travels: the connection's start (the request, then its answer),
  // bytes, a goodbye (answered by Gone), and Gone: the other end is no more.
  enum class Kind { Connect, Data, Bye, Gone };
  struct Item {
    Clock::TimePoint due;
    uint64_t order = 0;
    int peer = -1;  // on the receiving link
    Kind kind = Kind::Data;
    std::vector<uint8_t> data;
  };
  struct End {
    int node = -1;  // the link at the other end and its number for this one there
    int peer = -1;
    Slot slot = Slot::Connecting;
  };
  // A link: where it is, its peers and what is on its way to it.
  struct Node {
    bool open = true;  // until the link is destroyed
    bool listening = false;
    uint16_t port = 0;
    size_t room = 0;
    std::vector<End> peers;
    // By when it is due, then by sending.
    std::map<std::pair<Clock::TimePoint, uint64_t>, Item> inbox;
  };

  ManualClock* clock = nullptr;
  milliseconds delay{0};
  std::function<void()> whileWaiting;
  bool stepping = false;
  uint64_t sent = 0;
  uint16_t lastPort = 0;
  // Grows only, as links and Ends name nodes by index. Growing may move the nodes, so keep no
  // reference to one across AddNode, nor across Step, whose callback may open links.
  std::vector<Node> nodes;

  Clock::TimePoint Now() const { return clock->Now(); }
  bool PortInUse(uint16_t port) const {
    return std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.open && n.port == port; });
  }
  uint16_t FreePort() {
    // Wraps from 65535 to 1, so 0, which asks Listen to choose a port, is never handed out.
    do lastPort = static_cast<uint16_t>(lastPort == 0xFFFF ? 1 : lastPort + 1);
    while (PortInUse(lastPort));
    return lastPort;
  }
  int AddNode(uint16_t port) {
    nodes.push_back(Node{});
    nodes.back().port = port;
    return static_cast<int>(nodes.size() - 1);
  }
  void Post(int node, int peer, Kind kind, milliseconds after, std::vector<uint8_t> data = {}) {
    // A closed node swallows the item, and so does -1, the node of an End whose connect found no
    // listener.
    if (node < 0 || !nodes[static_cast<size_t>(node)].open) return;
    Item item{Now() + after, sent++, peer, kind, std::move(data)};
    const auto key = std::make_pair(item.due, item.order);
    nodes[static_cast<size_t>(node)].inbox.emplace(key, std::move(item));
  }
  // Tells the other end of `e` it is gone, as a silence it gives up on.
  void FallSilent(End& e) {
    if (e.slot == Slot::Gone) return;
    e.slot = Slot::Gone;
    Post(e.node, e.peer, Kind::Gone, milliseconds(kGoneAfterMs));
  }
  void SayBye(End& e) {
    e.slot = Slot::Leaving;
    Post(e.node, e.peer, Kind::Bye, delay);
  }
  // The earliest delivery to any link after now.
  std::optional<Clock::TimePoint> NextDue() const {
    // Items due by now but not yet taken by their link are skipped: returning one could keep Poll
    // from ever moving the clock.
    std::optional<Clock::TimePoint> next;
    for (const Node& n : nodes)
      if (const auto i = n.inbox.upper_bound({Now(), UINT64_MAX});
          i != n.inbox.end() && (!next || i->first.first < *next))
        next = i->first.first;
    return next;
  }
  void Step() {
    if (!whileWaiting || stepping) return;
    stepping = true;
    whileWaiting();
    stepping = false;
  }
  std::optional<NetEvent> Take(int node);
  NetEvent Deliver(int node, Item& item);
};

// The first item due at `node`, by time and then by sending, and what it
// makes of it; nullopt when nothing that tells the link anything is due.
std::optional<NetEvent> LoopbackNetwork::State::Take(int node) {
  for (;;) {
    auto& inbox = nodes[static_cast<size_t>(node)].inbox;
    if (inbox.empty() || inbox.begin()->first.first > Now()) return std::nullopt;
    Item item = std::move(inbox.begin()->second);
    inbox.erase(inbox.begin());
    NetEvent e = Deliver(node, item);
    if (e.kind != NetEvent::Kind::None) return e;
  }
}

NetEvent LoopbackNetwork::State::Deliver(int node, Item& item) {
  NetEvent e;
  End& end = nodes[static_cast<size_t>(node)].peers[static_cast<size_t>(item.peer)];
  // Whatever is still on its way to an end that is Gone is discarded, so no event follows a peer's
  // Disconnected.
  if (end.slot == Slot::Gone) return e;
  e.peer = item.peer;
  switch (item.kind) {
    case Kind::Connect:
      if (end.slot != Slot::Connecting) return e;
      end.slot = Slot::Connected;
      // Only the listening side answers, which ends the handshake. With a delay of 30 ms, a
      // request sent at 0 is due at 30, and if the listener polls then, its answer is due at 60.
      if (nodes[static_cast<size_t>(node)].listening) Post(end.node, end.peer, Kind::Connect, delay);
      e.kind = NetEvent::Kind::Connected;
      break;
    case Kind::Data:
      e.kind = NetEvent::Kind::Received;
      e.data = std::move(item.data);
      break;
    case Kind::Bye:
      end.slot = Slot::Gone;
      // This lets a Leaving end report its own Disconnected; if both sides said goodbye at once,
      // both are Gone by then and the replies are dropped.
      Post(end.node, end.peer, Kind::Gone, delay);
      e.kind = NetEvent::Kind::Disconnected;
      break;
    case Kind::Gone:
      end.slot = Slot::Gone;
      e.kind = NetEvent::Kind::Disconnected;
      break;
  }
  return e;
}

namespace {

class LoopbackLink final : public Link {
 public:
  LoopbackLink(std::shared_ptr<LoopbackNetwork::State> state, int node) : state_(std::move(state)), node_(node) {}
  ~LoopbackLink() override {
    // Peers still connected hear of it only after kGoneAfterMs. Closing the node frees its port,
    // and clearing the inbox keeps NextDue from stopping at items nobody will take.
    for (End& e : Self().peers) state_->FallSilent(e);
    Self().open = false;
    Self().inbox.clear();
  }

  NetEvent Poll(int timeoutMs) override {
    State& s = *state_;
    // A timeout of 0 or less takes what is due and returns without running the callback or moving
    // the clock.
    const Clock::TimePoint until = s.Now() + milliseconds(std::max(timeoutMs, 0));
    for (;;) {
      if (auto e = s.Take(node_)) return *e;
      if (s.Now() >= until) return {};
      s.Step();
      // The callback may have posted something due at once, as with a delay of 0. NextDue looks
      // only past the present, so without this second Take the clock would move on first.
      if (auto e = s.Take(node_)) return *e;
      const auto next = s.NextDue();
      // Stops at deliveries to other links too, so the callback can let them answer in time. In a
      // Poll(200) begun at 0, with another link's items due at 50 and 300, the clock goes to 50,
      // then 200.
      s.clock->AdvanceTo(next && *next < until ? *next : until);
    }
  }
  void Send(int peer, const std::vector<uint8_t>& bytes) override {
    if (!Connected(peer) || Peer(peer).slot != Slot::Connected) return;
    state_->Post(Peer(peer).node, Peer(peer).peer, State::Kind::Data, state_->delay, bytes);
  }
  void Flush() override {}
  void Disconnect(int peer) override {
    if (Connected(peer) && Peer(peer).slot != Slot::Leaving) state_->SayBye(Peer(peer));
  }
  void Drop(int peer) override {
    if (Connected(peer)) state_->FallSilent(Peer(peer));
  }
  // Every goodbye is heard, so there is nothing to wait for.
  void Close(int) override {
    for (End& e : Self().peers) {
      if (e.slot == Slot::Connecting || e.slot == Slot::Connected) state_->SayBye(e);
      // Gone at once, so the replies raise no event here and the destructor posts nothing more.
      e.slot = Slot::Gone;
    }
  }
  bool Connected(int peer) const override {
    const auto& peers = state_->nodes[static_cast<size_t>(node_)].peers;
    return peer >= 0 && static_cast<size_t>(peer) < peers.size() && peers[static_cast<size_t>(peer)].slot != Slot::Gone;
  }
  uint32_t RoundTripMs(int peer) const override {
    return Connected(peer) ? static_cast<uint32_t>(2 * state_->delay.count()) : 0;
  }
  uint16_t Port() const override { return state_->nodes[static_cast<size_t>(node_)].port; }

 private:
  using State = LoopbackNetwork::State;
  using End = State::End;
  using Slot = State::Slot;
  State::Node& Self() { return state_->nodes[static_cast<size_t>(node_)]; }
  End& Peer(int peer) { return Self().peers[static_cast<size_t>(peer)]; }
  std::shared_ptr<State> state_;
  int node_;
};

}  // namespace

// Links share the State and may outlive the network object, but the clock is a bare pointer and
// must outlive them all.
LoopbackNetwork::LoopbackNetwork(ManualClock* clock) : state_(std::make_shared<State>()) { state_->clock = clock; }

LoopbackNetwork::~LoopbackNetwork() = default;

void LoopbackNetwork::SetDelay(milliseconds oneWay) { state_->delay = oneWay; }

void LoopbackNetwork::WhileWaiting(std::function<void()> step) { state_->whileWaiting = std::move(step); }

std::unique_ptr<Link> LoopbackNetwork::Listen(uint16_t port, int peers, std::string* error) {
  State& s = *state_;
  if (port != 0 && s.PortInUse(port))
    return *error = "cannot listen on port " + std::to_string(port) + " (in use?)", nullptr;
  const int node = s.AddNode(port != 0 ? port : s.FreePort());
  s.nodes.back().listening = true;
  s.nodes.back().room = static_cast<size_t>(std::max(peers, 0));
  return std::make_unique<LoopbackLink>(state_, node);
}

std::unique_ptr<Link> LoopbackNetwork::BeginConnect(const std::string&, uint16_t port, std::string*) {
  State& s = *state_;
  // Added before the search, since AddNode may move the nodes and spoil the iterator.
  const int node = s.AddNode(s.FreePort());
  const auto listener = std::find_if(s.nodes.begin(), s.nodes.end(), [&](const State::Node& n) {
    // Ends that are Gone keep their number but free their room: with room 2 and one of two ends
    // Gone, a newcomer is accepted as peer 2.
    const auto live =
        std::count_if(n.peers.begin(), n.peers.end(), [](const State::End& e) { return e.slot != State::Slot::Gone; });
    return n.open && n.listening && n.port == port && static_cast<size_t>(live) < n.room;
  });
  if (listener == s.nodes.end()) {
    // Nobody answers: given up on, as ENet gives up.
    s.nodes[static_cast<size_t>(node)].peers.push_back(State::End{});
    s.Post(node, 0, State::Kind::Gone, milliseconds(kGoneAfterMs));
  } else {
    const int server = static_cast<int>(listener - s.nodes.begin());
    State::Node& there = s.nodes[static_cast<size_t>(server)];
    const int peer = static_cast<int>(there.peers.size());
    there.peers.push_back(State::End{node, 0, State::Slot::Connecting});
    s.nodes[static_cast<size_t>(node)].peers.push_back(State::End{server, peer, State::Slot::Connecting});
    s.Post(server, peer, State::Kind::Connect, s.delay);
  }
  return std::make_unique<LoopbackLink>(state_, node);
}

}  // namespace net
