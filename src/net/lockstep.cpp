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
constexpr uint32_t kMostFramesAhead = kFrameWindow;
// The waiting loops look at their deadlines between polls, so this also bounds how far they run
// over.
constexpr int kPollMs = 2;

// A peer's budget: for every frame it is given (and every 1/60 s), this many
// messages and bytes, which is several times what a game in step sends (a
// frame's input, a hash now and then, a pong; the host's frame of everyone's
// input), and a reserve of that for two windows of frames.
constexpr double kMessagesPerFrame = 8;
constexpr double kBytesPerFrame = 4096;
constexpr double kReserveFrames = 2 * kFrameWindow;
constexpr double kFramesPerSecond = 60;

// A name from the network as a message shows it, and a reason.
std::string Shown(const std::string& name) { return plat::Cp1251ToUtf8(CleanText(name, kMaxNameBytes)); }
std::string ShownText(const std::string& text) { return plat::Cp1251ToUtf8(CleanText(text, kMaxTextBytes)); }

Network& NetworkOf(const Environment& env) { return env.network ? *env.network : Enet(); }
const Clock& ClockOf(const Environment& env) { return env.clock ? *env.clock : SteadyClock(); }

// A build's fingerprint is its version, a dash and what tells builds apart;
// a player needs only the version.
std::string VersionOf(const std::string& fingerprint) {
  const size_t dash = fingerprint.rfind('-');
  return CleanText(dash == std::string::npos ? fingerprint : fingerprint.substr(0, dash), kMaxNameBytes);
}

const char* const kFlooding = "sent more than a game needs";

size_t OpenSeats(const std::vector<Seat>& seats) {
  return static_cast<size_t>(
      std::count_if(seats.begin(), seats.end(), [](const Seat& x) { return x.owner == kOpenSeat; }));
}

std::string TooManyOpenSeats() {
  return "at most " + std::to_string(kMaxComputers - 1) +
         " players can join from other computers (the host's computer is the first of " +
         std::to_string(kMaxComputers) + ")";
}

}  // namespace

Session::Session(const Environment& env) : clock_(ClockOf(env)) {}

Session::~Session() { Leave(""); }

void Session::Budget::Fill(Clock::TimePoint now) {
  if (!filled) {
    filled = true;
    messages = kMessagesPerFrame * kReserveFrames;
    bytes = kBytesPerFrame * kReserveFrames;
  } else if (now > since) {
    Grant(std::chrono::duration<double>(now - since).count() * kFramesPerSecond);
  }
  since = now;
}

void Session::Budget::Grant(double frames) {
  messages = std::min(messages + frames * kMessagesPerFrame, kMessagesPerFrame * kReserveFrames);
  bytes = std::min(bytes + frames * kBytesPerFrame, kBytesPerFrame * kReserveFrames);
}

bool Session::Budget::Spend(size_t size, Clock::TimePoint now) {
  Fill(now);
  messages -= 1;
  bytes -= static_cast<double>(size);
  return messages >= 0 && bytes >= 0;
}

