// The pause, driven by input scripts through the main window's handlers: P
// or the window losing the focus stops the battle at that frame, and P or a
// click lets it go on. A paused round, once it goes on, is the same round as
// one that was never paused, only later: no timer ran, no shell moved, no
// random number was drawn while it stood.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "combat/projectiles.h"
#include "game/round_loop.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/game_test.h"
#include "support/human_game.h"

namespace torvane {
namespace {

constexpr int kSpace = 0x20;

// What moves in a round.
struct Moment {
  int32_t turnTime = 0, roundTime = 0;
  uint32_t random = 0;
  int16_t cameraX = 0, cameraY = 0;
  std::vector<float> shells;
  bool operator==(const Moment&) const = default;
};

Moment Now() {
  Moment m{game.TurnTime, game.RoundTime, RandomState(), game.CameraX, game.CameraY, {}};
  for (const Projectile& p : projectiles) {
    if (p.kind == 0) continue;
    m.shells.insert(m.shells.end(), {p.x, p.y, p.vx, p.vy});
  }
  return m;
}

plat::InputEvent At(int64_t frame, plat::InputKind kind, int key = 0) { return {{frame, 0}, kind, key, 0, 0}; }

struct PauseCase {
  const char* what;
  // From the frame the pause starts; frames count from the round's first.
  std::vector<plat::InputEvent> pauseAndGoOn;
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.what; }
};

constexpr int64_t kPauseAt = 70;
constexpr int64_t kGoOnAt = 170;

class Pause : public testsupport::HeadlessGameTest, public ::testing::WithParamInterface<PauseCase> {
 protected:
  Pause() : HeadlessGameTest(testsupport::GeneratedRound()) {}

  // A round of two humans in which the first player fires an arrow at frame
  // 10 with the power of 40 frames' charge; `extra` events are added, their
  // frames counted from the round's first. Plays `updates` round frames and
  // gives what the round then looks like, and the frames it took.
  std::pair<Moment, int64_t> Play(const std::vector<plat::InputEvent>& extra, int updates) {
    testsupport::NewHumanGame(2);
    SetRandomState(31);
    SetUpRound();
    const int64_t start = plat::FramesPresented();
    std::vector<plat::InputEvent> script = {{{start, 0}, plat::InputKind::MouseMove, 0, 320, 240},
                                            At(start + 10, plat::InputKind::KeyDown, kSpace),
                                            At(start + 50, plat::InputKind::KeyUp, kSpace)};
    for (plat::InputEvent e : extra) {
      e.stamp.frame += start;
      script.push_back(e);
    }
    plat::SetScriptedEvents(script);
    for (int i = 0; i < updates; ++i) EXPECT_EQ(RoundFrame(), FrameResult::Playing);
    return {Now(), plat::FramesPresented() - start};
  }
};

TEST_P(Pause, StopsEverythingUntilTheBattleGoesOn) {
  const int updates = 130;
  const auto [plain, plainFrames] = Play({}, updates);
  ASSERT_FALSE(plain.shells.empty()) << "the arrow is still in flight";
  ASSERT_LT(plain.turnTime, 500);

  const auto [paused, pausedFrames] = Play(GetParam().pauseAndGoOn, updates);
  EXPECT_EQ(paused, plain);
  // The frames the pause stood, shown with everything standing still.
  EXPECT_GE(pausedFrames - plainFrames, kGoOnAt - kPauseAt - 2);
  EXPECT_LE(pausedFrames - plainFrames, kGoOnAt - kPauseAt + 2);
}

using plat::InputKind;
INSTANTIATE_TEST_SUITE_P(
    Pause, Pause,
    ::testing::Values(
        PauseCase{"p_then_p",
                  {At(kPauseAt, InputKind::KeyDown, kKeyPause), At(kPauseAt + 2, InputKind::KeyUp, kKeyPause),
                   At(kGoOnAt, InputKind::KeyDown, kKeyPause), At(kGoOnAt + 2, InputKind::KeyUp, kKeyPause)}},
        PauseCase{"p_held_and_repeated_pauses_once_and_goes_on_once",
                  {At(kPauseAt, InputKind::KeyDown, kKeyPause), At(kPauseAt + 10, InputKind::KeyDown, kKeyPause),
                   At(kPauseAt + 20, InputKind::KeyDown, kKeyPause), At(kPauseAt + 30, InputKind::KeyUp, kKeyPause),
                   At(kGoOnAt, InputKind::KeyDown, kKeyPause), At(kGoOnAt + 5, InputKind::KeyDown, kKeyPause),
                   At(kGoOnAt + 10, InputKind::KeyDown, kKeyPause), At(kGoOnAt + 12, InputKind::KeyUp, kKeyPause)}},
        PauseCase{"p_then_a_click",
                  {At(kPauseAt, InputKind::KeyDown, kKeyPause), At(kPauseAt + 2, InputKind::KeyUp, kKeyPause),
                   At(kGoOnAt, InputKind::LButtonDown), At(kGoOnAt + 2, InputKind::LButtonUp)}},
        PauseCase{"focus_lost_then_a_right_click",
                  {At(kPauseAt, InputKind::FocusLost), At(kPauseAt + 30, InputKind::FocusBack),
                   At(kGoOnAt, InputKind::RButtonDown), At(kGoOnAt + 2, InputKind::RButtonUp)}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Pause, FocusLostOutsideABattleDoesNotPauseTheNextOne) {
  testsupport::NewHumanGame(2);
  NoteFocusLost();
  SetRandomState(31);
  SetUpRound();
  EXPECT_FALSE(PauseAsked());
  NoteFocusLost();
  EXPECT_TRUE(PauseAsked());
  EXPECT_FALSE(PauseAsked()) << "one focus loss asks once";
}

}  // namespace
}  // namespace torvane
