// The effects and the music of a real game heard together. A short battle
// between three computer players is rendered headless (--audio-out) with the
// effects alone (the music files left out) and with the music alone (effects
// and ambient at 0): the same game to the sample, so each moment of one can
// be set against the same moment of the other, by loudness as a listener
// hears it (K-weighted, 400 ms windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "audio/sound_bank.h"
#include "loudness/loudness.h"
#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::ReadBytes;

// Three hard computers, one round of about 45 s ended by destruction: arrows,
// grenades, a big arrow, a super grenade and a balloon's bombs.
const char kBattle[] = "--new-game hard,hard,hard --seed 8 --rounds 1 --summary summary.json";
const std::vector<std::string> kMusicFiles = {"data1.ddm", "data2.ddm", "data3.ddm", "data5.ddm"};
constexpr size_t kHop = loudness::kRate / 10;  // a window every 100 ms
constexpr double kMusicPlays = -45.0;          // LUFS: windows where the music is heard

struct Render {
  std::vector<int16_t> samples;  // interleaved stereo
  nlohmann::json state;
};

// The battle rendered in a fresh folder with the data (but `leftOut`) and
// this "music.ini".
Render RenderBattle(const std::vector<uint8_t>& musicIni, const std::vector<std::string>& leftOut = {}) {
  testsupport::TempDir dir;
  std::vector<std::string> without = leftOut;
  without.push_back("music.ini");
  std::string error;
  EXPECT_TRUE(testsupport::AddDataFiles(dir.Path(), testsupport::DataFiles::Links, without, &error)) << error;
  testsupport::WriteBytes(dir.Path() / "music.ini", musicIni);
  const testsupport::GameRun run =
      testsupport::RunGameHeadless(dir.Path(), std::string(kBattle) + " --audio-out out.wav");
  EXPECT_EQ(run.exitCode, 0);
  // Our own WAV file: a 44-byte header, then 16-bit stereo frames.
  const std::vector<uint8_t> wav = ReadBytes(dir.Path() / "out.wav");
  Render r{{}, run.state};
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0) {
    ADD_FAILURE() << "no WAV file";
    return r;
  }
  r.samples.resize((wav.size() - 44) / 2);
  std::memcpy(r.samples.data(), wav.data() + 44, r.samples.size() * 2);
  return r;
}

std::vector<uint8_t> DefaultMusicIni() { return ReadBytes(testsupport::DataFolder() / "music.ini"); }

// The loudest 400 ms of an effect of the bank, at full volume.
double EffectLoudness(const DecodedBank& bank, int id) {
  const BankEntry& e = bank.entries[id];
  std::vector<int16_t> pcm(e.data.size() / 2);
  std::memcpy(pcm.data(), e.data.data(), pcm.size() * 2);
  const std::vector<float> s = loudness::FromPcm16(pcm);
  return loudness::MaxMomentary(e.channels == 2 ? s : loudness::DualMono(s));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

TEST(BattleMix, ExplosionsStandAboveTheMusicAndTheMusicCarriesBetweenShots) {
  const std::vector<uint8_t> defaults = DefaultMusicIni();
  ASSERT_EQ(defaults.size(), 3u);
  const Render effects = RenderBattle(defaults, kMusicFiles);
  const Render music = RenderBattle({0, defaults[1], 0});
  // The same game: the same rounds, to the sample.
  ASSERT_EQ(effects.state["rounds"], music.state["rounds"]);
  ASSERT_EQ(effects.samples.size(), music.samples.size());
  ASSERT_GT(effects.samples.size(), 2u * 30 * loudness::kRate);

  // An explosion at the default effects volume measures at least this (the
  // windows every 100 ms catch an effect's loudest 400 ms within a dB or so).
  const std::vector<uint8_t> bankFile = ReadBytes(testsupport::DataFolder() / "sound.sdf");
  const DecodedBank bank = DecodeBank(bankFile.data(), bankFile.size(), kSoundBankQuality);
  ASSERT_TRUE(bank.headerRead);
  double quietestExplosion = 0.0;
  for (int id :
       {kSoundExplosion, kSoundBombExplosion, kSoundGrenadeExplosion, kSoundGroundExplosion, kSoundBallExplosion})
    quietestExplosion = std::min(quietestExplosion, EffectLoudness(bank, id));
  const double volumeDb = (defaults[0] * 100 - 10000) / 100.0;
  const double explosionFloor = quietestExplosion + volumeDb - 1.5;

  const std::vector<double> e = loudness::Windows(loudness::FromPcm16(effects.samples), kHop);
  const std::vector<double> m = loudness::Windows(loudness::FromPcm16(music.samples), kHop);
  int explosions = 0;
  for (size_t i : loudness::Peaks(e, 10, explosionFloor)) {
    if (m[i] < kMusicPlays) continue;
    ++explosions;
    EXPECT_GE(e[i] - m[i], 6.0) << "explosion at " << static_cast<double>(i) / 10.0 << " s: " << e[i]
                                << " LUFS over music at " << m[i];
  }
  EXPECT_GE(explosions, 5);

  // Wherever the music plays, it is heard at a fair level, and above the
  // effects (the rain or snow between shots included) most of the time.
  std::vector<double> playing;
  int musicOnTop = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] < kMusicPlays) continue;
    playing.push_back(m[i]);
    musicOnTop += m[i] > e[i];
  }
  ASSERT_GT(playing.size(), 200u);
  EXPECT_GT(Median(playing), -33.0);
  EXPECT_LT(Median(playing), -22.0);
  EXPECT_GT(musicOnTop, static_cast<int>(playing.size() * 55 / 100));
}

// At the highest levels the effects and the music sum past full scale; the
// mix brings every sum under it instead of clipping.
TEST(BattleMix, TheFullMixAtTheHighestLevelsHasNoClippedSample) {
  const Render full = RenderBattle({99, 99, 99});
  const Render effects = RenderBattle({99, 99, 99}, kMusicFiles);
  const Render music = RenderBattle({0, 99, 0});
  ASSERT_EQ(full.samples.size(), effects.samples.size());
  ASSERT_EQ(full.samples.size(), music.samples.size());
  size_t over = 0, clipped = 0;
  for (size_t i = 0; i < full.samples.size(); ++i) {
    over += std::abs(effects.samples[i] + music.samples[i]) >= 32767;
    clipped += full.samples[i] == 32767 || full.samples[i] == -32768;
  }
  EXPECT_GT(over, 100u) << "the battle never sums past full scale: it proves nothing";
  EXPECT_EQ(clipped, 0u);
}

}  // namespace
}  // namespace torvane
