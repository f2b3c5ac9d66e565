// The game's music: the calls PlayMusic makes, and the sequence of levels,
// fades and pieces, checked call by call with their clock times.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/music.h"
#include "platform/audio/test_media.h"
#include "platform/clock.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/game_test.h"
#include "support/unique_dir.h"

namespace torvane {
namespace {

using Call = std::pair<std::string, std::vector<int64_t>>;
// The clock and the traced call times count nanoseconds, so 100 * kMs is one fade step of 100 ms.
constexpr int64_t kMs = 1000000;

// The calls, without results and times.
std::vector<Call> Calls(const std::vector<plat::MusicCall>& trace) {
  std::vector<Call> out;
  // Dropping result and time lets a whole trace be compared with a literal list; the tests that
  // care about those two read them from the trace itself.
  for (const auto& c : trace) out.emplace_back(c.name, c.args);
  return out;
}

// The expected form of a level change. Only the first argument varies in these tests; the other
// two stay at 63 even when the music is faded to 0.
Call Volumes(int64_t level) { return {"SetGlobalVolumes", {level, 63, 63}}; }

// The music library on the virtual output, in a fresh folder holding a tiny
// module under each of the game's music names and a short WAV stream.
class MusicSequenceTest : public testsupport::HeadlessGameTest {
 protected:
  MusicSequenceTest()
      : HeadlessGameTest(testsupport::SoundOnly(testsupport::Audio::Output).In(testsupport::WorkFolder::Empty)) {}
  void SetUp() override {
    // A fatal failure inside the base SetUp would only return from that function, so the macro is
    // needed to stop this one as well.
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    for (const char* name : {kMenuMusic, kIntroMusic, kBattleMusic, kStoreMusic})
      ASSERT_TRUE(audiotest::WriteFile(name, audiotest::TinyModule(20)));
    ASSERT_TRUE(audiotest::WriteFile("stream.ddm", audiotest::SineWav(22050, 1, 22050, 441, 0.5)));
    ASSERT_EQ(InitMusic(), 0);
    // The music state and the game's volume are globals that outlive a test. The handles are
    // cleared here so none is left from an earlier test, and the volume is saved for TearDown to
    // put back.
    music = MusicState{};
    savedVolume_ = game.MusicVolume;
    // Tracing starts last, so the calls InitMusic makes are not in the trace and a test sees its
    // own calls from index 0.
    plat::TraceMusicCalls(true);
  }
  void TearDown() override {
    // Tracing goes off before the library is freed, which keeps this Free out of the trace.
    plat::TraceMusicCalls(false);
    plat::BASS_Free();
    HeadlessGameTest::TearDown();
    game.MusicVolume = savedVolume_;
  }

