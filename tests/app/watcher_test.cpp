// The watcher of computer-versus-computer runs, fed with states set by hand:
// which shots it counts, to whom it gives castle damage, what it keeps at the
// end of a round and after the store, and when it ends the run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/computer_games.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "game/round_loop.h"
#include "state/game_state.h"
#include "support/battle_fixture.h"

namespace torvane {
namespace {

using battletest::BattleTest;

class Watcher : public BattleTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BattleTest::SetUp());
    game.PlayerCount = 3;
    for (int i = 0; i < 3; ++i) {
      game.players[i].isComputer = 1;
      game.players[i].difficulty = static_cast<int16_t>(i);
    }
    game.players[2].x = 600;
    RoundNumber = 0;
    roundHistory.clear();
    game.LandscapeIndex = 17;
    game.TextureIndex = 3;
  }
  void TearDown() override {
    RoundNumber = 0;
    roundHistory.clear();
    BattleTest::TearDown();
  }

  // The set-up of round n is done: its first frame is presented.
  void StartRound(ComputerGameWatcher& w, int n) {
    RoundNumber = n;
    for (auto& p : game.players) {
      p.damage = 0;
      p.destroyed = 0;
    }
    game.ShotFired = 0;
    game.AiDecided = 0;
    game.CurrentPlayer = 0;
    ClearProjectiles();
    EXPECT_FALSE(w.Observe());
  }

  // The round's last frame has run and the results screen shows.
  void EndRound(ComputerGameWatcher& w, RoundEnding ending) {
    roundHistory.push_back({RoundNumber, ending});
    EXPECT_FALSE(w.Observe());
  }

  // An explosion of `kind` that takes effect in the next frame.
  static void Exploding(int slot, uint16_t kind) {
    projectiles[slot].kind = kind;
    projectiles[slot].state = kExploding;
  }
};

TEST_F(Watcher, ShotsAreCountedWhenTheComputerFiresNotWhenItsTurnRunsOut) {
  ComputerGameWatcher w;
  StartRound(w, 1);
  game.SelectedWeapon = kGrenade;
  game.AiDecided = 1;
  game.ShotFired = 1;
  w.Observe();
  w.Observe();  // still the same shot
  // The turn passes to player 1, whose turn runs out while it searches.
  game.CurrentPlayer = 1;
  game.ShotFired = 0;
  game.AiDecided = 0;
  w.Observe();
  game.ShotFired = 1;
  w.Observe();
  // Player 2 raises its shield.
  game.CurrentPlayer = 2;
  game.ShotFired = 0;
  w.Observe();
  game.SelectedWeapon = kDefense;
  game.AiDecided = 1;
  game.ShotFired = 1;
  w.Observe();
  const RoundStats& r = w.Rounds().back();
  EXPECT_EQ(r.players[0].shots, 1);
  EXPECT_EQ(r.players[0].weapons[kGrenade], 1);
  EXPECT_EQ(r.players[1].shots, 0);
  EXPECT_EQ(r.players[2].shots, 1);
  EXPECT_EQ(r.players[2].weapons[kDefense], 1);
}

struct DamageCase {
  const char* what;
  uint16_t kinds[2];  // exploding kinds (0 = none)
  int16_t hits[3];    // damage added to each castle
  int32_t paid;       // money the shooter (player 0) gets in the frame
  int32_t dealt, self, raid, unattributed;
};

TEST_F(Watcher, CastleDamageGoesToTheShooterOrToTheAirRaid) {
  const DamageCase cases[] = {
      {"an arrow hits two castles", {kArrow + 1, 0}, {0, 300, 120}, 420, 420, 0, 0, 0},
      {"a grenade hits its own castle too", {kGrenade + 1, 0}, {50, 200, 0}, 250, 200, 50, 0, 0},
      {"a balloon's bomb pays its shooter", {kKindBalloonBomb, 0}, {0, 0, 90}, 90, 90, 0, 0, 0},
      {"air raid bombs pay nobody", {kKindFallingBomb, kKindFallingDrill}, {70, 80, 0}, 0, 0, 0, 150, 0},
      {"both at once: the pay decides", {kArrow + 1, kKindFallingBomb}, {40, 300, 0}, 300, 300, 0, 40, 0},
      {"damage with no explosion seen", {0, 0}, {0, 10, 0}, 0, 0, 0, 0, 10},
  };
  for (const DamageCase& c : cases) {
    ComputerGameWatcher w;
    StartRound(w, 1);
    for (int k = 0; k < 2; ++k)
      if (c.kinds[k] != 0) Exploding(k, c.kinds[k]);
    w.Observe();
    ClearProjectiles();
    for (int j = 0; j < 3; ++j) game.players[j].damage = static_cast<int16_t>(game.players[j].damage + c.hits[j]);
    game.players[0].money += c.paid;
    w.Observe();
    const RoundStats& r = w.Rounds().back();
    EXPECT_EQ(r.players[0].damageDealt, c.dealt) << c.what;
    EXPECT_EQ(r.players[0].selfDamage, c.self) << c.what;
    EXPECT_EQ(r.players[1].damageDealt + r.players[2].damageDealt, 0) << c.what;
    EXPECT_EQ(r.airRaidDamage, c.raid) << c.what;
    EXPECT_EQ(r.unattributedDamage, c.unattributed) << c.what;
  }
}

