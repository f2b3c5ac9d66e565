// The installed game's data folder: finding the install from the program's
// path, choosing the player's folder, preparing it (defaults copied once,
// data linked, links refreshed; on a full disk and by several starts at
// once) and, through the real program copied into a fake install, running in
// it and saving there, or running in the install and saving nothing.
#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/data_folder.h"
#include "support/file_size_limit.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteText;

// <root>/prefix/{bin/torvane, share/torvane/...} with small stand-in files.
struct FakeInstall {
  explicit FakeInstall(const fs::path& root) : prefix(root / "prefix"), share(prefix / "share" / "torvane") {
    fs::create_directories(prefix / "bin");
    fs::create_directories(share / "extra");
    WriteText(prefix / "bin" / "torvane", "program");
    for (const char* name : {"level.frc", "sound.sdf", "small.spr", "data2.ddm"}) WriteText(share / name, name);
    WriteText(share / "extra" / "inside.txt", "x");
    WriteBytes(share / "game.ini", {1, 0, 0, 1, 1, 0, 0, 150});
    WriteBytes(share / "music.ini", {80, 60, 60});
    WriteBytes(share / "name.ini", {3, 'A', 'B', 'C', 0, 0, 1, 0});
    // The install is read-only for the player.
    for (const char* name : {"game.ini", "music.ini", "name.ini"})
      fs::permissions(share / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  fs::path prefix, share;
};

// The names in a folder.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

// What a first start makes of the fake install: everything, nothing more.
const std::set<std::string> kWholeFolder = {"data2.ddm", "extra",    "game.ini",  "level.frc",
                                            "music.ini", "name.ini", "small.spr", "sound.sdf"};

// The player's folder holds the install's defaults and links to its data.
void ExpectWholeFolder(const FakeInstall& install, const fs::path& user) {
  EXPECT_EQ(Entries(user), kWholeFolder);
  for (const char* name : kUserSettingsFiles) {
    EXPECT_EQ(fs::symlink_status(user / name).type(), fs::file_type::regular) << name;
    EXPECT_EQ(ReadBytes(user / name), ReadBytes(install.share / name)) << name;
  }
  std::error_code ec;
  for (const char* name : {"level.frc", "sound.sdf", "small.spr", "data2.ddm", "extra"})
    EXPECT_EQ(fs::read_symlink(user / name, ec), install.share / name) << name;
}

TEST(DataFolder, ThePlayersFolderFollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"/x/data", "/home/p", fs::path("/x/data/torvane")},
      {nullptr, "/home/p", fs::path("/home/p/.local/share/torvane")},
      {"", "/home/p", fs::path("/home/p/.local/share/torvane")},
      {"relative/data", "/home/p", fs::path("/home/p/.local/share/torvane")},  // relative: ignored
      {"/x/data", nullptr, fs::path("/x/data/torvane")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
      {"rel", "also/relative", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserDataFolder(c.xdg, c.home), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(DataFolder, TheInstallIsFoundBesideTheProgramOnlyWhenItHoldsTheData) {
  TempDir dir;
  FakeInstall install(dir.Path());
  EXPECT_EQ(InstalledDataFolder(install.prefix / "bin" / "torvane"), install.share);
  EXPECT_EQ(InstalledDataFolder(dir.Path() / "elsewhere" / "bin" / "torvane"), std::nullopt);
  EXPECT_EQ(InstalledDataFolder(fs::path()), std::nullopt);
  fs::remove(install.share / "sound.sdf");
  EXPECT_FALSE(HoldsGameData(install.share));
  EXPECT_EQ(InstalledDataFolder(install.prefix / "bin" / "torvane"), std::nullopt);
}

TEST(DataFolder, AFreshFolderGetsCopiesOfTheSettingsAndLinksToTheData) {
  TempDir dir;
  FakeInstall install(dir.Path());
  const fs::path user = dir.Path() / "home" / ".local" / "share" / "torvane";
  std::string error;
  ASSERT_TRUE(PrepareUserDataFolder(install.share, user, &error)) << error;

  for (const char* name : {"game.ini", "music.ini", "name.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::symlink_status(user / name).type(), fs::file_type::regular);
    EXPECT_EQ(ReadBytes(user / name), ReadBytes(install.share / name));
    // The player's copy can be saved, though the install's is read-only.
    EXPECT_NE(fs::status(user / name).permissions() & fs::perms::owner_write, fs::perms::none);
  }
  for (const char* name : {"level.frc", "sound.sdf", "small.spr", "data2.ddm", "extra"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_symlink(user / name));
    EXPECT_EQ(fs::read_symlink(user / name), install.share / name);
  }
  EXPECT_TRUE(HoldsGameData(user));
  // Nothing else is left behind (no temporary copies or links).
  int entries = 0;
  for (const auto& e : fs::directory_iterator(user)) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 8);
}

TEST(DataFolder, ThePlayersOwnFilesAreNeverReplaced) {
  TempDir dir;
  FakeInstall install(dir.Path());
  const fs::path user = dir.Path() / "user";
  fs::create_directories(user);
  WriteBytes(user / "music.ini", {0, 7, 0});
  WriteBytes(user / "small.spr", {9, 9});  // the player's own pictures
  WriteText(user / "log.txt", "mine");
  std::string error;
  ASSERT_TRUE(PrepareUserDataFolder(install.share, user, &error)) << error;
  EXPECT_EQ(ReadBytes(user / "music.ini"), (std::vector<uint8_t>{0, 7, 0}));
  EXPECT_EQ(ReadBytes(user / "small.spr"), (std::vector<uint8_t>{9, 9}));
  EXPECT_FALSE(fs::is_symlink(user / "small.spr"));
  EXPECT_EQ(ReadBytes(user / "log.txt").size(), 4u);
  EXPECT_EQ(ReadBytes(user / "game.ini"), ReadBytes(install.share / "game.ini"));  // the missing ones come
  // A second start changes nothing of the player's.
  WriteBytes(user / "game.ini", {3});
  ASSERT_TRUE(PrepareUserDataFolder(install.share, user, &error)) << error;
  EXPECT_EQ(ReadBytes(user / "game.ini"), (std::vector<uint8_t>{3}));
  EXPECT_EQ(ReadBytes(user / "music.ini"), (std::vector<uint8_t>{0, 7, 0}));
}

TEST(DataFolder, LinksFollowTheInstallAndLinksToDroppedFilesGo) {
  TempDir dir;
  FakeInstall install(dir.Path());
  const fs::path user = dir.Path() / "user";
  fs::create_directories(user);
  // Left from an install elsewhere, and a file this install no longer has.
  fs::create_symlink(dir.Path() / "old" / "level.frc", user / "level.frc");
  fs::create_symlink(install.share / "dropped.spr", user / "dropped.spr");
  // A link of the player's own, into another folder: kept even if dangling.
  fs::create_symlink(dir.Path() / "mine" / "notes.txt", user / "notes.txt");
  std::string error;
  ASSERT_TRUE(PrepareUserDataFolder(install.share, user, &error)) << error;
  EXPECT_EQ(fs::read_symlink(user / "level.frc"), install.share / "level.frc");
  EXPECT_EQ(fs::symlink_status(user / "dropped.spr").type(), fs::file_type::not_found);
  EXPECT_TRUE(fs::is_symlink(user / "notes.txt"));
}

TEST(DataFolder, ADefaultTheDiskCannotHoldLeavesNothingBehind) {
  TempDir dir;
  FakeInstall install(dir.Path());
  fs::permissions(install.share / "name.ini", fs::perms::owner_write, fs::perm_options::add);
  WriteBytes(install.share / "name.ini", std::vector<uint8_t>(256 * 1024, 7));  // longer than the room left
  const fs::path user = dir.Path() / "user";
  std::string error;
  bool prepared = true;
  {
    testsupport::FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.Ok());
    prepared = PrepareUserDataFolder(install.share, user, &error);
  }
  EXPECT_FALSE(prepared);
  EXPECT_NE(error.find((install.share / "name.ini").string() + ": File too large"), std::string::npos) << error;
  // No half copy and no temporary file: all but that default is there.
  std::set<std::string> expected = kWholeFolder;
  expected.erase("name.ini");
  EXPECT_EQ(Entries(user), expected);
  // With room again, the next start copies it.
  ASSERT_TRUE(PrepareUserDataFolder(install.share, user, &error)) << error;
  ExpectWholeFolder(install, user);
}

// First starts at the same moment (the game started three times at once)
// each make the folder ready without a message, and it ends whole: every
// start's copies and links are as good as another's.
TEST(DataFolder, FirstStartsAtOnceAllSucceedAndMakeOneWholeFolder) {
  TempDir dir;
  FakeInstall install(dir.Path());
  constexpr int kStarts = 4;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const fs::path user = dir.Path() / ("home" + std::to_string(round)) / ".local" / "share" / "torvane";
    std::latch ready(kStarts);
    std::vector<std::string> errors(kStarts);
    std::vector<char> prepared(kStarts, 0);
    std::vector<std::thread> starts;
    for (int i = 0; i < kStarts; ++i)
      starts.emplace_back([&, i] {
        ready.arrive_and_wait();
        prepared[i] = PrepareUserDataFolder(install.share, user, &errors[i]);
      });
    for (std::thread& t : starts) t.join();
    for (int i = 0; i < kStarts; ++i) EXPECT_TRUE(prepared[i]) << errors[i];
    ExpectWholeFolder(install, user);
  }
}

TEST(DataFolder, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  FakeInstall install(dir.Path());
  std::string error;
  // A path through a file cannot become a folder.
  EXPECT_FALSE(PrepareUserDataFolder(install.share, install.share / "level.frc" / "torvane", &error));
  EXPECT_NE(error.find("level.frc"), std::string::npos) << error;
}

// The real program, copied into a fake install whose share/torvane holds the
// build's data, started from another folder by a player with a fresh home.
class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = dir_.Path() / "prefix";
    share_ = prefix_ / "share" / "torvane";
    fs::create_directories(prefix_ / "bin");
    fs::create_directories(share_);
    fs::copy_file(TORVANE_BINARY, prefix_ / "bin" / "torvane");
    std::string error;
    ASSERT_TRUE(testsupport::AddDataFiles(share_, testsupport::DataFiles::Copies, {}, &error)) << error;
    fs::create_directories(home_);
    fs::create_directories(work_);
  }
  // Runs the installed program in work_, HOME = home_, without XDG_DATA_HOME.
  int Run(const std::string& args) {
    const std::string cmd = "cd '" + work_.string() + "' && env -u XDG_DATA_HOME HOME='" + home_.string() + "' '" +
                            (prefix_ / "bin" / "torvane").string() + "' " + args + " 2>stderr.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The same with HOME set to `home`, or without HOME when it is empty.
  int RunWithHome(const std::string& home, const std::string& args) {
    const std::string env = home.empty() ? "env -u XDG_DATA_HOME -u HOME" : "env -u XDG_DATA_HOME HOME='" + home + "'";
    const std::string cmd = "cd '" + work_.string() + "' && " + env + " '" + (prefix_ / "bin" / "torvane").string() +
                            "' " + args + " 2>stderr.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path User() const { return home_ / ".local" / "share" / "torvane"; }

  TempDir dir_;
  fs::path prefix_, share_;
  fs::path home_ = dir_.Path() / "home";
  fs::path work_ = dir_.Path() / "work";
};

TEST_F(InstalledGame, RunsInThePlayersFolderAndSavesItsSettingsThere) {
  // The player's own levels, made before the first start.
  fs::create_directories(User());
  WriteBytes(User() / "music.ini", {50, 33, 20});
  // Open the options and leave them: they save "music.ini".
  WriteText(work_ / "in.txt",
            "2.5 key 0x41 down\n2.6 key 0x41 up\n"
            "20 mouse 320 194\n21 lbutton down\n23 lbutton up\n"
            "60 key 0x1B down\n62 key 0x1B up\n");
  struct stat before {};
  ASSERT_EQ(::stat((User() / "music.ini").c_str(), &before), 0);
  ASSERT_EQ(Run("--headless --frames 100 --input in.txt --dump-state state.json"), 0)
      << ReadBytes(work_ / "stderr.txt").data();

  // The paths on the command line were the player's: the dump is in work_.
  std::ifstream in(work_ / "state.json");
  ASSERT_TRUE(in);
  const auto state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  EXPECT_EQ(state["settings"]["MusicVolume"], 33);  // read from the player's folder
  // The defaults that were missing were copied, the data linked.
  EXPECT_EQ(ReadBytes(User() / "game.ini"), ReadBytes(share_ / "game.ini"));
  EXPECT_EQ(ReadBytes(User() / "name.ini"), ReadBytes(share_ / "name.ini"));
  EXPECT_TRUE(fs::is_symlink(User() / "level.frc"));
  // The options saved "music.ini" in the player's folder: a new file (saving
  // renames a fresh one over the old), and the install's is untouched.
  struct stat after {};
  ASSERT_EQ(::stat((User() / "music.ini").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadBytes(User() / "music.ini").size(), 3u);
  EXPECT_EQ(ReadBytes(share_ / "music.ini"), ReadBytes(fs::path(TORVANE_DATA_DIR) / "music.ini"));
  EXPECT_FALSE(fs::exists(work_ / "music.ini"));
}

// Without a folder of the player's own (no HOME, or one where no folder can
// be made) the game runs in the install and saves nothing there, even where
// it could (as root, or with the install's folder writable, as here).
TEST_F(InstalledGame, RunningInTheInstallItSavesNothingThere) {
  WriteText(home_ / "a-file", "not a folder");
  // Open the options and leave them: they save "music.ini".
  WriteText(work_ / "in.txt",
            "2.5 key 0x41 down\n2.6 key 0x41 up\n"
            "20 mouse 320 194\n21 lbutton down\n23 lbutton up\n"
            "60 key 0x1B down\n62 key 0x1B up\n");
  const std::vector<uint8_t> installed = ReadBytes(share_ / "music.ini");
  const std::set<std::string> entries = Entries(share_);
  struct stat before {};
  ASSERT_EQ(::stat((share_ / "music.ini").c_str(), &before), 0);
  for (const std::string& home : {std::string(), (home_ / "a-file").string()}) {
    SCOPED_TRACE("HOME=" + home);
    ASSERT_EQ(RunWithHome(home, "--headless --frames 100 --input in.txt --dump-state state.json"), 0);
    const auto said = ReadBytes(work_ / "stderr.txt");
    EXPECT_NE(std::string(said.begin(), said.end()).find("the game runs in " + share_.string() + " and cannot save"),
              std::string::npos);
    std::ifstream in(work_ / "state.json");
    const auto state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(state.is_object());
    // The options tried to save and were told why they could not.
    EXPECT_EQ(state["messages"]["no open music.ini: the game runs in its installed folder " + share_.string() +
                                " and saves nothing there"],
              1)
        << state["messages"].dump();
    struct stat after {};
    ASSERT_EQ(::stat((share_ / "music.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(share_ / "music.ini"), installed);
    EXPECT_EQ(Entries(share_), entries);  // nothing new: no temporary file
  }
}

TEST_F(InstalledGame, AFolderHoldingTheDataOrDataOptionKeepsTheGameWhereItIs) {
  // Started inside a data folder (the way the build runs it), nothing is made.
  ASSERT_EQ(Run("--data '" + share_.string() + "' --headless --frames 10"), 0);
  for (const auto& e : fs::directory_iterator(TORVANE_DATA_DIR))
    fs::copy(e.path(), work_ / e.path().filename(), fs::copy_options::skip_existing);
  ASSERT_EQ(Run("--headless --frames 10 --dump-state state.json"), 0);
  EXPECT_TRUE(fs::exists(work_ / "state.json"));
  EXPECT_FALSE(fs::exists(home_ / ".local"));
}

}  // namespace
}  // namespace torvane
