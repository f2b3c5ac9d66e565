// Games started from the command line with a round count and a summary:
// `torvane --headless --new-game hard,easy,normal --rounds R --summary FILE`
// plays R whole rounds (results screen and store included), ends the run
// after the R-th round's store and writes what happened in each round.
//
// The game itself is not touched: a watcher looks at the game state at every
// frame the game thread presents (the display's flip) and keeps its own
// counts: shots, damage by whom to whom, money, how each round ended. It sees
// a round's first frame after the set-up, every frame of play, and the first
// frame of the results screen after the survival bonus.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "state/game_state.h"

namespace torvane {

// One player in one round.
struct PlayerRoundStats {
  int16_t isComputer = 0;
  int16_t difficulty = 0;
  int32_t shots = 0;                             // shots fired (a raised shield counts)
  std::array<int32_t, kFiredWeapons> weapons{};  // shots by weapon
  int32_t damageDealt = 0;                       // castle pixels its shots erased from other castles
  int32_t selfDamage = 0;                        // ... from its own castle
  int32_t damageTaken = 0;                       // its castle's damage at the end of the round
  int32_t moneyStart = 0;
  int32_t moneyEnd = 0;  // after the survival bonus
  std::optional<int32_t> moneyAfterStore;
  int16_t upgradeLevel = 0;  // during the round
  bool castleStood = false;
  bool won = false;
};

struct RoundStats {
  int32_t game = 1;   // games started in this run, from 1
  int32_t round = 0;  // the round of its game, from 1
  int32_t landscape = 0;
  int32_t texture = 0;
  int16_t weather = 0;
  int16_t clouds = 0;
  int32_t playerCount = 0;
  int64_t frames = 0;
  std::string ending;  // "destruction", "time" or "left"
  bool finished = false;
  int32_t airRaidDamage = 0;
  int32_t unattributedDamage = 0;
  std::array<PlayerRoundStats, kPlayerSlots> players{};
};

// The watcher of the run. Observe runs on the game thread; the rest once the
// game thread has ended (or from tests).
class ComputerGameWatcher {
 public:
  // roundsToPlay < 0: no limit.
  explicit ComputerGameWatcher(int roundsToPlay = -1) : roundsToPlay_(roundsToPlay) {}

  // One presented frame: compares the state with the last frame seen.
  // Returns true when the run should end now (the round after the last
  // requested one has begun, so the last store is over).
  bool Observe();

  const std::vector<RoundStats>& Rounds() const { return rounds_; }
  int FinishedRounds() const;
  int RoundsToPlay() const { return roundsToPlay_; }
  bool Complete() const { return roundsToPlay_ < 0 || FinishedRounds() >= roundsToPlay_; }

  // The summary as JSON text: the players, every round, and totals by
  // strength.
  std::string SummaryJson() const;

 private:
  struct Snapshot {
    uint16_t currentPlayer = 0;
    uint16_t shotFired = 0;
    std::array<int16_t, kPlayerSlots> damage{};
    std::array<int32_t, kPlayerSlots> money{};
    std::array<uint16_t, kProjectileSlots> kind{};
    std::array<uint16_t, kProjectileSlots> state{};
  };

  void BeginRound();
  void ObservePlay();
  void AttributeDamage(const Snapshot& now);
  void FinishRound();
  Snapshot Take() const;

  int roundsToPlay_;
  int32_t game_ = 0;
  int32_t lastRoundNumber_ = 0;
  bool inRound_ = false;
  bool havePrevious_ = false;
  Snapshot previous_;
  std::vector<RoundStats> rounds_;
};

// The strength as the game names it ("Easy", "Normal", "Hard"), or "Human".
const char* StrengthName(int16_t isComputer, int16_t difficulty);

// The run's watcher, created by StartComputerGames.
ComputerGameWatcher* TheComputerGameWatcher();

// Sets up the watcher for a run from the command line, and a backend that
// passes everything on to `inner` and shows every game-thread frame to the
// watcher; the run is ended (plat::RequestEnd) after the last round's
// store. The returned backend lives until the next call.
plat::Backend* StartComputerGames(plat::Backend* inner, int roundsToPlay);

// Writes the watcher's summary; false when the file cannot be written.
bool WriteComputerGamesSummary(const std::string& path);

// The virtual time within which a headless run of `rounds` rounds must end:
// every round at its longest (8000 slow ticks), with the screens and store
// after it, and a generous margin.
int64_t ComputerGamesTimeLimitNs(int rounds);

}  // namespace torvane
