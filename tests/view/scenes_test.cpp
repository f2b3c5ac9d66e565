// Six moments of a round drawn with the game's own artwork at 320 x 240,
// 640 x 480 and 1024 x 768. Each scene checks that what it is about shows on
// the screen: the picture changes when that thing is taken away. With
// TORVANE_VIEW_SHOTS=DIR set, every picture is also written there as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "combat/aiming.h"
#include "platform/png.h"
#include "state/preferences.h"
#include "support/game_test.h"
#include "support/view_scenes.h"
#include "view/battle_hud.h"
#include "view/battlefield_view.h"

namespace viewscene {
namespace {

// A copy of the back buffer, so that it can be compared after the next drawing has overwritten the
// buffer. It takes width times height pixels in one run, which needs rows without padding; the
// tests below index the result as y * game.W + x on the same ground.
std::vector<uint16_t> Picture() {
  const plat::Surface& s = *BackBuffer();
  return {s.Pixels(), s.Pixels() + s.Width() * s.Height()};
}

// Counts the pixels that differ. The loop runs over the length of `a`, so `b` must be at least as
// long: compare only pictures taken in the same screen mode.
int Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Something the scene shows, and how to take it away.
struct Feature {
  const char* what;
  // Run after SetUpScene and before the drawing. It edits the global game state, and the next
  // SetUpScene puts back what it took away.
  std::function<void()> remove;
};

struct SceneCase {
  Scene scene;
  std::vector<Feature> features;
};

// The removals depend on how SetUpScene fills the state: the grenade is in projectile slot 0 and
// the burst in slot 1, the upgraded castle is player 1, and the computer's turn is player 3's, so
// making player 0 current moves the marker. RainFlash is left out because the lightning test
// covers it.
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

// Starts the game without a display; each test opens the screen modes it needs with UseScreen
// before it draws.
class SceneTest : public testsupport::HeadlessGameTest {
 protected:
  SceneTest() : HeadlessGameTest(SceneGame()) {}
  void SetUp() override {
    // Calls Start itself instead of the base SetUp, which would fail the test: here a game that
    // cannot start skips it. GoogleTest still runs TearDown after a skip.
    if (!headless_.Start()) GTEST_SKIP() << "no generated artwork: " << headless_.Error();
    const char* dir = std::getenv("TORVANE_VIEW_SHOTS");
    if (dir != nullptr) {
      shots_ = dir;
      std::filesystem::create_directories(shots_);
    }
  }
  void TearDown() override {
    // Preferences and last shot powers are globals that the tests change; without this reset they
    // would carry over into the next test of the same process.
    preferences = Preferences{};
    LastShotPower.fill(0.0f);
    HeadlessGameTest::TearDown();
  }
  // Writes the back buffer as it stands, so call it straight after DrawBattlefield. The additions'
  // picture of the calm scene at 640 x 480 becomes hud_calm_640x480.png.
  void Shot(Scene scene, const std::string& prefix = "") {
    if (shots_.empty()) return;
    const std::string path =
        shots_ + "/" + prefix + SceneName(scene) + "_" + std::to_string(game.W) + "x" + std::to_string(game.H) + ".png";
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
        // The scene is built anew for each feature, from the same random seed, so that only this
        // one removal separates the two pictures.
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
    // The scene sets the counter to 10 and one drawing takes one off, so a second DrawBattlefield
    // before this line would break the check.
    EXPECT_EQ(game.LightningFlash, 9);
  }
}

TEST(HudNumbers, TimerAngleAndStrengthAsPlayersReadThem) {
  game.W = 640;
  struct Timer {
    int32_t steps;
    const char* text;
  };
  // Twenty steps make one second, and a started second counts whole: 481 / 20 = 24.05 reads 25,
  // while 480 reads 24. Below zero the text stays at 0.
  for (const Timer& t : {Timer{500, "TIME 25"}, Timer{499, "TIME 25"}, Timer{481, "TIME 25"}, Timer{480, "TIME 24"},
                         Timer{1, "TIME 1"}, Timer{0, "TIME 0"}, Timer{-3, "TIME 0"}})
    EXPECT_EQ(TurnTimerText(t.steps), t.text) << t.steps;
  // At a width of 320 the text is the bare number.
  game.W = 320;
  EXPECT_EQ(TurnTimerText(500), "25");
  game.W = 640;
  struct Angle {
    float radians;
    int degrees;
  };
  // Radians grow clockwise on the screen and degrees counter-clockwise, so the result is 360 minus
  // the angle: 3 pi / 2 is 270 degrees and reads 90, straight up. 0.01 radians is about 0.6
  // degrees and reads 359, but exactly 0 reads 0, not 360.
  for (const Angle& a : {Angle{3.0f * kPi / 2.0f, 90}, Angle{0.0f, 0}, Angle{kPi, 180}, Angle{7.0f * kPi / 4.0f, 45},
                         Angle{5.0f * kPi / 4.0f, 135}, Angle{kPi / 2.0f, 270}, Angle{0.01f, 359}})
    EXPECT_EQ(SightDegrees(a.radians), a.degrees) << a.radians;
  struct Strength {
    int16_t damage;
    int percent;
  };
  // 4500 damage is a whole castle, so 45 costs one percent. Values outside 0 to 4500 are held at
  // 100 and 0 percent.
  for (const Strength& c : {Strength{0, 100}, Strength{45, 99}, Strength{2250, 50}, Strength{4500, 0},
                            Strength{6000, 0}, Strength{-100, 100}})
    EXPECT_EQ(CastleStrength(c.damage), c.percent) << c.damage;
}

// The additions over the battle: with them off the picture is the classic
// one; with them on, the classic picture changes only where an addition
// stands (the timer line, the overview, the labels over the castles, the
// aiming numbers and the mark on the power bar), and each shows there.
TEST_F(SceneTest, TheAdditionsShowInTheirOwnPlacesOnly) {
  for (uint8_t mode : {0, 1, 3}) {
    ASSERT_TRUE(UseScreen(mode));
    ASSERT_TRUE(OpenFonts());
    const std::string at = std::to_string(game.W) + "x" + std::to_string(game.H);
    SetUpScene(Scene::Calm);
    preferences.additions = false;
    DrawBattlefield();
    const std::vector<uint16_t> classic = Picture();
    // Drawing can change the state, as it does the lightning counter, so the second picture starts
    // from a rebuilt scene too.
    SetUpScene(Scene::Calm);
    preferences.additions = true;
    // The mark stands one pixel per unit of power from game.W - 120: power 60 puts it at x = 580
    // on a 640 wide screen, inside the area from 578 up to 582.
    LastShotPower[game.CurrentPlayer] = 60.0f;
    DrawBattlefield();
    Shot(Scene::Calm, "hud_");
    const std::vector<uint16_t> with = Picture();

    // Integer arithmetic: a font height of 14 gives 10.
    const int32_t small = game.FontHeight * 10 / 14;
    const int32_t barY = game.H - (mode == 0 ? 45 : 20);
    const OverviewBox box = OverviewPlace();
    struct Area {
      const char* what;
      int32_t l, t, r, b;  // right and bottom exclusive
    };
    std::vector<Area> areas = {
        {"the timer", 0, 0, game.W, kFontHeight + 1},
        {"the overview", box.x - 1, box.y - 1, box.x + box.w + 1, box.y + box.h + 1},
        {"the aiming numbers", game.W / 2, mode == 0 ? barY + 11 : barY - small - 7, game.W,
         mode == 0 ? barY + 14 + small : barY - 2},
        {"the last shot's mark", game.W - 120 + 58, barY - 4, game.W - 120 + 62, barY + 14},
    };
    // The label is centred on the castle, 40 being half its width of 80, and sits higher for the
    // current player. Castles whose label would not fit on the screen get no area, since nothing
    // could be asked of them.
    for (int i = 0; i < game.PlayerCount; ++i) {
      const int32_t cx = static_cast<int32_t>(game.players[i].x) - game.CameraX + 40;
      const int32_t top = static_cast<int32_t>(game.players[i].y) - game.CameraY - (i == game.CurrentPlayer ? 80 : 48);
      if (cx - 25 < 0 || cx + 25 >= game.W || top - small - 3 < 0 || top >= game.H) continue;
      areas.push_back({"a castle's label", cx - game.W / 4, top - small - 3, cx + game.W / 4, top + 6});
    }
    // Areas may reach past the screen's edges, so they are cut to it before the pictures are
    // indexed.
    auto changedIn = [&](const Area& a) {
      int n = 0;
      for (int32_t y = std::max(a.t, 0); y < std::min<int32_t>(a.b, game.H); ++y)
        for (int32_t x = std::max(a.l, 0); x < std::min<int32_t>(a.r, game.W); ++x)
          n += classic[y * game.W + x] != with[y * game.W + x];
      return n;
    };
    // Four areas are fixed, so a fifth means that at least one castle's label is checked.
    ASSERT_GT(areas.size(), 4u) << "a castle stands on the screen at " << at;
    for (const Area& a : areas) EXPECT_GT(changedIn(a), 4) << a.what << " at " << at;
    for (int32_t y = 0; y < game.H; ++y) {
      for (int32_t x = 0; x < game.W; ++x) {
        if (classic[y * game.W + x] == with[y * game.W + x]) continue;
        const bool placed = std::any_of(areas.begin(), areas.end(),
                                        [&](const Area& a) { return x >= a.l && x < a.r && y >= a.t && y < a.b; });
        // An ASSERT, so that the first stray pixel ends the test instead of reporting thousands.
        ASSERT_TRUE(placed) << "an addition at " << x << "," << y << " at " << at;
      }
    }
    // The overview: each castle in its player's colour where the field has it.
    for (int i = 0; i < game.PlayerCount; ++i) {
      const PlayerSlot& p = game.players[i];
      // The castle's middle, 40 right and 25 down from its corner, scaled to the overview.
      // Multiplying before the integer division keeps the fraction from falling to zero.
      const int32_t x = box.x + (static_cast<int32_t>(p.x) + 40) * box.w / kWorldWidth;
      const int32_t y = box.y + (static_cast<int32_t>(p.y) + 25) * box.h / kWorldHeight;
      const PlayerColour c = PlayerColourOfDesign(p.castleDesign);
      EXPECT_EQ(with[y * game.W + x], static_cast<uint16_t>(PackColour(c.r, c.g, c.b)))
          << "castle " << i << " at " << at;
    }
    EXPECT_EQ(with[(barY + 5) * game.W + game.W - 120 + 60], static_cast<uint16_t>(PackColour(31, 31, 8)))
        << "the mark at the last shot's power, at " << at;
  }
}

// The fast forward line: over the battle only with the additions on, in the
// band under the notices' line.
TEST_F(SceneTest, TheFastForwardLineShowsInItsBandWithTheAdditions) {
  ASSERT_TRUE(UseScreen(1));
  ASSERT_TRUE(OpenFonts());
  const int32_t small = game.FontHeight * 10 / 14;
  const int32_t top = game.H / 4 + small + 4;
  // Both pictures of a pass use the same preference, so only the line can differ. With the
  // additions off, both counts must be 0: asking for the line then changes nothing.
  for (bool additions : {true, false}) {
    preferences.additions = additions;
    SetUpScene(Scene::Calm);
    DrawBattlefield();
    const std::vector<uint16_t> plain = Picture();
    SetFastForwardLine(true);
    SetUpScene(Scene::Calm);
    DrawBattlefield();
    // Switched off at once, because the next pass draws its plain picture first and needs it
    // without the line.
    SetFastForwardLine(false);
    const std::vector<uint16_t> fast = Picture();
    int inBand = 0, outside = 0;
    for (int32_t y = 0; y < game.H; ++y)
      for (int32_t x = 0; x < game.W; ++x)
        if (plain[y * game.W + x] != fast[y * game.W + x]) (y >= top && y < top + small + 2 ? inBand : outside) += 1;
    EXPECT_EQ(outside, 0) << "additions " << additions;
    if (additions) {
      EXPECT_GT(inBand, 20);
    } else {
      EXPECT_EQ(inBand, 0);
    }
  }
  preferences.additions = true;
}

}  // namespace
}  // namespace viewscene
