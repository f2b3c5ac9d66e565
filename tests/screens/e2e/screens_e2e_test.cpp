// The screens driven through the game program itself, headless, with input
// scripts of clicks and keys, in a folder holding the plain test pictures
// (so every button is where the script expects it) and the settings files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "screens/test_art.h"
#include "state/controls.h"
#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::RunGameHeadless;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteText;

// Builds an input script. Frames count the frames the game presented; the
// start-up wait is reached at frame 2, after the start-up picture's flips.
class Script {
 public:
  // A key pressed during the start-up wait: the menu follows.
  Script() { text_ << "2.5 key 0x41 down\n2.6 key 0x41 up\n"; }
  Script& Key(int frame, int vk) {
    text_ << frame << " key " << vk << " down\n" << frame + 2 << " key " << vk << " up\n";
    return *this;
  }
  // Keys pressed and let go within one frame, one after the other: each
  // acts once.
  Script& Taps(int frame, std::initializer_list<int> vks) {
    for (int vk : vks) text_ << frame << " key " << vk << " down\n" << frame << " key " << vk << " up\n";
    return *this;
  }
  // A click pressed and let go within one frame.
  Script& TapClick(int frame, int x, int y) {
    text_ << frame << " mouse " << x << " " << y << "\n"
          << frame + 1 << " lbutton down\n"
          << frame + 1 << " lbutton up\n";
    return *this;
  }
  Script& Click(int frame, int x, int y) {
    text_ << frame << " mouse " << x << " " << y << "\n"
          << frame + 1 << " lbutton down\n"
          << frame + 3 << " lbutton up\n";
    return *this;
  }
  // Presses on (x, y), drags to toX and lets go.
  Script& Drag(int frame, int x, int y, int toX) {
    text_ << frame << " mouse " << x << " " << y << "\n"
          << frame + 1 << " lbutton down\n"
          << frame + 4 << " mouse " << toX << " " << y << "\n"
          << frame + 8 << " lbutton up\n";
    return *this;
  }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

constexpr int kEscape = 0x1B;
constexpr int kBackspace = 0x08;

// Positions at 640 x 480 with the test pictures.
int MenuItemY(int i) { return 140 + 54 * i + 20; }
constexpr int kMenuX = 300;
constexpr int kNextPlayerX = 480, kNextPlayerY = 406;
constexpr int kKindX = 320, kKindY = 262;
constexpr int kDifficultyX = 320, kDifficultyY = 358;
constexpr int kStartX = 160, kStartY = 406;

// "name.ini": five names with their human/computer flags and strengths.
std::vector<uint8_t> NameList(const std::vector<std::tuple<std::string, int, int>>& players) {
  std::vector<uint8_t> out;
  for (const auto& [name, computer, difficulty] : players) {
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    for (int v : {computer, difficulty}) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(0);
    }
  }
  return out;
}

class ScreensE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // 640 x 480, retrace wait, no refresh warning, no weather or wind, speed 150.
    WriteBytes(dir_.Path() / "game.ini", {1, 0, 1, 0, 0, 0, 0, 150});
    WriteBytes(dir_.Path() / "music.ini", {80, 50, 70});
    // The game's own pictures, but for the main set: the test pictures give
    // each button a colour and size of its own.
    std::vector<std::string> pictures = testsupport::kSpriteFiles;
    std::erase(pictures, "small.spr");
    std::string error;
    ASSERT_TRUE(testsupport::AddNamedDataFiles(dir_.Path(), testsupport::DataFiles::Links, pictures, &error)) << error;
    screentest::WriteTestArt(dir_.Path() / "small.spr");
  }
  testsupport::GameRun Play(const Script& script, int frames) {
    WriteText(dir_.Path() / "in.txt", script.Text());
    return RunGameHeadless(dir_.Path(), "--frames " + std::to_string(frames) + " --input in.txt");
  }
  TempDir dir_;
};