TEST_F(Watcher, AnExplosionStillGoingOnHasNotDoneItsDamage) {
  ComputerGameWatcher w;
  StartRound(w, 1);
  Exploding(0, kKindFallingBomb);
  w.Observe();
  // The bomb still explodes; the arrow that went off did the damage.
  Exploding(1, kArrow + 1);
  w.Observe();
  projectiles[1] = Projectile{};
  game.players[1].damage = 500;
  w.Observe();
  EXPECT_EQ(w.Rounds().back().players[0].damageDealt, 500);
  EXPECT_EQ(w.Rounds().back().airRaidDamage, 0);
}

TEST_F(Watcher, TheEndOfARoundKeepsDamageMoneyAndTheWinner) {
  ComputerGameWatcher w;
  game.players[0].money = 1000;
  StartRound(w, 1);
  game.players[1].damage = 4600;
  game.players[1].destroyed = 1;
  game.players[2].damage = 4700;
  game.players[2].destroyed = 1;
  game.players[0].money = 6000 + 9300;  // paid for the hits and the survival bonus
  game.RoundTime = 1234;
  EndRound(w, RoundEnding::Destruction);
  w.Observe();  // more frames of the results screen change nothing
  ASSERT_EQ(w.Rounds().size(), 1u);
  const RoundStats& r = w.Rounds()[0];
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.ending, "destruction");
  EXPECT_EQ(r.landscape, 17);
  EXPECT_EQ(r.texture, 3);
  EXPECT_EQ(r.players[0].moneyStart, 1000);
  EXPECT_EQ(r.players[0].moneyEnd, 15300);
  EXPECT_TRUE(r.players[0].won);
  EXPECT_TRUE(r.players[0].castleStood);
  EXPECT_FALSE(r.players[1].castleStood);
  EXPECT_EQ(r.players[1].damageTaken, 4600);
  EXPECT_EQ(r.players[2].damageTaken, 4700);
  EXPECT_EQ(r.unattributedDamage, 9300) << "no explosion was seen to do it";
  EXPECT_EQ(w.FinishedRounds(), 1);
}

TEST_F(Watcher, NobodyWinsARoundThatRanOutOfTime) {
  ComputerGameWatcher w;
  StartRound(w, 1);
  EndRound(w, RoundEnding::Time);
  const RoundStats& r = w.Rounds()[0];
  EXPECT_EQ(r.ending, "time");
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(r.players[j].castleStood) << j;
    EXPECT_FALSE(r.players[j].won) << j;
  }
}

TEST_F(Watcher, TheRunEndsWhenTheRoundAfterTheLastOneBegins) {
  ComputerGameWatcher w(2);
  StartRound(w, 1);
  EndRound(w, RoundEnding::Time);
  game.players[0].money = 700;  // the store
  StartRound(w, 2);
  EXPECT_EQ(w.Rounds()[0].players[0].moneyAfterStore, 700);
  EndRound(w, RoundEnding::Destruction);
  game.players[0].money = 300;
  RoundNumber = 3;
  EXPECT_TRUE(w.Observe()) << "the second store is over";
  EXPECT_EQ(w.Rounds().size(), 2u) << "the third round is not recorded";
  EXPECT_EQ(w.Rounds()[1].players[0].moneyAfterStore, 300);
  EXPECT_TRUE(w.Complete());
}

TEST_F(Watcher, TheSummaryHoldsEveryRoundAndTotalsByStrength) {
  ComputerGameWatcher w(3);
  StartRound(w, 1);
  game.players[1].destroyed = 1;
  game.players[2].destroyed = 1;
  EndRound(w, RoundEnding::Destruction);
  StartRound(w, 2);
  EndRound(w, RoundEnding::Time);
  StartRound(w, 3);  // unfinished when the run stops
  const nlohmann::json s = nlohmann::json::parse(w.SummaryJson());
  EXPECT_EQ(s["roundsRequested"], 3);
  EXPECT_EQ(s["roundsPlayed"], 2);
  EXPECT_EQ(s["complete"], false);
  ASSERT_EQ(s["rounds"].size(), 3u);
  EXPECT_EQ(s["rounds"][0]["winner"], 0);
  EXPECT_TRUE(s["rounds"][1]["winner"].is_null());
  EXPECT_TRUE(s["rounds"][2]["ending"].is_null());
  EXPECT_EQ(s["players"][0]["strength"], "Easy");
  EXPECT_EQ(s["players"][1]["strength"], "Normal");
  EXPECT_EQ(s["players"][2]["strength"], "Hard");
  EXPECT_EQ(s["totals"]["endings"]["destruction"], 1);
  EXPECT_EQ(s["totals"]["endings"]["time"], 1);
  EXPECT_EQ(s["totals"]["byStrength"]["Easy"]["wins"], 1);
  EXPECT_EQ(s["totals"]["byStrength"]["Easy"]["playerRounds"], 2);
  EXPECT_EQ(s["totals"]["byStrength"]["Hard"]["wins"], 0);
  EXPECT_EQ(s["totals"]["byStrength"]["Hard"]["castlesStanding"], 1);
}

TEST_F(Watcher, FramesOutsideRoundsAreIgnored) {
  ComputerGameWatcher w(1);
  // The start-up picture and the menu: no round yet.
  EXPECT_FALSE(w.Observe());
  EXPECT_TRUE(w.Rounds().empty());
  EXPECT_FALSE(w.Complete());
}

}  // namespace
}  // namespace torvane
