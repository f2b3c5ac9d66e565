// Settings are never lost: a writer saving "music.ini" and "name.ini" over and
// over is killed (SIGKILL) at random moments, hundreds of times, and after
// each kill both files must be whole: exactly the file of the version that was
// there before the writer started, or of a version the writer saved. A torn,
// empty, short or missing file fails the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::InTempDir;
using testsupport::ReadBytes;

// Each child writes versions base .. base + kVersionsPerChild - 1.
constexpr uint32_t kVersionsPerChild = 1000;

// The three levels of version v: its three bytes, low first.
void SetMusicVersion(uint32_t v) {
  game.EffectsVolume = static_cast<int32_t>(v & 0xFF) * 100;
  game.MusicVolume = static_cast<int32_t>((v >> 8) & 0xFF);
  game.AmbientVolume = static_cast<int32_t>((v >> 16) & 0xFF) * 100;
}

std::vector<uint8_t> MusicFileOf(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
}

// The player list of version v: the first name starts with the version
// number; the names' lengths change from version to version, some past 255
// bytes (a longer length prefix), so the file's size changes too.
std::string NameOf(uint32_t v, int slot) {
  std::string name = std::to_string(v) + "/" + std::to_string(slot) + ":";
  name.append((v * 53u + static_cast<uint32_t>(slot) * 97u) % 400u, static_cast<char>('a' + slot));
  return name;
}

void SetPlayersVersion(uint32_t v) {
  for (int i = 0; i < kPlayerSlots; ++i) {
    game.players[i].name = NameOf(v, i);
    game.players[i].isComputer = static_cast<int16_t>((v + i) % 2);
    game.players[i].difficulty = static_cast<int16_t>((v + i) % 3);
    game.players[i].castleDesign = static_cast<int16_t>((v + 2 * i) % kCastleDesigns);
  }
}

// The bytes of the list of version v, written out here by hand.
std::vector<uint8_t> NameFileOf(uint32_t v) {
  std::vector<uint8_t> out;
  auto u16 = [&](uint16_t x) {
    out.push_back(static_cast<uint8_t>(x));
    out.push_back(static_cast<uint8_t>(x >> 8));
  };
  for (int i = 0; i < kPlayerSlots; ++i) {
    const std::string name = NameOf(v, i);
    if (name.size() < 255) {
      out.push_back(static_cast<uint8_t>(name.size()));
    } else {
      out.push_back(0xFF);
      u16(static_cast<uint16_t>(name.size()));
    }
    out.insert(out.end(), name.begin(), name.end());
    u16(static_cast<uint16_t>((v + i) % 2));
    u16(static_cast<uint16_t>((v + i) % 3));
  }
  // The castle designs follow the five records.
  for (int i = 0; i < kPlayerSlots; ++i) u16(static_cast<uint16_t>((v + 2 * i) % kCastleDesigns));
  return out;
}

// The version a music file holds, or -1 when it is not whole.
int64_t MusicVersionIn(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != 3) return -1;
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16;
}

// The version a player list holds (read with the game's reader), or -1 when
// the file is not exactly the list of that version.
int64_t NamesVersionIn(const std::vector<uint8_t>& bytes) {
  ResetPlayersAtStartup();
  ReadPlayerList();
  const std::string& first = game.players[0].name;
  const size_t slash = first.find('/');
  if (slash == std::string::npos || slash == 0) return -1;
  const uint32_t v = static_cast<uint32_t>(std::stoul(first.substr(0, slash)));
  if (bytes != NameFileOf(v)) return -1;
  for (int i = 0; i < kPlayerSlots; ++i) {
    if (game.players[i].name != NameOf(v, i)) return -1;
    if (game.players[i].isComputer != static_cast<int16_t>((v + i) % 2)) return -1;
    if (game.players[i].difficulty != static_cast<int16_t>((v + i) % 3)) return -1;
    if (game.players[i].castleDesign != static_cast<int16_t>((v + 2 * i) % kCastleDesigns)) return -1;
  }
  return v;
}

// The temporary files of the two saves: a kill inside a save leaves one that
// the writer wrote (a later save reuses it).
struct TempFiles {
  struct stat music {
  }, names{};
  bool haveMusic = false, haveNames = false;
  static bool Changed(bool had, const struct stat& before, bool has, const struct stat& now) {
    return has && (!had || before.st_mtim.tv_sec != now.st_mtim.tv_sec ||
                   before.st_mtim.tv_nsec != now.st_mtim.tv_nsec || before.st_ino != now.st_ino);
  }
  bool WrittenSince(const TempFiles& before) const {
    return Changed(before.haveMusic, before.music, haveMusic, music) ||
           Changed(before.haveNames, before.names, haveNames, names);
  }
};

TempFiles TempFilesNow() {
  TempFiles t;
  t.haveMusic = ::stat("music.ini.tmp", &t.music) == 0;
  t.haveNames = ::stat("name.ini.tmp", &t.names) == 0;
  return t;
}

// The writer: saves versions base, base + 1, ... of both files until killed.
[[noreturn]] void RunWriter(uint32_t base) {
  for (uint32_t v = base; v < base + kVersionsPerChild; ++v) {
    SetMusicVersion(v);
    SaveMusicSettings();
    SetPlayersVersion(v);
    SavePlayerList();
  }
  for (;;) ::pause();
}

