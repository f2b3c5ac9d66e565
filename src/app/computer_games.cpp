/*
 * Gathers statistics on played rounds by comparing the game state from one frame to the next, and
 * writes them out as JSON. WatchingBackend passes each frame on and then, for frames of the game
 * thread, calls Observe, which works out from RoundNumber and roundHistory whether a round is
 * beginning, running or over. The last entry of rounds_ is the round being filled in, and
 * previous_ holds the state that the next frame is compared with. StartComputerGames has to run
 * first, since it creates the watcher that the summary is read from.
 */
#include "app/computer_games.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/forwarding_backend.h"
#include "app/game_app.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "game/round_loop.h"

namespace torvane {
namespace {

// A round at its longest: 8000 slow ticks of three frames; the results screen
// and a store in which every computer spends a large purse, one purchase
// every 20 frames, fit in the rest.
constexpr int64_t kFramesPerRoundAtMost = 60000;
// The division drops the fraction, giving 16666666 ns, so 60000 frames come to just under 1000
// seconds.
constexpr int64_t kNsPerFrame = 1000000000LL / 60;
constexpr int64_t kTimeMarginNs = 120LL * 1000000000LL;

// Shows each frame the game thread presents to the watcher.
class WatchingBackend : public ForwardingBackend {
 public:
  WatchingBackend(plat::Backend* inner, ComputerGameWatcher* watcher) : ForwardingBackend(inner), watcher_(watcher) {}

  // The frame goes to the inner backend before the watcher sees it. Frames from other threads are
  // not observed: they would add to the frame count and read the game state outside the game
  // thread.
  void FramePresented(const plat::Surface& front, plat::Layout layout, bool byGameThread) override {
    ForwardingBackend::FramePresented(front, layout, byGameThread);
    if (byGameThread && watcher_->Observe()) plat::RequestEnd();
  }
  void FramePassed(const plat::Surface& drawn, plat::Layout layout, bool byGameThread) override {
    ForwardingBackend::FramePassed(drawn, layout, byGameThread);
    if (byGameThread && watcher_->Observe()) plat::RequestEnd();
  }

