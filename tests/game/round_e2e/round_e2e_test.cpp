// Whole rounds played headless in this process with the generated sprites:
// two human players, started straight from the round loop's set-up (no menu,
// no setup screen), driven by keyboard and mouse events through the main
// window's handlers, as a player would at the keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "app/state_dump.h"
#include "combat/castles.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "game/round_loop.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprites.h"
#include "landscape/catalogue.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"
#include "support/game_test.h"
#include "support/human_game.h"

namespace torvane {
namespace {

constexpr int kKeySpace = 0x20;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyRight = 0x27;

using testsupport::QueueInput;
using testsupport::QueuePadInput;

int WeaponKey(int weapon) { return weapon == 9 ? 0x30 : 0x31 + weapon; }

// The empty pixels of the battlefield picture: craters raise it, walls lower it.
int64_t EmptyPixels() {
  const SpriteFrame& f = MainSprites[kBattlefieldFrame];
  const uint16_t* p = f.surface->Pixels();
  int64_t n = 0;
  for (int i = 0; i < f.width * f.height; ++i) n += p[i] == 0 ? 1 : 0;
  return n;
}

uint64_t FieldChecksum() {
  const SpriteFrame& f = MainSprites[kBattlefieldFrame];
  const uint16_t* p = f.surface->Pixels();
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < f.width * f.height; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The sight after n steps of the arrow keys (n < 0: left), as AimSight turns it.
float TurnedSight(float angle, int n) {
  const float twoPi = 2.0f * kPi;
  for (int i = 0; i < std::abs(n); ++i) {
    angle += n > 0 ? 0.02f : -0.02f;
    if (angle > twoPi) angle -= twoPi;
    if (angle < 0) angle += twoPi;
  }
  return angle;
}

// Where a shot of the weapon with this sight and launch speed comes down,
// flown with the projectiles' own arithmetic (no bounces, no scripts).
struct Landing {
  float x, y;
  bool onEnemy;
};

Landing Fly(int weapon, float angle, int speed, int enemy) {
  const PlayerSlot& p = game.players[game.CurrentPlayer];
  const WeaponDef& def = WeaponDefOfWeapon(weapon);
  float x = LaunchPointX(p), y = LaunchPointY(p);
  float vx = static_cast<float>(std::cos(static_cast<double>(angle))) * static_cast<float>(speed);
  float vy = static_cast<float>(std::sin(static_cast<double>(angle))) * static_cast<float>(speed);
  const SpriteFrame& field = MainSprites[kBattlefieldFrame];
  const PlayerSlot& e = game.players[enemy];
  const FramePlacement ec = CastlePlacement(enemy);
  const SpriteFrame& picture = CastlePicture(enemy);
  for (int step = 0; step < 3000; ++step) {
    vx = std::max(-def.maxSpeed, std::min(def.maxSpeed, vx));
    vy = std::max(-def.maxSpeed, std::min(def.maxSpeed, vy));
    vy += def.gravity;
    vx += static_cast<float>(game.Wind) / 300.0f;
    x += vx;
    y += vy;
    if (x > 1596 || x < -60 || y > 788) break;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (ix >= ec.x && ix < ec.x + picture.width && iy >= ec.y && iy < ec.y + picture.height &&
        picture.surface->Pixels()[(iy - ec.y) * picture.width + (ix - ec.x)] != 0) {
      return {x, y, true};
    }
    if (ix >= 0 && ix < 1536 && iy >= 0 && iy < 768 && field.surface->Pixels()[iy * 1536 + ix] != 0) {
      return {x, y, false};
    }
  }
  (void)e;
  return {x, y, false};
}

struct Plan {
  int steps;  // arrow-key frames, negative to the left
  int power;
};

// The best sight turn and power to bring the weapon down at (tx, ty).
Plan Aim(int weapon, float tx, float ty, int enemy, bool wantCastle) {
  const float sight = game.players[game.CurrentPlayer].sightAngle;
  const uint16_t divisor = LaunchSpeedDivisor(weapon);
  Plan best{0, divisor};
  float bestMiss = std::numeric_limits<float>::max();
  for (int n = -78; n <= 78; ++n) {
    const float angle = TurnedSight(sight, n);
    for (int speed = 1; speed * divisor <= 100; ++speed) {
      const Landing l = Fly(weapon, angle, speed, enemy);
      float miss = std::hypot(l.x - tx, l.y - ty);
      if (wantCastle && l.onEnemy) miss = 0;
      if (miss < bestMiss) {
        bestMiss = miss;
        best = {n, speed * divisor};
      }
    }
  }
  return best;
}

// The first ground pixel from the top in a column.
float SurfaceAt(int x) {
  const uint16_t* p = MainSprites[kBattlefieldFrame].surface->Pixels();
  for (int y = 0; y < 768; ++y) {
    if (p[y * 1536 + x] != 0) return static_cast<float>(y);
  }
  return 767;
}

// In the generated data folder at 640 x 480 with the generated sprites and
// landscapes.
class E2ERound : public testsupport::HeadlessGameTest {
 protected:
  E2ERound() : HeadlessGameTest(testsupport::GeneratedRound()) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    ASSERT_EQ(MainSprites[kCastleFrame].width, 80) << "the castle picture of the generated sprites";
    plat::ClearMessagesShown();
  }

  void TearDown() override {
    plat::StopRecording();
    HeadlessGameTest::TearDown();
  }

  // A new game of two humans and its first round, set up from a fixed seed;
  // or, with more players, of hard computers in the last `computers` seats
  // and humans in the others.
  void StartRound(uint32_t seed, uint16_t players = 2, int computers = 0) {
    plat::ClearMessagesShown();
    testsupport::NewHumanGame(players);
    game.players[0].name = "RED";
    game.players[1].name = "BLUE";
    for (int i = players - computers; i < players; ++i) {
      game.players[i].isComputer = 1;
      game.players[i].difficulty = 2;
    }
    SetRandomState(seed);
    SetUpRound();
    frames_ = 0;
    result_ = FrameResult::Playing;
    QueueInput(plat::InputKind::MouseMove, 0, 320, 240);
  }

  // Plays frames until `done` holds or the round ends; false on the limit.
  bool RunUntil(const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (result_ != FrameResult::Playing || done()) return true;
      result_ = RoundFrame();
      ++frames_;
    }
    return false;
  }

