// Six moments of a round drawn with the game's own artwork at 320 x 240,
// 640 x 480 and 1024 x 768. Each scene checks that what it is about shows on
// the screen: the picture changes when that thing is taken away. With
// TORVANE_VIEW_SHOTS=DIR set, every picture is also written there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/game_test.h"
#include "support/view_scenes.h"
#include "view/battlefield_view.h"

namespace viewscene {
namespace {

std::vector<uint16_t> Picture() {
  const plat::Surface& s = *BackBuffer();
  return {s.Pixels(), s.Pixels() + s.Width() * s.Height()};
}

int Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Something the scene shows, and how to take it away.
struct Feature {
  const char* what;
  std::function<void()> remove;
};

struct SceneCase {
  Scene scene;
  std::vector<Feature> features;
};

std::vector<SceneCase> Cases() {
  return {
      {Scene::Calm, {{"clouds", [] { game.CloudKind = 0; }}, {"the wind flag", [] { game.WindEnabled = 0; }}}},
      {Scene::RainPause, {{"rain", [] { game.WeatherKind = 0; }}, {"dark clouds", [] { game.CloudKind = 0; }}}},
      {Scene::SnowClouds, {{"snow", [] { game.WeatherKind = 0; }}, {"clouds", [] { game.CloudKind = 0; }}}},
      {Scene::GrenadeDebris,
       {{"the grenade", [] { projectiles[0].kind = 0; }},
        {"the burst", [] { projectiles[1].kind = 0; }},
        {"debris", [] { ClearDebris(); }},
        {"the crate", [] { ClearBonusCrates(); }}}},
      {Scene::UpgradedCastle,
       {{"the add-ons", [] { game.players[1].upgradePart = {}; }},
        {"the shield", [] { game.players[1].shieldCharges = 0; }}}},
      {Scene::ComputerCharging,
       {{"the power dots", [] { game.Power = 0; }}, {"the turn marker", [] { game.CurrentPlayer = 0; }}}},
  };
}

class SceneTest : public testsupport::HeadlessGameTest {
 protected:
  SceneTest() : HeadlessGameTest(SceneGame()) {}
  void SetUp() override {
    if (!headless_.Start()) GTEST_SKIP() << "no generated artwork: " << headless_.Error();
    const char* dir = std::getenv("TORVANE_VIEW_SHOTS");
    if (dir != nullptr) {
      shots_ = dir;
      std::filesystem::create_directories(shots_);
    }
  }
  void Shot(Scene scene) {
    if (shots_.empty()) return;
    const std::string path =
        shots_ + "/" + SceneName(scene) + "_" + std::to_string(game.W) + "x" + std::to_string(game.H) + ".png";
    EXPECT_TRUE(plat::WritePng(path, *BackBuffer(), plat::Layout::RGB565)) << path;
  }

  std::string shots_;
};

TEST_F(SceneTest, EverySceneShowsWhatItIsAboutInEveryMode) {
  for (uint8_t mode : {0, 1, 3}) {
    ASSERT_TRUE(UseScreen(mode));
    for (const SceneCase& c : Cases()) {
      SetUpScene(c.scene);
      DrawBattlefield();
      Shot(c.scene);
      const std::vector<uint16_t> with = Picture();
      for (const Feature& f : c.features) {
        SetUpScene(c.scene);
        f.remove();
        DrawBattlefield();
        EXPECT_GT(Differences(with, Picture()), 20)
            << SceneName(c.scene) << " at " << game.W << "x" << game.H << " shows " << f.what;
      }
    }
  }
}

TEST_F(SceneTest, LightningWhitensTheBattleButLeavesTheHud) {
  for (uint8_t mode : {0, 1, 3}) {
    ASSERT_TRUE(UseScreen(mode));
    SetUpScene(Scene::RainFlash);
    DrawBattlefield();
    Shot(Scene::RainFlash);
    const auto flash = static_cast<uint16_t>(PackColour(25, 25, 31));
    const plat::Surface& s = *BackBuffer();
    auto at = [&](int x, int y) { return s.Pixels()[y * s.Pitch() + x]; };
    EXPECT_EQ(at(game.W / 2, game.H / 2), flash);
    EXPECT_EQ(at(game.W - 1, game.H / 2 + 20), flash);
    // The weapon bar's plate in the current player's colour (design 2, blue).
    EXPECT_EQ(at(32, game.H - 20), PackColour(0, 0, 30));
    EXPECT_EQ(game.LightningFlash, 9);
  }
}

}  // namespace
}  // namespace viewscene
