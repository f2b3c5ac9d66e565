// The sound device on the virtual output: buffers, duplicates, looping,
// volume, status and the mix, inspected sample by sample.
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <tuple>

#include "platform/audio/test_media.h"
#include "platform/clock.h"
#include "platform/headless/testing.h"
#include "support/file_size_limit.h"
#include "support/game_test.h"
#include "support/unique_dir.h"

namespace {

using audiotest::Advance;
using plat::PcmFormat;
using plat::SoundBufferPtr;

// A sound device on the captured virtual output.
class SoundDeviceTest : public testsupport::HeadlessGameTest {
 protected:
  SoundDeviceTest() : HeadlessGameTest(testsupport::SoundOnly(testsupport::Audio::Captured)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HeadlessGameTest::SetUp());
    device_ = plat::SoundDevice::Create();
    ASSERT_NE(device_, nullptr);
  }

  // A buffer whose every sample is `value` (16-bit) or `value8` (8-bit).
  SoundBufferPtr Constant16(uint16_t channels, uint32_t rate, uint32_t frames, int16_t value) {
    auto b = device_->CreateBuffer({channels, rate, 16}, frames * channels * 2);
    std::vector<int16_t> data(static_cast<size_t>(frames) * channels, value);
    EXPECT_TRUE(b->Write(0, data.data(), static_cast<uint32_t>(data.size() * 2)));
    return b;
  }

  plat::SoundDevicePtr device_;
};

TEST(SoundDeviceCreation, FailsWithoutAnOutput) {
  plat::CloseAudioOutput();
  EXPECT_EQ(plat::SoundDevice::Create(), nullptr);
  ASSERT_TRUE(plat::OpenVirtualAudioOutput());
  EXPECT_NE(plat::SoundDevice::Create(), nullptr);
  plat::CloseAudioOutput();
}

TEST_F(SoundDeviceTest, CreateBufferChecksTheFormat) {
  struct Case {
    PcmFormat format;
    uint32_t bytes;
    bool ok;
  };
  const Case cases[] = {
      {{1, 11025, 8}, 100, true},   {{2, 44100, 16}, 400, true},  {{2, 200000, 16}, 4, true},
      {{1, 100, 8}, 4, true},       {{3, 44100, 16}, 400, false}, {{0, 44100, 16}, 400, false},
      {{1, 44100, 12}, 400, false}, {{1, 99, 8}, 100, false},     {{1, 200001, 8}, 100, false},
      {{1, 44100, 16}, 0, false},
  };
  for (const Case& c : cases) {
    auto b = device_->CreateBuffer(c.format, c.bytes);
    EXPECT_EQ(b != nullptr, c.ok) << c.format.channels << " ch " << c.format.rate << " Hz " << c.format.bits << " bits";
    if (b) {
      EXPECT_EQ(b->Size(), c.bytes);
      EXPECT_EQ(b->Status(), 0u);
      // A new buffer holds silence.
      uint8_t first = 0xEE;
      ASSERT_TRUE(b->Read(0, &first, 1));
      EXPECT_EQ(first, c.format.bits == 8 ? 128 : 0);
    }
  }
}

TEST_F(SoundDeviceTest, SampleFormatsReachTheOutput) {
  struct Case {
    uint16_t channels, bits;
    std::vector<uint8_t> frame;  // one frame of the buffer's data
    int16_t left, right;         // what the output carries
  };
  const Case cases[] = {
      {1, 16, {0x00, 0x40}, 16384, 16384},             // 16-bit mono to both sides
      {1, 8, {192}, 16384, 16384},                     // 8-bit is unsigned around 128
      {1, 8, {128}, 0, 0},                             //
      {1, 8, {64}, -16384, -16384},                    //
      {2, 16, {0x40, 0x1F, 0xC0, 0xE0}, 8000, -8000},  // stereo keeps its sides
      {2, 8, {160, 96}, 8192, -8192},
  };
  for (const Case& c : cases) {
    const uint32_t frames = 64;
    auto b =
        device_->CreateBuffer({c.channels, plat::kOutputRate, c.bits}, frames * static_cast<uint32_t>(c.frame.size()));
    for (uint32_t i = 0; i < frames; ++i)
      ASSERT_TRUE(
          b->Write(i * static_cast<uint32_t>(c.frame.size()), c.frame.data(), static_cast<uint32_t>(c.frame.size())));
    ASSERT_TRUE(b->Play(false));
    const auto out = Advance(frames);
    ASSERT_EQ(out.size(), frames * 2);
    // The last frame fades toward the silence after the end; check the rest.
    for (uint32_t i = 0; i + 1 < frames; ++i) {
      ASSERT_EQ(out[2 * i], c.left) << "frame " << i;
      ASSERT_EQ(out[2 * i + 1], c.right) << "frame " << i;
    }
  }
}

