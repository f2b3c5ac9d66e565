/*
 * These tests check how the settings code reads and writes its small binary files, "game.ini",
 * "music.ini" and "name.ini", and the log. A test usually puts exact bytes in the current folder
 * or saves the global `game`, then calls the reader and compares `game`, the files and the
 * messages shown. The state is global and outlives a test: the fixture resets the `game` fields,
 * the players and the messages, while `designsRemembered` and the refusal to save are left to the
 * tests that use them.
 */
#include "state/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::InTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class SettingsTest : public ::testing::Test {
 protected:
  // Several of these values differ on purpose from what a missing "game.ini" gives (wind and
  // weather 1, frame scale 1.0), so a test can tell a default that was set from a field never
  // touched.
  void SetUp() override {
    plat::ClearMessagesShown();
    game.ScreenMode = 0;
    game.W = 640;
    game.H = 480;
    game.SkipRetraceWait = game.NoRefreshWarning = game.WeatherEnabled = game.WindEnabled = 0;
    game.DoubleDraw = game.PlainSky = game.GameSpeed = 0;
    game.FrameScale = 0;
    game.EffectsVolume = game.MusicVolume = game.AmbientVolume = 0;
    game.DebugLog = 0;
    ResetPlayersAtStartup();
  }
  // Constructed before SetUp and destroyed after the test body, so the bare file names used
  // throughout start from an empty folder in each test.
  InTempDir dir_;
};

TEST_F(SettingsTest, GameIniSetsEveryFieldAndTheScreenAndSpeed) {
  // One byte per setting: the screen mode comes first, wind is the fifth, `PlainSky` the seventh
  // and the speed the eighth. Mode 3 stands for 1024 x 768, and speed 200 gives 200 / 100 - 0.5 =
  // 1.5.
  WriteBytes("game.ini", {3, 1, 1, 1, 0, 1, 7, 200, 99 /* ignored */});
  ReadGameSettings();
  EXPECT_EQ(game.ScreenMode, 3);
  EXPECT_EQ(game.W, 1024);
  EXPECT_EQ(game.H, 768);
  EXPECT_EQ(game.SkipRetraceWait, 1);
  EXPECT_EQ(game.NoRefreshWarning, 1);
  EXPECT_EQ(game.WeatherEnabled, 1);
  EXPECT_EQ(game.WindEnabled, 0);
  EXPECT_EQ(game.DoubleDraw, 1);
  EXPECT_EQ(game.PlainSky, 7);
  EXPECT_EQ(game.GameSpeed, 200);
  EXPECT_FLOAT_EQ(game.FrameScale, 1.5f);
  EXPECT_TRUE(plat::MessagesShown().empty());
}

TEST_F(SettingsTest, GameSpeedGivesFrameScale) {
  struct Case {
    uint8_t speed;
    float scale;
  };
  // 51 is the slowest speed that is played as written, 0.51 - 0.5 = 0.01, and 255 is the most a
  // byte can hold, 2.55 - 0.5 = 2.05.
  for (const Case c : {Case{150, 1.0f}, Case{200, 1.5f}, Case{51, 0.01f}, Case{255, 2.05f}}) {
    WriteBytes("game.ini", {1, 0, 0, 0, 0, 0, 0, c.speed});
    ReadGameSettings();
    EXPECT_EQ(game.GameSpeed, c.speed);
    // Exact equality holds only if the reader does the same float operations in the same order;
    // the looser check below compares with the decimal value, which float rounding may miss
    // slightly.
    EXPECT_EQ(game.FrameScale, static_cast<float>(c.speed) / 100.0f - 0.5f) << int(c.speed);
    EXPECT_NEAR(game.FrameScale, c.scale, 1e-6) << int(c.speed);
  }
}