  void Frames(int n) {
    RunUntil([] { return false; }, n);
  }

  bool WaitForOwnTurn() {
    return RunUntil([] { return game.CurrentPlayer == 0 && game.ShotFired == 0; });
  }

  // Player 0 selects the weapon, turns the sight, charges and fires.
  void Fire(int weapon, const Plan& plan, float targetX, float targetY) {
    if (weapon != 0) {
      QueueInput(plat::InputKind::KeyDown, WeaponKey(weapon));
      QueueInput(plat::InputKind::KeyUp, WeaponKey(weapon));
      Frames(1);
    }
    if (plan.steps != 0) {
      const int key = plan.steps > 0 ? kKeyRight : kKeyLeft;
      QueueInput(plat::InputKind::KeyDown, key);
      Frames(std::abs(plan.steps));
      QueueInput(plat::InputKind::KeyUp, key);
    }
    if (weapon == kDirectMissile) {
      const int sx = std::clamp(static_cast<int>(targetX) - game.CameraX, 5, game.W - 6);
      const int sy = std::clamp(static_cast<int>(targetY) - game.CameraY, 5, game.H - 6);
      QueueInput(plat::InputKind::MouseMove, 0, sx, sy);
    }
    QueueInput(plat::InputKind::KeyDown, kKeySpace);
    Frames(plan.power);
    QueueInput(plat::InputKind::KeyUp, kKeySpace);
    Frames(1);
  }

