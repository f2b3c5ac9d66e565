// Computer-versus-computer games through the game binary: a short run of two
// whole rounds with their results screens and stores, its summary, and the
// run's end after the last store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testsupport::RunGameHeadless;
using testsupport::TempDir;
using testsupport::WriteBytes;

// A folder with the generated data (linked, not copied) and a "game.ini" for
// the smallest screen, weather and wind on, normal speed.
class ComputerGames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testsupport::AddDataFiles(dir_.Path(), testsupport::DataFiles::Links,
                                          {"game.ini", "name.ini", "music.ini"}, &error))
        << error;
    WriteBytes(dir_.Path() / "game.ini", {0, 0, 1, 1, 1, 0, 0, 150});
    WriteBytes(dir_.Path() / "music.ini", {60, 60, 60});
  }
  json Summary() const {
    std::ifstream in(dir_.Path() / "summary.json");
    return in ? json::parse(in, nullptr, false) : json();
  }
  std::string Stderr() const {
    std::ifstream in(dir_.Path() / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempDir dir_;
};

TEST_F(ComputerGames, TwoRoundsEndAndTheSummaryTellsWhatHappened) {
  // The run's own count of rounds holds over the options' length of a game.
  testsupport::WriteText(dir_.Path() / "options.txt", "rounds = 1\n");
  const auto run =
      RunGameHeadless(dir_.Path(), "--new-game hard,easy,normal --seed 1 --rounds 2 --summary summary.json");
  ASSERT_EQ(run.exitCode, 0) << Stderr();
  const json s = Summary();
  ASSERT_TRUE(s.is_object()) << "no summary";
  EXPECT_EQ(s["roundsRequested"], 2);
  EXPECT_EQ(s["roundsPlayed"], 2);
  EXPECT_EQ(s["complete"], true);
  ASSERT_EQ(s["players"].size(), 3u);
  EXPECT_EQ(s["players"][0]["strength"], "Hard");
  EXPECT_EQ(s["players"][1]["strength"], "Easy");
  EXPECT_EQ(s["players"][2]["strength"], "Normal");

  // The run ended at the start of the third round, after the second store.
  EXPECT_EQ(run.state["RoundNumber"], 3);
  ASSERT_EQ(run.state["rounds"].size(), 2u);

  ASSERT_EQ(s["rounds"].size(), 2u);
  int shots = 0;
  for (size_t k = 0; k < 2; ++k) {
    const json& r = s["rounds"][k];
    SCOPED_TRACE("round " + std::to_string(k + 1));
    EXPECT_EQ(r["round"], k + 1);
    EXPECT_EQ(r["ending"], run.state["rounds"][k]["ending"]);
    const std::string ending = r["ending"];
    EXPECT_TRUE(ending == "destruction" || ending == "time") << ending;
    EXPECT_GE(r["landscape"].get<int>(), 0);
    EXPECT_LT(r["landscape"].get<int>(), 1000);
    EXPECT_GT(r["frames"].get<int>(), 0);
    // A round ends by time only after 8000 slow ticks of three frames.
    if (ending == "time") {
      EXPECT_GE(r["frames"].get<int>(), 24000);
    }
    ASSERT_EQ(r["players"].size(), 3u);
    int standing = 0, winners = 0;
    int64_t taken = 0, done = r["airRaidDamage"].get<int64_t>() + r["unattributedDamage"].get<int64_t>();
    for (size_t j = 0; j < 3; ++j) {
      const json& p = r["players"][j];
      EXPECT_EQ(p["strength"], s["players"][j]["strength"]);
      shots += p["shots"].get<int>();
      standing += p["castleStood"].get<bool>() ? 1 : 0;
      winners += p["won"].get<bool>() ? 1 : 0;
      taken += p["damageTaken"].get<int64_t>();
      done += p["damageDealt"].get<int64_t>() + p["selfDamage"].get<int64_t>();
      // A round only pays: for damage done (own castle included), crates, the bonus.
      const int64_t earned = p["money"].get<int64_t>() - p["moneyStart"].get<int64_t>();
      EXPECT_GE(earned,
                p["damageDealt"].get<int64_t>() + p["selfDamage"].get<int64_t>() + (p["won"].get<bool>() ? 5000 : 0));
      // The store only takes, and the next round starts with what it left.
      ASSERT_FALSE(p["moneyAfterStore"].is_null());
      EXPECT_LE(p["moneyAfterStore"].get<int64_t>(), p["money"].get<int64_t>());
      if (k == 1) {
        EXPECT_EQ(p["moneyStart"], s["rounds"][0]["players"][j]["moneyAfterStore"]);
      }
    }
    // Every pixel erased from a castle is given to someone.
    EXPECT_EQ(done, taken);
    if (ending == "destruction") {
      EXPECT_LE(standing, 1);
      EXPECT_EQ(winners, standing);
      EXPECT_EQ(r["winner"].is_null(), standing == 0);
    } else {
      EXPECT_EQ(winners, 0);
      EXPECT_TRUE(r["winner"].is_null());
    }
  }
  EXPECT_GT(shots, 0);
  const json& totals = s["totals"];
  EXPECT_EQ(totals["endings"]["destruction"].get<int>() + totals["endings"]["time"].get<int>(), 2);
  for (const char* strength : {"Easy", "Normal", "Hard"}) EXPECT_EQ(totals["byStrength"][strength]["playerRounds"], 2);
}

// A game as long as the options say ends after its last round's results with
// the final standings, and the menu follows: no store, no second round.
TEST_F(ComputerGames, AGameOfTheOptionsLengthEndsInTheMenu) {
  testsupport::WriteText(dir_.Path() / "options.txt", "rounds = 1\n");
  const auto run = RunGameHeadless(dir_.Path(), "--new-game easy,hard --seed 1 --frames 40000");
  ASSERT_EQ(run.exitCode, 0) << Stderr();
  EXPECT_EQ(run.state["framesPresented"], 40000);
  EXPECT_EQ(run.state["RoundNumber"], 1);
  ASSERT_EQ(run.state["rounds"].size(), 1u);
  EXPECT_NE(run.state["rounds"][0]["ending"], "left");
}

TEST_F(ComputerGames, ARunCutShortReportsTheRoundsItLacks) {
  const auto run =
      RunGameHeadless(dir_.Path(), "--new-game easy,hard --seed 1 --rounds 3 --frames 400 --summary summary.json");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(Stderr().find("the run ended after 0 of 3 rounds"), std::string::npos) << Stderr();
  const json s = Summary();
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["complete"], false);
  EXPECT_EQ(s["roundsPlayed"], 0);
  ASSERT_EQ(s["rounds"].size(), 1u);
  EXPECT_TRUE(s["rounds"][0]["ending"].is_null()) << "the round was still being played";
}

