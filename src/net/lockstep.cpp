#include "net/lockstep.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/codepage.h"
#include "platform/display.h"

namespace net {
namespace {

// The input delay: the round trip in frames of 1/60 s, and two frames more
// for the host's own turn and the pass back; never below two frames nor
// above half a second.
constexpr int kMinDelay = 2, kMaxDelay = 30;
constexpr int kPings = 5;
// Input that claims a frame this far beyond the one being played is not
// from a game in step.
constexpr uint32_t kMostFramesAhead = 256;
constexpr int kPollMs = 2;

// A name from the network as a message shows it.
std::string Shown(const std::string& name) { return plat::Cp1251ToUtf8(CleanText(name, kMaxNameBytes)); }

Network& NetworkOf(const Environment& env) { return env.network ? *env.network : Enet(); }
const Clock& ClockOf(const Environment& env) { return env.clock ? *env.clock : SteadyClock(); }

std::string Fingerprints(const std::string& host, const std::string& joiner) {
  return "the host runs build " + host + ", this computer " + joiner;
}

}  // namespace

Session::Session(const Environment& env) : clock_(ClockOf(env)) {}

Session::~Session() { Leave(""); }

void Session::Send(int peer, const Message& m) {
  const std::vector<uint8_t> bytes = Encode(m);
  link_->Send(peer, bytes);
  traffic_.bytesSent += bytes.size();
  traffic_.packetsSent += 1;
}

Session::Remote* Session::ByPeer(int peer) {
  for (Remote& r : remotes_)
    if (r.peer == peer) return &r;
  return nullptr;
}

std::optional<Message> Session::Receive(const NetEvent& e, Remote* from) {
  traffic_.bytesReceived += e.data.size();
  traffic_.packetsReceived += 1;
  auto m = Decode(e.data);
  if (!m && from && !from->refusedSaid) {
    from->refusedSaid = true;
    plat::ShowNotice("A packet from " + Shown(from->name) + " does not read: refused");
  }
  return m;
}

std::unique_ptr<HostLobby> HostLobby::Open(uint16_t port, const std::string& fingerprint, std::string* error,
                                           const Environment& env) {
  std::unique_ptr<HostLobby> lobby(new HostLobby());
  lobby->s_.reset(new Session(env));
  lobby->fingerprint_ = fingerprint;
  lobby->room_ = kMaxComputers - 1;
  lobby->s_->link_ = NetworkOf(env).Listen(port, static_cast<int>(kMaxComputers), error);
  if (!lobby->s_->link_) return nullptr;
  return lobby;
}

HostLobby::~HostLobby() = default;

uint16_t HostLobby::Port() const { return s_->link_->Port(); }

void HostLobby::Note(const std::string& text) { news_.push_back(text); }

std::vector<std::string> HostLobby::TakeNews() { return std::exchange(news_, {}); }

std::vector<std::string> HostLobby::Joined() const {
  std::vector<std::string> names;
  for (const Session::Remote& r : s_->remotes_) names.push_back(CleanText(r.name, kMaxNameBytes));
  return names;
}

bool HostLobby::Poll(int waitMs) {
  Session& s = *s_;
  bool changed = false;
  for (int i = 0; i < 64; ++i) {
    const NetEvent e = s.link_->Poll(i == 0 ? waitMs : 0);
    if (e.kind == NetEvent::Kind::None) break;
    if (e.kind == NetEvent::Kind::Disconnected) {
      std::erase_if(s.remotes_, [&](const Session::Remote& r) {
        if (r.peer == e.peer) Note(Shown(r.name) + " left before the start");
        changed = changed || r.peer == e.peer;
        return r.peer == e.peer;
      });
      continue;
    }
    if (e.kind != NetEvent::Kind::Received) continue;
    Session::Remote* known = s.ByPeer(e.peer);
    const auto m = s.Receive(e, known);
    if (known && m && std::holds_alternative<Bye>(*m)) {
      Note(Shown(known->name) + " left before the start");
      s.link_->Disconnect(e.peer);
      std::erase_if(s.remotes_, [&](const Session::Remote& r) { return r.peer == e.peer; });
      changed = true;
      continue;
    }
    const Hello* hello = m ? std::get_if<Hello>(&*m) : nullptr;
    if (known || !hello) continue;  // only a newcomer's hello matters now
    std::string refusal;
    if (hello->version != kProtocolVersion || hello->fingerprint != fingerprint_) {
      refusal = "a different build of the game: " + Fingerprints(fingerprint_, hello->fingerprint);
    } else if (s.remotes_.size() >= room_) {
      refusal = "the game is full";
    }
    if (!refusal.empty()) {
      Note("refused " + Shown(hello->name) + ": " + refusal);
      s.Send(e.peer, Refuse{refusal});
      s.link_->Disconnect(e.peer);
      continue;
    }
    Session::Remote r;
    r.peer = e.peer;
    r.name = hello->name.empty() ? "Player" : hello->name;
    r.live = true;
    s.remotes_.push_back(r);
    Note(Shown(r.name) + " joined");
    changed = true;
  }
  return changed;
}

void HostLobby::Announce(const std::vector<Seat>& seats, const std::vector<uint8_t>& settings, uint16_t turnSeconds,
                         uint8_t rounds) {
  Session& s = *s_;
  Lobby told;
  told.settings = settings;
  told.settings.resize(std::min(told.settings.size(), kSettingsBytes));
  told.turnSeconds = std::clamp(turnSeconds, kMinTurnSeconds, kMaxTurnSeconds);
  told.rounds = std::min(rounds, kMaxRounds);
  size_t next = 0;
  for (Seat seat : seats) {
    if (told.seats.size() == kMaxSeats) break;
    if (seat.owner == kOpenSeat && next < s.remotes_.size()) {
      seat.owner = static_cast<uint8_t>(next + 1);
      seat.name = s.remotes_[next].name;
      ++next;
    }
    seat.name = CleanText(seat.name, kMaxNameBytes);
    told.seats.push_back(seat);
  }
  for (size_t i = 0; i < s.remotes_.size(); ++i) {
    told.you = static_cast<uint8_t>(i + 1);
    s.Send(s.remotes_[i].peer, told);
  }
  s.link_->Flush();
}

std::unique_ptr<Session> HostLobby::Start(const HostConfig& config, std::string* error) {
  Session& s = *s_;
  const size_t open = static_cast<size_t>(
      std::count_if(config.seats.begin(), config.seats.end(), [](const Seat& x) { return x.owner == kOpenSeat; }));
  if (open != s.remotes_.size()) return *error = "the seats left open and the players who joined differ", nullptr;
  if (config.seats.size() < 2 || config.seats.size() > kMaxSeats) return *error = "a game has 2 to 5 players", nullptr;
  s.frameTimeoutMs_ = config.frameTimeoutMs;
  s.waitForReturn_ = config.waitForReturn;
  s.fingerprint_ = fingerprint_;
  // The round trip, measured: a few pings to each in turn.
  uint32_t worstMs = 0;
  for (Session::Remote& r : s.remotes_) {
    for (int i = 0; i < kPings; ++i) {
      const auto sent = s.Now();
      s.Send(r.peer, Ping{static_cast<uint32_t>(i)});
      s.link_->Flush();
      const auto until = sent + std::chrono::milliseconds(config.frameTimeoutMs);
      bool answered = false;
      while (!answered && s.Now() < until) {
        const NetEvent e = s.link_->Poll(kPollMs);
        // Whoever leaves meanwhile is gone from the lobby, and the start
        // waits for the seats to be taken again.
        if (e.kind == NetEvent::Kind::Disconnected) {
          const auto gone = std::find_if(s.remotes_.begin(), s.remotes_.end(),
                                         [&](const Session::Remote& x) { return x.peer == e.peer; });
          if (gone == s.remotes_.end()) continue;
          *error = Shown(gone->name) + " left before the start";
          Note(*error);
          s.remotes_.erase(gone);
          return nullptr;
        }
        if (e.kind != NetEvent::Kind::Received || e.peer != r.peer) continue;
        const auto m = s.Receive(e, &r);
        const Pong* pong = m ? std::get_if<Pong>(&*m) : nullptr;
        answered = pong && pong->token == static_cast<uint32_t>(i);
      }
      if (!answered) return *error = Shown(r.name) + " does not answer", nullptr;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s.Now() - sent).count();
      worstMs = std::max(worstMs, static_cast<uint32_t>(ms));
    }
  }
  const int delay = std::clamp(2 + static_cast<int>(std::ceil(worstMs * 60.0 / 1000.0)), kMinDelay, kMaxDelay);

