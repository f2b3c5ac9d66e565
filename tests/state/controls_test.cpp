/*
 * Exercises the key bindings from the in-memory table out to controls.txt and back: the defaults,
 * key names, the text parser and formatter, then reading and saving real files. The global table
 * and the recorded messages are reset before each test, and the file tests use relative paths
 * inside a temporary folder. Order matters in the file tests, because what ReadControls found in
 * the file's place decides whether a later SaveControls may write over it. Results are judged by
 * the whole table and the exact messages, so a partly applied file or an extra message fails.
 */
#include "state/controls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless/testing.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::InTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearMessagesShown();
    controls = DefaultControls();
  }
  // The table is global, so a key bound by one test would otherwise still be bound for whatever
  // runs next in the process.
  void TearDown() override { controls = DefaultControls(); }
  InTempDir dir_;
};

TEST_F(ControlsTest, TheDefaultsAreTheClassicKeys) {
  const Controls c = DefaultControls();
  EXPECT_EQ(c.KeyFor(Action::Fire), 0x20);
  EXPECT_EQ(c.KeyFor(Action::SightLeft), 0x25);
  EXPECT_EQ(c.KeyFor(Action::SightRight), 0x27);
  EXPECT_EQ(c.KeyFor(Action::Weapon1), '1');
  // Counts on the weapon actions being consecutive: the ninth is Weapon1 + 8 and has '9', while
  // the tenth breaks the run of digits with '0'.
  EXPECT_EQ(c.KeyFor(static_cast<Action>(static_cast<int>(Action::Weapon1) + 8)), '9');
  EXPECT_EQ(c.KeyFor(Action::Weapon10), '0');
  EXPECT_EQ(c.KeyFor(Action::Leave), 0x1B);
  // SharedWith comes back empty when no other action has the same key, so this loop shows that no
  // two defaults collide.
  for (int i = 0; i < kActionCount; ++i) EXPECT_FALSE(c.SharedWith(static_cast<Action>(i))) << i;
}