  FrameResult result_ = FrameResult::Playing;
  int frames_ = 0;
};

TEST_F(E2ERound, AHumanFiresEachOfTheTenWeaponsInTurn) {
  StartRound(4242);
  game.players[0].weaponCount[kDirectMissile] = 1;  // as if bought in the store
  const PlayerSlot& enemy = game.players[1];
  const float enemyX = enemy.x + 40, enemyY = enemy.y + 25;
  // Everything but the first arrow comes down halfway between the castles.
  const float groundX = (game.players[0].x + enemy.x) / 2 + 40;
  // Ten weapons would bring a castle down before the last one flies: the
  // test takes each castle's damage off its books (into its own tally)
  // before it could count, so the round goes on.
  int32_t damageTally[2] = {0, 0};
  const int64_t emptyAtStart = EmptyPixels();
  const auto keepStanding = [&damageTally] {
    for (int i = 0; i < 2; ++i) {
      if (game.players[i].damage > 4000) {
        damageTally[i] += game.players[i].damage;
        game.players[i].damage = 0;
      }
    }
  };

  for (int weapon = 0; weapon < kFiredWeapons; ++weapon) {
    SCOPED_TRACE(testing::Message() << "weapon " << WeaponNames[weapon]);
    ASSERT_TRUE(RunUntil([&] {
      keepStanding();
      return game.CurrentPlayer == 0 && game.ShotFired == 0;
    }));
    ASSERT_EQ(result_, FrameResult::Playing);
    const int16_t stock = game.players[0].weaponCount[weapon];
    const int64_t emptyBefore = EmptyPixels();
    const float tx = weapon == 0 ? enemyX : groundX;
    const float ty = weapon == 0 ? enemyY : SurfaceAt(static_cast<int>(groundX));
    Fire(weapon, Aim(weapon, tx, ty, 1, weapon == 0), tx, ty);
    EXPECT_EQ(game.ShotFired, 1);
    EXPECT_EQ(game.players[0].weaponCount[weapon], weapon == 0 ? 10000 : stock - 1);
    if (weapon == kDefense) {
      EXPECT_EQ(game.players[0].shieldCharges, 3);
      EXPECT_EQ(CountProjectilesInUse(), 0) << "DEFENSE launches nothing";
    }
    // Until everything it made has landed and the turn has passed.
    ASSERT_TRUE(RunUntil([&] {
      keepStanding();
      return game.CurrentPlayer != 0;
    }));
    const int64_t emptyAfter = EmptyPixels();
    if (weapon == 0) {
      EXPECT_GT(game.players[1].damage, 0) << "the first arrow hits the enemy castle";
      EXPECT_EQ(game.players[0].money, game.players[1].damage + game.players[0].damage)
          << "the shooter is paid for the damage";
    } else if (weapon == kGroundDefense) {
      EXPECT_LT(emptyAfter, emptyBefore) << "a wall is built";
    } else if (weapon == kBigArrow || weapon == kGimlet) {
      EXPECT_GT(emptyAfter, emptyBefore) << "it explodes where it meets the ground: a crater";
    } else {
      // Grenades roll and may leave the battlefield down a slope, the super
      // grenade bursts in the air, bombs may fall into old craters: nothing
      // of theirs ever adds ground.
      EXPECT_GE(emptyAfter, emptyBefore);
    }
  }
  EXPECT_GT(EmptyPixels(), emptyAtStart) << "the weapons cut craters";
  EXPECT_EQ(result_, FrameResult::Playing);
  EXPECT_GT(damageTally[1] + game.players[1].damage, 0);
}

TEST_F(E2ERound, ARoundEndsByDestructionAndPaysTheSurvivor) {
  StartRound(777);
  const PlayerSlot& enemy = game.players[1];
  int shots = 0;
  while (result_ == FrameResult::Playing && shots < 20) {
    ASSERT_TRUE(WaitForOwnTurn());
    if (result_ != FrameResult::Playing) break;
    const float tx = enemy.x + 40, ty = enemy.y + 25;
    Fire(kArrow, Aim(kArrow, tx, ty, 1, true), tx, ty);
    ++shots;
    RunUntil([] { return game.CurrentPlayer != 0; });
  }
  ASSERT_EQ(result_, FrameResult::RoundOver) << "after " << shots << " arrows";
  EXPECT_EQ(game.players[1].destroyed, 1);
  EXPECT_GT(game.players[1].damage, 4500);
  EXPECT_NE(game.RoundTime, 0);
  const int32_t money0 = game.players[0].money, money1 = game.players[1].money;
  EndRound();
  EXPECT_EQ(game.players[0].money, money0 + 5000);
  EXPECT_EQ(game.players[0].roundsWon, 1);
  EXPECT_EQ(game.players[1].money, money1);
  EXPECT_EQ(game.players[1].roundsWon, 0);
}

TEST_F(E2ERound, ARoundEndsByTimeAndPaysNobody) {
  StartRound(99);
  game.RoundTime = 40;  // slow ticks: 120 frames at normal speed
  ASSERT_TRUE(RunUntil([] { return false; }, 1000));
  ASSERT_EQ(result_, FrameResult::RoundOver);
  EXPECT_EQ(game.RoundTime, 0);
  EXPECT_EQ(frames_, 120);
  EndRound();
  EXPECT_EQ(game.players[0].money, 0);
  EXPECT_EQ(game.players[1].money, 0);
  EXPECT_EQ(game.players[0].roundsWon, 0);
}

TEST_F(E2ERound, ALandscapeWithNoRoomIsGivenUpAndTheCastlesEndUpInARow) {
  // The empty catalogue (as after a missing "level.frc") makes every
  // landscape ground from top to bottom: no castle body ever fits.
  const LandscapeTables saved = LandscapeCatalogue;
  LandscapeCatalogue = LandscapeTables{};
  game.PlayerCount = 3;
  ResetPlayersForNewGame();
  SelectLandscape(7);
  SetRandomState(5);
  PlaceCastleRecords();
  LandscapeCatalogue = saved;
  EXPECT_EQ(game.LandscapeIndex, 7 + kPlacementLandscapeLimit - 1) << "one landscape after the other";
  EXPECT_EQ(game.players[0].x, 40.0f);
  EXPECT_EQ(game.players[1].x, 40.0f + 1375 / 2);
  EXPECT_EQ(game.players[2].x, 40.0f + 1375);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game.players[i].destroyed, 0);
}

