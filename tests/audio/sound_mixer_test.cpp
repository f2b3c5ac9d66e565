// The effect mixer: the bank and its quality reductions, damaged banks, the
// channel rules and silence without a device, heard on the virtual output.
#include "audio/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "audio/bank_samples.h"
#include "audio/sound_bank.h"
#include "platform/audio/test_media.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "support/game_test.h"
#include "support/unique_dir.h"

namespace torvane {
namespace {

using audiotest::Advance;
using audiotest::Constant;

// The bytes of signed 16-bit samples, low byte first, as a bank stores them: 300 (0x012C) becomes
// 0x2C, 0x01 and -1 becomes 0xFF, 0xFF.
std::vector<uint8_t> Pcm16(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}

// The whole buffer of a slot, with the bytes that lie beyond slot.size. A slot without a buffer
// gives an empty vector, so a test may index the result only for a slot it knows is loaded.
std::vector<uint8_t> BufferBytes(const SampleSlot& slot) {
  std::vector<uint8_t> out(slot.buffer ? slot.buffer->Size() : 0);
  if (slot.buffer) {
    EXPECT_TRUE(slot.buffer->Read(0, out.data(), static_cast<uint32_t>(out.size())));
  }
  return out;
}

// A mixer of its own on the captured virtual output.
class MixerTest : public testsupport::HeadlessGameTest {
 protected:
  // The output is captured: Advance moves the virtual clock and returns the samples heard
  // meanwhile, so a test can check sound by value.
  MixerTest() : HeadlessGameTest(testsupport::SoundOnly(testsupport::Audio::Captured)) {}
  void SetUp() override {
    // The base fixture goes first because it opens the output. A mixer made before that would find
    // no device, and SoundAvailable would be 0. The macro ends this SetUp if the base one failed.
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    mixer_ = std::make_unique<SoundMixer>();
    ASSERT_EQ(mixer_->SoundAvailable(), 1);
    ASSERT_EQ(mixer_->SetPrimaryFormat(44100, 16, 2), 1);
  }
  void TearDown() override {
    // The reverse of SetUp: the mixer goes while the fixture around it still stands.
    mixer_.reset();
    HeadlessGameTest::TearDown();
  }

  std::string WriteBank(const std::vector<uint8_t>& bytes, const std::string& name = "bank.sdf") {
    const std::string path = testsupport::UniqueTestDir() + "torvane_mixer_" + name;
    // EXPECT and not ASSERT, as gtest's fatal assertions cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(audiotest::WriteFile(path, bytes));
    return path;
  }
  // Level 11 is the highest (44100 Hz, 16 bits, stereo), so by default a sample within those
  // limits loads unreduced.
  int32_t Load(const std::vector<BankSample>& samples, int level = 11) {
    return mixer_->LoadBank(WriteBank(EncodeBank(samples)), level);
  }
  // A bank with short one-shots in 1..3 and a loop in 4.
  void LoadSmallBank() {
    // Each sample is one constant value, so a single output frame tells which sample sounds, or
    // how many at once. Sample 3 is ten times longer than the others, to be still sounding after
    // several short Advance calls.
    ASSERT_EQ(
        Load({Constant(1, 441, 1000), Constant(2, 441, 2000), Constant(3, 4410, 3000), Constant(4, 441, 4000, 1)}), 1);
  }