TEST_F(SoundDeviceTest, AOneShotStopsAtItsEndAndGoesBackToTheStart) {
  auto b = Constant16(1, plat::kOutputRate, 100, 10000);
  ASSERT_TRUE(b->Play(false));
  EXPECT_EQ(b->Status(), plat::kStatusPlaying);
  auto out = Advance(60);
  EXPECT_EQ(out[0], 10000);
  EXPECT_EQ(b->Status(), plat::kStatusPlaying);
  EXPECT_EQ(b->CurrentPosition(), 60u * 2);
  out = Advance(100);
  EXPECT_EQ(b->Status(), 0u);
  EXPECT_EQ(b->CurrentPosition(), 0u);
  // Frames 60..98 sound, everything after the end is silence.
  EXPECT_EQ(out[2 * 38], 10000);
  for (size_t i = 2 * 40; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
}

TEST_F(SoundDeviceTest, ALoopPlaysUntilStoppedAndStopKeepsThePosition) {
  // A ramp 0..99 so the position can be read off the output.
  auto b = device_->CreateBuffer({1, plat::kOutputRate, 16}, 200);
  for (int16_t i = 0; i < 100; ++i) {
    const int16_t v = static_cast<int16_t>(i * 100);
    ASSERT_TRUE(b->Write(static_cast<uint32_t>(i) * 2, &v, 2));
  }
  ASSERT_TRUE(b->Play(true));
  EXPECT_EQ(b->Status(), plat::kStatusPlaying | plat::kStatusLooping);
  const auto out = Advance(1050);
  for (int i = 0; i < 1050; ++i) ASSERT_EQ(out[2 * i], (i % 100) * 100) << i;
  EXPECT_EQ(b->Status(), plat::kStatusPlaying | plat::kStatusLooping);
  ASSERT_TRUE(b->Stop());
  EXPECT_EQ(b->Status(), 0u);
  EXPECT_EQ(b->CurrentPosition(), 50u * 2);
  for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
  // Playing again goes on from there.
  ASSERT_TRUE(b->Play(true));
  EXPECT_EQ(Advance(1)[0], 5000);
}

TEST_F(SoundDeviceTest, DuplicatesShareTheDataButNotThePosition) {
  auto original = Constant16(1, plat::kOutputRate, 1000, 1000);
  ASSERT_TRUE(original->SetVolume(-600));
  auto a = device_->Duplicate(original.get());
  auto b = device_->Duplicate(original.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Volume(), -600);  // a duplicate starts with the original's volume
  EXPECT_EQ(a->Status(), 0u);
  ASSERT_TRUE(a->SetVolume(0));
  ASSERT_TRUE(b->SetVolume(0));
  // Writing through the original changes what every duplicate plays.
  const int16_t v = 3000;
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_TRUE(original->Write(i * 2, &v, 2));
  ASSERT_TRUE(a->Play(false));
  Advance(500);
  ASSERT_TRUE(b->Play(false));
  auto out = Advance(400);
  EXPECT_EQ(out[0], 6000);  // both sound
  EXPECT_EQ(a->CurrentPosition(), 900u * 2);
  EXPECT_EQ(b->CurrentPosition(), 400u * 2);
  // The original itself never played.
  EXPECT_EQ(original->Status(), 0u);
  // Releasing the original keeps the data alive for the duplicates.
  original.reset();
  out = Advance(50);
  EXPECT_EQ(out[0], 6000);
}

TEST_F(SoundDeviceTest, VolumeIsInHundredthsOfADecibel) {
  struct Case {
    int32_t volume;
    bool accepted;
    int16_t expected;  // output of a full-scale 16000
  };
  const Case cases[] = {
      {0, true, 16000},  {-600, true, 8018}, {-2000, true, 1600},
      {-10000, true, 0}, {1, false, 16000},  {-10001, false, 16000},
  };
  for (const Case& c : cases) {
    auto b = Constant16(1, plat::kOutputRate, 64, 16000);
    EXPECT_EQ(b->SetVolume(c.volume), c.accepted) << c.volume;
    EXPECT_EQ(b->Volume(), c.accepted ? c.volume : 0);
    ASSERT_TRUE(b->Play(false));
    const auto out = Advance(64);
    EXPECT_NEAR(out[10], c.expected, 1) << c.volume;
  }
}

TEST_F(SoundDeviceTest, OtherRatesAreResampledWithInterpolation) {
  // 22050 Hz: each source frame lasts two output frames, the second halfway
  // to the next source frame.
  auto b = device_->CreateBuffer({1, 22050, 16}, 20);
  const int16_t ramp[10] = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
  ASSERT_TRUE(b->Write(0, ramp, sizeof ramp));
  ASSERT_TRUE(b->Play(false));
  auto out = Advance(30);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(out[2 * i], i * 500) << i;
  EXPECT_EQ(b->Status(), 0u);
  // 11025 Hz stereo lasts four times its frames.
  auto c = Constant16(2, 11025, 100, 500);
  ASSERT_TRUE(c->Play(false));
  Advance(399);
  EXPECT_EQ(c->Status(), plat::kStatusPlaying);
  Advance(1);
  EXPECT_EQ(c->Status(), 0u);
}

TEST_F(SoundDeviceTest, PositionsAreBytesAndMustLieInTheBuffer) {
  auto b = Constant16(2, plat::kOutputRate, 100, 100);
  EXPECT_TRUE(b->SetCurrentPosition(40 * 4));
  EXPECT_EQ(b->CurrentPosition(), 40u * 4);
  EXPECT_TRUE(b->SetCurrentPosition(41 * 4 + 3));  // inside a frame: its start
  EXPECT_EQ(b->CurrentPosition(), 41u * 4);
  EXPECT_TRUE(b->SetCurrentPosition(400));
  EXPECT_FALSE(b->SetCurrentPosition(401));
  EXPECT_EQ(b->CurrentPosition(), 400u);
  EXPECT_FALSE(b->Write(399, "ab", 2));
  EXPECT_FALSE(b->Write(0xFFFFFFFFu, "a", 1));
  ASSERT_TRUE(b->SetCurrentPosition(90 * 4));
  ASSERT_TRUE(b->Play(false));
  Advance(10);
  EXPECT_EQ(b->Status(), 0u);
}

TEST_F(SoundDeviceTest, DestroyingAPlayingBufferSilencesIt) {
  auto b = Constant16(1, plat::kOutputRate, 1000, 2000);
  ASSERT_TRUE(b->Play(true));
  EXPECT_EQ(Advance(10)[0], 2000);
  b.reset();
  EXPECT_EQ(plat::PlayingBufferCount(), 0);
  for (int16_t s : Advance(100)) ASSERT_EQ(s, 0);
}

// Up to 0.75 of full scale the mix passes unchanged; a sum above it is
// brought under full scale, keeping its sign and order, and held there evenly.
TEST_F(SoundDeviceTest, TheMixIsLimitedBelowFullScaleNotClippedOrWrapped) {
  struct Case {
    int voices;
    int16_t value;
    int expected;  // what the output holds, or 0: somewhere between 0.75 and full scale
  };
  const Case cases[] = {
      {1, 24000, 24000}, {2, 12288, 24576}, {2, -12288, -24576}, {2, 30000, 0},
      {2, -30000, 0},    {4, 32000, 0},     {4, -32767, 0},
  };
  for (const Case& c : cases) {
    std::vector<SoundBufferPtr> voices;
    for (int i = 0; i < c.voices; ++i) {
      voices.push_back(Constant16(1, plat::kOutputRate, 4410, c.value));
      ASSERT_TRUE(voices.back()->Play(true));
    }
    const auto out = Advance(4410);
    SCOPED_TRACE(std::to_string(c.voices) + " x " + std::to_string(c.value));
    if (c.expected != 0) {
      for (int16_t s : out) ASSERT_EQ(s, c.expected);
    } else {
      const int16_t first = out[0];
      EXPECT_GT(std::abs(first), 24576);
      EXPECT_LT(std::abs(first), 32767);
      EXPECT_EQ(first > 0, c.value > 0);
      for (int16_t s : out) ASSERT_EQ(s, first);
    }
    voices.clear();
    // The limiter lets go within two seconds.
    Advance(2 * plat::kOutputRate);
  }
  auto quiet = Constant16(1, plat::kOutputRate, 100, 10000);
  ASSERT_TRUE(quiet->Play(false));
  EXPECT_EQ(Advance(10)[0], 10000);
}

// A music source that adds, frame by frame, the shares in g_musicSteps (in
// steps of the output, interleaved stereo).
std::vector<float> g_musicSteps;
size_t g_musicAt = 0;
void StepMusic(float* mix, int frames) {
  for (int i = 0; i < 2 * frames && g_musicAt < g_musicSteps.size(); ++i)
    mix[i] += g_musicSteps[g_musicAt++] / 32768.0f;
}

// Under the limiter's threshold (up to 0.75 of full scale on either side) the
// sum of an effect and the music reaches the output sample for sample, each
// rounded to the nearest step.
TEST_F(SoundDeviceTest, AMixUnderTheThresholdPassesTheLimiterExactly) {
  struct Frame {
    int16_t effectLeft, effectRight;
    float musicLeft, musicRight;
    int16_t left, right;
  };
  const Frame frames[] = {
      {0, 0, 0.0f, 0.0f, 0, 0},
      {0, 0, 0.4f, -0.4f, 0, 0},
      {1000, -1000, 0.3f, -0.3f, 1000, -1000},
      {1000, -1000, 0.7f, -0.7f, 1001, -1001},
      {-5, 7, -0.6f, 0.6f, -6, 8},
      {20000, -3, 4000.2f, 2.9f, 24000, 0},
      {12288, -12288, 12288.0f, -12288.0f, 24576, -24576},
      {-24576, 24576, 0.0f, 0.0f, -24576, 24576},
      {300, 200, -0.2f, 24375.8f, 300, 24576},
      {7, -7, 0.0f, 0.0f, 7, -7},
  };
  const auto n = static_cast<uint32_t>(std::size(frames));
  std::vector<int16_t> effect;
  g_musicSteps.clear();
  for (const Frame& f : frames) {
    effect.insert(effect.end(), {f.effectLeft, f.effectRight});
    g_musicSteps.insert(g_musicSteps.end(), {f.musicLeft, f.musicRight});
  }
  auto b = device_->CreateBuffer({2, plat::kOutputRate, 16}, n * 4);
  ASSERT_TRUE(b->Write(0, effect.data(), n * 4));
  g_musicAt = 0;
  plat::SetMusicSource(&StepMusic);
  ASSERT_TRUE(b->Play(false));
  const auto out = Advance(n);
  plat::SetMusicSource(nullptr);
  ASSERT_EQ(out.size(), n * 2);
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(out[2 * i], frames[i].left) << "frame " << i;
    EXPECT_EQ(out[2 * i + 1], frames[i].right) << "frame " << i;
  }
}