// Two players each with a pad, three turns played with the pads alone: the stick
// turns the sight, the right shoulder takes the next weapon, A charges and
// fires. The recording holds the pads' events and plays the same round again.
TEST_F(E2ERound, ARoundPlayedWithPadsIsRecordedAndReplaysExactly) {
  using plat::InputKind;
  const auto button = [](int pad, plat::PadButton b, bool down) {
    QueuePadInput(down ? InputKind::PadButtonDown : InputKind::PadButtonUp, pad, static_cast<int>(b));
  };
  const auto stick = [](int pad, int value) {
    QueuePadInput(InputKind::PadAxis, pad, static_cast<int>(plat::PadAxis::LeftX), value);
  };
  const std::string script = (std::filesystem::temp_directory_path() / "torvane_e2e_pads.txt").string();
  StartRound(31337);
  ASSERT_TRUE(plat::StartRecording(script));
  QueuePadInput(InputKind::PadAdded, 0);
  QueuePadInput(InputKind::PadAdded, 1);
  for (int turn = 0; turn < 3; ++turn) {
    const int player = game.CurrentPlayer;
    ASSERT_TRUE(RunUntil([player] { return game.CurrentPlayer == player && game.ShotFired == 0; })) << turn;
    ASSERT_EQ(result_, FrameResult::Playing) << turn;
    const float sight = game.players[player].sightAngle;
    const int16_t stockBefore = game.players[player].weaponCount[kBigArrow];
    stick(player, player == 0 ? 32767 : -32768);
    Frames(12);
    stick(player, 0);
    button(player, plat::PadButton::RightShoulder, true);
    button(player, plat::PadButton::RightShoulder, false);
    Frames(1);
    EXPECT_NE(game.players[player].sightAngle, sight) << turn;
    const uint16_t weapon = game.SelectedWeapon;
    EXPECT_NE(weapon, kArrow) << turn << ": the next weapon in stock";
    button(player, plat::PadButton::A, true);
    Frames(40);
    button(player, plat::PadButton::A, false);
    ASSERT_TRUE(RunUntil([player] { return game.CurrentPlayer != player; })) << turn;
    if (weapon == kBigArrow) {
      EXPECT_EQ(game.players[player].weaponCount[kBigArrow], stockBefore - 1) << turn;
    }
  }
  plat::StopRecording();
  const int frames = frames_;
  const std::string firstDump = StateDumpJson();
  const uint64_t firstField = FieldChecksum();
  std::ifstream in(script);
  std::string error;
  auto events = plat::ParseInputScript(in, &error);
  ASSERT_TRUE(events) << error;
  int padEvents = 0;
  for (const plat::InputEvent& e : *events) padEvents += e.kind >= InputKind::PadAdded ? 1 : 0;
  EXPECT_EQ(padEvents, 2 + 3 * 6);
  StartRound(31337);
  plat::SetScriptedEvents(std::move(*events));
  while (frames_ < frames && result_ == FrameResult::Playing) {
    result_ = RoundFrame();
    ++frames_;
  }
  EXPECT_EQ(StateDumpJson(), firstDump);
  EXPECT_EQ(FieldChecksum(), firstField);
  std::filesystem::remove(script);
}