  std::unique_ptr<SoundMixer> mixer_;
};

// The levels count up by bits first, then channels, then rate: level = 4 * rate step + 2 if stereo
// + 1 if 16-bit. Level 6 is 4 + 2 + 0, so 22050 Hz, stereo, 8 bits.
TEST(QualityLevels, FixRateBitsAndChannels) {
  const QualityLimits expected[kQualityLevels] = {
      {11025, 8, 1}, {11025, 16, 1}, {11025, 8, 2}, {11025, 16, 2}, {22050, 8, 1}, {22050, 16, 1},
      {22050, 8, 2}, {22050, 16, 2}, {44100, 8, 1}, {44100, 16, 1}, {44100, 8, 2}, {44100, 16, 2},
  };
  for (int level = 0; level < kQualityLevels; ++level) {
    const QualityLimits q = LimitsOfQuality(level);
    EXPECT_EQ(q.rate, expected[level].rate) << level;
    EXPECT_EQ(q.bits, expected[level].bits) << level;
    EXPECT_EQ(q.channels, expected[level].channels) << level;
  }
}

TEST_F(MixerTest, LevelElevenKeepsCdQualityAndThinsFasterRates) {
  BankSample stereo{1, 2, 44100, 16, 0, Pcm16({100, -100, 200, -200, 300, -300})};
  BankSample fast{2, 1, 88200, 16, 1, Pcm16({1, 2, 3, 4, 5, 6, 7})};
  BankSample bytes{3, 2, 22050, 8, 0, {1, 2, 3, 4}};
  ASSERT_EQ(Load({stereo, fast, bytes}), 1);

  const SampleSlot& a = mixer_->Slot(1);
  EXPECT_EQ(a.loaded, 1);
  EXPECT_EQ(a.channels, 2);
  EXPECT_EQ(a.rate, 44100u);
  EXPECT_EQ(a.bits, 16);
  EXPECT_EQ(a.size, 12u);
  std::vector<uint8_t> data = BufferBytes(a);
  ASSERT_EQ(data.size(), 12u + 4);  // 4 bytes beyond the data
  EXPECT_TRUE(std::equal(stereo.data.begin(), stereo.data.end(), data.begin()));

  const SampleSlot& b = mixer_->Slot(2);
  EXPECT_EQ(b.rate, 44100u);
  EXPECT_EQ(b.size, 3u * 2);  // 7 frames / 2, whole frames
  EXPECT_EQ(b.loop, 1);
  data = BufferBytes(b);
  // The kept frames are 0, 2 and 4. Frame 6 (value 7) would also fall on the step of two, but the
  // frame count is rounded down to 3, so it is dropped.
  const std::vector<uint8_t> everySecond = Pcm16({1, 3, 5});
  EXPECT_TRUE(std::equal(everySecond.begin(), everySecond.end(), data.begin()));

  const SampleSlot& c = mixer_->Slot(3);
  EXPECT_EQ(c.bits, 8);
  EXPECT_EQ(c.rate, 22050u);
  // A sample below the limits is left as it is: nothing is raised to 16 bits or 44100 Hz.
  EXPECT_EQ(BufferBytes(c)[3], 4);
}

TEST_F(MixerTest, LevelZeroMixesToMonoThenCutsTo8BitsThenThins) {
  // Eight 16-bit stereo frames at 44100 Hz; level 0 keeps frames 0 and 4.
  BankSample s{1, 2, 44100, 16, 0, Pcm16({1000, 3001, -3, -2, 0, 0, 0, 0, -513, -2, 0, 0, 0, 0, 0, 0})};
  ASSERT_EQ(Load({s}, 0), 1);
  const SampleSlot& slot = mixer_->Slot(1);
  EXPECT_EQ(slot.channels, 1);
  EXPECT_EQ(slot.bits, 8);
  EXPECT_EQ(slot.rate, 11025u);
  // The factor is 44100 / 11025 = 4, so 8 frames leave 2. Thinning picks frames and does not
  // average them: frame 1 (-3, -2) leaves no trace in the result.
  EXPECT_EQ(slot.size, 2u);
  const std::vector<uint8_t> data = BufferBytes(slot);
  ASSERT_EQ(data.size(), 6u);
  // (1000 + 3001) / 2 = 2000 -> 2000 / 256 = 7 -> 135.
  EXPECT_EQ(data[0], 135);
  // (-513 - 2) / 2 = -257 (toward zero) -> -257 / 256 = -1 -> 127.
  EXPECT_EQ(data[1], 127);
}

// Runs each reduction directly on a bank entry, without loading a bank, so that its rounding shows
// alone.
TEST_F(MixerTest, EachReductionFollowsTheRules) {
  struct Case {
    const char* what;
    std::vector<uint8_t> in;
    uint8_t channels, bits;
    // The limit is read by the rate stage only; the other cases leave it at 0.
    uint32_t rate, maxRate;
    int stage;  // 0 mono, 1 bits, 2 rate
    std::vector<uint8_t> out;
    uint32_t outRate;
  };
  // Divisions drop the fraction toward zero: (-3 - 2) / 2 = -2, and in the cut -257 / 256 = -1,
  // plus 128 gives 127. Thinning 9 frames by 4 leaves 9 / 4 = 2 frames, 10 and 14, without the 18.
  // From 48000 to 44100 the whole factor is 1, so the data stays and only the rate field becomes
  // 44100.
  const Case cases[] = {
      {"8-bit stereo averages", {255, 254, 0, 1, 128, 129}, 2, 8, 44100, 0, 0, {254, 0, 128}, 44100},
      {"16-bit stereo toward zero", Pcm16({-3, -2, 3, 2, -32768, -32768}), 2, 16, 44100, 0, 0, Pcm16({-2, 2, -32768}),
       44100},
      {"16 to 8 bits",
       Pcm16({-1, -256, -257, 255, 256, 32767, -32768}),
       1,
       16,
       44100,
       0,
       1,
       {128, 127, 127, 128, 129, 255, 0},
       44100},
      {"thin by 4", {10, 11, 12, 13, 14, 15, 16, 17, 18}, 1, 8, 44100, 11025, 2, {10, 14}, 11025},
      {"thin by 2, stereo", Pcm16({1, 2, 3, 4, 5, 6}), 2, 16, 44100, 22050, 2, Pcm16({1, 2}), 22050},
      {"a factor below 2 keeps every frame", {1, 2, 3}, 1, 8, 48000, 44100, 2, {1, 2, 3}, 44100},
  };
  for (const Case& c : cases) {
    BankEntry e;
    e.channels = c.channels;
    e.bits = c.bits;
    e.rate = c.rate;
    e.size = static_cast<uint32_t>(c.in.size());
    e.data = c.in;
    if (c.stage == 0) MixStereoToMono(e);
    if (c.stage == 1) CutTo8Bits(e);
    if (c.stage == 2) ThinToRate(e, c.maxRate);
    EXPECT_EQ(e.data, c.out) << c.what;
    // The size field must follow the data, since the two are held separately in the entry.
    EXPECT_EQ(e.size, c.out.size()) << c.what;
    EXPECT_EQ(e.rate, c.outRate) << c.what;
  }
}

TEST_F(MixerTest, EveryLevelReducesAStereoCdSampleAsItsLimitsSay) {
  BankSample s{7, 2, 44100, 16, 0, {}};
  // 400 times two bytes is 800 bytes, or 200 frames of 16-bit stereo. 200 divides evenly by the
  // thinning factors 1, 2 and 4.
  for (int i = 0; i < 4 * 100; ++i) s.data.insert(s.data.end(), {0x10, 0x20});
  const std::string path = WriteBank(EncodeBank({s}));
  for (int level = 0; level < kQualityLevels; ++level) {
    // The same mixer loads the same file at each level, so a load must start again from the file
    // and not from the reduced samples of the level before.
    ASSERT_EQ(mixer_->LoadBank(path, level), 1);
    const QualityLimits q = LimitsOfQuality(level);
    const SampleSlot& slot = mixer_->Slot(7);
    EXPECT_EQ(slot.channels, q.channels) << level;
    EXPECT_EQ(slot.bits, q.bits) << level;
    EXPECT_EQ(slot.rate, q.rate) << level;
    // Frames first, then bytes per frame. Level 0: 200 / 4 = 50 frames of 1 byte, 50 bytes. Level
    // 5: 200 / 2 = 100 frames of 2 bytes, 200 bytes. Level 11: 200 frames of 4 bytes, 800 bytes.
    EXPECT_EQ(slot.size, 200u / (44100 / q.rate) * q.channels * (q.bits / 8)) << level;
  }
}

TEST_F(MixerTest, AnEmptySlotTakesNoDataAndAReloadReplacesTheBank) {
  BankSample one{1, 1, 44100, 8, 0, {1, 2, 3}};
  BankSample three{3, 1, 44100, 8, 0, {7, 8}};
  ASSERT_EQ(Load({one, three}), 1);
  EXPECT_EQ(mixer_->Slot(2).loaded, 0);
  // Slot 2 is empty, so the data of slot 3 follows that of slot 1 directly. Skipping any bytes for
  // slot 2 would make this first byte wrong.
  EXPECT_EQ(BufferBytes(mixer_->Slot(3))[0], 7);
  EXPECT_EQ(BufferBytes(mixer_->Slot(3))[1], 8);
  ASSERT_EQ(Load({Constant(2, 10, 5)}), 1);
  EXPECT_EQ(mixer_->Slot(1).loaded, 0);
  // A slot that the new bank does not fill loses its old buffer too, not just its loaded flag.
  EXPECT_EQ(mixer_->Slot(1).buffer, nullptr);
  EXPECT_EQ(mixer_->Slot(3).loaded, 0);
  EXPECT_EQ(mixer_->Slot(2).loaded, 1);
}

TEST_F(MixerTest, TheBytesBeyondTheDataLeadOnSmoothly) {
  BankSample loop{1, 1, 44100, 16, 1, Pcm16({300, 0, 0, 1200})};
  BankSample once{2, 1, 44100, 8, 0, {128, 228}};
  ASSERT_EQ(Load({loop, once}), 1);
  // A loop goes from its last frame back toward its first...
  auto a = BufferBytes(mixer_->Slot(1));
  // Four bytes are two 16-bit frames, which cut the way from 1200 to 300 into three equal steps of
  // -300: 900, 600, and then the loop's own first frame, 300.
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 8, a.end()), Pcm16({900, 600}));
  // ...a one-shot toward silence.
  auto b = BufferBytes(mixer_->Slot(2));
  // Four 8-bit frames cut the way from 228 to silence, which is 128 in unsigned 8-bit sound, into
  // five steps of -20.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 2, b.end()), (std::vector<uint8_t>{208, 188, 168, 148}));
}

