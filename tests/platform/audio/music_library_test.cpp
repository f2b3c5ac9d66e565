// The music library's calls against a tiny module and a WAV file made here,
// heard through the virtual output.
#include "platform/music_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/audio/test_media.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/headless/testing.h"
#include "support/game_test.h"
#include "support/unique_dir.h"

namespace {

using audiotest::Advance;
using audiotest::Rms;

constexpr int kRate = plat::kOutputRate;
// A pattern of the tiny module lasts 16 rows of 6 ticks of 20 ms.
constexpr int kPatternFrames = kRate * 192 / 100;

// The music library on the captured virtual output; the files are made once.
class MusicTest : public testsupport::HeadlessGameTest {
 protected:
  MusicTest() : HeadlessGameTest(testsupport::SoundOnly(testsupport::Audio::Captured)) {}
  static void SetUpTestSuite() {
    dir_ = testsupport::UniqueTestDir();
    ASSERT_TRUE(audiotest::WriteFile(Path("tiny20.xm"), audiotest::TinyModule(20)));
    ASSERT_TRUE(audiotest::WriteFile(Path("tiny3.xm"), audiotest::TinyModule(3)));
    // One second of a 441 Hz sine at half scale, 22050 Hz mono.
    ASSERT_TRUE(audiotest::WriteFile(Path("sine.wav"), audiotest::SineWav(22050, 1, 22050, 441, 0.5)));
    ASSERT_TRUE(audiotest::WriteFile(Path("garbage.ddm"), std::vector<uint8_t>(3000, 0x5A)));
  }
  static std::string Path(const std::string& name) { return dir_ + "torvane_music_" + name; }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    ASSERT_NE(plat::BASS_Init(-1, 44100, 0x10, nullptr), 0);
  }
  void TearDown() override {
    plat::BASS_Free();
    HeadlessGameTest::TearDown();
  }

  // The game's way of starting a file (PlayMusicAt).
  plat::MusicHandle StartModule(const std::string& file, uint32_t position, uint32_t loadFlags = 5) {
    const plat::MusicHandle h = plat::BASS_MusicLoad(0, Path(file), 0, 0, loadFlags);
    EXPECT_NE(h, 0u);
    EXPECT_NE(plat::BASS_ChannelSetSync(h, plat::kSyncEnd, 0, nullptr, nullptr), 0u);
    EXPECT_NE(plat::BASS_Start(), 0);
    EXPECT_NE(plat::BASS_MusicPlayEx(h, position, -1, 1), 0);
    return h;
  }

  static std::string dir_;
};
std::string MusicTest::dir_;

TEST(MusicLibrary, ReportsTheExpectedVersion) { EXPECT_EQ(plat::BASS_GetVersion(), 0x80000u); }

// A folder or an endless device in a module's place is no module: the load
// fails at once instead of throwing or reading without end.
TEST_F(MusicTest, AFolderOrAnEndlessDeviceIsNoModule) {
  const std::string folder = testsupport::UniqueTestDir() + "torvane_music_folder.xm";
  std::filesystem::create_directories(folder);
  const std::string endless = testsupport::UniqueTestDir() + "torvane_music_endless.xm";
  std::filesystem::remove(endless);
  std::filesystem::create_symlink("/dev/zero", endless);
  EXPECT_EQ(plat::BASS_MusicLoad(0, folder, 0, 0, 5), 0u);
  EXPECT_EQ(plat::BASS_MusicLoad(0, endless, 0, 0, 5), 0u);
}

