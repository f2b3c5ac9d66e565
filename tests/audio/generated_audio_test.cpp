// Our own sound bank and music, as the build generates them: every effect
// and every piece sounds without clipping, the effects levelled by loudness
// in the order of the size of what happens, with headroom above them, and
// the loops and the intro's start points hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_bank.h"
#include "loudness/loudness.h"
#include "platform/audio/test_media.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/headless/testing.h"
#include "platform/music_library.h"
#include "support/game_test.h"
#include "support/unique_dir.h"

namespace torvane {
namespace {

const std::string kData = TORVANE_DATA_DIR;

double Db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Levels {
  double peakDb, rmsDb;
  int maxAbs;
};

Levels Measure(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  int maxAbs = 0;
  for (size_t i = from; i < to; ++i) maxAbs = std::max(maxAbs, std::abs(static_cast<int>(s[i])));
  return {Db(maxAbs / 32768.0), Db(audiotest::Rms(s, from, to) / 32768.0), maxAbs};
}

std::vector<int16_t> Samples16(const BankEntry& e) {
  std::vector<int16_t> out(e.data.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(static_cast<uint16_t>(e.data[2 * i] | e.data[2 * i + 1] << 8));
  return out;
}

DecodedBank GeneratedBank() {
  const std::vector<uint8_t> file = ReadAll(kData + "/sound.sdf");
  return DecodeBank(file.data(), file.size(), kSoundBankQuality);
}

// A slot as the device plays it: stereo, a mono sample on both sides.
std::vector<float> AsPlayed(const BankEntry& e) {
  const std::vector<float> s = loudness::FromPcm16(Samples16(e));
  return e.channels == 2 ? s : loudness::DualMono(s);
}

TEST(GeneratedSounds, EveryEffectSoundsAtOnceWithHeadroomAndNoOffset) {
  const DecodedBank bank = GeneratedBank();
  ASSERT_TRUE(bank.headerRead);
  EXPECT_EQ(bank.damagedFrom, 0);
  for (int id = kSoundPurchase; id <= kSoundAirRaid; ++id) {
    const BankEntry& e = bank.entries[id];
    ASSERT_TRUE(e.whole) << id;
    const std::vector<int16_t> s = Samples16(e);
    const Levels all = Measure(s);
    // Room above every effect for the others that sound with it.
    EXPECT_LE(all.peakDb, -2.45) << "effect " << id;
    EXPECT_GT(all.peakDb, -20.0) << id;
    // No constant offset: it would only take headroom (the siren's uneven
    // square wave had 3 % of full scale).
    double sum = 0;
    for (int16_t v : s) sum += v;
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.005 * 32768) << "effect " << id;
    // It sounds from its start: the first 30 ms are not silent, even where
    // the sound swells in.
    const size_t first = static_cast<size_t>(0.03 * e.rate) * e.channels;
    EXPECT_GT(Measure(s, 0, first).rmsDb, all.rmsDb - 30.0) << id;
  }
}

// The bank is levelled by how loud each effect sounds (the loudest 400 ms,
// K-weighted), in the order of the size of what happens.
TEST(GeneratedSounds, LoudnessFollowsTheSizeOfWhatHappens) {
  const DecodedBank bank = GeneratedBank();
  ASSERT_TRUE(bank.headerRead);
  struct Step {
    const char* name;
    std::vector<int> ids;
  };
  // From the loudest down; every effect of a step is louder than every
  // effect of the steps after it.
  const Step steps[] = {
      {"castle destroyed", {kSoundCastleDestroyed}},
      {"big explosions", {kSoundExplosion, kSoundBombExplosion}},
      {"small explosions", {kSoundGrenadeExplosion, kSoundGroundExplosion, kSoundBallExplosion, kSoundArrowHit}},
      {"launches", {kSoundHeavyLaunch, kSoundLightLaunch, kSoundArrowLaunch, kSoundBallLaunch}},
      {"flights", {kSoundSuperGrenadeFlight, kSoundBombRelease, kSoundGimletDrilling}},
      {"clicks", {kSoundClick, kSoundHover}},
  };
  double above = 0.0;  // the quietest of the steps before
  for (const Step& step : steps) {
    double loudest = loudness::kSilence, quietest = 0.0;
    for (int id : step.ids) {
      const double lufs = loudness::MaxMomentary(AsPlayed(bank.entries[id]));
      loudest = std::max(loudest, lufs);
      quietest = std::min(quietest, lufs);
    }
    EXPECT_LT(loudest, above - 0.9) << step.name;
    // Each step is set by loudness, so its effects lie close together.
    EXPECT_LT(loudest - quietest, 3.0) << step.name;
    above = quietest;
  }
  // The clicks are heard, and the castle's fall is not squashed to the top.
  EXPECT_GT(above, -36.0);
  EXPECT_LT(loudness::MaxMomentary(AsPlayed(bank.entries[kSoundCastleDestroyed])), -9.0);
}

TEST(GeneratedSounds, TheWeatherLoopsHaveNoSeam) {
  const DecodedBank bank = GeneratedBank();
  for (int id : {kSoundRain, kSoundSnow}) {
    const BankEntry& e = bank.entries[id];
    ASSERT_EQ(e.loop, 1);
    ASSERT_EQ(e.channels, 2);
    const std::vector<int16_t> s = Samples16(e);
    const size_t frames = s.size() / 2;
    ASSERT_GT(frames, 44100u * 3);  // long enough not to be heard repeating at once
    for (int c = 0; c < 2; ++c) {
      // The jump from the last frame back to the first is no bigger than
      // the steps the sound takes anyway.
      std::vector<int> steps;
      for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(s[2 * i + c] - s[2 * (i - 1) + c]));
      std::sort(steps.begin(), steps.end());
      const int p99 = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::abs(s[c] - s[2 * (frames - 1) + c]), p99) << id << " side " << c;
    }
  }
}