// At speed 50 everything would stand still after the first shot, and below it
// charges would run backwards: such a file plays at normal speed, as a missing
// one does, and the log says why.
TEST_F(SettingsTest, UnplayableGameSpeedPlaysAtNormalSpeedAndIsLogged) {
  game.DebugLog = 1;
  for (const uint8_t speed : {50, 49, 0}) {
    // The log is appended to, so without this the line of the previous speed would still be there
    // and the search would not be about this pass alone.
    std::remove("log.txt");
    WriteBytes("game.ini", {1, 0, 0, 0, 0, 0, 0, speed});
    ReadGameSettings();
    EXPECT_EQ(game.FrameScale, 1.0f) << int(speed);
    // The stored speed is replaced along with the scale, so the two still agree: 150 / 100 - 0.5 =
    // 1.0.
    EXPECT_EQ(game.GameSpeed, 150) << int(speed);
    const std::vector<uint8_t> log = ReadBytes("log.txt");
    const std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("game speed " + std::to_string(speed) + " cannot be played"), std::string::npos) << text;
  }
}

TEST_F(SettingsTest, MissingGameIniGivesPlayableDefaultsAndSaysSo) {
  ReadGameSettings();
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"no open game.ini"});
  EXPECT_EQ(game.W, 640);
  EXPECT_EQ(game.H, 480);
  EXPECT_EQ(game.FrameScale, 1.0f);
  EXPECT_EQ(game.WindEnabled, 1);
  EXPECT_EQ(game.WeatherEnabled, 1);
}

// A folder, a named pipe or an endless device in a settings file's place is
// read as a missing file: no exception, no wait, no endless read.
TEST_F(SettingsTest, ASettingsFileThatIsNotARegularFileIsReadAsMissing) {
  std::filesystem::create_directory("game.ini");
  // Opening a pipe for reading normally blocks until someone opens it for writing, which nobody
  // does here, so a reader that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo("music.ini", 0600), 0);
  // The link leads to a device that never reaches its end, so the type that counts is that of the
  // target, not of the link.
  std::filesystem::create_symlink("/dev/zero", "name.ini");
  ReadGameSettings();
  ReadMusicSettings();
  ReadPlayerList();
  EXPECT_EQ(plat::MessagesShown(),
            (std::vector<std::string>{"no open game.ini", "no open music.ini", "no open name.ini"}));
  EXPECT_EQ(game.W, 640);
  EXPECT_EQ(game.FrameScale, 1.0f);
}

// A file too short for the eight settings, or with a screen mode the game does
// not have, gives the same game and the same message as a missing one.
TEST_F(SettingsTest, ADamagedGameIniIsReadAsAMissingOne) {
  ReadGameSettings();
  struct Settings {
    int mode, w, h, wind, weather, speed;
    float scale;
    bool operator==(const Settings&) const = default;
  };
  auto current = [] {
    return Settings{game.ScreenMode,     game.W,         game.H,         game.WindEnabled,
                    game.WeatherEnabled, game.GameSpeed, game.FrameScale};
  };
  const Settings missing = current();
  const std::vector<std::string> message = plat::MessagesShown();
  ASSERT_EQ(message, std::vector<std::string>{"no open game.ini"});
  // In order: empty, four bytes, seven bytes (one short), then two files of full length. {4, ...,
  // 150} has a playable speed, so it is mode 4 alone that makes it damaged; 3 is a valid mode.
  const std::vector<std::vector<uint8_t>> damaged = {
      {}, {2, 1, 0, 1}, {3, 1, 1, 1, 0, 1, 0}, {4, 0, 0, 0, 0, 0, 0, 150}, {95, 17, 200, 3, 99, 0, 250, 12}};
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    // Without this wipe, the values left by the previous read could satisfy the comparison even if
    // this read set nothing.
    game.ScreenMode = 0;
    game.W = game.H = 0;
    game.WindEnabled = game.WeatherEnabled = game.GameSpeed = 0;
    plat::ClearMessagesShown();
    WriteBytes("game.ini", bytes);
    ReadGameSettings();
    EXPECT_EQ(plat::MessagesShown(), message);
    EXPECT_TRUE(current() == missing);
  }
}

