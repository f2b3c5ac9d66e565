// The whole program on a data folder with one damaged file: every file the
// game reads, with every kind of damage a disk or a user can do to it. The
// game either stops at start-up with one message naming the file (what it
// cannot run without) or says what is wrong and plays on; it never crashes,
// never waits for ever and never reads without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

enum class Damage { Gone, Empty, CutShort, Random, Folder, Unreadable, Endless, Pipe };

const char* Name(Damage d) {
  switch (d) {
    case Damage::Gone: return "gone";
    case Damage::Empty: return "empty";
    case Damage::CutShort: return "cut short";
    case Damage::Random: return "random bytes";
    case Damage::Folder: return "a folder";
    case Damage::Unreadable: return "unreadable";
    case Damage::Endless: return "endless";
    case Damage::Pipe: return "a named pipe";
  }
  return "?";
}

constexpr Damage kDamages[] = {Damage::Gone,   Damage::Empty,      Damage::CutShort, Damage::Random,
                               Damage::Folder, Damage::Unreadable, Damage::Endless,  Damage::Pipe};

std::vector<char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Applies the damage to `path` (a copy the test owns).
void Apply(Damage d, const fs::path& path) {
  std::vector<char> bytes = ReadAll(path);
  switch (d) {
    case Damage::Gone: fs::remove(path); break;
    case Damage::Empty: WriteAll(path, {}); break;
    case Damage::CutShort:
      bytes.resize(bytes.size() / 2);
      WriteAll(path, bytes);
      break;
    case Damage::Random: {
      std::mt19937 random(static_cast<unsigned>(bytes.size()));
      bytes.resize(std::max<size_t>(bytes.size(), 64));
      for (char& c : bytes) c = static_cast<char>(random());
      WriteAll(path, bytes);
      break;
    }
    case Damage::Folder:
      fs::remove(path);
      fs::create_directory(path);
      fs::create_directory(path / "inside");
      break;
    case Damage::Unreadable: fs::permissions(path, fs::perms::none); break;
    case Damage::Endless:
      fs::remove(path);
      fs::create_symlink("/dev/zero", path);
      break;
    case Damage::Pipe:
      fs::remove(path);
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
  }
}

struct GameRun {
  int exitCode = -1;  // -1: killed by a signal or by the time limit
  std::string err;
};

// The game in `dir`, headless, with a time limit far above what the run needs:
// a game that waits for ever fails the test instead of holding it.
GameRun RunGame(const fs::path& dir, const std::string& args, const std::string& env = "") {
  const std::string cmd = "cd '" + dir.string() + "' && " + env + " timeout -k 5 120 '" + TORVANE_BINARY +
                          "' --headless " + args + " >/dev/null 2>stderr.txt";
  const int status = std::system(cmd.c_str());
  GameRun run;
  if (WIFEXITED(status) && WEXITSTATUS(status) < 124) run.exitCode = WEXITSTATUS(status);
  const std::vector<char> err = ReadAll(dir / "stderr.txt");
  run.err.assign(err.begin(), err.end());
  return run;
}

// Messages shown (a headless run writes each to standard error).
int MessageCount(const std::string& err) {
  int n = 0;
  for (size_t at = err.find("torvane: message:"); at != std::string::npos; at = err.find("torvane: message:", at + 1))
    ++n;
  return n;
}

// Root reads a file whatever its permissions: the unreadable case is then an
// ordinary file.
bool UnreadableReads(Damage d) { return d == Damage::Unreadable && ::geteuid() == 0; }

// What the game does with a damaged file.
enum class Expect {
  Stops,    // start-up stops: exit status 1, a message naming the file
  Reports,  // plays on (exit 0) and names the file on standard error
  PlaysOn,  // plays on (exit 0); the file's values may be used or refused
};

// Where a file is read: at start-up and in the menu (whose music is
// "data2.ddm"), or in a round too (the landscapes, the screen mode and speed
// of "game.ini", the round's music).
enum class Runs { Menu, Round, Both };

struct FileCase {
  const char* file;
  Expect expect;
  Runs runs = Runs::Menu;
};