  net::Start& start = s.setup_;
  start.you = 0;
  start.inputDelay = static_cast<uint8_t>(delay);
  start.seed = config.seed;
  start.settings = config.settings;
  start.settings.resize(std::min(start.settings.size(), kSettingsBytes));
  start.turnSeconds = std::clamp(config.turnSeconds, kMinTurnSeconds, kMaxTurnSeconds);
  start.rounds = std::min(config.rounds, kMaxRounds);
  start.seats = config.seats;
  size_t next = 0;
  for (Seat& seat : start.seats) {
    if (seat.owner != kOpenSeat) continue;
    s.remotes_[next].computer = static_cast<uint8_t>(next + 1);
    seat.owner = s.remotes_[next].computer;
    seat.kind = SeatKind::Human;
    seat.name = s.remotes_[next].name;
    ++next;
  }
  for (Seat& seat : start.seats) seat.name = CleanText(seat.name, kMaxNameBytes);
  for (const Session::Remote& r : s.remotes_) {
    net::Start theirs = start;
    theirs.you = r.computer;
    s.Send(r.peer, theirs);
  }
  s.link_->Flush();
  Note("the game starts with an input delay of " + std::to_string(delay) + " frames (round trip " +
       std::to_string(worstMs) + " ms)");
  return std::move(s_);
}