TEST_F(ComputerGames, ASummaryThatCannotBeWrittenFailsTheRun) {
  std::filesystem::create_directory(dir_.Path() / "summary.json");
  const auto run = RunGameHeadless(dir_.Path(), "--new-game easy,hard --frames 100 --summary summary.json");
  EXPECT_EQ(run.exitCode, 1);
  // Named as an absolute path: relative paths are taken from where the game started.
  EXPECT_NE(Stderr().find("cannot write " + (dir_.Path() / "summary.json").string()), std::string::npos) << Stderr();
}

// Without --seed a game from the command line takes its seed from the clock,
// so two runs play two different games; the dump and the summary name the
// seed, and --seed with it plays the same game again.
TEST_F(ComputerGames, EachRunTakesItsOwnSeedAndItsSeedPlaysTheSameGameAgain) {
  const std::string args = "--new-game easy,hard --frames 600 --summary summary.json";
  const auto first = RunGameHeadless(dir_.Path(), args);
  ASSERT_EQ(first.exitCode, 0) << Stderr();
  ASSERT_TRUE(first.state["seed"].is_number_unsigned());
  const uint32_t seed = first.state["seed"].get<uint32_t>();
  EXPECT_EQ(Summary()["seed"], seed);
  const auto second = RunGameHeadless(dir_.Path(), args);
  ASSERT_EQ(second.exitCode, 0) << Stderr();
  EXPECT_NE(second.state["seed"], seed) << "two runs drew the same seed from the clock";

  const auto again = RunGameHeadless(dir_.Path(), args + " --seed " + std::to_string(seed));
  ASSERT_EQ(again.exitCode, 0) << Stderr();
  EXPECT_EQ(again.state, first.state);
}

TEST_F(ComputerGames, ASeedIsANumberThatFitsTheRandomState) {
  for (const char* bad : {"--seed x", "--seed -1", "--seed 4294967296", "--seed"}) {
    EXPECT_EQ(RunGameHeadless(dir_.Path(), std::string("--new-game easy,hard --frames 10 ") + bad).exitCode, 2) << bad;
    EXPECT_NE(Stderr().find("--seed needs a number"), std::string::npos) << Stderr();
  }
  EXPECT_EQ(RunGameHeadless(dir_.Path(), "--new-game easy,hard --frames 10 --seed 4294967295").state["seed"],
            4294967295u);
}

TEST_F(ComputerGames, RoundsAndSummaryNeedANewGame) {
  EXPECT_EQ(RunGameHeadless(dir_.Path(), "--rounds 2").exitCode, 2);
  EXPECT_EQ(RunGameHeadless(dir_.Path(), "--summary s.json --frames 10").exitCode, 2);
  EXPECT_NE(Stderr().find("--rounds and --summary go with --new-game"), std::string::npos) << Stderr();
}

}  // namespace