TEST_F(ScreensE2E, TheOptionsSlidersChangeMusicIni) {
  Script s;
  s.Click(10, kMenuX, MenuItemY(1));
  // The effects knob (value 2000 on the screen, centre (266, 218)) fully left,
  // the music knob (50, centre (264, 278)) to the middle.
  s.Drag(20, 266, 218, 0);
  s.Drag(40, 264, 278, 263);
  s.Click(60, 264, 382);  // the exit button
  s.Key(80, kEscape);
  s.Key(85, 'Y');  // the quit question
  auto run = Play(s, 2000);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.state["framesPresented"], 85);
  EXPECT_EQ(ReadBytes(dir_.Path() / "music.ini"), (std::vector<uint8_t>{0, 49, 70}));
  EXPECT_EQ(run.state["settings"]["EffectsVolume"], 0);
  EXPECT_EQ(run.state["settings"]["MusicVolume"], 49);
  EXPECT_EQ(run.state["settings"]["AmbientVolume"], 7000);
}

TEST_F(ScreensE2E, HelpAndCreditsTakeTheEscapeThatClosesThem) {
  Script s;
  s.Click(10, kMenuX, MenuItemY(2));
  s.Key(20, kEscape);  // closes the help
  s.Click(30, kMenuX, MenuItemY(3));
  s.Key(40, kEscape);  // closes the credits
  s.Key(60, kEscape);  // asks whether to leave the game
  s.Key(65, 'Y');      // and leaves it
  auto run = Play(s, 2000);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.state["framesPresented"], 65);
}

TEST_F(ScreensE2E, ANewGameWithTwoHumansAndAComputerAndTheirNames) {
  WriteBytes(dir_.Path() / "name.ini",
             NameList({{"P1", 0, 1}, {"P2", 0, 1}, {"P3", 0, 1}, {"P4", 0, 1}, {"P5", 0, 1}}));
  Script s;
  s.Key(10, 0x20);  // Space: a new game
  s.Key(20, kBackspace).Key(25, kBackspace);
  s.Key(30, 'A').Key(35, 'N').Key(40, 'N').Key(45, 'A');
  s.Click(50, kNextPlayerX, kNextPlayerY);
  s.Key(60, kBackspace).Key(65, kBackspace);
  s.Key(70, 'B').Key(75, 'O').Key(80, 'B').Key(85, 'X').Key(90, kBackspace);
  s.Click(100, kNextPlayerX, kNextPlayerY);
  s.Click(110, kKindX, kKindY);              // player 3 is a computer
  s.Click(120, kDifficultyX, kDifficultyY);  // Normal -> Hard
  s.Key(130, kBackspace).Key(135, kBackspace);
  s.Key(140, 'C').Key(145, 'P').Key(150, 'U');
  s.Click(160, kStartX, kStartY);
  auto run = Play(s, 200);
  ASSERT_EQ(run.exitCode, 0);
  const auto& p = run.state["players"];
  EXPECT_EQ(run.state["PlayerCount"], 3);
  EXPECT_EQ(p[0]["name"], "ANNA");
  EXPECT_EQ(p[1]["name"], "BOB");
  EXPECT_EQ(p[2]["name"], "CPU");
  EXPECT_EQ(p[0]["isComputer"], 0);
  EXPECT_EQ(p[1]["isComputer"], 0);
  EXPECT_EQ(run.state["PlayerCount"], 3);
  EXPECT_EQ(p[2]["isComputer"], 1);
  EXPECT_EQ(p[2]["difficulty"], 2);
  EXPECT_EQ(p[0]["castleDesign"], 0);
  EXPECT_EQ(p[1]["castleDesign"], 2);
  EXPECT_EQ(p[2]["castleDesign"], 3);
  // The name list was saved when the game started, the designs after it.
  std::vector<uint8_t> saved = NameList({{"ANNA", 0, 1}, {"BOB", 0, 1}, {"CPU", 1, 2}, {"P4", 0, 1}, {"P5", 0, 1}});
  saved.insert(saved.end(), {0, 0, 2, 0, 3, 0, 3, 0, 4, 0});
  EXPECT_EQ(ReadBytes(dir_.Path() / "name.ini"), saved);
}