// The counters take the encoded size of the message only. Sending does not flush, so callers that
// need the message out at once call Flush after their last Send.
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
  if (from && (from->flooding || !from->budget.Spend(e.data.size(), Now()))) {
    from->flooding = true;
    return std::nullopt;
  }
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
  lobby->s_->link_ = NetworkOf(env).Listen(port, kListenSlots, error);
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
  auto gone = [&](int peer, const std::string& why) {
    std::erase_if(s.remotes_, [&](const Session::Remote& r) {
      if (r.peer == peer) Note(Shown(r.name) + " " + why);
      changed = changed || r.peer == peer;
      return r.peer == peer;
    });
  };
  for (int i = 0; i < 64; ++i) {
    const NetEvent e = s.link_->Poll(i == 0 ? waitMs : 0);
    if (e.kind == NetEvent::Kind::None) break;
    if (e.kind == NetEvent::Kind::Connected) s.Welcome(e.peer);
    if (e.kind == NetEvent::Kind::Disconnected) {
      s.Forget(e.peer);
      gone(e.peer, "left before the start");
      continue;
    }
    if (e.kind != NetEvent::Kind::Received) continue;
    Session::Remote* known = s.ByPeer(e.peer);
    Session::Newcomer* newcomer = known ? nullptr : s.NewcomerAt(e.peer);
    if (!known && (!newcomer || newcomer->refused)) continue;
    const auto m = s.Receive(e, known);
    if (known && known->flooding) {
      gone(e.peer, std::string(kFlooding) + " and was turned away");
      s.TurnAway(e.peer, std::string("this computer ") + kFlooding);
      continue;
    }
    if (known && m && std::holds_alternative<Bye>(*m)) {
      s.link_->Disconnect(e.peer);
      gone(e.peer, "left before the start");
      continue;
    }
    if (known) continue;
    // A newcomer says who it is first, or is let go.
    const Hello* hello = m ? std::get_if<Hello>(&*m) : nullptr;
    if (!hello) {
      s.Forget(e.peer);
      s.link_->Drop(e.peer);
      continue;
    }
    std::string refusal;
    if (hello->version != kProtocolVersion || hello->fingerprint != fingerprint_) {
      refusal = "a different build of the game (the host runs version " + VersionOf(fingerprint_) + ")";
    } else if (s.remotes_.size() >= room_) {
      refusal = "the game is full";
    }
    if (!refusal.empty()) {
      Note("refused " + Shown(hello->name) + ": " + refusal);
      s.TurnAway(e.peer, refusal);
      continue;
    }
    s.Forget(e.peer);
    Session::Remote r;
    r.peer = e.peer;
    r.name = hello->name.empty() ? "Player" : hello->name;
    r.live = true;
    r.budget.Fill(s.Now());
    s.remotes_.push_back(r);
    Note(Shown(r.name) + " joined");
    changed = true;
  }
  s.ExpireNewcomers();
  return changed;
}

void Session::Welcome(int peer) {
  Forget(peer);
  newcomers_.push_back({peer, Now() + std::chrono::milliseconds(kHelloDeadlineMs), false});
}

Session::Newcomer* Session::NewcomerAt(int peer) {
  for (Newcomer& n : newcomers_)
    if (n.peer == peer) return &n;
  return nullptr;
}

void Session::Forget(int peer) {
  std::erase_if(newcomers_, [&](const Newcomer& n) { return n.peer == peer; });
}

// Tells a computer why it is turned away and lets it go once it has heard;
// until then what it sends is not read.
void Session::TurnAway(int peer, const std::string& reason) {
  Send(peer, Refuse{reason});
  link_->Flush();
  link_->Disconnect(peer);
  if (Newcomer* n = NewcomerAt(peer)) {
    n->refused = true;
  } else if (!ByPeer(peer)) {
    newcomers_.push_back({peer, Now() + std::chrono::milliseconds(kHelloDeadlineMs), true});
  }
}

// A connection that has not said who it is in time, or was turned away and
// has not gone, is cut off: it holds no room a player needs.
void Session::ExpireNewcomers() {
  const auto now = Now();
  std::erase_if(newcomers_, [&](const Newcomer& n) {
    if (now < n.helloBy) return false;
    link_->Drop(n.peer);
    return true;
  });
}