std::unique_ptr<Session> Session::Host(const HostConfig& config, std::string* error) {
  auto say = [&](const std::vector<std::string>& news) {
    for (const std::string& text : news)
      if (config.say) config.say(text);
  };
  std::unique_ptr<HostLobby> lobby = HostLobby::Open(config.port, config.fingerprint, error, config.env);
  if (!lobby) return nullptr;
  const size_t wanted = static_cast<size_t>(
      std::count_if(config.seats.begin(), config.seats.end(), [](const Seat& x) { return x.owner == kOpenSeat; }));
  lobby->SetRoom(wanted);
  say({"hosting on port " + std::to_string(lobby->Port()) + ", waiting for " + std::to_string(wanted) +
       (wanted == 1 ? " player" : " players")});
  const Clock& clock = ClockOf(config.env);
  const auto end = clock.Now() + std::chrono::milliseconds(config.joinTimeoutMs);
  while (lobby->Joined().size() < wanted) {
    if (clock.Now() >= end) return *error = "the players did not all join in time", nullptr;
    lobby->Poll(20);
    say(lobby->TakeNews());
  }
  std::unique_ptr<Session> s = lobby->Start(config, error);
  say(lobby->TakeNews());
  return s;
}

std::unique_ptr<Joiner> Joiner::Begin(const JoinConfig& config, std::string* error) {
  std::unique_ptr<Joiner> j(new Joiner());
  j->s_.reset(new Session(config.env));
  j->config_ = config;
  j->s_->frameTimeoutMs_ = config.frameTimeoutMs;
  j->s_->link_ = NetworkOf(config.env).BeginConnect(config.host, config.port, error);
  if (!j->s_->link_) return nullptr;
  Session::Remote host;
  host.peer = 0;
  host.name = "the host";
  host.live = true;
  j->s_->remotes_.push_back(host);
  j->connectBy_ = j->s_->Now() + std::chrono::milliseconds(config.connectTimeoutMs);
  return j;
}

Joiner::~Joiner() = default;

Joiner::Stage Joiner::Fail(const std::string& why) {
  error_ = why;
  stage_ = Stage::Failed;
  if (s_) s_->Leave("");
  return stage_;
}