// The two runs: the start-up and the menu, and the start of a round between
// two computers (its landscape built, its item pictures and both of its
// pieces of music loaded, the first shots fired).
constexpr const char* kMenuRun = "--frames 300 --input keys.txt";
constexpr const char* kRoundRun = "--new-game easy,easy --seed 1 --frames 600";

class DamagedData : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testsupport::AddDataFiles(dir_.Path(), testsupport::DataFiles::Copies, {}, &error)) << error;
    std::ofstream(dir_.Path() / "keys.txt") << "2.5 key 0x20 down\n2.6 key 0x20 up\n";
  }

  // Runs both runs with `file` damaged `d` (a fresh copy each time) and checks
  // what the case expects.
  void Check(const FileCase& c, Damage d, const fs::path& file, const std::string& env = "") {
    SCOPED_TRACE(std::string(c.file) + ", " + Name(d));
    const std::vector<char> original = ReadAll(file);
    for (const bool round : {false, true}) {
      if (c.runs == (round ? Runs::Menu : Runs::Round)) continue;
      const char* args = round ? kRoundRun : kMenuRun;
      SCOPED_TRACE(args);
      Apply(d, file);
      const GameRun run = RunGame(dir_.Path(), args, env);
      Restore(file, original);
      ASSERT_NE(run.exitCode, -1) << "crashed or hung\n" << run.err;
      const bool named = run.err.find(c.file) != std::string::npos;
      switch (UnreadableReads(d) ? Expect::PlaysOn : c.expect) {
        case Expect::Stops:
          EXPECT_EQ(run.exitCode, 1) << run.err;
          EXPECT_TRUE(named) << run.err;
          EXPECT_NE(run.err.find("cannot run without it"), std::string::npos) << run.err;
          EXPECT_EQ(MessageCount(run.err), 1) << run.err;
          break;
        case Expect::Reports:
          EXPECT_EQ(run.exitCode, 0) << run.err;
          EXPECT_TRUE(named) << run.err;
          break;
        case Expect::PlaysOn: EXPECT_EQ(run.exitCode, 0) << run.err; break;
      }
      if (c.expect == Expect::Stops) break;  // the round run stops at the same place
    }
  }

  static void Restore(const fs::path& file, const std::vector<char>& bytes) {
    std::error_code ec;
    fs::remove_all(file, ec);
    WriteAll(file, bytes);
  }

  TempDir dir_;
};

// Every data file the game reads, one test each so that they run side by side.
const FileCase kFiles[] = {
    {"mouse.spr", Expect::Stops},
    {"small.spr", Expect::Stops},
    {"smallf.spr", Expect::Stops},
    {"it1.spr", Expect::Stops},
    {"it2.spr", Expect::Stops},
    {"it3.spr", Expect::Stops},
    {"game.ini", Expect::PlaysOn, Runs::Both},
    {"music.ini", Expect::PlaysOn},
    {"name.ini", Expect::PlaysOn},
    {"controls.txt", Expect::PlaysOn},
    {"options.txt", Expect::PlaysOn, Runs::Both},
    {"level.frc", Expect::PlaysOn, Runs::Both},
    {"sound.sdf", Expect::Reports},
    {"data2.ddm", Expect::Reports},
    {"data1.ddm", Expect::Reports, Runs::Round},
    {"data5.ddm", Expect::Reports, Runs::Round},
};