TEST_F(E2ERound, TheSameInputGivesTheSameRound) {
  const std::string script = (std::filesystem::temp_directory_path() / "torvane_e2e_round.txt").string();
  std::string firstDump;
  uint64_t firstField = 0;
  uint32_t firstRandom = 0;
  int frames = 0;
  {
    StartRound(31337);
    ASSERT_TRUE(plat::StartRecording(script));
    const PlayerSlot& enemy = game.players[1];
    for (int weapon : {kArrow, kGrenade, kGimlet}) {
      ASSERT_TRUE(WaitForOwnTurn());
      const float tx = enemy.x + 40, ty = enemy.y + 25;
      Fire(weapon, Aim(weapon, tx, ty, 1, true), tx, ty);
      RunUntil([] { return game.CurrentPlayer != 0; });
    }
    plat::StopRecording();
    frames = frames_;
    firstDump = StateDumpJson();
    firstField = FieldChecksum();
    firstRandom = RandomState();
  }
  std::ifstream in(script);
  std::string error;
  auto events = plat::ParseInputScript(in, &error);
  ASSERT_TRUE(events) << error;
  ASSERT_GT(events->size(), 10u);
  StartRound(31337);
  plat::SetScriptedEvents(std::move(*events));
  while (frames_ < frames && result_ == FrameResult::Playing) {
    result_ = RoundFrame();
    ++frames_;
  }
  EXPECT_EQ(StateDumpJson(), firstDump);
  EXPECT_EQ(FieldChecksum(), firstField);
  EXPECT_EQ(RandomState(), firstRandom);
  std::filesystem::remove(script);
}

// A human who never fires against two hard computers, whose castle is down
// from the start: the computers play the round out, with fast forward on or
// off, with the additions on or off. The same frames are stepped either way;
// only the pictures shown differ.
struct ComputersPlayOn {
  std::string dump;
  int frames = 0;
  int64_t stamps = 0;
  int shown = 0;
  int shots = 0;        // frames that began with a computer's shot in flight
  int humanFrames = 0;  // frames that began in the human's turn
  bool over = false;
};

class FastForward : public E2ERound {
 protected:
  void TearDown() override {
    plat::SetPresentObserver(nullptr);
    plat::SetInputExchange(nullptr);
    fastForward = true;
    preferences.additions = additions_;
    E2ERound::TearDown();
  }