  int32_t savedVolume_ = 0;
};

// The return value tells the two cases apart: 2 when there is no output to start on, 0 once one is
// open. The output is closed first because the test must not depend on what ran before it.
TEST(MusicInit, ReportsALibraryThatCannotStart) {
  plat::CloseAudioOutput();
  EXPECT_EQ(InitMusic(), 2);
  ASSERT_TRUE(plat::OpenVirtualAudioOutput());
  EXPECT_EQ(InitMusic(), 0);
  plat::BASS_Free();
  plat::CloseAudioOutput();
}

// PlayMusicAt finds out what a file is by trying it: first as a stream, and when that gives 0, as
// a module. A module therefore costs five calls, and the position ends up as the second argument
// of MusicPlayEx.
TEST_F(MusicSequenceTest, AModuleIsLoadedSyncedStartedAndPlayedFromItsPosition) {
  EXPECT_EQ(PlayMusicAt(kIntroMusic, 9), 0);
  const auto trace = plat::TakeMusicCalls();
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[0].name, "StreamCreateFile");
  EXPECT_EQ(trace[0].file, kIntroMusic);
  EXPECT_EQ(trace[0].args, (std::vector<int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(trace[0].result, 0);
  EXPECT_EQ(trace[1].name, "MusicLoad");
  EXPECT_EQ(trace[1].args, (std::vector<int64_t>{0, 0, 0, 5}));
  const int64_t module = trace[1].result;
  ASSERT_NE(module, 0);
  EXPECT_EQ(music.module, static_cast<plat::MusicHandle>(module));
  EXPECT_EQ(music.stream, 0u);
  // The order matters here: the sync is set on the handle before the output starts and before the
  // piece plays.
  EXPECT_EQ(Calls({trace.begin() + 2, trace.end()}),
            (std::vector<Call>{
                {"ChannelSetSync", {module, 2, 0, 0, 0}}, {"Start", {}}, {"MusicPlayEx", {module, 9, -1, 1}}}));
  // The position is also checked by its effect: once 100 frames have been rendered, the module
  // itself reports order 9.
  audiotest::Advance(100);
  EXPECT_EQ(plat::MusicOrderOf(music.module), 9);
}

// The stream attempt succeeds here, so no MusicLoad follows and the trace has four calls instead
// of five. The position 7 appears in none of them.
TEST_F(MusicSequenceTest, AStreamIgnoresThePositionAndKeepsTheModuleHandle) {
  ASSERT_EQ(PlayMusic(kMenuMusic), 0);
  const plat::MusicHandle module = music.module;
  // Taking the trace also empties it. Without this the menu piece's calls would come first and
  // trace[0] would not be the stream's creation.
  plat::TakeMusicCalls();
  EXPECT_EQ(PlayMusicAt("stream.ddm", 7), 0);
  const auto trace = plat::TakeMusicCalls();
  ASSERT_EQ(trace.size(), 4u);
  const int64_t stream = trace[0].result;
  ASSERT_NE(stream, 0);
  EXPECT_EQ(music.stream, static_cast<plat::MusicHandle>(stream));
  EXPECT_EQ(music.module, module);
  EXPECT_EQ(
      Calls({trace.begin() + 1, trace.end()}),
      (std::vector<Call>{{"ChannelSetSync", {stream, 2, 0, 0, 0}}, {"Start", {}}, {"StreamPlay", {stream, 0, 4}}}));
}

// When both attempts fail, PlayMusicAt must leave the state alone: the old handle is still the one
// that plays, and later code stops or restarts it through that state.
TEST_F(MusicSequenceTest, AFileThatIsNeitherGivesThreeAndKeepsTheHandles) {
  ASSERT_EQ(PlayMusic(kMenuMusic), 0);
  const MusicState before = music;
  EXPECT_EQ(PlayMusic("missing.ddm"), 3);
  EXPECT_EQ(music.module, before.module);
  EXPECT_EQ(music.stream, 0u);
  EXPECT_EQ(plat::PlayingMusic(), before.module);  // what played goes on
}

// The fades at the volumes where their steps differ.
TEST_F(MusicSequenceTest, FadesStepAndSleepAsTheVolumeSays) {
  struct Case {
    int32_t volume;
    std::vector<int64_t> fadeIn;   // levels before the final one
    std::vector<int64_t> fadeOut;  // levels before the final 0
  };
  // At volume 99 a fade moves by 4: up through 0, 4 ... 96 and down through 99, 95 ... 3, which is
  // 25 levels each way. The last step is shorter, as the final level is set exactly: 96 to 99, or
  // 3 to 0.
  std::vector<int64_t> up99, down99;
  for (int l = 0; l < 99; l += 4) up99.push_back(l);
  for (int l = 99; l > 0; l -= 4) down99.push_back(l);
  // Volume 10 moves by 1, so it takes ten levels and then the final one. Volume 0 still makes one
  // step before the final call, so 0 is set twice.
  const Case cases[] = {
      {0, {0}, {0}},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {99, up99, down99},
  };
  ASSERT_EQ(up99.size(), 25u);
  for (const Case& c : cases) {
    game.MusicVolume = c.volume;
    plat::TakeMusicCalls();
    const int64_t start = plat::NowNs();
    FadeInMusic();
    auto trace = plat::TakeMusicCalls();
    std::vector<Call> expected;
    for (int64_t l : c.fadeIn) expected.push_back(Volumes(l));
    expected.push_back(Volumes(c.volume));
    EXPECT_EQ(Calls(trace), expected) << c.volume;
    // Call number i falls at i * 100 ms, so each level is set first and slept on afterwards. The
    // check below shows that the final level is slept on too: 11 calls at volume 10 take 1100 ms.
    for (size_t i = 0; i < trace.size(); ++i)
      EXPECT_EQ(trace[i].timeNs - start, static_cast<int64_t>(i) * 100 * kMs) << c.volume << " " << i;
    EXPECT_EQ(plat::NowNs() - start, static_cast<int64_t>(trace.size()) * 100 * kMs);

    const int64_t outStart = plat::NowNs();
    FadeOutMusic();
    trace = plat::TakeMusicCalls();
    expected.clear();
    for (int64_t l : c.fadeOut) expected.push_back(Volumes(l));
    expected.push_back(Volumes(0));
    expected.push_back({"Stop", {}});
    EXPECT_EQ(Calls(trace), expected) << c.volume;
    // The levels before the end plus the final 0. At volume 10 that is 11 steps, so Stop comes at
    // 1100 ms, and the function returns 200 ms later, at 1300 ms.
    const size_t steps = c.fadeOut.size() + 1;
    EXPECT_EQ(trace.back().timeNs - outStart, static_cast<int64_t>(steps) * 100 * kMs);
    EXPECT_EQ(plat::NowNs() - outStart, static_cast<int64_t>(steps) * 100 * kMs + 200 * kMs);
  }
}

TEST_F(MusicSequenceTest, TheRoundGoesFromIntroToBattle) {
  game.MusicVolume = 40;
  PrepareGameMusic();
  // The start order is random, so the test draws it first and then sets the same seed again for
  // the game to draw the same number. This holds only while the order is the first number
  // StartRoundIntroMusic draws.
  SetRandomState(12345);
  const int32_t position = RandomInt(kIntroPositions);
  SetRandomState(12345);
  StartRoundIntroMusic();
  auto trace = plat::TakeMusicCalls();
  ASSERT_GE(trace.size(), 8u);
  EXPECT_EQ(Calls({trace.begin(), trace.begin() + 3}), (std::vector<Call>{Volumes(40), {"Stop", {}}, Volumes(0)}));
  EXPECT_EQ(trace[3].file, kIntroMusic);
  EXPECT_EQ(trace.back().name, "MusicPlayEx");
  EXPECT_EQ(trace.back().args[1], position);
  audiotest::Advance(10);
  EXPECT_EQ(plat::MusicOrderOf(music.module), position);
  // Level 0 while the intro starts: nothing is heard.
  plat::SetAudioCapture(true);
  for (int16_t s : audiotest::Advance(4410)) ASSERT_EQ(s, 0);
  FadeInMusic();
  // The fade brings the level back to 40, so the same module that was silent above is now heard.
  EXPECT_GT(audiotest::Rms(audiotest::Advance(4410)), 500.0);
  FadeOutMusic();
  EXPECT_EQ(plat::PlayingMusic(), 0u);
  plat::TakeMusicCalls();
  StartBattleMusic();
  trace = plat::TakeMusicCalls();
  EXPECT_EQ(trace[0].file, kBattleMusic);
  // The fade-out left the level at 0, so the battle piece has to set it again; it does so after
  // the piece has started at order 0.
  EXPECT_EQ(Calls({trace.end() - 2, trace.end()}),
            (std::vector<Call>{{"MusicPlayEx", {music.module, 0, -1, 1}}, Volumes(40)}));
  EXPECT_GT(audiotest::Rms(audiotest::Advance(4410)), 500.0);
  plat::SetAudioCapture(false);
}

// Each frame sets the level it is given and returns the next one. Six frames from 3 set 3, 2, 1,
// 0, 0, 0: the level stays at 0 and never goes below it.
TEST_F(MusicSequenceTest, TheEndOfRoundLowersTheLevelEachFrame) {
  game.MusicVolume = 3;
  int32_t level = EndOfRoundMusicStart();
  for (int frame = 0; frame < 6; ++frame) level = EndOfRoundMusicFrame(level);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(Calls(plat::TakeMusicCalls()),
            (std::vector<Call>{Volumes(3), Volumes(2), Volumes(1), Volumes(0), Volumes(0), Volumes(0)}));
}

TEST_F(MusicSequenceTest, MenuAndStoreStopThenPlayTheirPiece) {
  game.MusicVolume = 77;
  StartMenuMusic();
  auto trace = plat::TakeMusicCalls();
  EXPECT_EQ(trace.front().name, "Stop");
  EXPECT_EQ(trace[1].file, kMenuMusic);
  EXPECT_EQ(Calls({trace.end() - 1, trace.end()}), std::vector<Call>{Volumes(77)});

  const int64_t start = plat::NowNs();
  StartStoreMusic();
  trace = plat::TakeMusicCalls();
  EXPECT_EQ(trace.front().name, "Stop");
  EXPECT_EQ(trace[1].file, kStoreMusic);
  EXPECT_EQ(trace.back().name, "SetGlobalVolumes");
  EXPECT_EQ(trace.back().args, (std::vector<int64_t>{77, 63, 63}));
  EXPECT_EQ(trace.back().timeNs - start, 300 * kMs);
  // The play call is made at once and the level follows 300 ms later, so the wait lies between the
  // two and not before the piece starts.
  EXPECT_EQ(trace[trace.size() - 2].timeNs - start, 0);

  // Stopping by hand stands for the loss. The restart then plays the module already loaded from
  // order 0, with no file call and no new handle.
  plat::BASS_Stop();
  plat::TakeMusicCalls();
  RestartMusicAfterDisplayLoss();
  EXPECT_EQ(Calls(plat::TakeMusicCalls()),
            (std::vector<Call>{{"Start", {}}, {"MusicPlayEx", {music.module, 0, -1, 1}}}));
  EXPECT_EQ(plat::PlayingMusic(), music.module);

  ShutdownMusic();
  EXPECT_EQ(Calls(plat::TakeMusicCalls()), (std::vector<Call>{{"Stop", {}}, {"Free", {}}}));
  EXPECT_FALSE(plat::MusicInitialised());
}

// Game code does not have to ask whether music works: the calls are still made, MusicLoad gives 0
// and nothing plays.
TEST_F(MusicSequenceTest, WithoutALibraryTheSameCallsAreMadeAndNothingPlays) {
  plat::BASS_Free();
  plat::CloseAudioOutput();
  EXPECT_EQ(InitMusic(), 2);
  game.MusicVolume = 10;
  plat::TakeMusicCalls();
  StartRoundIntroMusic();
  FadeInMusic();
  const auto trace = plat::TakeMusicCalls();
  ASSERT_GE(trace.size(), 6u);
  EXPECT_EQ(trace[3].name, "MusicLoad");
  EXPECT_EQ(trace[3].result, 0);
  EXPECT_EQ(plat::PlayingMusic(), 0u);
  // The fixture started with an open output, so one is put back before TearDown runs.
  ASSERT_TRUE(plat::OpenVirtualAudioOutput());
}

}  // namespace
}  // namespace torvane