// C on the options screen opens the controls screen: Down and Enter choose an
// action and wait for its key (a key another action had swaps the two), D
// gives the defaults back, and leaving saves "controls.txt" when anything
// changed.
TEST_F(ScreensE2E, TheControlsScreenRebindsAndRestoresAndSaves) {
  constexpr int kEnter = 0x0D, kDown = 0x28;
  using torvane::Action;
  // A for the left sight, then A for the right: the left takes the right's key.
  torvane::Controls swapped = torvane::DefaultControls();
  swapped.Bind(Action::SightLeft, torvane::DefaultControls().KeyFor(Action::SightRight));
  swapped.Bind(Action::SightRight, 'A');
  struct Case {
    const char* what;
    std::string before;  // "controls.txt" before, or none
    std::vector<int> keys;
    std::string after;  // "controls.txt" after, or none
  };
  const Case cases[] = {
      {"A for both sights", "", {kDown, kEnter, 'A', kDown, kEnter, 'A'}, torvane::FormatControls(swapped)},
      {"a wait given up", "", {kEnter, kEscape, kDown}, ""},
      {"the defaults back", "fire = F\n", {'D'}, torvane::FormatControls(torvane::DefaultControls())},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.Path() / "controls.txt");
    if (!c.before.empty()) WriteText(dir_.Path() / "controls.txt", c.before);
    Script s;
    s.Click(10, kMenuX, MenuItemY(1));
    s.Key(20, 'C');
    int frame = 30;
    for (int key : c.keys) s.Key(frame += 10, key);
    s.Key(frame += 10, kEscape);  // leaves the controls
    s.Key(frame += 10, kEscape);  // leaves the options
    s.Key(frame += 10, kEscape);  // asks whether to leave the game
    s.Key(frame += 5, 'Y');       // and leaves it
    auto run = Play(s, 2000);
    ASSERT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.state["framesPresented"], frame) << c.what;
    const auto bytes = ReadBytes(dir_.Path() / "controls.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.after.empty() ? c.before : c.after) << c.what;
  }
}

// Taps shorter than a frame, as a fast player's or a quick click's: each
// acts once, a double tap twice, and typing faster than the frames keeps
// every letter.
TEST_F(ScreensE2E, TapsWithinOneFrameEachActOnce) {
  WriteBytes(dir_.Path() / "name.ini",
             NameList({{"P1", 0, 1}, {"P2", 0, 1}, {"P3", 0, 1}, {"P4", 0, 1}, {"P5", 0, 1}}));
  Script s;
  s.Taps(10, {0x20});                          // Space: a new game
  s.Taps(20, {kBackspace, kBackspace});        // a double tap
  s.Taps(30, {'A', 'N', 'N', 'A'});            // four letters in one frame
  s.TapClick(40, kNextPlayerX, kNextPlayerY);  // the second player
  s.Taps(50, {kBackspace, kBackspace, 'B', 'O'});
  s.Click(60, kStartX, kStartY);
  auto run = Play(s, 200);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.state["PlayerCount"], 2);
  EXPECT_EQ(run.state["players"][0]["name"], "ANNA");
  EXPECT_EQ(run.state["players"][1]["name"], "BO");
}