  ComputersPlayOn Play(bool on, bool additions, bool humanDown, int limit, bool holdTab = false, int computers = 2) {
    fastForward = on;
    preferences.additions = additions;
    StartRound(4242, 3, computers);
    if (humanDown) game.players[0].destroyed = 1;
    // A game in lockstep: here each computer's input comes back as it went.
    if (lockstep_) plat::SetInputExchange([](int64_t, std::vector<plat::InputEvent> local) { return local; });
    ComputersPlayOn r;
    plat::SetPresentObserver([&r](const plat::Surface&) { ++r.shown; });
    if (holdTab) QueueInput(plat::InputKind::KeyDown, kKeyFastForward);
    const int64_t first = plat::FramesPresented();
    RunUntil(
        [&r] {
          r.shots += game.ShotFired != 0 ? 1 : 0;
          r.humanFrames += game.CurrentPlayer == 0 ? 1 : 0;
          return false;
        },
        limit);
    plat::SetPresentObserver(nullptr);
    r.frames = frames_;
    r.over = result_ == FrameResult::RoundOver;
    r.stamps = plat::FramesPresented() - first;
    r.dump = StateDumpJson();
    return r;
  }

  bool additions_ = preferences.additions;
  bool lockstep_ = false;
};

TEST_F(FastForward, TheComputersRoundIsShownOneFrameInEightAndEndsTheSame) {
  const ComputersPlayOn slow = Play(false, true, true, 4000);
  const ComputersPlayOn fast = Play(true, true, true, 4000);
  ASSERT_GT(slow.shots, 0) << "the computers fired";
  ASSERT_TRUE(slow.over) << "the round ended";
  EXPECT_TRUE(fast.over);
  EXPECT_EQ(fast.shots, slow.shots);
  EXPECT_EQ(fast.dump, slow.dump);
  EXPECT_EQ(fast.frames, slow.frames);
  ASSERT_EQ(slow.stamps, slow.frames) << "every frame counts for the input";
  EXPECT_EQ(fast.stamps, slow.stamps);
  EXPECT_EQ(slow.shown, slow.frames);
  EXPECT_LE(fast.shown, fast.frames / 8 + 1);
  EXPECT_GE(fast.shown, fast.frames / 8);
}

TEST_F(FastForward, EveryFrameIsShownWhileAHumanCanActWithoutTheAdditionsWithComputersAloneOrOverTheNetwork) {
  struct Case {
    bool additions, humanDown;
    int computers;
  };
  for (const Case c : {Case{true, false, 2}, Case{false, true, 2}, Case{true, false, 3}}) {
    const ComputersPlayOn r = Play(true, c.additions, c.humanDown, 300, false, c.computers);
    EXPECT_EQ(r.shown, r.frames) << "additions " << c.additions << ", human down " << c.humanDown << ", computers "
                                 << c.computers;
  }
  lockstep_ = true;
  const ComputersPlayOn network = Play(true, true, true, 300);
  EXPECT_EQ(network.shown, network.frames) << "in a network game";
}

TEST_F(FastForward, HoldingTabRunsTheComputersTurnsFastAndShowsTheHumansTurns) {
  const ComputersPlayOn slow = Play(false, true, false, 1500, true);
  const ComputersPlayOn fast = Play(true, true, false, 1500, true);
  ASSERT_GT(slow.shots, 0) << "the computers fired";
  ASSERT_GT(slow.humanFrames, 0);
  ASSERT_LT(slow.humanFrames, slow.frames);
  EXPECT_EQ(fast.dump, slow.dump);
  EXPECT_EQ(fast.stamps, slow.stamps);
  EXPECT_EQ(slow.shown, slow.frames);
  EXPECT_GE(fast.shown, fast.humanFrames);
  EXPECT_LE(fast.shown, fast.humanFrames + (fast.frames - fast.humanFrames) / 8 + 4);
}

}  // namespace
}  // namespace torvane