// The music library at full volume on the captured virtual output.
class GeneratedMusic : public testsupport::HeadlessGameTest {
 protected:
  GeneratedMusic() : HeadlessGameTest(testsupport::SoundOnly(testsupport::Audio::Captured)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    ASSERT_NE(plat::BASS_Init(-1, 44100, 0x10, nullptr), 0);
    ASSERT_NE(plat::BASS_SetGlobalVolumes(99, 63, 63), 0);
  }
  void TearDown() override {
    plat::BASS_Free();
    HeadlessGameTest::TearDown();
  }
  plat::MusicHandle Load(const std::string& name) {
    const std::string path = kData + "/" + name;
    EXPECT_EQ(plat::BASS_StreamCreateFile(0, path, 0, 0, 0), 0u) << name;
    const plat::MusicHandle h = plat::BASS_MusicLoad(0, path, 0, 0, 5);
    EXPECT_NE(h, 0u) << name;
    return h;
  }
};

TEST_F(GeneratedMusic, EveryPieceIsAModuleThatPlaysWithoutClippingOrSilence) {
  for (const char* name : {kMenuMusic, kIntroMusic, kBattleMusic, kStoreMusic}) {
    const plat::MusicHandle h = Load(name);
    ASSERT_NE(plat::BASS_Start(), 0);
    ASSERT_NE(plat::BASS_MusicPlayEx(h, 0, -1, 1), 0);
    const std::vector<int16_t> s = audiotest::Advance(44100 * 30);
    const Levels all = Measure(s);
    EXPECT_LT(all.maxAbs, 32767) << name << " clips";
    EXPECT_GT(all.rmsDb, -30.0) << name;
    EXPECT_LT(all.rmsDb, -12.0) << name;
    // No second of it is silent.
    for (size_t second = 0; second < 30; ++second)
      EXPECT_GT(Measure(s, second * 88200, (second + 1) * 88200).rmsDb, -40.0) << name << " at " << second << " s";
    plat::BASS_Stop();
  }
}

TEST_F(GeneratedMusic, TheIntroMayStartAtAnyOfItsFirstFifteenOrders) {
  const plat::MusicHandle h = Load(kIntroMusic);
  ASSERT_GE(plat::MusicOrderCount(h), 15);
  for (uint32_t order = 0; order <= 14; ++order) {
    ASSERT_NE(plat::BASS_MusicPlayEx(h, order, -1, 1), 0);
    // The march is going from the first beat.
    const std::vector<int16_t> s = audiotest::Advance(44100 / 4);
    EXPECT_GT(Measure(s).rmsDb, -30.0) << "order " << order;
    EXPECT_EQ(plat::MusicOrderOf(h), static_cast<int>(order));
  }
}

TEST_F(GeneratedMusic, EveryPieceLoopsWithoutAGap) {
  for (const char* name : {kMenuMusic, kIntroMusic, kBattleMusic, kStoreMusic}) {
    const plat::MusicHandle h = Load(name);
    const int orders = plat::MusicOrderCount(h);
    // Start in the last order and play on across the loop.
    ASSERT_NE(plat::BASS_Start(), 0);
    ASSERT_NE(plat::BASS_MusicPlayEx(h, static_cast<uint32_t>(orders - 1), -1, 1), 0);
    bool wrapped = false;
    for (int step = 0; step < 40 && !wrapped; ++step) {
      const std::vector<int16_t> s = audiotest::Advance(44100 / 4);
      EXPECT_GT(Measure(s).rmsDb, -40.0) << name << " step " << step;
      wrapped = plat::MusicOrderOf(h) == 0;
    }
    EXPECT_TRUE(wrapped) << name;
    EXPECT_EQ(plat::PlayingMusic(), h);
    EXPECT_GT(Measure(audiotest::Advance(44100)).rmsDb, -40.0) << name;
    plat::BASS_Stop();
  }
}

// torvane-tools bank lists the slots and writes one as a WAV file.
TEST(BankTool, ListsTheSlotsAndExportsOne) {
  const std::string bank = kData + "/sound.sdf";
  std::FILE* p = popen((std::string(TORVANE_TOOLS_BINARY) + " bank info '" + bank + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0);
  EXPECT_NE(out.find("25 samples"), std::string::npos) << out;
  EXPECT_NE(out.find("  23   2     44100    16     1"), std::string::npos) << out;

  const std::string wav = testsupport::UniqueTestDir() + "torvane_bank_23.wav";
  ASSERT_EQ(std::system((std::string(TORVANE_TOOLS_BINARY) + " bank export '" + bank + "' 23 '" + wav + "'").c_str()),
            0);
  const std::vector<uint8_t> w = ReadAll(wav);
  const std::vector<uint8_t> file = ReadAll(bank);
  BankHeader header;
  ASSERT_TRUE(ParseBankHeader(file.data(), file.size(), &header));
  ASSERT_EQ(w.size(), 44u + header.size[23]);
  EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
  EXPECT_EQ(w[22], 2);  // stereo
  const uint64_t at = BankDataOffsets(header, nullptr)[23];
  EXPECT_TRUE(std::equal(w.begin() + 44, w.end(), file.begin() + static_cast<std::ptrdiff_t>(at)));

  EXPECT_NE(
      std::system(
          (std::string(TORVANE_TOOLS_BINARY) + " bank export '" + bank + "' 1 '" + wav + "' 2>/dev/null").c_str()),
      0);
}

}  // namespace
}  // namespace torvane