TEST(MusicLibrary, WithoutASoundOutputEveryCallIsAcceptedWithoutEffect) {
  plat::CloseAudioOutput();
  const std::string module = testsupport::UniqueTestDir() + "torvane_music_noout.xm";
  ASSERT_TRUE(audiotest::WriteFile(module, audiotest::TinyModule(2)));
  EXPECT_EQ(plat::BASS_Init(-1, 44100, 0x10, nullptr), 0);
  EXPECT_EQ(plat::BASS_StreamCreateFile(0, module, 0, 0, 0), 0u);
  EXPECT_EQ(plat::BASS_MusicLoad(0, module, 0, 0, 5), 0u);
  EXPECT_EQ(plat::BASS_ChannelSetSync(0, 2, 0, nullptr, nullptr), 0u);
  EXPECT_EQ(plat::BASS_Start(), 0);
  EXPECT_EQ(plat::BASS_StreamPlay(0, 0, 4), 0);
  EXPECT_EQ(plat::BASS_MusicPlayEx(0, 0, -1, 1), 0);
  EXPECT_EQ(plat::BASS_SetGlobalVolumes(50, 63, 63), 0);
  EXPECT_EQ(plat::BASS_Stop(), 0);
  EXPECT_EQ(plat::BASS_Free(), 0);
  EXPECT_FALSE(plat::MusicInitialised());
}

TEST_F(MusicTest, InitialisesOnceUntilFreed) {
  EXPECT_TRUE(plat::MusicInitialised());
  EXPECT_EQ(plat::BASS_Init(-1, 44100, 0x10, nullptr), 0);
  EXPECT_NE(plat::BASS_Free(), 0);
  EXPECT_FALSE(plat::MusicInitialised());
  EXPECT_NE(plat::BASS_Init(-1, 44100, 0x10, nullptr), 0);
}

TEST_F(MusicTest, TryingAStreamThenAModuleTellsTheFilesApart) {
  struct Case {
    std::string file;
    bool stream, module;
  };
  const Case cases[] = {
      {"tiny20.xm", false, true},
      {"sine.wav", true, false},
      {"garbage.ddm", false, false},
      {"missing.ddm", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::BASS_StreamCreateFile(0, Path(c.file), 0, 0, 0) != 0, c.stream) << c.file;
    EXPECT_EQ(plat::BASS_MusicLoad(0, Path(c.file), 0, 0, 5) != 0, c.module) << c.file;
  }
}

TEST_F(MusicTest, AModulePlaysFromTheOrderGiven) {
  const plat::MusicHandle h = StartModule("tiny20.xm", 7);
  EXPECT_EQ(plat::MusicOrderCount(h), 20);
  EXPECT_EQ(plat::PlayingMusic(), h);
  const auto out = Advance(kRate);
  EXPECT_GT(Rms(out), 1000.0);
  EXPECT_EQ(plat::MusicOrderOf(h), 7);
  Advance(kPatternFrames);
  EXPECT_EQ(plat::MusicOrderOf(h), 8);
  // Positions past the last order play from the first.
  ASSERT_NE(plat::BASS_MusicPlayEx(h, 20, -1, 1), 0);
  Advance(100);
  EXPECT_EQ(plat::MusicOrderOf(h), 0);
  ASSERT_NE(plat::BASS_MusicPlayEx(h, 19, -1, 1), 0);
  Advance(100);
  EXPECT_EQ(plat::MusicOrderOf(h), 19);
}

TEST_F(MusicTest, TheMusicLevelScalesTheModuleAndZeroIsSilence) {
  const plat::MusicHandle h = StartModule("tiny20.xm", 0);
  ASSERT_NE(plat::BASS_SetGlobalVolumes(99, 63, 63), 0);
  const double full = Rms(Advance(kRate / 2));
  ASSERT_NE(plat::BASS_MusicPlayEx(h, 0, -1, 1), 0);
  ASSERT_NE(plat::BASS_SetGlobalVolumes(50, 63, 63), 0);
  const double half = Rms(Advance(kRate / 2));
  EXPECT_NEAR(half / full, 50.0 / 99.0, 0.02);
  ASSERT_NE(plat::BASS_SetGlobalVolumes(0, 63, 63), 0);
  for (int16_t s : Advance(kRate / 2)) ASSERT_EQ(s, 0);
  // At level 0 the piece goes on: it is heard again where it has got to.
  ASSERT_NE(plat::BASS_SetGlobalVolumes(99, 99, 99), 0);
  EXPECT_GT(Rms(Advance(kRate / 10)), 1000.0);
  EXPECT_EQ(plat::MusicOrderOf(h), 0);
  EXPECT_EQ(plat::CurrentMusicLevels().stream, 99);
}