TEST_F(SoundDeviceTest, TheMixDependsOnlyOnTheClockNotOnHowOftenItIsRendered) {
  auto run = [&](int64_t chunk) {
    auto a = Constant16(1, 22050, 3000, 7000);
    auto b = Constant16(2, 48000, 2000, -3000);
    a->Play(true);
    std::vector<int16_t> all;
    for (int64_t done = 0; done < 4000; done += chunk) {
      if (done == 1000) b->Play(false);
      if (done == 2000) a->SetVolume(-1200);
      if (done == 3000) a->Stop();
      const auto part = Advance(chunk);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  const auto once = run(1000);
  const auto often = run(125);
  EXPECT_EQ(once, often);
}

// Without a listener (no WAV file, no capture) nothing is mixed, but the
// buffers move on exactly as mixing moves them.
TEST_F(SoundDeviceTest, WithoutAListenerBuffersMoveOnAsIfMixed) {
  auto run = [&](bool listen) {
    plat::SetAudioCapture(listen);
    auto once = Constant16(1, 22050, 1001, 100);
    auto loop = Constant16(2, 48000, 777, 100);
    auto slow = Constant16(1, 11025, 5000, 100);
    once->Play(false);
    loop->Play(true);
    slow->Play(false);
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>> seen;
    for (int64_t step : {1000, 1001, 1, 7000, 12345, 3, 20000}) {
      Advance(step);
      seen.emplace_back(once->Status(), once->CurrentPosition(), loop->Status(), loop->CurrentPosition(),
                        slow->CurrentPosition());
    }
    return seen;
  };
  const auto heard = run(true);
  const auto unheard = run(false);
  EXPECT_EQ(heard, unheard);
  EXPECT_EQ(std::get<0>(heard[0]), plat::kStatusPlaying);  // 1000 of 2002 frames
  EXPECT_EQ(std::get<0>(heard[1]), plat::kStatusPlaying);  // 2001
  EXPECT_EQ(std::get<0>(heard[2]), 0u);                    // 2002: done
  EXPECT_EQ(std::get<2>(heard.back()), plat::kStatusPlaying | plat::kStatusLooping);
}

TEST_F(SoundDeviceTest, TheVirtualOutputWritesAWavFile) {
  plat::CloseAudioOutput();
  const std::string path = testsupport::UniqueTestDir() + "torvane_virtual_out.wav";
  ASSERT_TRUE(plat::OpenVirtualAudioOutput(path));
  auto d = plat::SoundDevice::Create();
  auto b = d->CreateBuffer({1, plat::kOutputRate, 16}, 2000);
  const int16_t v = 1234;
  for (uint32_t i = 0; i < 1000; ++i) b->Write(i * 2, &v, 2);
  b->Play(false);
  Advance(4410);
  plat::CloseAudioOutput();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 44u + 4410 * 4);
  EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
  auto u32 = [&](size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
  };
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 4410u * 4);
  EXPECT_EQ(file[44] | file[45] << 8, 1234);
  EXPECT_FALSE(plat::OpenVirtualAudioOutput("/nonexistent-dir/x.wav"));
  EXPECT_EQ(plat::CurrentAudioOutput(), plat::AudioOutputKind::Virtual);
}