// Rounds need the game's own data: the landscapes and the battlefield's
// pictures. These runs use the generated data folder, whose menu items,
// setup and store buttons have the sizes the positions above assume.
class RoundE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testsupport::AddDataFiles(dir_.Path(), testsupport::DataFiles::Copies, {}, &error)) << error;
    // 640 x 480, no weather or wind, speed 250: a round runs out of time
    // after 16000 frames.
    WriteBytes(dir_.Path() / "game.ini", {1, 0, 1, 0, 0, 0, 0, 250});
    WriteBytes(dir_.Path() / "music.ini", {80, 50, 70});
    WriteBytes(dir_.Path() / "name.ini",
               NameList({{"ANNA", 0, 1}, {"CPU", 1, 2}, {"P3", 0, 1}, {"P4", 0, 1}, {"P5", 0, 1}}));
  }
  // The menu's new game with ANNA (human) and CPU (a hard computer).
  static Script TwoPlayerGame() {
    Script s;
    s.Key(10, 0x20);
    s.Click(20, kNextPlayerX, kNextPlayerY);
    s.Click(60, kStartX, kStartY);  // the round begins after frame 61
    return s;
  }
};

TEST_F(RoundE2E, EscapeInARoundAsksAndOnlyYesLeavesTheGame) {
  Script s = TwoPlayerGame();
  s.Key(120, kEscape);
  s.Click(130, 320, 240);  // a click does not answer
  s.Key(140, 'N');         // the round goes on
  s.Key(200, kEscape);
  s.Key(210, 'Y');      // back to the menu
  s.Key(260, kEscape);  // and out of the game
  s.Key(265, 'Y');
  auto run = Play(s, 5000);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.state["framesPresented"], 265);
  ASSERT_EQ(run.state["rounds"].size(), 1u);
  EXPECT_EQ(run.state["rounds"][0]["ending"], "left");
  EXPECT_EQ(run.state["players"][0]["roundsWon"], 0);
}

// A round played to its end (ANNA fires arrows at whatever the clicks say,
// the computer plays), the results closed by a key, the computer's shopping
// and ANNA's purchases. A key is pressed every 20 frames, so the results
// close soon after their pause, whatever the clicks do. ANNA clicks the dollar button every 30 frames and
// never NEXT, so the run ends in her store.
TEST_F(RoundE2E, ARoundToItsEndTheResultsTheComputersShoppingAndAHumanPurchase) {
  WriteBytes(dir_.Path() / "name.ini",
             NameList({{"CPU", 1, 2}, {"ANNA", 0, 1}, {"P3", 0, 1}, {"P4", 0, 1}, {"P5", 0, 1}}));
  Script s = TwoPlayerGame();
  for (int f = 100; f < 18000; f += 20) s.Key(f, 'A');
  for (int f = 105; f < 18000; f += 30) s.Click(f, 320, 452);
  auto run = Play(s, 18000);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.state["rounds"].size(), 1u);
  const std::string ending = run.state["rounds"][0]["ending"];
  EXPECT_TRUE(ending == "time" || ending == "destruction") << ending;
  const auto& p = run.state["players"];
  // The computer left the store by its rule: below 400, or saving for an
  // upgrade between 7000 and 12000.
  const int cpu = p[0]["money"];
  EXPECT_EQ(p[0]["isComputer"], 1);
  EXPECT_TRUE(cpu < 400 || (cpu > 7000 && cpu < 12000)) << cpu;
  EXPECT_GE(p[0]["weaponCount"][9], 14) << p[0].dump();
  // ANNA bought the weapon the computer left selected until her money ran
  // short of its price: exactly one count rose.
  const std::vector<int> start = {10000, 1, 1, 1, 0, 1, 1, 1, 1, 10};
  int bought = -1, kinds = 0;
  for (int w = 1; w <= 9; ++w) {
    if (p[1]["weaponCount"][w].get<int>() > start[w]) {
      bought = w;
      ++kinds;
    }
  }
  ASSERT_EQ(kinds, 1) << p[1].dump();
  const int prices[10] = {0, 1400, 450, 1900, 1000, 2300, 1200, 900, 1500, 250};
  EXPECT_LT(p[1]["money"].get<int>(), prices[bought]) << p[1].dump();
  EXPECT_GE(p[1]["money"].get<int>(), 0);
}