// Tells every joiner how the table looks now, without changing the session. Open seats go to
// joiners in order: with seats host, open, open and one joiner, the second seat gets owner 1 and
// that joiner's name, and the third stays open. Start assigns numbers the same way, so the preview
// matches the game if nobody leaves and the seats stay the same.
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
  const size_t open = OpenSeats(config.seats);
  if (open != s.remotes_.size()) return *error = "the seats left open and the players who joined differ", nullptr;
  if (config.seats.size() < 2 || config.seats.size() > kMaxSeats) return *error = "a game has 2 to 5 players", nullptr;
  if (open > kMaxComputers - 1) return *error = TooManyOpenSeats(), nullptr;
  s.frameTimeoutMs_ = config.frameTimeoutMs;
  s.waitForReturn_ = config.waitForReturn;
  s.mostHistory_ = config.mostHistory;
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
        if (e.kind == NetEvent::Kind::Connected) s.Welcome(e.peer);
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
  const size_t wanted = OpenSeats(config.seats);
  if (wanted > kMaxComputers - 1) return *error = TooManyOpenSeats(), nullptr;
  std::unique_ptr<HostLobby> lobby = HostLobby::Open(config.port, config.fingerprint, error, config.env);
  if (!lobby) return nullptr;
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
  host.budget.Fill(j->s_->Now());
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
    if (s.remotes_[0].flooding) return Fail(std::string("the host ") + kFlooding);
    if (!m) continue;
    if (const auto* refuse = std::get_if<Refuse>(&*m)) return Fail("the host refused: " + ShownText(refuse->reason));
    if (const auto* bye = std::get_if<Bye>(&*m))
      return Fail(bye->reason.empty() ? "the host closed the game"
                                      : "the host closed the game: " + ShownText(bye->reason));
    if (const auto* lobby = std::get_if<Lobby>(&*m)) told_ = *lobby;
    if (const auto* ping = std::get_if<Ping>(&*m)) {
      s.Send(0, Pong{ping->token});
      s.link_->Flush();
    }
    if (const auto* start = std::get_if<Start>(&*m)) {
      if (start->inputDelay < 1 || start->you == 0) return Fail("the host's start does not read");
      s.setup_ = *start;
      s.heardAt_ = s.Now();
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

void Session::DropComputer(Remote& r, const std::string& why, const std::optional<Message>& tell) {
  if (!r.live) return;
  r.live = false;
  r.catchingUp = false;
  if (tell && r.peer >= 0) {
    Send(r.peer, *tell);
    link_->Flush();
    link_->Disconnect(r.peer);
  } else {
    link_->Drop(r.peer);
  }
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

// Turns every absence into a final drop, announced in the next Frame. With away cleared, a later
// Hello from that player finds no place and is refused.
void Session::GiveUpWaiting() {
  for (Remote& r : remotes_) {
    if (!r.away) continue;
    r.away = false;
    droppedSinceLastFrame_ |= static_cast<uint8_t>(1u << r.computer);
  }
}

// The record of the game grew too long to keep: nobody comes back to it.
void Session::StopKeepingHistory() {
  waitForReturn_ = false;
  for (Remote& r : remotes_)
    if (r.catchingUp) DropComputer(r, "could not catch up with a game this long and was dropped");
  GiveUpWaiting();
  history_ = {};
  historySize_ = 0;
  plat::ShowNotice("The game is too long to come back to: players who leave are taken over by computer players");
}

// A player the game waits for joins again: it gets the start and the frames
// so far as fast as it plays them, and plays them through; its input counts
// again from the first frame it can reach.
void Session::Rejoin(Remote& r, int peer) {
  r.peer = peer;
  r.live = true;
  r.away = false;
  r.refusedSaid = false;
  r.flooding = false;
  r.budget = Budget{};
  r.budget.Fill(Now());
  r.held = std::chrono::nanoseconds(0);
  r.reached = 0;
  r.fed = 0;
  r.catchingUp = true;
  const uint32_t reached = history_.empty() ? 0 : history_.back().frame;
  r.expectFrom = reached + 1 + setup_.inputDelay;
  net::Start theirs = setup_;
  theirs.you = r.computer;
  Send(peer, theirs);
  Feed(r);
  link_->Flush();
  const auto bit = static_cast<uint8_t>(1u << r.computer);
  backSinceLastFrame_ |= bit;
  awaySinceLastFrame_ &= static_cast<uint8_t>(~bit);
  plat::ShowNotice(Shown(r.name) + " came back to the game");
}

// Half a window ahead of the frame it last said it plays: within what it
// holds, and enough to play on while the next input is on its way.
void Session::Feed(Remote& r) {
  uint32_t sent = 0;
  while (r.fed < history_.size() && history_[r.fed].frame <= r.reached + kFrameWindow / 2) {
    Send(r.peer, history_[r.fed++]);
    ++sent;
  }
  r.budget.Grant(sent);
  if (r.fed == history_.size()) r.catchingUp = false;
  if (sent > 0) link_->Flush();
}

void Session::HostTake(const NetEvent& e) {
  if (e.kind == NetEvent::Kind::None) return;
  Remote* r = ByPeer(e.peer);
  if (e.kind == NetEvent::Kind::Connected) {
    if (!r) Welcome(e.peer);
    return;
  }
  if (!r) {
    if (e.kind == NetEvent::Kind::Disconnected) {
      Forget(e.peer);
      return;
    }
    const Newcomer* n = NewcomerAt(e.peer);
    if (!n || n->refused) return;
    // Someone else knocks: a player the game waits for, or too late.
    const auto m = Receive(e, nullptr);
    const Hello* hello = m ? std::get_if<Hello>(&*m) : nullptr;
    if (hello && hello->version == kProtocolVersion && hello->fingerprint == fingerprint_) {
      for (Remote& away : remotes_) {
        if (!away.away || CleanText(hello->name, kMaxNameBytes) != CleanText(away.name, kMaxNameBytes)) continue;
        Forget(e.peer);
        Rejoin(away, e.peer);
        return;
      }
    }
    TurnAway(e.peer, "the game has already started");
    return;
  }
  if (!r->live) return;
  if (e.kind == NetEvent::Kind::Disconnected) {
    r->peer = -1;
    DropComputer(*r, "left the game");
    return;
  }
  if (e.kind != NetEvent::Kind::Received) return;
  const auto m = Receive(e, r);
  if (r->flooding) {
    DropComputer(*r, std::string(kFlooding) + " and was dropped",
                 Refuse{std::string("this computer ") + kFlooding + " and was dropped"});
    return;
  }
  if (!m) return;
  const uint32_t due = frames_.empty() ? 0 : frames_.rbegin()->first;
  if (const auto* in = std::get_if<Input>(&*m)) {
    // How far it has played, as far as it has been sent frames to play.
    if (r->catchingUp && in->frame > setup_.inputDelay) {
      const uint32_t fedTo = r->fed == 0 ? 0 : history_[r->fed - 1].frame;
      r->reached = std::max(r->reached, std::min(in->frame - setup_.inputDelay, fedTo));
      Feed(*r);
    }
    if (in->frame <= due || in->frame > due + kMostFramesAhead) return;
    // A frame holds what hands can make in it, however often it is sent.
    auto& slot = inputs_[in->frame][r->computer];
    for (const plat::InputEvent& event : in->events)
      if (slot.size() < kMaxEventsPerFrame) slot.push_back(event);
  } else if (const auto* h = std::get_if<Hash>(&*m)) {
    if (h->frame == 0 || h->frame % kHashInterval != 0 || h->frame > due + kMostFramesAhead) return;
    if (h->frame <= comparedUpTo_) {
      LateHash(*r, h->frame, h->hash);
    } else {
      theirHashes_[h->frame][r->computer] = h->hash;
    }
  } else if (std::holds_alternative<Bye>(*m)) {
    DropComputer(*r, "left the game");
  }
}

// The frames hashed up to `upTo`, by when every computer in step has sent its
// hash of them. A computer whose state differs from the host's is the one
// that went out of step when the host and at least one other agree, and they
// are more than those who differ: it is told and leaves the game. Otherwise
// nobody can tell, and the game stops everywhere.
void Session::CompareHashes(uint32_t upTo) {
  for (auto own = ownHashes_.upper_bound(comparedUpTo_); own != ownHashes_.end() && own->first <= upTo; ++own) {
    const uint32_t at = own->first;
    comparedUpTo_ = at;
    const auto theirs = theirHashes_.find(at);
    size_t agree = 1;
    std::vector<Remote*> apart;
    for (Remote& r : remotes_) {
      if (!r.live || theirs == theirHashes_.end()) continue;
      const auto hash = theirs->second.find(r.computer);
      if (hash == theirs->second.end()) continue;
      if (hash->second == own->second) {
        ++agree;
      } else {
        apart.push_back(&r);
      }
    }
    agreed_[at] = agree;
    if (apart.empty()) continue;
    if (agree < 2 || agree <= apart.size()) {
      desyncFrame_ = at;
      break;
    }
    for (Remote* r : apart)
      DropComputer(*r, "went out of step with the others at frame " + std::to_string(at) + " and was dropped",
                   Desync{at});
  }
  theirHashes_.erase(theirHashes_.begin(), theirHashes_.upper_bound(comparedUpTo_));
  std::erase_if(agreed_, [&](const auto& a) { return a.first + 8 * kHashInterval < comparedUpTo_; });
}

// A hash of a frame already compared, from a computer playing it late (coming
// back to the game): measured against what the others agreed on.
void Session::LateHash(Remote& r, uint32_t frame, uint64_t hash) {
  const auto own = ownHashes_.find(frame);
  if (own == ownHashes_.end() || own->second == hash) return;
  const auto agreed = agreed_.find(frame);
  if (agreed != agreed_.end() && agreed->second >= 2) {
    DropComputer(r, "went out of step with the others at frame " + std::to_string(frame) + " and was dropped",
                 Desync{frame});
  } else if (!desyncFrame_) {
    desyncFrame_ = frame;
  }
}

void Session::ClientTake(const NetEvent& e) {
  Remote& host = remotes_[0];
  if (e.kind == NetEvent::Kind::Disconnected) {
    if (hostGone_.empty()) hostGone_ = "The host left the game";
    host.live = false;
    return;
  }
  if (e.kind != NetEvent::Kind::Received || !host.live) return;
  auto letGo = [&](const std::string& why) {
    if (hostGone_.empty()) hostGone_ = why;
    host.live = false;
    link_->Drop(0);
  };
  const auto m = Receive(e, &host);
  if (host.flooding) return letGo(std::string("The host ") + kFlooding + ": this computer left the game");
  if (!m) return;
  heardAt_ = Now();
  if (const auto* f = std::get_if<Frame>(&*m)) {
    // Frames already played are no news; frames far beyond are not a game
    // in step.
    if (f->frame <= played_) return;
    if (f->frame > played_ + kFrameWindow)
      return letGo("The host sent frames far ahead of the game: this computer left it");
    frames_[f->frame] = *f;
  } else if (const auto* d = std::get_if<Desync>(&*m)) {
    desyncFrame_ = d->frame;
  } else if (const auto* bye = std::get_if<Bye>(&*m)) {
    hostGone_ = bye->reason.empty() ? "The host ended the game" : "The host ended the game: " + ShownText(bye->reason);
  } else if (const auto* refuse = std::get_if<Refuse>(&*m)) {
    if (hostGone_.empty()) hostGone_ = "The host let this computer go: " + ShownText(refuse->reason);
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
  if (IsHost()) ExpireNewcomers();
}

bool Session::HostHasInput(uint32_t frame) const {
  if (frame <= setup_.inputDelay) return true;  // nobody's input reaches this far back
  const auto it = inputs_.find(frame);
  for (const Remote& r : remotes_) {
    if (!r.live || frame < r.expectFrom) continue;
    // The test is for an entry, not for events, so a player who pressed nothing must still send an
    // empty Input for every frame.
    if (it == inputs_.end() || !it->second.contains(r.computer)) return false;
  }
  return true;
}

// The time from `from` to `to` the host stood waiting for `frame`'s input,
// charged to each computer whose input it lacked. A computer that holds the
// game for longer than the frame timeout, beyond what its frames paid for,
// is too slow for the game.
void Session::Account(uint32_t frame, Clock::TimePoint from, Clock::TimePoint to) {
  const auto it = inputs_.find(frame);
  for (Remote& r : remotes_) {
    if (!r.live || r.catchingUp || frame < r.expectFrom) continue;
    if (it != inputs_.end() && it->second.contains(r.computer)) continue;
    r.held += to - from;
    if (r.held > std::chrono::milliseconds(frameTimeoutMs_))
      DropComputer(r, "is too slow for the game and was dropped",
                   Refuse{"this computer was too slow for the game and was dropped"});
  }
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
  if (hash) ownHashes_[frame] = *hash;
  // Every frame played pays for a moment of waiting.
  const auto paid = std::chrono::milliseconds(1000 / kSlowestFramesPerSecond);
  for (Remote& r : remotes_) r.held = std::max(r.held - paid, std::chrono::nanoseconds(0));
  Service();
  const auto began = Now();
  const auto end = began + std::chrono::milliseconds(frameTimeoutMs_);
  auto last = began, keptAlive = began;
  while (!HostHasInput(frame) && !desyncFrame_) {
    const auto now = Now();
    Account(frame, last, now);
    last = now;
    if (now >= end) {
      const auto it = inputs_.find(frame);
      for (Remote& r : remotes_)
        if (r.live && (it == inputs_.end() || !it->second.contains(r.computer)))
          DropComputer(r, "stopped answering and was dropped");
      break;
    }
    // The others hear that the host is there and waits.
    if (now - keptAlive >= std::chrono::milliseconds(kKeepAliveMs)) {
      keptAlive = now;
      for (const Remote& r : remotes_)
        if (r.live) Send(r.peer, Ping{frame});
      link_->Flush();
    }
    HostTake(link_->Poll(kPollMs));
    if (!HostHasInput(frame)) ExpireNewcomers();
  }
  if (frame > setup_.inputDelay) CompareHashes(frame - setup_.inputDelay - 1);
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
  if (waitForReturn_) {
    history_.push_back(f);
    historySize_ += 1 + f.events.size();
    if (historySize_ > mostHistory_) StopKeepingHistory();
  }
  // Each frame given lets a computer answer it; one coming back is given the
  // frames as it plays them.
  for (Remote& r : remotes_) {
    if (!r.live) continue;
    if (r.catchingUp) {
      Feed(r);
      continue;
    }
    Send(r.peer, f);
    r.budget.Grant(1);
  }
  link_->Flush();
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
  // Each frame played lets the host send a frame more.
  remotes_[0].budget.Grant(1);
  Service();
  const auto patience = std::chrono::milliseconds(frameTimeoutMs_);
  while (!frames_.contains(frame) && !desyncFrame_) {
    if (remotes_[0].live && hostGone_.empty() && Now() >= heardAt_ + patience) {
      // The host's word may be here already: only a host that fell silent is
      // given up on.
      for (NetEvent e = link_->Poll(0); e.kind != NetEvent::Kind::None; e = link_->Poll(0)) ClientTake(e);
      if (frames_.contains(frame) || desyncFrame_) break;
      if (Now() >= heardAt_ + patience) hostGone_ = "The host stopped answering";
    }
    if (!remotes_[0].live || !hostGone_.empty()) {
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
  frames_.erase(frames_.begin(), frames_.upper_bound(frame));
  played_ = frame;
  return out;
}

// Says goodbye to whoever is still connected and closes the link. The link is empty afterwards, so
// a second call, such as the destructor's, does nothing, but Send must not be called any more.
void Session::Leave(const std::string& reason) {
  if (!link_) return;
  for (const Remote& r : remotes_)
    if (r.live && r.peer >= 0) Send(r.peer, Bye{reason});
  link_->Close(1000);
  link_.reset();
}

}  // namespace net
