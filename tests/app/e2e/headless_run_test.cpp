// The whole program, run headless as the tests and the computer games run it.
#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

// The game does not start without its pictures: links to the generated ones.
void AddPictures(const std::filesystem::path& folder) {
  std::string error;
  // A failed ASSERT returns from this helper only, so the calling test carries on to its run. The
  // pictures are links to shared files: a test that wants to change one needs its own copy.
  ASSERT_TRUE(testsupport::AddNamedDataFiles(folder, testsupport::DataFiles::Links, testsupport::kSpriteFiles, &error))
      << error;
}

using testsupport::RunGameHeadless;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteText;

TEST(HeadlessRun, ReadsTheSettingsOfItsFolderAndEndsAfterItsFrames) {
  TempDir dir;
  AddPictures(dir.Path());
  WriteBytes(dir.Path() / "game.ini", {3, 0, 1, 1, 1, 0, 0, 200});
  // No "name.ini" is written, so the run has to fall back on a default name and count one message
  // for the file.
  WriteBytes(dir.Path() / "music.ini", {70, 33, 20});
  // A key after the start-up picture leaves its wait; the title then runs.
  WriteText(dir.Path() / "in.txt", "2.5 key 0x20 down\n2.6 key 0x20 up\n");
  auto run = RunGameHeadless(dir.Path(), "--frames 600 --input in.txt");
  ASSERT_EQ(run.exitCode, 0);
  // The lookups below go by key, so a state that is not an object stops the test here.
  ASSERT_TRUE(run.state.is_object());
  EXPECT_EQ(run.state["framesPresented"], 600);
  EXPECT_EQ(run.state["settings"]["ScreenMode"], 3);
  EXPECT_EQ(run.state["settings"]["W"], 1024);
  EXPECT_EQ(run.state["settings"]["H"], 768);
  EXPECT_FLOAT_EQ(run.state["settings"]["FrameScale"].get<float>(), 1.5f);
  // The first and third bytes of "music.ini" come back times 100 (70 gives 7000, 20 gives 2000),
  // while the music's 33 stays as it is.
  EXPECT_EQ(run.state["settings"]["EffectsVolume"], 7000);
  EXPECT_EQ(run.state["settings"]["MusicVolume"], 33);
  EXPECT_EQ(run.state["settings"]["AmbientVolume"], 2000);
  EXPECT_EQ(run.state["settings"]["FontHeight"], 30);
  EXPECT_EQ(run.state["players"][0]["name"], "NONAME 01");
  EXPECT_EQ(run.state["messages"]["no open name.ini"], 1);
}

TEST(HeadlessRun, EscapeOnTheTitleEndsTheGame) {
  TempDir dir;
  AddPictures(dir.Path());
  // Escape asks first; Y ends the game.
  WriteText(dir.Path() / "in.txt", "2.5 key 0x20 down\n2.6 key 0x20 up\n40 key 0x1B down\n45 key 0x59 down\n");
  auto run = RunGameHeadless(dir.Path(), "--frames 600 --input in.txt");
  ASSERT_EQ(run.exitCode, 0);
  // Y goes down at 45 in the script, so the run stops there, well short of the 600 frames allowed.
  EXPECT_EQ(run.state["framesPresented"], 45);
  EXPECT_EQ(run.state["messages"]["no open game.ini"], 1);
}

TEST(HeadlessRun, TheSameInputGivesTheSameGame) {
  TempDir dir;
  AddPictures(dir.Path());
  WriteText(dir.Path() / "in.txt",
            "2.5 lbutton down\n2.7 lbutton up\n10 mouse 300 100\n33 key 0x31 down\n34 key 0x31 up\n"
            "90 mouse 1000 1000\n");
  // Both runs share one folder, so whatever the first leaves in it is there for the second.
  auto first = RunGameHeadless(dir.Path(), "--frames 200 --input in.txt");
  auto second = RunGameHeadless(dir.Path(), "--frames 200 --input in.txt");
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.state, second.state);
  // The script's last move asks for 1000, 1000; the position is held at 634, 474 instead.
  EXPECT_EQ(first.state["input"]["MousePos"], (nlohmann::json{634, 474}));
}

TEST(HeadlessRun, BadCommandLinesAndScriptsAreRefusedWithAMessage) {
  TempDir dir;
  AddPictures(dir.Path());
  WriteText(dir.Path() / "bad.txt", "1 key 0x20 sideways\n");
  // A script that is malformed or missing gives exit status 1; an option whose value cannot be
  // parsed gives 2. "nowhere" lacks the frame number and colon seen in "0:start.png".
  EXPECT_EQ(RunGameHeadless(dir.Path(), "--frames 10 --input bad.txt").exitCode, 1);
  EXPECT_EQ(RunGameHeadless(dir.Path(), "--frames 10 --input missing.txt").exitCode, 1);
  EXPECT_EQ(RunGameHeadless(dir.Path(), "--frames ten").exitCode, 2);
  EXPECT_EQ(RunGameHeadless(dir.Path(), "--shot nowhere").exitCode, 2);
}

// Files named on the command line are where the user started the game, even
// when --data sends the game into another folder.
TEST(HeadlessRun, RelativePathsAreTakenFromWhereTheGameStarted) {
  TempDir dir;
  const auto data = dir.Path() / "data";
  std::filesystem::create_directory(data);
  AddPictures(data);
  WriteText(dir.Path() / "in.txt", "2.5 key 0x20 down\n");
  // "in.txt" exists only in the starting folder, so a clean exit also shows that the script was
  // looked up there and not in "data".
  auto run = RunGameHeadless(dir.Path(), "--data data --frames 3 --input in.txt --shot 0:start.png");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "start.png"));
  EXPECT_FALSE(std::filesystem::exists(data / "start.png"));
}

TEST(HeadlessRun, ShotsAreWrittenAsPng) {
  TempDir dir;
  AddPictures(dir.Path());
  auto run = RunGameHeadless(dir.Path(), "--frames 3 --shot 0:start.png");
  ASSERT_EQ(run.exitCode, 0);
  const auto png = testsupport::ReadBytes(dir.Path() / "start.png");
  // The PNG signature is eight bytes long; the size check also keeps the indexing below in range.
  // Its first byte is not a letter, so the comparison starts at index 1.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
}

}  // namespace