TEST(SettingsCrash, KillingTheWriterNeverLeavesATornFile) {
  InTempDir dir;
  plat::ClearMessagesShown();
  SetMusicVersion(0);
  SaveMusicSettings();
  SetPlayersVersion(0);
  SavePlayerList();

  constexpr int kKills = 400;
  std::mt19937 random(20240611);
  // The kills come within about four saves of both files. A save's time
  // depends on the disk (its fsync waits for it) and on the build, and a
  // fresh child's first save also pays for the fork (much more under
  // ThreadSanitizer): so the time is taken from children that start, save
  // both files once and end.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveMusicSettings();
      SavePlayerList();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto pairUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 5;
  std::uniform_int_distribution<int> delayUs(0, static_cast<int>(std::max<int64_t>(2000, 4 * pairUs)));
  int64_t musicVersion = 0, namesVersion = 0;
  int musicChanged = 0, namesChanged = 0, killedMidSave = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    const uint32_t base = static_cast<uint32_t>(kill) * kVersionsPerChild;
    const TempFiles tempsBefore = TempFilesNow();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunWriter(base);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
    if (TempFilesNow().WrittenSince(tempsBefore)) ++killedMidSave;

    const int64_t m = MusicVersionIn(ReadBytes("music.ini"));
    ASSERT_TRUE(m == musicVersion || (m >= base && m < base + kVersionsPerChild))
        << "kill " << kill << ": music.ini holds version " << m << ", expected " << musicVersion << " or one from "
        << base;
    const int64_t n = NamesVersionIn(ReadBytes("name.ini"));
    ASSERT_TRUE(n == namesVersion || (n >= base && n < base + kVersionsPerChild))
        << "kill " << kill << ": name.ini holds version " << n << ", expected " << namesVersion << " or one from "
        << base;
    // The list is saved after the levels of the same version.
    ASSERT_TRUE(n < base || n <= m) << "kill " << kill;
    musicChanged += m != musicVersion;
    namesChanged += n != namesVersion;
    musicVersion = m;
    namesVersion = n;
  }
  std::printf("a save of both files: %lld us\n", static_cast<long long>(pairUs));
  std::printf("%d kills: music.ini replaced after %d, name.ini after %d; %d kills came inside a save\n", kKills,
              musicChanged, namesChanged, killedMidSave);
  // The kills must have landed both after saves that finished and inside
  // saves, or the run proved nothing.
  EXPECT_GT(musicChanged, 0);
  EXPECT_GT(namesChanged, 0);
  EXPECT_GT(killedMidSave, 0);
  EXPECT_TRUE(plat::MessagesShown().empty());

  // A temporary file left by a kill does not stop the next save.
  SetMusicVersion(7);
  SaveMusicSettings();
  SetPlayersVersion(7);
  SavePlayerList();
  EXPECT_EQ(ReadBytes("music.ini"), MusicFileOf(7));
  EXPECT_EQ(NamesVersionIn(ReadBytes("name.ini")), 7);
  EXPECT_FALSE(std::filesystem::exists("music.ini.tmp"));
  EXPECT_FALSE(std::filesystem::exists("name.ini.tmp"));
  EXPECT_TRUE(plat::MessagesShown().empty());
}

// Two copies of the game started by the same player share one folder, and
// both may save at once (the options closed in one while the other starts a
// game). Two writers save different versions side by side until both are
// killed: each file must still be one whole version.
TEST(SettingsCrash, TwoGamesSavingAtOnceNeverTearAFile) {
  InTempDir dir;
  plat::ClearMessagesShown();
  SetMusicVersion(0);
  SaveMusicSettings();
  SetPlayersVersion(0);
  SavePlayerList();

  constexpr int kRounds = 60;
  std::mt19937 random(77);
  std::uniform_int_distribution<int> delayUs(2000, 30000);
  int64_t musicVersion = 0, namesVersion = 0;
  int replaced = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const uint32_t baseA = static_cast<uint32_t>(2 * round) * kVersionsPerChild;
    const uint32_t baseB = baseA + kVersionsPerChild;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
      writers[w] = ::fork();
      ASSERT_GE(writers[w], 0);
      if (writers[w] == 0) RunWriter(w == 0 ? baseA : baseB);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    for (pid_t w : writers) {
      ::kill(w, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(w, &status, 0), w);
    }
    auto fromThisRound = [&](int64_t v) { return v >= baseA && v < baseB + kVersionsPerChild; };
    const int64_t m = MusicVersionIn(ReadBytes("music.ini"));
    ASSERT_TRUE(m == musicVersion || fromThisRound(m)) << "round " << round << ": music.ini holds " << m;
    const int64_t n = NamesVersionIn(ReadBytes("name.ini"));
    ASSERT_TRUE(n == namesVersion || fromThisRound(n)) << "round " << round << ": name.ini holds " << n;
    replaced += n != namesVersion;
    musicVersion = m;
    namesVersion = n;
  }
  std::printf("%d rounds of two writers: name.ini replaced after %d\n", kRounds, replaced);
  EXPECT_GT(replaced, 0);
  EXPECT_TRUE(plat::MessagesShown().empty());
}

}  // namespace
}  // namespace torvane