 private:
  ComputerGameWatcher* watcher_;
};

// The backend keeps a plain pointer to the watcher, which is owned here. Declared in this order,
// the backend is destroyed first at exit.
std::unique_ptr<ComputerGameWatcher> g_watcher;
std::unique_ptr<WatchingBackend> g_backend;

// Keeps a player count within the slots, so that loops up to it cannot run past the per-player
// arrays.
int PlayersOf(int32_t count) { return std::clamp<int32_t>(count, 0, kPlayerSlots); }

}  // namespace

const char* StrengthName(int16_t isComputer, int16_t difficulty) {
  if (isComputer == 0) return "Human";
  if (difficulty <= 0) return "Easy";
  return difficulty == 1 ? "Normal" : "Hard";
}

// The round in progress is already in rounds_, so the size of the list would count one too many
// during play.
int ComputerGameWatcher::FinishedRounds() const {
  int n = 0;
  for (const RoundStats& r : rounds_) n += r.finished ? 1 : 0;
  return n;
}

ComputerGameWatcher::Snapshot ComputerGameWatcher::Take() const {
  Snapshot s;
  s.currentPlayer = game.CurrentPlayer;
  s.shotFired = game.ShotFired;
  for (int j = 0; j < kPlayerSlots; ++j) {
    s.damage[j] = game.players[j].damage;
    s.money[j] = game.players[j].money;
  }
  for (int i = 0; i < kProjectileSlots; ++i) {
    s.kind[i] = projectiles[i].kind;
    s.state[i] = projectiles[i].state;
  }
  return s;
}

bool ComputerGameWatcher::Observe() {
  // A round is in play while the history has no entry for it yet: in round 3 with two entries, 2 <
  // 3 holds, and the third entry ends it. RoundNumber 0 means no round.
  const bool playing = RoundNumber > 0 && static_cast<int32_t>(roundHistory.size()) < RoundNumber;
  if (!playing) {
    // FinishRound clears inRound_, so the frames of the screens that follow do not finish the
    // round again.
    if (inRound_) FinishRound();
    return false;
  }
  if (inRound_ && RoundNumber == lastRoundNumber_) {
    ObservePlay();
    return false;
  }
  // A round has begun: the store before it is over.
  if (inRound_) FinishRound();  // a round left without its screens
  // The money at the first frame of a new round is what the store left. Round 1 is excluded
  // because it belongs to a new game, whose starting money says nothing about the round before.
  if (RoundNumber > 1 && !rounds_.empty() && rounds_.back().game == game_ && rounds_.back().finished) {
    RoundStats& last = rounds_.back();
    for (int j = 0; j < last.playerCount; ++j) last.players[j].moneyAfterStore = game.players[j].money;
  }
  // Comes after the store money is recorded, so the last requested round has it too, and before
  // BeginRound, so the extra round stays out of the list. With three rounds requested, the first
  // frame of the fourth returns true.
  if (roundsToPlay_ >= 0 && FinishedRounds() >= roundsToPlay_) return true;
  BeginRound();
  ObservePlay();
  return false;
}

void ComputerGameWatcher::BeginRound() {
  // The test for 0 makes the first round seen belong to game 1 even if its number is higher than
  // 1.
  if (RoundNumber == 1 || game_ == 0) game_ += 1;
  lastRoundNumber_ = RoundNumber;
  inRound_ = true;
  // Without this the first frame would be compared with a snapshot from the round before.
  havePrevious_ = false;
  RoundStats r;
  r.game = game_;
  r.round = RoundNumber;
  r.landscape = game.LandscapeIndex;
  r.texture = game.TextureIndex;
  r.weather = game.WeatherKind;
  r.clouds = game.CloudKind;
  r.playerCount = PlayersOf(game.PlayerCount);
  for (int j = 0; j < r.playerCount; ++j) {
    const PlayerSlot& p = game.players[j];
    PlayerRoundStats& s = r.players[j];
    s.isComputer = p.isComputer;
    s.difficulty = p.difficulty;
    s.moneyStart = p.money;
    s.upgradeLevel = p.upgradeLevel;
  }
  rounds_.push_back(r);
}

void ComputerGameWatcher::ObservePlay() {
  const Snapshot now = Take();
  RoundStats& r = rounds_.back();
  r.frames += 1;
  if (havePrevious_) {
    // A shot: the turn's ShotFired goes up while the same player is on. A
    // turn lost to the clock sets it too, with the turn time run out; a
    // computer loses its turn only while still searching.
    if (previous_.shotFired == 0 && now.shotFired == 1 && now.currentPlayer == previous_.currentPlayer &&
        now.currentPlayer < r.playerCount) {
      const PlayerSlot& p = game.players[now.currentPlayer];
      // A computer's shot counts if it had decided on one; a human's counts if turn time was left.
      const bool fired = p.isComputer != 0 ? game.AiDecided == 1 : game.TurnTime != 0;
      if (fired) {
        PlayerRoundStats& s = r.players[now.currentPlayer];
        s.shots += 1;
        // A weapon number outside the table still counts as a shot, so the counts by weapon can
        // add up to less than shots.
        if (game.SelectedWeapon < kFiredWeapons) s.weapons[game.SelectedWeapon] += 1;
      }
    }
    // Must run before previous_ is replaced below, since it measures the change from there.
    AttributeDamage(now);
  }
  previous_ = now;
  havePrevious_ = true;
}

// Castle damage only grows when an explosion takes effect: the projectiles
// that were exploding at the last frame and are gone now did it. Damage by a
// weapon that pays its shooter is the current player's; the air raid's bombs
// pay nobody. In the rare frame in which both kinds go off, the shooter's
// share is what it was paid.
void ComputerGameWatcher::AttributeDamage(const Snapshot& now) {
  RoundStats& r = rounds_.back();
  std::array<int32_t, kPlayerSlots> delta{};
  int32_t sum = 0;
  for (int j = 0; j < r.playerCount; ++j) {
    // A drop in a castle's damage counts as zero, so it cannot cancel damage done to another
    // castle in the same frame.
    delta[j] = std::max(0, now.damage[j] - previous_.damage[j]);
    sum += delta[j];
  }
  if (sum == 0) return;
  bool paying = false, raid = false;
  for (int i = 0; i < kProjectileSlots; ++i) {
    const uint16_t kind = previous_.kind[i];
    if (kind == 0 || previous_.state[i] != kExploding) continue;
    // Still exploding with the same kind means its effect is yet to come. An empty slot, another
    // kind or another state means that the explosion is over.
    if (now.kind[i] == kind && now.state[i] == kExploding) continue;
    if (WeaponDefOfKind(kind).paysShooter == 1) {
      paying = true;
    } else {
      raid = true;
    }
  }
  // The player of the last frame is used, because the turn may have passed on in this one.
  const int c = previous_.currentPlayer;
  if ((!paying && !raid) || c >= r.playerCount) {
    r.unattributedDamage += sum;
    return;
  }
  int32_t paid = sum;
  // With paying weapons alone the whole sum is the shooter's, with raid bombs alone none of it.
  // When both go off, say castles 1 and 2 lose 30 and 20 while player 0 earns 35: paid is 35, the
  // loop credits 30 and then 5, and the other 15 go to the air raid.
  if (raid) paid = paying ? std::clamp(now.money[c] - previous_.money[c], 0, sum) : 0;
  int32_t remaining = paid;
  for (int j = 0; j < r.playerCount; ++j) {
    if (j == c) continue;
    const int32_t x = std::min(delta[j], remaining);
    r.players[c].damageDealt += x;
    remaining -= x;
  }
  // The shooter's own castle comes last, so a limited payment is first set against damage to
  // others. As paid is at most sum, each lost pixel is counted exactly once.
  const int32_t self = std::min(delta[c], remaining);
  r.players[c].selfDamage += self;
  remaining -= self;
  r.airRaidDamage += sum - paid;
  r.unattributedDamage += remaining;
}

void ComputerGameWatcher::FinishRound() {
  RoundStats& r = rounds_.back();
  // Picks up damage done between the last frame of play and this one, such as that of the
  // explosion that ended the round.
  if (havePrevious_) AttributeDamage(Take());
  inRound_ = false;
  havePrevious_ = false;
  r.finished = true;
  RoundEnding ending = RoundEnding::Left;
  // The history entry is used just when it is for this round; otherwise the round counts as left.
  if (!roundHistory.empty() && roundHistory.back().round == r.round) ending = roundHistory.back().ending;
  r.ending = RoundEndingName(ending);
  if (game.DoubleDraw == 1) r.frames /= 2;
  for (int j = 0; j < r.playerCount; ++j) {
    const PlayerSlot& p = game.players[j];
    PlayerRoundStats& s = r.players[j];
    s.damageTaken = p.damage;
    s.moneyEnd = p.money;
    s.castleStood = p.destroyed == 0;
    // Standing at the end is not enough: when time runs out, nobody has won.
    s.won = s.castleStood && ending == RoundEnding::Destruction;
  }
}

std::string ComputerGameWatcher::SummaryJson() const {
  using nlohmann::json;
  json players = json::array();
  // The list of players comes from the first round; each round below carries its own, in case a
  // later game has others. With no rounds it is an empty array, not null.
  if (!rounds_.empty()) {
    const RoundStats& first = rounds_.front();
    for (int j = 0; j < first.playerCount; ++j) {
      players.push_back(
          {{"player", j}, {"strength", StrengthName(first.players[j].isComputer, first.players[j].difficulty)}});
    }
  }
  struct Totals {
    int playerRounds = 0, wins = 0, standing = 0;
    int64_t shots = 0, dealt = 0, taken = 0, self = 0;
  };
  std::map<std::string, Totals> byStrength;
  std::map<std::string, int> endings;
  json rounds = json::array();
  for (const RoundStats& r : rounds_) {
    json list = json::array();
    int winner = -1;
    for (int j = 0; j < r.playerCount; ++j) {
      const PlayerRoundStats& s = r.players[j];
      json weapons = json::object();
      for (int w = 0; w < kFiredWeapons; ++w) {
        if (s.weapons[w] != 0) weapons[WeaponNames[w]] = s.weapons[w];
      }
      const std::string strength = StrengthName(s.isComputer, s.difficulty);
      list.push_back({{"player", j},
                      {"strength", strength},
                      {"shots", s.shots},
                      {"weapons", weapons},
                      {"damageDealt", s.damageDealt},
                      {"selfDamage", s.selfDamage},
                      {"damageTaken", s.damageTaken},
                      {"moneyStart", s.moneyStart},
                      {"money", s.moneyEnd},
                      {"moneyAfterStore", s.moneyAfterStore ? json(*s.moneyAfterStore) : json(nullptr)},
                      {"upgradeLevel", s.upgradeLevel},
                      {"castleStood", s.castleStood},
                      {"won", s.won}});
      if (s.won) winner = j;
      // An unfinished round is listed with a null ending but kept out of the totals, as its
      // closing figures were never filled in.
      if (!r.finished) continue;
      Totals& t = byStrength[strength];
      t.playerRounds += 1;
      t.wins += s.won ? 1 : 0;
      t.standing += s.castleStood ? 1 : 0;
      t.shots += s.shots;
      t.dealt += s.damageDealt;
      t.taken += s.damageTaken;
      t.self += s.selfDamage;
    }
    if (r.finished) endings[r.ending] += 1;
    rounds.push_back({{"game", r.game},
                      {"round", r.round},
                      {"landscape", r.landscape},
                      {"texture", r.texture},
                      {"weather", r.weather},
                      {"clouds", r.clouds},
                      {"frames", r.frames},
                      {"ending", r.finished ? json(r.ending) : json(nullptr)},
                      {"winner", winner >= 0 ? json(winner) : json(nullptr)},
                      {"airRaidDamage", r.airRaidDamage},
                      {"unattributedDamage", r.unattributedDamage},
                      {"players", list}});
  }
  json strengths = json::object();
  for (const auto& [name, t] : byStrength) {
    strengths[name] = {
        {"playerRounds", t.playerRounds}, {"wins", t.wins},       {"castlesStanding", t.standing}, {"shots", t.shots},
        {"damageDealt", t.dealt},         {"selfDamage", t.self}, {"damageTaken", t.taken}};
  }
  // Indexing the map creates missing entries as 0, so all three endings appear. The keys must
  // match the names RoundEndingName gives.
  json endingCounts = {{"destruction", endings["destruction"]}, {"time", endings["time"]}, {"left", endings["left"]}};
  json summary = {{"seed", GameThreadSeed()},
                  {"players", players},
                  {"roundsRequested", roundsToPlay_ >= 0 ? json(roundsToPlay_) : json(nullptr)},
                  {"roundsPlayed", FinishedRounds()},
                  {"complete", Complete()},
                  {"rounds", rounds},
                  {"totals", {{"endings", endingCounts}, {"byStrength", strengths}}}};
  return summary.dump(2);
}

// Null until StartComputerGames has run; the pointer is not the caller's to delete.
ComputerGameWatcher* TheComputerGameWatcher() { return g_watcher.get(); }

// A second call destroys the old watcher before the old backend that points to it, so no frames
// may be passing through that backend at the time. The inner backend is not owned here and has to
// outlive the new one.
plat::Backend* StartComputerGames(plat::Backend* inner, int roundsToPlay) {
  g_watcher = std::make_unique<ComputerGameWatcher>(roundsToPlay);
  g_backend = std::make_unique<WatchingBackend>(inner, g_watcher.get());
  return g_backend.get();
}

bool WriteComputerGamesSummary(const std::string& path) {
  if (!g_watcher) return false;
  std::ofstream out(path, std::ios::trunc);
  // If the file did not open, the stream is already in error and writing does nothing, so the one
  // test below covers that too.
  out << g_watcher->SummaryJson() << '\n';
  return static_cast<bool>(out);
}

// Zero or negative rounds are allowed the time of one. One round gives about 1000 + 120 = 1120
// seconds, three about 3120.
int64_t ComputerGamesTimeLimitNs(int rounds) {
  return static_cast<int64_t>(std::max(rounds, 1)) * kFramesPerRoundAtMost * kNsPerFrame + kTimeMarginNs;
}

}  // namespace torvane
