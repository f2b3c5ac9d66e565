// The game's effects: the bank it loads, PlayEffect, the one-shot idiom with
// its message, the weather loops and the volume scale.
#include "audio/effects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/bank_samples.h"
#include "audio/sound_bank.h"
#include "audio/sound_mixer.h"
#include "platform/audio/test_media.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "support/game_test.h"
#include "support/unique_dir.h"

namespace torvane {
namespace {

using audiotest::Advance;
using audiotest::Constant;

// The game's mixer on the captured virtual output, in a fresh folder where
// the test writes the bank.
class EffectsTest : public testsupport::HeadlessGameTest {
 protected:
  EffectsTest()
      : HeadlessGameTest(testsupport::SoundOnly(testsupport::Audio::Captured).In(testsupport::WorkFolder::Empty)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    // Drops whatever device the mixer already holds, so that CreateDevice opens a new one on the
    // captured output. The tests read their sound from there, hence the assertion that sound is
    // available.
    mixer.Shutdown();
    mixer.CreateDevice();
    ASSERT_EQ(mixer.SoundAvailable(), 1);
    plat::ClearMessagesShown();
    // The order is effects volume, ambient volume, weather; TearDown puts them back by the same
    // indices.
    saved_ = {game.EffectsVolume, game.AmbientVolume, game.WeatherKind};
  }
  void TearDown() override {
    mixer.Shutdown();
    HeadlessGameTest::TearDown();
    game.EffectsVolume = saved_[0];
    game.AmbientVolume = saved_[1];
    game.WeatherKind = static_cast<int16_t>(saved_[2]);
  }
  // Sample 18 a short click, 23 and 24 loops, 25 a longer one-shot.
  void WriteAndLoadBank() {
    // The levels tell the samples apart by ear: a captured value of 2300 can only be sample 23 at
    // full volume, and 2000 is two clicks at once. At 44100 Hz, 441 frames last 10 ms and 44100
    // frames one second.
    ASSERT_TRUE(
        audiotest::WriteFile(kSoundBankFile, EncodeBank({Constant(18, 441, 1000), Constant(23, 441, 2300, 1),
                                                         Constant(24, 441, 2400, 1), Constant(25, 44100, 2500)})));
    LoadSoundBank();
    ASSERT_TRUE(plat::MessagesShown().empty());
  }