Joiner::Stage Joiner::Poll(int waitMs) {
  if (stage_ == Stage::Failed || stage_ == Stage::Started) return stage_;
  Session& s = *s_;
  for (int i = 0; i < 64 && stage_ != Stage::Started; ++i) {
    const NetEvent e = s.link_->Poll(i == 0 ? waitMs : 0);
    if (e.kind == NetEvent::Kind::None) break;
    if (e.kind == NetEvent::Kind::Connected && stage_ == Stage::Connecting) {
      stage_ = Stage::Waiting;
      startBy_ = s.Now() + std::chrono::milliseconds(config_.joinTimeoutMs);
      s.Send(0, Hello{kProtocolVersion, config_.fingerprint, CleanText(config_.name, kMaxNameBytes)});
      s.link_->Flush();
      continue;
    }
    if (e.kind == NetEvent::Kind::Disconnected) {
      s.remotes_[0].live = false;
      return Fail(stage_ == Stage::Connecting ? "no answer from " + config_.host + ":" + std::to_string(config_.port)
                                              : "the host closed the connection");
    }
    if (e.kind != NetEvent::Kind::Received) continue;
    const auto m = s.Receive(e, &s.remotes_[0]);
    if (!m) continue;
    if (const auto* refuse = std::get_if<Refuse>(&*m)) return Fail("the host refused: " + refuse->reason);
    if (const auto* bye = std::get_if<Bye>(&*m))
      return Fail(bye->reason.empty() ? "the host closed the game" : "the host closed the game: " + bye->reason);
    if (const auto* lobby = std::get_if<Lobby>(&*m)) told_ = *lobby;
    if (const auto* ping = std::get_if<Ping>(&*m)) {
      s.Send(0, Pong{ping->token});
      s.link_->Flush();
    }
    if (const auto* start = std::get_if<Start>(&*m)) {
      if (start->inputDelay < 1 || start->you == 0) return Fail("the host's start does not read");
      s.setup_ = *start;
      stage_ = Stage::Started;
    }
  }
  if (stage_ == Stage::Connecting && s.Now() >= connectBy_)
    return Fail("no answer from " + config_.host + ":" + std::to_string(config_.port));
  if (stage_ == Stage::Waiting && s.Now() >= startBy_) return Fail("the game did not start in time");
  return stage_;
}

std::unique_ptr<Session> Joiner::TakeSession() {
  if (stage_ != Stage::Started) return nullptr;
  return std::move(s_);
}

std::unique_ptr<Session> Session::Join(const JoinConfig& config, std::string* error) {
  std::unique_ptr<Joiner> j = Joiner::Begin(config, error);
  if (!j) return nullptr;
  for (;;) {
    switch (j->Poll(20)) {
      case Joiner::Stage::Started: return j->TakeSession();
      case Joiner::Stage::Failed: return *error = j->Error(), nullptr;
      default: break;
    }
  }
}

void Session::DropComputer(Remote& r, const std::string& why) {
  if (!r.live) return;
  r.live = false;
  link_->Drop(r.peer);
  r.peer = -1;
  const auto bit = static_cast<uint8_t>(1u << r.computer);
  if (waitForReturn_) {
    r.away = true;
    awaySinceLastFrame_ |= bit;
    backSinceLastFrame_ &= static_cast<uint8_t>(~bit);
    plat::ShowNotice(Shown(r.name) + " " + why + ": the game waits for them to come back");
    return;
  }
  droppedSinceLastFrame_ |= bit;
  plat::ShowNotice(Shown(r.name) + " " + why);
}

bool Session::Waiting() const {
  return std::any_of(remotes_.begin(), remotes_.end(), [](const Remote& r) { return r.away; });
}

void Session::GiveUpWaiting() {
  for (Remote& r : remotes_) {
    if (!r.away) continue;
    r.away = false;
    droppedSinceLastFrame_ |= static_cast<uint8_t>(1u << r.computer);
  }
}

// A player the game waits for joins again: it gets the start and every frame
// so far, and plays them through; its input counts again from the first
// frame it can reach.
void Session::Rejoin(Remote& r, int peer) {
  r.peer = peer;
  r.live = true;
  r.away = false;
  r.refusedSaid = false;
  const uint32_t reached = history_.empty() ? 0 : history_.back().frame;
  r.expectFrom = reached + 1 + setup_.inputDelay;
  net::Start theirs = setup_;
  theirs.you = r.computer;
  Send(peer, theirs);
  for (const Frame& f : history_) Send(peer, f);
  link_->Flush();
  const auto bit = static_cast<uint8_t>(1u << r.computer);
  backSinceLastFrame_ |= bit;
  awaySinceLastFrame_ &= static_cast<uint8_t>(~bit);
  plat::ShowNotice(Shown(r.name) + " came back to the game");
}