TEST_F(SettingsTest, MusicIniRoundTripsWholeHundreds) {
  // Effects and ambient volume are stored in hundreds, 9900 as 99 and 4500 as 45, while the music
  // volume is stored as it is, 37. Each takes one byte.
  game.EffectsVolume = 9900;
  game.MusicVolume = 37;
  game.AmbientVolume = 4500;
  SaveMusicSettings();
  EXPECT_EQ(ReadBytes("music.ini"), (std::vector<uint8_t>{99, 37, 45}));
  game.EffectsVolume = game.MusicVolume = game.AmbientVolume = 0;
  ReadMusicSettings();
  EXPECT_EQ(game.EffectsVolume, 9900);
  EXPECT_EQ(game.MusicVolume, 37);
  EXPECT_EQ(game.AmbientVolume, 4500);
}

// A "music.ini" too short for its three volumes is read as a missing one.
TEST_F(SettingsTest, MissingOrShortMusicIni) {
  // The pass without a file must come first, since the second pass leaves one behind. Its 20 and
  // 50 are whole bytes, yet they are not applied: the file counts as a whole or not at all.
  for (const bool written : {false, true}) {
    plat::ClearMessagesShown();
    if (written) WriteBytes("music.ini", {20, 50});
    ReadMusicSettings();
    EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"no open music.ini"}) << written;
    EXPECT_EQ(game.EffectsVolume, 0);
    EXPECT_EQ(game.MusicVolume, 0);
  }
}

TEST_F(SettingsTest, NameIniRoundTripsAllFiveSlotsWithEveryPrefixForm) {
  game.PlayerCount = 2;  // fewer players still saves all five slots
  game.players[0].name = "Ann";
  game.players[1].name = std::string(254, 'a');    // one-byte prefix
  game.players[2].name = std::string(255, 'b');    // 0xFF + u16
  game.players[3].name = std::string(70000, 'c');  // 0xFF, 0xFFFF, u32
  game.players[4].name = "";
  game.players[3].isComputer = 1;
  game.players[3].difficulty = 2;
  // Designs 4, 3, 2, 1, 0 reverse the startup defaults 0 to 4, so a reader that skipped them would
  // be noticed.
  for (int i = 0; i < kPlayerSlots; ++i) game.players[i].castleDesign = static_cast<int16_t>(4 - i);
  SavePlayerList();
  // A record is the length prefix, the name, then the computer flag and the difficulty in two
  // bytes each; a design takes two bytes more. Here that makes 8 + 259 + 262 + 70011 + 5 + 10 =
  // 70555 bytes.
  const auto bytes = ReadBytes("name.ini");
  // The five records, then the five designs.
  EXPECT_EQ(bytes.size(), (1 + 3 + 4) + (1 + 254 + 4) + (3 + 255 + 4) + (7 + 70000 + 4) + (1 + 0 + 4) + 10);
  const auto saved = game.players;
  // Players and flag go back to their startup state first, so whatever matches afterwards came
  // from the file.
  ResetPlayersAtStartup();
  designsRemembered = false;
  ReadPlayerList();
  EXPECT_TRUE(designsRemembered);
  for (int i = 0; i < kPlayerSlots; ++i) {
    EXPECT_EQ(game.players[i].name, saved[i].name) << i;
    EXPECT_EQ(game.players[i].isComputer, saved[i].isComputer) << i;
    EXPECT_EQ(game.players[i].difficulty, saved[i].difficulty) << i;
    EXPECT_EQ(game.players[i].castleDesign, 4 - i) << i;
  }
}