  std::array<int32_t, 3> saved_{};
};

TEST(EffectLog, NamesTheChannelAndTheSoundInWindows1251) {
  const std::string text = EffectLogText(3, 17);
  // "Канал: 3  Звук : 17" in the Windows-1251 code page.
  const std::string expected = "\xCA\xE0\xED\xE0\xEB: 3  \xC7\xE2\xF3\xEA : 17";
  EXPECT_EQ(text, expected);
  // A hex escape swallows the hex digits that follow it, so a digit placed right after one would
  // change the byte. Here a colon or a space ends each run of escapes.
  EXPECT_EQ(EffectLogText(0, 26), "\xCA\xE0\xED\xE0\xEB: 0  \xC7\xE2\xF3\xEA : 26");
}

TEST_F(EffectsTest, AMissingBankIsReportedAndTheGameGoesOn) {
  LoadSoundBank();
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  EXPECT_EQ(plat::MessagesShown()[0],
            "error load music game\nsound.sdf: missing or cannot be opened: the game plays without sound effects");
  PlayOneShot(kSoundClick, 10000);
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
}

TEST_F(EffectsTest, EachEffectWritesOneLogEntryWhileTheLogIsOn) {
  WriteAndLoadBank();
  const uint8_t savedLog = game.DebugLog;
  game.DebugLog = 1;
  std::filesystem::remove("log.txt");
  PlayEffect(3, kSoundClick, 1, 10000);
  PlayEffect(4, 0, 1, 10000);  // no sample, no entry
  game.DebugLog = 0;
  PlayEffect(5, kSoundClick, 1, 10000);  // the log is off
  game.DebugLog = savedLog;
  // Read in binary mode, because the entry starts with a raw length byte and its text is not
  // ASCII.
  const std::vector<uint8_t> log = [] {
    std::ifstream in("log.txt", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  const std::string text(log.begin(), log.end());
  EXPECT_NE(text.find(EffectLogText(3, kSoundClick)), std::string::npos);
  EXPECT_EQ(text.find(EffectLogText(4, 0)), std::string::npos);
  EXPECT_EQ(text.find(EffectLogText(5, kSoundClick)), std::string::npos);
  // One archive string: a length byte, then the entry.
  ASSERT_FALSE(log.empty());
  // The length byte doesn't count itself. The equality also shows that the file holds exactly one
  // entry: a second one would make it longer than the first length says.
  EXPECT_EQ(log[0], log.size() - 1);
}

TEST_F(EffectsTest, PlayEffectWithIdZeroTouchesNoChannel) {
  WriteAndLoadBank();
  const int32_t c = mixer.AllocateChannel();
  PlayEffect(c, 0, 1, 10000);
  EXPECT_EQ(mixer.Channel(c).hasBuffer, 0);
  EXPECT_EQ(mixer.Channel(c).autoRelease, 0);
  // Getting the next number shows that channel c is still taken: the call with id 0 neither used
  // it nor released it.
  EXPECT_EQ(mixer.AllocateChannel(), c + 1);
  PlayEffect(c, kSoundClick, 0, 10000);
  EXPECT_EQ(mixer.Channel(c).hasBuffer, 1);
  EXPECT_EQ(Advance(10)[0], 1000);
}

TEST_F(EffectsTest, AOneShotTakesAFreshChannelAndLetsItGo) {
  WriteAndLoadBank();
  PlayOneShot(kSoundClick, 10000);
  EXPECT_EQ(mixer.Channel(1).hasBuffer, 1);
  EXPECT_EQ(mixer.Channel(1).autoRelease, 1);
  PlayOneShot(kSoundClick, 10000);
  EXPECT_EQ(mixer.Channel(2).hasBuffer, 1);
  // Both clicks sound together, so their levels add up: 1000 + 1000.
  EXPECT_EQ(Advance(10)[0], 2000);
  Advance(1000);
  // Both finished: the next one-shot reuses channel 1.
  PlayOneShot(kSoundThunder, 10000);
  EXPECT_EQ(mixer.Channel(1).hasBuffer, 1);
  // Channel 2 is free again as well, though the new sound only needed channel 1.
  EXPECT_EQ(mixer.Channel(2).allocated, 0);
  EXPECT_TRUE(plat::MessagesShown().empty());
}

TEST_F(EffectsTest, WithNoFreeChannelTheEffectStillPlaysOnChannelZero) {
  WriteAndLoadBank();
  // AllocateChannel returns 0 when nothing is free. These channels get no sound, so none of them
  // finishes and becomes free again before the effect is played.
  while (mixer.AllocateChannel() != 0) {
  }
  PlayOneShot(kSoundThunder, 10000);
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  EXPECT_EQ(plat::MessagesShown()[0], "no free chanel");
  EXPECT_EQ(mixer.Channel(0).hasBuffer, 1);
  EXPECT_EQ(Advance(10)[0], 2500);
  // An explosion says nothing; it takes over channel 0.
  PlayOneShotQuiet(kSoundClick, 10000);
  EXPECT_EQ(plat::MessagesShown().size(), 1u);
  // The level is 1000 and not 3500: the click replaces the thunder on channel 0 instead of mixing
  // with it.
  EXPECT_EQ(Advance(10)[0], 1000);
  EXPECT_EQ(TakeEffectChannel(true), 0);
  EXPECT_EQ(plat::MessagesShown().size(), 1u);
}

TEST_F(EffectsTest, TheWeatherLoopMatchesTheWeather) {
  WriteAndLoadBank();
  game.AmbientVolume = 9400;
  struct Case {
    int16_t weather;
    int16_t heard;
  };
  // Volumes count hundredths of a decibel up to 10000, so 9400 is 6 dB down, a factor of about
  // 0.501. Rain gives 2300 * 0.501 = 1153 and snow 2400 * 0.501 = 1203, with a tolerance of 1 for
  // rounding. Weather 0 and 3 take a channel but put no buffer in it.
  for (const Case c : {Case{1, 1153}, Case{2, 1203}, Case{0, 0}, Case{3, 0}}) {
    game.WeatherKind = c.weather;
    const int32_t channel = StartWeatherSound();
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(mixer.Channel(channel).allocated, 1);
    EXPECT_EQ(mixer.Channel(channel).hasBuffer, c.weather == 1 || c.weather == 2 ? 1 : 0);
    Advance(44100);  // far longer than the sample: it loops
    EXPECT_NEAR(Advance(10)[0], c.heard, 1) << c.weather;
    EXPECT_EQ(mixer.AllocateChannel(), 2);
    // The end of a round ends the loop and frees every channel.
    mixer.StopAll();
    // Stopping alone doesn't give back a channel that was allocated without a sound. The next case
    // expects channel 1 again, so both channel 1 and the 2 taken above must be released.
    mixer.ReleaseAll();
    for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
  }
}

TEST_F(EffectsTest, DecliningToQuitStartsANewRainLoop) {
  WriteAndLoadBank();
  game.AmbientVolume = 10000;
  game.WeatherKind = 1;
  const int32_t first = StartWeatherSound();
  mixer.StopAll();  // the quit question
  const int32_t second = StartWeatherSound();
  EXPECT_EQ(second, first);  // the stopped loop's channel is reclaimed
  EXPECT_EQ(plat::PlayingBufferCount(), 1);
  // One loop at full volume; if the first were still running, the level would be 4600.
  EXPECT_EQ(Advance(10)[0], 2300);
}

TEST_F(EffectsTest, WithEffectsOffEffectsStillTakeChannelsButAreSilent) {
  WriteAndLoadBank();
  game.EffectsVolume = 0;
  PlayOneShot(kSoundThunder, game.EffectsVolume);
  EXPECT_EQ(mixer.Channel(1).hasBuffer, 1);
  // Volume 0 on the game's scale becomes -10000 on the buffer, the scale being shifted by 10000.
  // The sound still runs, so it holds its channel as an audible one would.
  EXPECT_EQ(mixer.Channel(1).buffer->Volume(), -10000);
  EXPECT_EQ(mixer.IsPlaying(1), 1);
  for (int16_t s : Advance(1000)) ASSERT_EQ(s, 0);
}

TEST(EffectsWithoutDevice, NoMessageAndNoSound) {
  plat::UseClock(plat::ClockKind::Virtual);
  plat::CloseAudioOutput();
  mixer.Shutdown();
  mixer.CreateDevice();
  ASSERT_EQ(mixer.SoundAvailable(), 0);
  plat::ClearMessagesShown();
  LoadSoundBank();
  // Many calls in a row, because running out of channels would show up as a message below.
  for (int i = 0; i < 600; ++i) PlayOneShot(kSoundClick, 10000);
  game.WeatherKind = 1;
  StartWeatherSound();
  EXPECT_TRUE(plat::MessagesShown().empty());
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
  // This test has no fixture to restore the weather, so it resets it for the tests that follow.
  game.WeatherKind = 0;
}

TEST(GeneratedBank, HoldsEveryEffectOfTheGame) {
  plat::UseClock(plat::ClockKind::Virtual);
  ASSERT_TRUE(plat::OpenVirtualAudioOutput());
  SoundMixer m;
  ASSERT_EQ(m.LoadBank(std::string(TORVANE_DATA_DIR) + "/sound.sdf", kSoundBankQuality), 1);
  // The loop needs the effect ids to be contiguous. The checks on slots 1 and 27 below pin the
  // range from outside: ids must lie within 2 to 26.
  for (int id = kSoundPurchase; id <= kSoundAirRaid; ++id) {
    const SampleSlot& s = m.Slot(id);
    EXPECT_EQ(s.loaded, 1) << id;
    EXPECT_EQ(s.rate, 44100u) << id;
    EXPECT_EQ(s.bits, 16) << id;
    EXPECT_GT(s.size, 4410u) << id;
    EXPECT_EQ(s.loop, id == kSoundRain || id == kSoundSnow ? 1 : 0) << id;
  }
  EXPECT_EQ(m.Slot(1).loaded, 0);
  EXPECT_EQ(m.Slot(27).loaded, 0);
  plat::CloseAudioOutput();
}

}  // namespace
}  // namespace torvane