void Session::HostTake(const NetEvent& e) {
  Remote* r = ByPeer(e.peer);
  if (!r && e.kind == NetEvent::Kind::Received) {
    // Someone else knocks: a player the game waits for, or too late.
    const auto m = Receive(e, nullptr);
    const Hello* hello = m ? std::get_if<Hello>(&*m) : nullptr;
    if (hello && hello->version == kProtocolVersion && hello->fingerprint == fingerprint_) {
      for (Remote& away : remotes_) {
        if (!away.away || CleanText(hello->name, kMaxNameBytes) != CleanText(away.name, kMaxNameBytes)) continue;
        Rejoin(away, e.peer);
        return;
      }
    }
    Send(e.peer, Refuse{"the game has already started"});
    link_->Disconnect(e.peer);
    return;
  }
  if (!r || !r->live) return;
  if (e.kind == NetEvent::Kind::Disconnected) {
    r->peer = -1;
    DropComputer(*r, "left the game");
    return;
  }
  if (e.kind != NetEvent::Kind::Received) return;
  const auto m = Receive(e, r);
  if (!m) return;
  if (const auto* in = std::get_if<Input>(&*m)) {
    const uint32_t due = frames_.empty() ? 0 : frames_.rbegin()->first;
    if (in->frame <= due || in->frame > due + kMostFramesAhead) return;
    // A frame holds what hands can make in it, however often it is sent.
    auto& slot = inputs_[in->frame][r->computer];
    for (const plat::InputEvent& event : in->events)
      if (slot.size() < kMaxEventsPerFrame) slot.push_back(event);
  } else if (const auto* h = std::get_if<Hash>(&*m)) {
    const uint32_t due = frames_.empty() ? 0 : frames_.rbegin()->first;
    if (h->frame % kHashInterval != 0 || h->frame > due + kMostFramesAhead) return;
    theirHashes_[h->frame][r->computer] = h->hash;
    CompareHashes();
  } else if (std::holds_alternative<Bye>(*m)) {
    DropComputer(*r, "left the game");
  }
}

void Session::CompareHashes() {
  for (auto it = theirHashes_.begin(); it != theirHashes_.end();) {
    const auto own = ownHashes_.find(it->first);
    if (own == ownHashes_.end()) {
      // Not reached here yet, or long gone.
      if (ownHashes_.empty() || it->first > ownHashes_.rbegin()->first) break;
      it = theirHashes_.erase(it);
      continue;
    }
    for (const auto& [computer, hash] : it->second)
      if (hash != own->second && !desyncFrame_) desyncFrame_ = it->first;
    it = theirHashes_.erase(it);
  }
}

void Session::ClientTake(const NetEvent& e) {
  if (e.kind == NetEvent::Kind::Disconnected) {
    if (hostGone_.empty()) hostGone_ = "The host left the game";
    remotes_[0].live = false;
    return;
  }
  if (e.kind != NetEvent::Kind::Received) return;
  const auto m = Receive(e, &remotes_[0]);
  if (!m) return;
  if (const auto* f = std::get_if<Frame>(&*m)) {
    frames_[f->frame] = *f;
  } else if (const auto* d = std::get_if<Desync>(&*m)) {
    desyncFrame_ = d->frame;
  } else if (const auto* bye = std::get_if<Bye>(&*m)) {
    hostGone_ = bye->reason.empty() ? "The host ended the game" : "The host ended the game: " + bye->reason;
  } else if (const auto* ping = std::get_if<Ping>(&*m)) {
    Send(0, Pong{ping->token});
  }
}

void Session::Service() {
  if (!link_) return;
  for (int i = 0; i < 64; ++i) {
    const NetEvent e = link_->Poll(0);
    if (e.kind == NetEvent::Kind::None) break;
    IsHost() ? HostTake(e) : ClientTake(e);
  }
}

bool Session::HostHasInput(uint32_t frame) const {
  if (frame <= setup_.inputDelay) return true;  // nobody's input reaches this far back
  const auto it = inputs_.find(frame);
  for (const Remote& r : remotes_) {
    if (!r.live || frame < r.expectFrom) continue;
    if (it == inputs_.end() || !it->second.contains(r.computer)) return false;
  }
  return true;
}