TEST_F(SettingsTest, NameIniDesigns) {
  struct Case {
    const char* what;
    std::vector<uint8_t> designs;  // after five whole records
    bool remembered;
    std::array<int16_t, kPlayerSlots> expected;
  };
  // Designs are signed 16-bit values, low byte first, and 0 to 4 are accepted. {9, 0} is 9 and
  // {0xFF, 0xFF} is -1, so slots 0 and 1 keep their defaults, while several slots may share design
  // 1. In the cut file {2, 0} sets slot 0 and the lone 2 is dropped, yet the designs still count
  // as remembered.
  const Case cases[] = {
      {"an_older_file_keeps_the_defaults", {}, false, {0, 1, 2, 3, 4}},
      {"all_five", {4, 0, 3, 0, 2, 0, 1, 0, 0, 0}, true, {4, 3, 2, 1, 0}},
      {"out_of_range_keeps_the_default", {9, 0, 0xFF, 0xFF, 1, 0, 1, 0, 1, 0}, true, {0, 1, 1, 1, 1}},
      {"cut_short_keeps_what_is_whole", {2, 0, 2}, true, {2, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kPlayerSlots; ++i) {
      AppendArchiveString(bytes, "P");
      bytes.insert(bytes.end(), {0, 0, 1, 0});
    }
    bytes.insert(bytes.end(), c.designs.begin(), c.designs.end());
    WriteBytes("name.ini", bytes);
    ResetPlayersAtStartup();
    // Starting from the opposite value shows that the reader sets the flag both ways, clearing it
    // for a file without designs.
    designsRemembered = !c.remembered;
    ReadPlayerList();
    EXPECT_EQ(designsRemembered, c.remembered) << c.what;
    for (int i = 0; i < kPlayerSlots; ++i) EXPECT_EQ(game.players[i].castleDesign, c.expected[i]) << c.what << i;
  }
}

TEST_F(SettingsTest, ArchiveStringPrefixes) {
  struct Case {
    size_t length;
    std::vector<uint8_t> prefix;
  };
  // The length is stored low byte first. 65533 is the longest that fits the 16-bit form tested
  // here; 65534 (0xFFFE) would fit 16 bits too, but already takes the long form, 0xFF, 0xFFFF and
  // then 32 bits.
  for (const Case& c : {Case{0, {0}}, Case{254, {254}}, Case{255, {0xFF, 0xFF, 0x00}}, Case{65533, {0xFF, 0xFD, 0xFF}},
                        Case{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}}}) {
    std::vector<uint8_t> out;
    AppendArchiveString(out, std::string(c.length, 'x'));
    // This must stop the test on failure, because the comparison below reads as many bytes from
    // `out` as the prefix has.
    ASSERT_EQ(out.size(), c.prefix.size() + c.length);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), out.begin())) << c.length;
    size_t pos = 0;
    auto back = ReadArchiveString(out, &pos);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), c.length);
    EXPECT_EQ(pos, out.size());
  }
}

TEST_F(SettingsTest, ArchiveStringCutShortIsNotRead) {
  // The cuts fall before the prefix, in the text, in the 16-bit length and in the 32-bit length.
  // The last entry claims 4294967295 characters and has one, so the length has to be checked
  // against the bytes left without wrapping round.
  for (const std::vector<uint8_t>& data : {std::vector<uint8_t>{},
                                           {5, 'a', 'b'},
                                           {0xFF, 0x10},
                                           {0xFF, 0xFF, 0xFF, 0x01, 0x00},
                                           {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}}) {
    size_t pos = 0;
    EXPECT_FALSE(ReadArchiveString(data, &pos).has_value());
    // A failed read leaves the position where it was, at the start of the string.
    EXPECT_EQ(pos, 0u);
  }
}

TEST_F(SettingsTest, ShortNameIniKeepsTheWholeRecordsAndTheDefaultsOfTheRest) {
  std::vector<uint8_t> bytes;
  AppendArchiveString(bytes, "Hugo");
  bytes.insert(bytes.end(), {1, 0, 2, 0});
  AppendArchiveString(bytes, "Iris");
  bytes.push_back(1);  // cut inside the computer flag
  WriteBytes("name.ini", bytes);
  ReadPlayerList();
  EXPECT_EQ(game.players[0].name, "Hugo");
  EXPECT_EQ(game.players[0].isComputer, 1);
  EXPECT_EQ(game.players[0].difficulty, 2);
  // The name was complete, so it is kept although its record is not; the half-read flag is dropped
  // and stays at its default 0, not 1.
  EXPECT_EQ(game.players[1].name, "Iris");
  EXPECT_EQ(game.players[1].isComputer, 0);
  // Default names count from one with two digits, so slot 2 is "NONAME 03".
  EXPECT_EQ(game.players[2].name, "NONAME 03");
}

TEST_F(SettingsTest, MissingNameIniKeepsTheDefaults) {
  ReadPlayerList();
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"no open name.ini"});
  EXPECT_EQ(game.players[4].name, "NONAME 05");
}