TEST_F(MusicTest, AModuleLoadedToLoopLoopsAndOneLoadedOnceEnds) {
  const plat::MusicHandle looped = StartModule("tiny3.xm", 0, 5);
  Advance(3 * kPatternFrames + kRate);
  EXPECT_EQ(plat::PlayingMusic(), looped);
  EXPECT_EQ(plat::MusicOrderOf(looped), 0);
  EXPECT_GT(Rms(Advance(kRate / 10)), 1000.0);

  ASSERT_NE(plat::BASS_Stop(), 0);
  const plat::MusicHandle once = StartModule("tiny3.xm", 1, 0);
  Advance(2 * kPatternFrames + kRate / 2);
  EXPECT_EQ(plat::PlayingMusic(), 0u);
  for (int16_t s : Advance(kRate / 10)) ASSERT_EQ(s, 0);
  // Flags given at play replace those of the load.
  ASSERT_NE(plat::BASS_MusicPlayEx(once, 2, plat::kMusicFlagLoop, 1), 0);
  Advance(2 * kPatternFrames);
  EXPECT_EQ(plat::PlayingMusic(), once);
}

// The game loads its piece again at every change of music and never lets a
// handle go; the handles of one file share one decoded module.
TEST_F(MusicTest, HandlesOfOneFileShareOneModuleThatPlaysForTheLastStarted) {
  std::vector<plat::MusicHandle> handles;
  for (int i = 0; i < 10; ++i) handles.push_back(StartModule("tiny20.xm", static_cast<uint32_t>(i)));
  handles.push_back(StartModule("tiny3.xm", 1));
  EXPECT_EQ(std::set<plat::MusicHandle>(handles.begin(), handles.end()).size(), handles.size());
  EXPECT_EQ(plat::LoadedModuleCount(), 2);
  // Every handle stays valid. The module plays for the handle started last,
  // from its order, and for it alone: at its own pace, not once for each
  // handle that shares it.
  const plat::MusicHandle first = handles[0], last = handles[9];
  ASSERT_NE(plat::BASS_Stop(), 0);
  ASSERT_NE(plat::BASS_Start(), 0);
  ASSERT_NE(plat::BASS_MusicPlayEx(first, 5, -1, 1), 0);
  ASSERT_NE(plat::BASS_MusicPlayEx(last, 12, -1, 1), 0);
  EXPECT_EQ(plat::PlayingMusic(), last);
  EXPECT_GT(Rms(Advance(kRate / 2)), 1000.0);
  Advance(kPatternFrames);
  EXPECT_EQ(plat::MusicOrderOf(last), 13);
  EXPECT_EQ(plat::MusicOrderOf(first), 13);
  EXPECT_EQ(plat::MusicOrderCount(first), 20);
  EXPECT_EQ(plat::MusicOrderCount(handles[10]), 3);
  // A file changed on disk under the same name is another module.
  ASSERT_TRUE(audiotest::WriteFile(Path("changing.xm"), audiotest::TinyModule(4)));
  const plat::MusicHandle before = plat::BASS_MusicLoad(0, Path("changing.xm"), 0, 0, 5);
  ASSERT_TRUE(audiotest::WriteFile(Path("changing.xm"), audiotest::TinyModule(5)));
  const plat::MusicHandle after = plat::BASS_MusicLoad(0, Path("changing.xm"), 0, 0, 5);
  EXPECT_EQ(plat::MusicOrderCount(before), 4);
  EXPECT_EQ(plat::MusicOrderCount(after), 5);
  EXPECT_EQ(plat::LoadedModuleCount(), 4);
  ASSERT_NE(plat::BASS_Free(), 0);
  EXPECT_EQ(plat::LoadedModuleCount(), 0);
}