FrameInput Session::Exchange(uint32_t frame, const std::vector<plat::InputEvent>& local,
                             const std::function<uint64_t()>& stateHash) {
  uint64_t hash = 0;
  const bool compared = frame % kHashInterval == 0 && stateHash;
  if (compared) hash = stateHash();
  const auto start = Now();
  FrameInput out = IsHost() ? HostExchange(frame, local, compared ? &hash : nullptr)
                            : ClientExchange(frame, local, compared ? &hash : nullptr);
  traffic_.waited += Now() - start;
  traffic_.frames += 1;
  return out;
}

FrameInput Session::HostExchange(uint32_t frame, const std::vector<plat::InputEvent>& local, uint64_t* hash) {
  FrameInput out;
  auto& mine = inputs_[frame + setup_.inputDelay][0];
  mine.insert(mine.end(), local.begin(), local.end());
  if (hash) {
    ownHashes_[frame] = *hash;
    CompareHashes();
  }
  Service();
  const auto end = Now() + std::chrono::milliseconds(frameTimeoutMs_);
  while (!HostHasInput(frame) && !desyncFrame_) {
    if (Now() >= end) {
      const auto it = inputs_.find(frame);
      for (Remote& r : remotes_)
        if (r.live && (it == inputs_.end() || !it->second.contains(r.computer)))
          DropComputer(r, "stopped answering and was dropped");
      break;
    }
    const NetEvent e = link_->Poll(kPollMs);
    HostTake(e);
  }
  if (desyncFrame_) {
    for (const Remote& r : remotes_)
      if (r.live) Send(r.peer, Desync{*desyncFrame_});
    link_->Flush();
    out.stop = out.desync = true;
    out.why = "The game went out of step at frame " + std::to_string(*desyncFrame_);
    return out;
  }
  Frame& f = out.frame;
  f.frame = frame;
  f.dropped = droppedSinceLastFrame_;
  f.away = awaySinceLastFrame_;
  f.back = backSinceLastFrame_;
  droppedSinceLastFrame_ = awaySinceLastFrame_ = backSinceLastFrame_ = 0;
  if (const auto it = inputs_.find(frame); it != inputs_.end()) {
    for (const auto& [computer, events] : it->second) {
      // A computer that left: what it sent for later frames no longer counts.
      const bool live =
          computer == 0 || std::any_of(remotes_.begin(), remotes_.end(),
                                       [&, c = computer](const Remote& r) { return r.computer == c && r.live; });
      if (!live) continue;
      for (size_t i = 0; i < events.size() && i < kMaxEventsPerFrame; ++i) f.events.push_back({computer, events[i]});
    }
    inputs_.erase(it);
  }
  for (const Remote& r : remotes_)
    if (r.live) Send(r.peer, f);
  link_->Flush();
  if (waitForReturn_) history_.push_back(f);
  frames_.clear();
  frames_[frame] = Frame{frame, 0, {}};  // remembers the frame reached
  std::erase_if(ownHashes_, [&](const auto& h) { return h.first + 8 * kHashInterval < frame; });
  return out;
}

FrameInput Session::ClientExchange(uint32_t frame, const std::vector<plat::InputEvent>& local, uint64_t* hash) {
  FrameInput out;
  Input in{frame + setup_.inputDelay, local};
  if (in.events.size() > kMaxEventsPerFrame) in.events.resize(kMaxEventsPerFrame);
  if (remotes_[0].live) {
    Send(0, in);
    if (hash) Send(0, Hash{frame, *hash});
    link_->Flush();
  }
  Service();
  const auto end = Now() + std::chrono::milliseconds(frameTimeoutMs_);
  while (!frames_.contains(frame) && !desyncFrame_) {
    if (!remotes_[0].live || !hostGone_.empty() || Now() >= end) {
      out.stop = true;
      out.why = !hostGone_.empty() ? hostGone_ : "The host stopped answering";
      return out;
    }
    ClientTake(link_->Poll(kPollMs));
  }
  if (desyncFrame_) {
    out.stop = out.desync = true;
    out.why = "The game went out of step at frame " + std::to_string(*desyncFrame_);
    return out;
  }
  out.frame = std::move(frames_[frame]);
  frames_.erase(frame);
  return out;
}

void Session::Leave(const std::string& reason) {
  if (!link_) return;
  for (const Remote& r : remotes_)
    if (r.live && r.peer >= 0) Send(r.peer, Bye{reason});
  link_->Close(1000);
  link_.reset();
}

}  // namespace net