TEST_F(SettingsTest, SaveThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  WriteBytes("music.ini", {1, 2, 3});
  // A folder where the temporary file would go makes the write fail.
  std::filesystem::create_directory("music.ini.tmp");
  // The entry inside keeps the folder from being cleared away by a plain remove, which deletes
  // only empty folders.
  std::filesystem::create_directory("music.ini.tmp/x");
  game.EffectsVolume = 5000;
  SaveMusicSettings();
  // New contents go to the temporary file first, so a failure there leaves the old bytes
  // untouched.
  EXPECT_EQ(ReadBytes("music.ini"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"no open music.ini: Is a directory"});
}

TEST_F(SettingsTest, SavingLeavesNoTemporaryFileBehind) {
  SavePlayerList();
  SaveMusicSettings();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  // A directory iterator gives its entries in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"music.ini", "name.ini"}));
}

TEST_F(SettingsTest, WhileSavingIsRefusedNothingIsWrittenAndEverySaveSaysWhy) {
  WriteBytes("music.ini", {1, 2, 3});
  // With the switch on, a missing "log.txt" can only be due to the refusal.
  game.DebugLog = 1;
  RefuseSaving("the game runs in its installed folder /opt/x and saves nothing there");
  game.EffectsVolume = 5000;
  SaveMusicSettings();
  SavePlayerList();
  WriteLog("awral 3");
  // The refusal lasts until it is lifted, and the fixture does not lift it, so leaving this out
  // would make saves in later tests fail too.
  RefuseSaving(std::nullopt);
  EXPECT_EQ(ReadBytes("music.ini"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists("name.ini"));
  EXPECT_FALSE(std::filesystem::exists("log.txt"));
  EXPECT_FALSE(std::filesystem::exists("music.ini.tmp"));
  // Each refused save shows its own message with the reason, whereas the refused log line shows
  // none.
  EXPECT_EQ(plat::MessagesShown(),
            (std::vector<std::string>{
                "no open music.ini: the game runs in its installed folder /opt/x and saves nothing there",
                "no open name.ini: the game runs in its installed folder /opt/x and saves nothing there"}));
  // Allowed again, saving works as before.
  SaveMusicSettings();
  EXPECT_EQ(ReadBytes("music.ini"), (std::vector<uint8_t>{50, 0, 0}));
  game.DebugLog = 0;
}

TEST_F(SettingsTest, LogIsWrittenOnlyWithTheDebugSwitchAsArchiveStringsInCp1251) {
  WriteLogUtf8("Запуск игры");
  EXPECT_FALSE(std::filesystem::exists("log.txt"));
  game.DebugLog = 1;
  WriteLogUtf8("Запуск игры");
  WriteLog("awral 3");
  const auto bytes = ReadBytes("log.txt");
  // One position is carried through both reads, so ending at the file's size shows that the log is
  // just two strings back to back.
  size_t pos = 0;
  auto first = ReadArchiveString(bytes, &pos);
  auto second = ReadArchiveString(bytes, &pos);
  // The first line must hold 10 characters of time, 11 of text and the line end, 23 in all. The
  // same text takes 21 bytes in UTF-8, so the size alone already shows the conversion to one byte
  // per letter.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(pos, bytes.size());
  // " hh:mm:ss " with two-character fields padded by spaces.
  ASSERT_EQ(first->size(), 10u + 11u + 2u);
  EXPECT_EQ((*first)[0], ' ');
  EXPECT_EQ((*first)[3], ':');
  EXPECT_EQ((*first)[6], ':');
  EXPECT_EQ((*first)[9], ' ');
  // "Запуск игры" in Windows-1251.
  EXPECT_EQ(first->substr(10, 11), "\xC7\xE0\xEF\xF3\xF1\xEA \xE8\xE3\xF0\xFB");
  EXPECT_EQ(first->substr(21), "\r\n");
  EXPECT_EQ(second->substr(10), "awral 3\r\n");
  game.DebugLog = 0;
}

}  // namespace
}  // namespace torvane