TEST_F(ControlsTest, KeyNamesAndCodesReadBack) {
  struct Case {
    const char* name;
    std::optional<int32_t> key;
  };
  // An empty optional marks a name that must be refused. Codes run from 1 to 0xFE, so 0x0 and 0xFF
  // both fail, while leading zeros do no harm: 0x00041 is 65, 'A'. The blank, tab, sign and second
  // 0x after the prefix are there because strtol in base 16 would accept them all.
  const Case cases[] = {
      {"Space", 0x20},   {"space", 0x20},     {"q", 'Q'},     {"7", '7'},         {"F12", 0x7B},
      {"Keypad5", 0x65}, {"Semicolon", 0xBA}, {"0xBA", 0xBA}, {"0X41", 'A'},      {"Escape", 0x1B},
      {"", {}},          {"Spacebar", {}},    {"0x", {}},     {"0xFF", {}},       {"0x0", {}},
      {"0x41z", {}},     {"F13", {}},         {"-1", {}},     {"Left Right", {}}, {"0x 20", {}},
      {"0x\t41", {}},    {"0x+20", {}},       {"0x-1", {}},   {"0x0x20", {}},     {"0x00041", 'A'},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
  // Every key's name, or code, reads back as that key.
  for (int32_t key = 1; key <= 0xFE; ++key) EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
}

TEST_F(ControlsTest, TheFileKeepsEveryBindingAndTheUnnamedOnesKeepTheirDefaults) {
  Controls c = DefaultControls();
  c.Bind(Action::Fire, 'F');
  c.Bind(Action::SightLeft, 0xBA);
  c.Bind(Action::Weapon10, 0x7B);
  c.Bind(Action::Leave, 'F');  // bound twice: kept, and the first action wins
  auto back = ParseControls(FormatControls(c), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
  EXPECT_EQ(back->ActionFor('F'), Action::Fire);
  EXPECT_EQ(back->SharedWith(Action::Leave), Action::Fire);

  std::string error;
  // Covers the freedoms a hand-written file has: any letter case, blanks around either side, a
  // trailing comment, a CRLF ending and no blanks at all. The key f must come back as 'F', and
  // weapon-3 is Weapon1 + 2.
  auto partial = ParseControls("# mine\n\n  FIRE =  f  # the left hand\r\nweapon-3=G\n", &error);
  ASSERT_TRUE(partial) << error;
  Controls expected = DefaultControls();
  expected.Bind(Action::Fire, 'F');
  expected.Bind(static_cast<Action>(static_cast<int>(Action::Weapon1) + 2), 'G');
  EXPECT_EQ(*partial, expected);
}

TEST_F(ControlsTest, ALineThatCannotBeReadIsNamed) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"fire Space\n", "controls.txt line 1: no '=' in \"fire Space\""},
      {"fire = F\njump = J\n", "controls.txt line 2: no such action in \"jump = J\""},
      {"\n\nleave = Hyper\n", "controls.txt line 3: no such key in \"leave = Hyper\""},
      {"fire = \x01\xFF\n", "controls.txt line 1: no such key in \"fire = \\x01\\xFF\""},
      {"fire =\n", "controls.txt line 1: no such key in \"fire =\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseControls(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(ControlsTest, ReadingTakesThePlayersFileAndWithoutOneTheDefaultsQuietly) {
  // Without this odd key, a ReadControls that did nothing would pass the comparison with the
  // defaults.
  controls.Bind(Action::Fire, 'X');
  ReadControls();
  EXPECT_EQ(controls, DefaultControls());
  EXPECT_TRUE(plat::MessagesShown().empty());

  WriteText(kControlsFile, "sight-left = A\nsight-right = D\n");
  ReadControls();
  EXPECT_EQ(controls.KeyFor(Action::SightLeft), 'A');
  EXPECT_EQ(controls.KeyFor(Action::SightRight), 'D');
  EXPECT_TRUE(plat::MessagesShown().empty());
}

TEST_F(ControlsTest, ADamagedFileGivesTheDefaultsAndOneMessage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: a folder in the file's place
    std::string message;
  };
  // In the first case fire=F is read before the bad line and must still not survive. In the
  // second, 0x3D is the '=', so the name is the bytes 0x00 0x9C and is refused before the key 0xFF
  // matters; the leading zero byte must not end the text.
  const Case cases[] = {
      {"a bad line after a good one",
       {'f', 'i', 'r', 'e', '=', 'F', '\n', 'x', '\n'},
       "controls.txt line 2: no '=' in \"x\": the default keys are used"},
      {"random bytes",
       {0x00, 0x9C, 0x3D, 0xFF, 0x0A},
       "controls.txt line 1: no such action in \"\\x00\\x9C=\\xFF\": the default keys are used"},
      {"a folder", {}, "controls.txt: not a regular file: the default keys are used; the file is kept as it is"},
  };
  for (const Case& c : cases) {
    plat::ClearMessagesShown();
    // The previous case may have left a file here, and create_directory or WriteBytes needs the
    // place free; remove_all also copes with a folder.
    std::filesystem::remove_all(kControlsFile);
    if (c.bytes.empty()) {
      std::filesystem::create_directory(kControlsFile);
    } else {
      WriteBytes(kControlsFile, c.bytes);
    }
    controls.Bind(Action::Fire, 'X');
    ReadControls();
    EXPECT_EQ(controls, DefaultControls()) << c.what;
    EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{c.message}) << c.what;
  }
}