// Loading stops at the first bad sample: damage to sample 2 also loses sample 5, whose own header
// fields are intact.
TEST_F(MixerTest, ADamagedBankKeepsTheWholeSamplesBeforeTheDamage) {
  const std::vector<BankSample> good = {Constant(1, 10, 100), Constant(2, 10, 200), Constant(5, 10, 500)};
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::vector<int> loaded;  // slots that stay usable
  };
  // Writes the size of slot n into the header, low byte first. The sizes begin at byte 2807 with
  // four bytes a slot, so slot 2 has bytes 2815 to 2818.
  auto setSize = [](std::vector<uint8_t>& f, int n, uint32_t size) {
    for (int i = 0; i < 4; ++i) f[2807 + 4 * n + i] = static_cast<uint8_t>(size >> (8 * i));
  };
  // The damage reaches the header fields by slot number: channels at n, rates at 401 + 4n, bits at
  // 2005 + n. The size 0xFFFFFFF0 is a whole number of 2-byte frames, so only the check against
  // the file's end can refuse it, and added to an offset in 32 bits it would wrap to a small
  // number. 19 bytes end inside a frame.
  const Case cases[] = {
      {"intact", [](auto&) {}, {1, 2, 5}},
      {"the last sample cut short", [](auto& f) { f.erase(f.end() - 3, f.end()); }, {1, 2}},
      {"cut inside the header", [](auto& f) { f.resize(4000); }, {}},
      {"only the header", [](auto& f) { f.resize(4411); }, {}},
      {"a size far past the end", [&](auto& f) { setSize(f, 2, 0xFFFFFFF0u); }, {1}},
      {"a size of half a frame", [&](auto& f) { setSize(f, 2, 19); }, {1}},
      {"three channels", [](auto& f) { f[2] = 3; }, {1}},
      {"12 bits", [](auto& f) { f[2005 + 2] = 12; }, {1}},
      {"a rate of 0", [](auto& f) { std::memset(&f[401 + 4 * 2], 0, 4); }, {1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = EncodeBank(good);
    c.damage(file);
    const int32_t result = mixer_->LoadBank(WriteBank(file, "damaged.sdf"), 11);
    // The result is 1 only if all three samples loaded. A 0 does not mean an empty bank: the
    // samples before the damage remain usable.
    EXPECT_EQ(result, c.loaded.size() == 3 ? 1 : 0) << c.what;
    for (int n = 1; n <= 5; ++n) {
      const bool expected = std::find(c.loaded.begin(), c.loaded.end(), n) != c.loaded.end();
      EXPECT_EQ(mixer_->Slot(n).loaded == 1, expected) << c.what << " slot " << n;
      EXPECT_EQ(mixer_->Slot(n).buffer != nullptr, expected) << c.what << " slot " << n;
    }
    // What loaded is the sample's own data.
    if (!c.loaded.empty()) {
      EXPECT_EQ(BufferBytes(mixer_->Slot(1))[0], 100);
    }
    // Playing an empty slot does nothing.
    const int32_t channel = mixer_->AllocateChannel();
    // Slot 5 holds the last sample, so it plays only when the bank is intact.
    EXPECT_EQ(mixer_->Play(channel, 5, 1, kFullVolume), c.loaded.size() == 3 ? 1 : 0) << c.what;
    mixer_->StopAll();
    // Frees the channels for the next case, as the mixer is shared by all of them.
    mixer_->ReleaseAll();
  }
  // The last case left slot 1 loaded. A file that cannot be opened still empties the bank, so no
  // sound of the old one remains.
  EXPECT_EQ(mixer_->LoadBank(testsupport::UniqueTestDir() + "torvane_no_such_bank.sdf", 11), 0);
  EXPECT_EQ(mixer_->Slot(1).loaded, 0);
}

// A released number is handed out again before a higher one: after 1 and 2, releasing 1 gives 1
// again and only then 3.
TEST_F(MixerTest, TheLowestFreeChannelIsHandedOut) {
  EXPECT_EQ(mixer_->AllocateChannel(), 1);
  EXPECT_EQ(mixer_->AllocateChannel(), 2);
  EXPECT_EQ(mixer_->ReleaseChannel(1), 1);
  EXPECT_EQ(mixer_->AllocateChannel(), 1);
  EXPECT_EQ(mixer_->AllocateChannel(), 3);
  // Released twice: the second time it is not allocated and nothing changes.
  EXPECT_EQ(mixer_->ReleaseChannel(2), 1);
  EXPECT_EQ(mixer_->ReleaseChannel(2), 0);
  EXPECT_EQ(mixer_->Channel(2).allocated, 0);
  EXPECT_EQ(mixer_->AllocateChannel(), 2);
}

// The sweep runs inside AllocateChannel, before it looks for a free number. It takes a channel
// only if a sound was played on it with auto-release (the third argument of Play) and that sound
// has ended.
TEST_F(MixerTest, TheSweepReclaimsFinishedAutoReleaseChannelsOnly) {
  LoadSmallBank();
  const int32_t once = mixer_->AllocateChannel();     // 1: one-shot, auto-release
  const int32_t owned = mixer_->AllocateChannel();    // 2: one-shot, owned
  const int32_t idle = mixer_->AllocateChannel();     // 3: never played
  const int32_t looping = mixer_->AllocateChannel();  // 4: loop, auto-release
  ASSERT_EQ(mixer_->Play(once, 1, 1, kFullVolume), 1);
  ASSERT_EQ(mixer_->Play(owned, 2, 0, kFullVolume), 1);
  ASSERT_EQ(mixer_->Play(looping, 4, 1, kFullVolume), 1);
  EXPECT_EQ(mixer_->IsPlaying(once), 1);
  EXPECT_EQ(mixer_->IsPlaying(idle), 0);
  // Still sounding: nothing is reclaimed.
  EXPECT_EQ(mixer_->AllocateChannel(), 5);
  // Samples 1 and 2 last 441 frames; ten more put the clock past their end.
  Advance(441 + 10);
  EXPECT_EQ(mixer_->IsPlaying(once), 0);
  EXPECT_EQ(mixer_->IsPlaying(owned), 0);
  EXPECT_EQ(mixer_->IsPlaying(looping), 1);
  // The finished auto-release channel is free again, the others are not.
  EXPECT_EQ(mixer_->AllocateChannel(), once);
  EXPECT_EQ(mixer_->Channel(once).hasBuffer, 0);
  EXPECT_EQ(mixer_->Channel(once).autoRelease, 0);
  // Channel 1 was just handed out again and has played nothing since, so the sweep leaves it, and
  // the lowest free number is 6.
  EXPECT_EQ(mixer_->AllocateChannel(), 6);
  EXPECT_EQ(mixer_->Channel(owned).allocated, 1);
  EXPECT_EQ(mixer_->Channel(idle).allocated, 1);
  // A loop keeps its channel until it is stopped.
  Advance(44100);
  EXPECT_EQ(mixer_->AllocateChannel(), 7);
  EXPECT_EQ(mixer_->StopAll(), 1);
  // StopAll frees no channel by itself. It ends the loop, and this allocation's sweep then finds
  // channel 4 finished. Channel 2 has ended too but stays with its owner.
  EXPECT_EQ(mixer_->AllocateChannel(), looping);
}

TEST_F(MixerTest, StopChannelEndsALoopAndTheNextSweepFreesIt) {
  LoadSmallBank();
  const int32_t c = mixer_->AllocateChannel();
  ASSERT_EQ(mixer_->Play(c, 4, 1, kFullVolume), 1);
  // The 441-frame sample must repeat to pass: played once in 2000 frames, its RMS would be about
  // 4000 * sqrt(441 / 2000), or 1880.
  EXPECT_GT(audiotest::Rms(Advance(2000)), 3000);
  EXPECT_EQ(mixer_->StopChannel(c), 1);
  EXPECT_EQ(mixer_->Channel(c).allocated, 1);  // stopped, still its owner's
  EXPECT_EQ(mixer_->Channel(c).hasBuffer, 1);
  for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
  EXPECT_EQ(mixer_->AllocateChannel(), c);
}

TEST_F(MixerTest, ReleaseAllEndsEveryLoopAndFreesEveryChannel) {
  LoadSmallBank();
  // Odd rounds play with auto-release and even ones without, so ReleaseAll is tried on owned
  // channels as well.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(mixer_->Play(mixer_->AllocateChannel(), 4, i % 2, kFullVolume), 1);
  EXPECT_EQ(plat::PlayingBufferCount(), 10);
  EXPECT_EQ(mixer_->ReleaseAll(), 1);
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
  for (int c = 1; c <= 10; ++c) {
    EXPECT_EQ(mixer_->Channel(c).allocated, 0);
    EXPECT_EQ(mixer_->Channel(c).hasBuffer, 0);
  }
  EXPECT_EQ(mixer_->AllocateChannel(), 1);
}

TEST_F(MixerTest, ReleasingAChannelSilencesItsDuplicate) {
  LoadSmallBank();
  const int32_t c = mixer_->AllocateChannel();
  ASSERT_EQ(mixer_->Play(c, 3, 0, kFullVolume), 1);
  // Ten of the sample's 4410 frames are heard here, so the silence below comes from the release
  // and not from the sample's end.
  EXPECT_EQ(Advance(10)[0], 3000);
  EXPECT_EQ(mixer_->ReleaseChannel(c), 1);
  EXPECT_EQ(mixer_->Channel(c).buffer, nullptr);
  EXPECT_EQ(mixer_->IsPlaying(c), 0);
  for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
}

TEST_F(MixerTest, WhenEveryChannelIsTakenChannelZeroStillPlays) {
  LoadSmallBank();
  for (int c = 1; c <= kSoundChannels; ++c) ASSERT_EQ(mixer_->AllocateChannel(), c);
  // 0 means that no channel is free, yet it is also a number Play accepts, so a caller can pass
  // the result on unchecked.
  EXPECT_EQ(mixer_->AllocateChannel(), 0);
  // Channel 0 plays, and playing it again lets go of the old sound first.
  ASSERT_EQ(mixer_->Play(0, 3, 1, kFullVolume), 1);
  EXPECT_EQ(Advance(10)[0], 3000);
  ASSERT_EQ(mixer_->Play(0, 2, 1, kFullVolume), 1);
  EXPECT_EQ(plat::PlayingBufferCount(), 1);
  // 2000 alone, not 3000 + 2000: the earlier sound had most of its 4410 frames left and was cut
  // off.
  EXPECT_EQ(Advance(10)[0], 2000);
  // No sweep, StopAll or ReleaseAll touches channel 0.
  ASSERT_EQ(mixer_->Play(0, 4, 1, kFullVolume), 1);
  // One channel is freed so that the next allocation succeeds, with a sweep, while channel 0
  // sounds with auto-release set.
  mixer_->ReleaseChannel(kSoundChannels);
  EXPECT_EQ(mixer_->AllocateChannel(), kSoundChannels);
  mixer_->StopAll();
  mixer_->ReleaseAll();
  EXPECT_EQ(mixer_->IsPlaying(0), 1);
  EXPECT_EQ(mixer_->Channel(0).hasBuffer, 1);
  EXPECT_EQ(mixer_->AllocateChannel(), 1);
  EXPECT_EQ(mixer_->StopChannel(0), 1);
  EXPECT_EQ(mixer_->IsPlaying(0), 0);
  EXPECT_EQ(mixer_->ReleaseChannel(0), 0);  // never allocated
}

TEST_F(MixerTest, AnEmptySlotPlaysNothingAndDoesNotCostTheChannel) {
  LoadSmallBank();
  const int32_t c = mixer_->AllocateChannel();
  EXPECT_EQ(mixer_->Play(c, 9, 1, kFullVolume), 0);
  EXPECT_EQ(mixer_->Play(c, 0, 1, kFullVolume), 0);
  // Slot 9 exists but is empty; 401 is one past the last slot, 400. Both are refused the same way,
  // with 0.
  EXPECT_EQ(mixer_->Play(c, 401, 1, kFullVolume), 0);
  EXPECT_EQ(mixer_->Channel(c).hasBuffer, 0);
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
  // The same number comes back without a ReleaseChannel. A channel that has merely never played
  // would stay taken, so it is the failed auto-release Play that gives it up.
  EXPECT_EQ(mixer_->AllocateChannel(), c);
}

TEST_F(MixerTest, VolumesAreHundredthsOfADecibelBelowTenThousand) {
  LoadSmallBank();
  struct Case {
    int32_t volume;
    int32_t played;  // the duplicate's volume
    int16_t heard;   // of a sample at 3000
  };
  // The buffer gets volume - 10000 in hundredths of a decibel. 9400 gives -600, or -6 dB: 3000 *
  // 10^(-6/20) = 1504. 8000 gives -20 dB, a tenth: 300. 0 gives -100 dB, which rounds to silence.
  const Case cases[] = {{10000, 0, 3000}, {9400, -600, 1504}, {8000, -2000, 300}, {0, -10000, 0}};
  for (const Case& c : cases) {
    const int32_t channel = mixer_->AllocateChannel();
    ASSERT_EQ(mixer_->Play(channel, 3, 1, c.volume), 1);
    EXPECT_EQ(mixer_->Channel(channel).buffer->Volume(), c.played);
    EXPECT_NEAR(Advance(10)[0], c.heard, 1) << c.volume;
    // Sample 3 would otherwise still sound and add to the next case's reading.
    mixer_->StopChannel(channel);
  }
  const int32_t channel = mixer_->AllocateChannel();
  EXPECT_EQ(mixer_->SetChannelVolume(channel, 5000), 0);  // no buffer yet
  ASSERT_EQ(mixer_->Play(channel, 3, 1, 10000), 1);
  EXPECT_EQ(mixer_->SetChannelVolume(channel, 8000), 1);
  EXPECT_NEAR(Advance(10)[0], 300, 1);
  // A volume above 10000 is refused, not clamped: the buffer keeps the -2000 set before.
  EXPECT_EQ(mixer_->SetChannelVolume(channel, 10001), 0);
  EXPECT_EQ(mixer_->Channel(channel).buffer->Volume(), -2000);
  EXPECT_EQ(mixer_->StopChannel(kSoundChannels + 1), 0);
  EXPECT_EQ(mixer_->IsPlaying(-1), 0);
}

TEST_F(MixerTest, OneSampleSoundsOnManyChannelsAtOnce) {
  LoadSmallBank();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(mixer_->Play(mixer_->AllocateChannel(), 1, 1, kFullVolume), 1);
  // Each Play sounds through a duplicate of its own, so three copies of the sample at 1000 add up
  // to 3000.
  EXPECT_EQ(Advance(10)[0], 3000);
}

TEST_F(MixerTest, ShutdownSilencesEverything) {
  LoadSmallBank();
  ASSERT_EQ(mixer_->Play(mixer_->AllocateChannel(), 4, 1, kFullVolume), 1);
  // Channel 0 is included because StopAll and ReleaseAll pass it over; Shutdown must not.
  ASSERT_EQ(mixer_->Play(0, 4, 1, kFullVolume), 1);
  mixer_->Shutdown();
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
  EXPECT_EQ(mixer_->SoundAvailable(), 0);
  for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
}

TEST_F(MixerTest, ThePrimaryFormatMustBePcm) {
  EXPECT_EQ(mixer_->SetPrimaryFormat(22050, 8, 1), 1);
  EXPECT_EQ(mixer_->SetPrimaryFormat(44100, 16, 3), 0);
  EXPECT_EQ(mixer_->SetPrimaryFormat(0, 16, 2), 0);
}

// Without a device the calls report success, so a game needs no special path for it. A plain TEST,
// because the fixture would open an output.
TEST(MixerWithoutDevice, RunsSilentAndReportsSuccess) {
  plat::UseClock(plat::ClockKind::Virtual);
  plat::CloseAudioOutput();
  SoundMixer m;
  EXPECT_EQ(m.SoundAvailable(), 0);
  EXPECT_EQ(m.SetPrimaryFormat(44100, 16, 2), 1);
  EXPECT_EQ(m.LoadBank("no such bank.sdf", 11), 1);
  // The same number each time: nothing is marked as taken, so channels cannot run out however many
  // sounds are asked for.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.AllocateChannel(), 1);
  EXPECT_EQ(m.Play(1, 2, 1, kFullVolume), 1);
  EXPECT_EQ(m.IsPlaying(1), 1);
  EXPECT_EQ(m.Channel(1).allocated, 0);
  EXPECT_EQ(m.ReleaseAll(), 1);
  m.Shutdown();
  // Opening an output later and asking again gives the mixer its device.
  ASSERT_TRUE(plat::OpenVirtualAudioOutput());
  // The mixer does not notice a new output by itself; the device is looked for again only on this
  // call.
  m.CreateDevice();
  EXPECT_EQ(m.SoundAvailable(), 1);
  // The output belongs to the process and not to the mixer, so it is closed here before other
  // tests run.
  plat::CloseAudioOutput();
}

}  // namespace
}  // namespace torvane