TEST_F(MusicTest, AStreamPlaysLoopedOrOnce) {
  const plat::MusicHandle h = plat::BASS_StreamCreateFile(0, Path("sine.wav"), 0, 0, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(plat::MusicOrderOf(h), -1);
  ASSERT_NE(plat::BASS_StreamPlay(h, 0, 4), 0);
  const auto out = Advance(kRate * 3 / 2);
  // Half scale, resampled from 22050 Hz: RMS of the sine on both sides.
  EXPECT_NEAR(Rms(out), 0.5 * 32767 / std::sqrt(2.0), 150);
  EXPECT_NEAR(Rms(out, 2 * kRate + 2000, 2 * kRate + 6000), 0.5 * 32767 / std::sqrt(2.0), 300);
  EXPECT_EQ(out[2 * 100], out[2 * 100 + 1]);  // mono on both sides
  EXPECT_EQ(plat::PlayingMusic(), h);

  static int ended = 0;
  ended = 0;
  ASSERT_NE(plat::BASS_ChannelSetSync(
                h, plat::kSyncEnd, 0, [](uint32_t, plat::MusicHandle, uint32_t, void*) { ++ended; }, nullptr),
            0u);
  ASSERT_NE(plat::BASS_StreamPlay(h, 0, 0), 0);
  const auto once = Advance(kRate * 3 / 2);
  EXPECT_GT(Rms(once, 0, kRate), 10000.0);
  for (size_t i = 2 * kRate + 200; i < once.size(); ++i) ASSERT_EQ(once[i], 0) << i;
  EXPECT_EQ(plat::PlayingMusic(), 0u);
  EXPECT_EQ(ended, 1);
}

TEST_F(MusicTest, StopSilencesEverythingUntilAPieceIsPlayedAgain) {
  const plat::MusicHandle h = StartModule("tiny20.xm", 3);
  EXPECT_GT(Rms(Advance(kRate / 4)), 1000.0);
  ASSERT_NE(plat::BASS_Stop(), 0);
  EXPECT_FALSE(plat::MusicOutputStarted());
  EXPECT_EQ(plat::PlayingMusic(), 0u);
  for (int16_t s : Advance(kRate / 4)) ASSERT_EQ(s, 0);
  ASSERT_NE(plat::BASS_Start(), 0);
  for (int16_t s : Advance(kRate / 4)) ASSERT_EQ(s, 0);
  // The display-loss path: start again and play the module from order 0.
  ASSERT_NE(plat::BASS_MusicPlayEx(h, 0, -1, 1), 0);
  EXPECT_GT(Rms(Advance(kRate / 4)), 1000.0);
  EXPECT_EQ(plat::MusicOrderOf(h), 0);
}

TEST_F(MusicTest, FreeReleasesEveryHandle) {
  const plat::MusicHandle h = StartModule("tiny20.xm", 0);
  const plat::MusicHandle s = plat::BASS_StreamCreateFile(0, Path("sine.wav"), 0, 0, 0);
  ASSERT_NE(plat::BASS_Free(), 0);
  for (int16_t v : Advance(kRate / 10)) ASSERT_EQ(v, 0);
  ASSERT_NE(plat::BASS_Init(-1, 44100, 0x10, nullptr), 0);
  EXPECT_EQ(plat::BASS_MusicPlayEx(h, 0, -1, 1), 0);
  EXPECT_EQ(plat::BASS_StreamPlay(s, 0, 4), 0);
  EXPECT_EQ(plat::BASS_ChannelSetSync(h, 2, 0, nullptr, nullptr), 0u);
}

TEST_F(MusicTest, MusicAndSoundBuffersShareTheOutput) {
  auto device = plat::SoundDevice::Create();
  auto b = device->CreateBuffer({1, kRate, 16}, kRate * 2);
  std::vector<int16_t> ones(kRate, 4000);
  ASSERT_TRUE(b->Write(0, ones.data(), kRate * 2));
  const plat::MusicHandle h = plat::BASS_StreamCreateFile(0, Path("sine.wav"), 0, 0, 0);
  ASSERT_NE(plat::BASS_StreamPlay(h, 0, 4), 0);
  const auto music = Advance(kRate / 2);
  ASSERT_NE(plat::BASS_StreamPlay(h, 0, 4), 0);
  ASSERT_TRUE(b->Play(false));
  const auto both = Advance(kRate / 2);
  ASSERT_EQ(music.size(), both.size());
  for (size_t i = 0; i < music.size(); i += 97) ASSERT_NEAR(both[i] - music[i], 4000, 1) << i;
}

}  // namespace