// A "controls.txt" that is there but cannot be read holds keys the game does
// not know: the defaults play, one message says the file is kept, and leaving
// the controls screen with other keys does not save over it, also once it
// reads again.
TEST_F(ControlsTest, AFileThatCannotBeReadIsKeptAndNeverSavedOver) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> make;  // puts it in place of controls.txt
    // The middle part of the expected message; empty means the case is skipped.
    std::string why;
  };
  // Opening a pipe that has no writer can block, and /dev/zero never ends, so a reader that did
  // not check the kind of file could hang here. The link to nothing must not pass for a missing
  // file: the link itself exists and has to be kept.
  const Case cases[] = {
      {"a folder", [] { fs::create_directories("controls.txt/mine"); }, "not a regular file"},
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("controls.txt", 0600), 0); }, "not a regular file"},
      {"a device", [] { fs::create_symlink("/dev/zero", "controls.txt"); }, "not a regular file"},
      {"a link in a loop", [] { fs::create_symlink("controls.txt", "controls.txt"); }, "cannot be opened"},
      {"a link to nothing", [] { fs::create_symlink("elsewhere/controls.txt", "controls.txt"); }, "cannot be opened"},
      {"no permission",
       [] {
         WriteText("controls.txt", "fire = F\n");
         fs::permissions("controls.txt", fs::perms::none);
       },
       ::geteuid() == 0 ? "" : "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.why.empty()) continue;  // root reads a file whatever its permissions
    testsupport::InTempDir here;
    c.make();
    // symlink_status looks at the link itself, where status would follow it and fail on the loop.
    // Type and size are taken before the read so that they can be compared after the refused save.
    const auto status = fs::symlink_status("controls.txt");
    const auto size = fs::is_regular_file(status) ? fs::file_size("controls.txt") : 0;
    plat::ClearMessagesShown();
    controls.Bind(Action::Fire, 'X');
    ReadControls();
    EXPECT_EQ(controls, DefaultControls());
    EXPECT_EQ(
        plat::MessagesShown(),
        std::vector<std::string>{"controls.txt: " + c.why + ": the default keys are used; the file is kept as it is"});
    controls.Bind(Action::Fire, 'G');
    plat::ClearMessagesShown();
    EXPECT_FALSE(SaveControls());
    EXPECT_EQ(plat::MessagesShown(),
              std::vector<std::string>{"no save controls.txt: the file there cannot be read and is kept as it is"});
    EXPECT_EQ(fs::symlink_status("controls.txt").type(), status.type());
    if (fs::is_regular_file(status)) {
      EXPECT_EQ(fs::file_size("controls.txt"), size);
    }
    if (fs::is_directory(status)) {
      EXPECT_TRUE(fs::exists("controls.txt/mine"));
    }
    // The refusal has to come before any writing, so not even the temporary file may appear.
    EXPECT_FALSE(fs::exists("controls.txt.tmp"));
    // The player mends it while the game runs: it is still theirs.
    fs::remove_all("controls.txt");
    WriteText("controls.txt", "fire = F\n");
    // Refused although the file could now be read: no ReadControls has run since the failed one,
    // and its result still counts.
    EXPECT_FALSE(SaveControls());
    const auto bytes = ReadBytes("controls.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fire = F\n");
  }
  // A file that was read, a damaged one (one over 64 KB too), or none, is
  // saved over as before: the keys the player chose are then all there is.
  testsupport::InTempDir here;
  // The last read failed in another folder, yet this save must succeed, as there is no file here
  // to keep.
  EXPECT_TRUE(SaveControls());
  // The 70000 '#' form one valid comment line after a valid binding, so size alone is the reason
  // for refusal: 70009 bytes against 65536.
  WriteText("controls.txt", "fire = F\n" + std::string(70000, '#'));
  plat::ClearMessagesShown();
  ReadControls();
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"controls.txt: too large: the default keys are used"});
  EXPECT_TRUE(SaveControls());
  // An equal size shows that the long file was replaced whole, with none of its old tail left
  // behind.
  EXPECT_EQ(fs::file_size("controls.txt"), FormatControls(controls).size());
}

TEST_F(ControlsTest, SavingWritesTheFileWholeAndReadsBack) {
  controls.Bind(Action::Fire, 'F');
  ASSERT_TRUE(SaveControls());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  // The folder must hold this one name, so the temporary file is gone once a save succeeds.
  EXPECT_EQ(names, std::vector<std::string>{kControlsFile});
  // Puts Fire back to its default, so that 'F' below can only have come from the file.
  controls = DefaultControls();
  ReadControls();
  EXPECT_EQ(controls.KeyFor(Action::Fire), 'F');
  EXPECT_TRUE(plat::MessagesShown().empty());
  // A save that fails keeps the old file and says so.
  std::filesystem::create_directories(std::string(kControlsFile) + ".tmp/x");
  // A folder with something in it now stands where the temporary file goes, so it cannot be opened
  // for writing as a file.
  controls.Bind(Action::Fire, 'G');
  EXPECT_FALSE(SaveControls());
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  // rfind with position 0 tests the prefix alone, leaving the reason after it free to differ.
  EXPECT_EQ(plat::MessagesShown()[0].rfind("no save controls.txt: ", 0), 0u) << plat::MessagesShown()[0];
  controls = DefaultControls();
  ReadControls();
  EXPECT_EQ(controls.KeyFor(Action::Fire), 'F');
}

}  // namespace
}  // namespace torvane