// A WAV file the disk cannot hold is not left behind looking whole: the
// first failed write is reported, closing fails and the file is removed. A
// device that takes nothing (/dev/full) is refused at the start.
TEST_F(SoundDeviceTest, AWavFileThatCannotBeWrittenWholeIsReportedAndRemoved) {
  plat::CloseAudioOutput();
  const std::string path = testsupport::UniqueTestDir() + "torvane_cut_short.wav";
  {
    testsupport::FileSizeLimit limit(64 * 1024);  // a third of a second of the mix
    ASSERT_TRUE(limit.Ok());
    ASSERT_TRUE(plat::OpenVirtualAudioOutput(path));
    auto d = plat::SoundDevice::Create();
    auto b = d->CreateBuffer({2, plat::kOutputRate, 16}, 4000);
    b->Play(true);
    testing::internal::CaptureStderr();
    Advance(plat::kOutputRate);
    const bool whole = plat::CloseAudioOutput();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(whole);
    EXPECT_NE(said.find("cannot write the sound output to " + path + ": File too large"), std::string::npos) << said;
    EXPECT_NE(said.find("removed the incomplete " + path), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(path));
    // Under the limit the same output is written whole.
    ASSERT_TRUE(plat::OpenVirtualAudioOutput(path));
    Advance(4410);
    EXPECT_TRUE(plat::CloseAudioOutput());
  }
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 4410 * 4);

  testing::internal::CaptureStderr();
  EXPECT_FALSE(plat::OpenVirtualAudioOutput("/dev/full"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/dev/full: No space left on device"), std::string::npos) << said;
  EXPECT_TRUE(plat::CloseAudioOutput());  // nothing more to write
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

// The SDL output mixes on SDL's own thread while the caller changes what
// plays (run under ThreadSanitizer in the thread build). The tests run with
// SDL's dummy audio driver, which calls back in real time.
TEST(SdlAudioOutput, MixesOnItsOwnThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed, unless one is asked for
  if (!plat::OpenSdlAudioOutput()) GTEST_SKIP() << "no SDL audio driver here";
  EXPECT_EQ(plat::CurrentAudioOutput(), plat::AudioOutputKind::Sdl);
  auto device = plat::SoundDevice::Create();
  ASSERT_NE(device, nullptr);
  auto original = device->CreateBuffer({2, 22050, 16}, 22050 * 4);
  std::vector<SoundBufferPtr> voices;
  for (int i = 0; i < 20; ++i) {
    voices.push_back(device->Duplicate(original.get()));
    voices.back()->Play(i % 2 == 0);
  }
  for (int round = 0; round < 150; ++round) {
    for (auto& v : voices) {
      v->SetVolume(-(round % 100) * 10);
      v->Status();
    }
    voices[round % voices.size()] = device->Duplicate(original.get());
    voices[round % voices.size()]->Play(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the device's thread mixes meanwhile
  }
  // The looped voices play on: one moves (bounded wait).
  auto moved = [&] {
    for (auto& v : voices)
      if (v->CurrentPosition() != 0) return true;
    return false;
  };
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!moved() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  EXPECT_TRUE(moved());
  plat::CloseAudioOutput();
  EXPECT_EQ(plat::CurrentAudioOutput(), plat::AudioOutputKind::None);
}

}  // namespace