// In a battle a weapon key's tap selects the weapon and a tap of Space fires
// it (at the least power), as a quick press of the mouse button does.
TEST_F(RoundE2E, TapsInABattleSelectAndFire) {
  struct Case {
    const char* what;
    std::string fire;
  };
  const Case cases[] = {
      {"Space", "40 key 0x20 down\n40 key 0x20 up\n"},
      {"the left button", "40 lbutton down\n40 lbutton up\n"},
  };
  for (const Case& c : cases) {
    // 3: the grenade, of which each player has one.
    WriteText(dir_.Path() / "in.txt", "30 key 0x33 down\n30 key 0x33 up\n" + c.fire);
    auto run = RunGameHeadless(dir_.Path(), "--frames 60 --input in.txt --new-game human,human");
    ASSERT_EQ(run.exitCode, 0) << c.what;
    const auto& p = run.state["players"];
    EXPECT_EQ(p[0]["weaponCount"][2].get<int>() + p[1]["weaponCount"][2].get<int>(), 1) << c.what;
  }
}

// The keys of "controls.txt" play the battle: with the grenade on G and fire
// on F, G and F fire it and Space no longer does; a damaged file plays with
// the default keys and says so once.
TEST_F(RoundE2E, TheKeysThePlayerBoundPlayTheBattle) {
  struct Case {
    const char* what;
    std::string file;
    std::string script;
    int grenadesLeft;
    int messages;
  };
  const std::string rebound = "# the left hand\nfire = F\nweapon-3 = G\n";
  const Case cases[] = {
      {"G and F", rebound, "30 key 0x47 down\n31 key 0x47 up\n40 key 0x46 down\n50 key 0x46 up\n", 1, 0},
      {"3 and Space, rebound", rebound, "30 key 0x33 down\n31 key 0x33 up\n40 key 0x20 down\n50 key 0x20 up\n", 2, 0},
      {"3 and Space, damaged file", "fire = F\nweapon-3 G\n",
       "30 key 0x33 down\n31 key 0x33 up\n40 key 0x20 down\n50 key 0x20 up\n", 1, 1},
  };
  for (const Case& c : cases) {
    WriteText(dir_.Path() / "controls.txt", c.file);
    WriteText(dir_.Path() / "in.txt", c.script);
    auto run = RunGameHeadless(dir_.Path(), "--frames 70 --input in.txt --new-game human,human");
    ASSERT_EQ(run.exitCode, 0) << c.what;
    const auto& p = run.state["players"];
    EXPECT_EQ(p[0]["weaponCount"][2].get<int>() + p[1]["weaponCount"][2].get<int>(), c.grenadesLeft) << c.what;
    const std::string message = "controls.txt line 2: no '=' in \"weapon-3 G\": the default keys are used";
    EXPECT_EQ(run.state["messages"].value(message, 0), c.messages) << c.what << run.state["messages"].dump();
  }
}

// A game named on the command line starts at once, without the wait and the
// setup; leaving it returns to the menu as a game started there does.
TEST_F(RoundE2E, AQuickStartGameBeginsAtOnceAndEndsInTheMenu) {
  std::string script = "30 key 0x1B down\n32 key 0x1B up\n40 key 0x59 down\n42 key 0x59 up\n";
  script += "80 key 0x1B down\n85 key 0x59 down\n";
  WriteText(dir_.Path() / "in.txt", script);
  auto run = RunGameHeadless(dir_.Path(), "--frames 2000 --input in.txt --new-game easy,human");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.state["framesPresented"], 85);
  EXPECT_EQ(run.state["PlayerCount"], 2);
  EXPECT_EQ(run.state["players"][0]["isComputer"], 1);
  EXPECT_EQ(run.state["players"][0]["difficulty"], 0);
  EXPECT_EQ(run.state["players"][1]["isComputer"], 0);
  EXPECT_EQ(run.state["players"][1]["name"], "CPU");  // names stay as "name.ini" has them
  ASSERT_EQ(run.state["rounds"].size(), 1u);
  EXPECT_EQ(run.state["rounds"][0]["ending"], "left");
}

}  // namespace