class DamagedFile : public DamagedData, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DamagedFile, StopsOrSaysSoAndPlaysOn) {
  // The player's keys, which a fresh data folder does not hold.
  std::ofstream(dir_.Path() / "controls.txt") << "fire = F\nweapon-1 = Q\n";
  std::ofstream(dir_.Path() / "options.txt") << "turn-seconds = 40\nrounds = 2\n";
  const FileCase& c = GetParam();
  for (const Damage d : kDamages) {
    // A module cut short may still hold whole patterns: the music library
    // plays what is there.
    FileCase adjusted = c;
    if (d == Damage::CutShort && std::string(c.file).ends_with(".ddm")) adjusted.expect = Expect::PlaysOn;
    Check(adjusted, d, dir_.Path() / c.file);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFileTheGameReads, DamagedFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

// The menu run that changes a key or an option and leaves, which saves its
// file: the options screen (its item clicked), then the controls screen (C:
// sight-left on A) or the settings screen (S: the display switched), then
// Escape out of each, Escape and Y at the menu.
std::string SavingScript(const std::string& file) {
  std::ostringstream s;
  int frame = 10;
  const auto key = [&](int vk) {
    s << frame << " key " << vk << " down\n" << frame + 2 << " key " << vk << " up\n";
    frame += 10;
  };
  s << "2.5 key 0x41 down\n2.6 key 0x41 up\n";
  s << "10 mouse 300 214\n11 lbutton down\n13 lbutton up\n";
  frame = 20;
  const std::vector<int> keys =
      file == "controls.txt" ? std::vector<int>{'C', 0x28, 0x0D, 'A', 0x1B} : std::vector<int>{'S', 0x28, 0x27, 0x1B};
  for (const int vk : keys) key(vk);
  for (const int vk : {0x1B, 0x1B, static_cast<int>('Y')}) key(vk);
  return s.str();
}

// The player's keys and options in a file the game cannot read (a folder, a
// file without permission, a link to a device, a named pipe) are kept: the
// game says so, plays with the defaults and does not save over the file when
// the player changes a key or an option; the same run without the file
// saves it.
TEST_F(DamagedData, AnUnreadableKeysOrOptionsFileIsKept) {
  for (const std::string file : {"controls.txt", "options.txt"}) {
    std::ofstream(dir_.Path() / "saving.txt") << SavingScript(file);
    const fs::path path = dir_.Path() / file;
    for (const Damage d : {Damage::Gone, Damage::Folder, Damage::Unreadable, Damage::Endless, Damage::Pipe}) {
      SCOPED_TRACE(file + ", " + Name(d));
      if (UnreadableReads(d)) continue;
      std::error_code ec;
      fs::remove_all(path, ec);
      WriteAll(path, {'#', '\n'});
      Apply(d, path);
      const fs::file_status before = fs::symlink_status(path);
      const GameRun run = RunGame(dir_.Path(), "--frames 400 --input saving.txt");
      const fs::file_status after = fs::symlink_status(path);
      if (d == Damage::Unreadable) fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      if (d == Damage::Gone) {
        EXPECT_TRUE(fs::is_regular_file(after)) << "the change was not saved\n" << run.err;
        EXPECT_EQ(MessageCount(run.err), 0) << run.err;
        continue;
      }
      EXPECT_EQ(after.type(), before.type());
      EXPECT_EQ(after.permissions(), before.permissions());
      if (d == Damage::Folder) {
        EXPECT_TRUE(fs::exists(path / "inside"));
      }
      if (d == Damage::Endless && fs::is_symlink(after)) {
        EXPECT_EQ(fs::read_symlink(path), "/dev/zero");
      }
      if (d == Damage::Unreadable) {
        EXPECT_EQ(ReadAll(path), (std::vector<char>{'#', '\n'}));
      }
      EXPECT_NE(run.err.find(file + ": "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("the file is kept as it is"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("no save " + file + ": the file there cannot be read and is kept as it is"),
                std::string::npos)
          << run.err;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
  }
}

// Text files as editors write them and keys as players type them: a
// byte-order mark before the first line is passed over (the line counts), and
// a key code is "0x" and hex digits, nothing else. The keys and options read
// are those the game then saves.
TEST_F(DamagedData, KeysAndOptionsAsTheyAreTyped) {
  struct Case {
    const char* file;
    std::string text;
    std::string saved;    // a line the file holds after the run's save
    std::string message;  // a message the run shows, or "" for none
  };
  const Case cases[] = {
      {"controls.txt",
       "\xEF\xBB\xBF"
       "fire = F\n",
       "fire = F\n", ""},
      {"options.txt",
       "\xEF\xBB\xBF"
       "rounds = 3\n",
       "rounds = 3 ", ""},
      {"controls.txt", "fire = 0x 20\n", "fire = Space\n",
       "controls.txt line 1: no such key in \"fire = 0x 20\": the default keys are used"},
      {"controls.txt", "fire = 0x46\n", "fire = F\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(dir_.Path() / "saving.txt") << SavingScript(c.file);
    const fs::path path = dir_.Path() / c.file;
    WriteAll(path, std::vector<char>(c.text.begin(), c.text.end()));
    const GameRun run = RunGame(dir_.Path(), "--frames 400 --input saving.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<char> bytes = ReadAll(path);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(c.saved), std::string::npos)
        << std::string(bytes.begin(), bytes.end());
    if (c.message.empty()) {
      EXPECT_EQ(MessageCount(run.err), 0) << run.err;
    } else {
      EXPECT_EQ(MessageCount(run.err), 1) << run.err;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    fs::remove(path);
  }
}

// A name of 70,000 bytes in "name.ini" (the file's longest counted string
// form) is the player's name: two rounds between computers play as with a
// short one, the store's panel shows what fits of it, and the file stays.
TEST_F(DamagedData, AVeryLongNameInNameIni) {
  std::vector<char> names;
  for (int i = 0; i < 5; ++i) {
    const std::string name = i == 0 ? std::string(70000, 'W') : "P" + std::to_string(i + 1);
    if (name.size() < 255) {
      names.push_back(static_cast<char>(name.size()));
    } else {
      for (const uint8_t b : {0xFF, 0xFF, 0xFF}) names.push_back(static_cast<char>(b));
      for (int k = 0; k < 4; ++k) names.push_back(static_cast<char>((name.size() >> (8 * k)) & 0xFF));
    }
    names.insert(names.end(), name.begin(), name.end());
    for (const char b : {1, 0, 1, 0}) names.push_back(b);
  }
  WriteAll(dir_.Path() / "name.ini", names);
  const GameRun run = RunGame(dir_.Path(), "--new-game easy,easy --seed 1 --rounds 2 --summary summary.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<char> summary = ReadAll(dir_.Path() / "summary.json");
  EXPECT_NE(std::string(summary.begin(), summary.end()).find("\"complete\": true"), std::string::npos);
  EXPECT_EQ(ReadAll(dir_.Path() / "name.ini"), names);
  EXPECT_EQ(MessageCount(run.err), 0) << run.err;
}

// A folder without the game's data (a wrong --data, say) gives one message that
// names the first file missing, not one for each.
TEST(DamagedDataFolder, AnEmptyFolderGivesOneMessage) {
  TempDir dir;
  const GameRun run = RunGame(dir.Path(), "--frames 100");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(MessageCount(run.err), 1) << run.err;
  EXPECT_NE(run.err.find("mouse.spr: missing"), std::string::npos) << run.err;
}

// The fonts live outside the data folder; TORVANE_FONT_DIR points the game at
// a folder of damaged copies.
TEST_F(DamagedData, TheFonts) {
  const fs::path fonts = dir_.Path() / "fonts";
  fs::create_directory(fonts);
  for (const char* font : {"LiberationSans-Bold.ttf", "LiberationSans-Regular.ttf"})
    fs::copy_file(fs::path(TORVANE_FONT_DIR) / font, fonts / font);
  const std::string env = "TORVANE_FONT_DIR='" + fonts.string() + "'";
  for (const char* font : {"LiberationSans-Bold.ttf", "LiberationSans-Regular.ttf"}) {
    for (const Damage d : kDamages) {
      // Half a font is often still a font the library opens.
      if (d == Damage::CutShort) continue;
      Check({font, Expect::Stops}, d, fonts / font, env);
    }
  }
}

// The input script a headless run follows: a damaged one is refused with a
// message that quotes at most a short, escaped part of the line, before the
// game starts; an empty one is a script without input.
TEST_F(DamagedData, TheInputScript) {
  const fs::path script = dir_.Path() / "in.txt";
  for (const Damage d : kDamages) {
    SCOPED_TRACE(Name(d));
    std::ofstream(script) << "2.5 key 0x20 down\n2.6 key 0x20 up\n";
    Apply(d, script);
    const GameRun run = RunGame(dir_.Path(), "--frames 100 --input in.txt");
    Restore(script, {});
    ASSERT_NE(run.exitCode, -1) << "crashed or hung\n" << run.err;
    const bool refused = d != Damage::Empty && d != Damage::CutShort && !UnreadableReads(d);
    EXPECT_EQ(run.exitCode, refused ? 1 : 0) << run.err;
    if (refused) {
      EXPECT_NE(run.err.find("in.txt"), std::string::npos) << run.err;
    }
    EXPECT_LT(run.err.size(), 400u) << run.err;
    for (const char c : run.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  }
}

}  // namespace
