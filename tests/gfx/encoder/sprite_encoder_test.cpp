// Round trips through the sprite file encoder, read back by the small
// reference decoder of this folder.
#include "gfx/sprite_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/encoder/reference_decoder.h"

namespace {

using spritetest::Decode;
using spritetest::Decoded;
using spritetest::Frame;
using spritetest::U16;
using spritetest::U32;
using torvane::EncodeSpriteFile;
using torvane::SpriteFrameView;

// Frames built by the helpers go through Encode into file bytes, come back through Decode, and are
// compared by ExpectRoundTrip. A round trip alone would accept any valid coding, so several tests
// also check the decoder's counts of runs, copies and words, or read single words from the raw
// file. Encode reports a refusal without ending the test, which is why callers assert that Decode
// gave a value before they dereference it. No state is shared between tests.
std::vector<uint8_t> Encode(const std::vector<Frame>& frames) {
  std::vector<SpriteFrameView> views;
  for (const auto& f : frames) views.push_back({f.w, f.h, f.px});
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(EncodeSpriteFile(views, out, error)) << error;
  return out;
}

// Widening w to size_t before the multiplication keeps the product out of int, which 65535 x 65535
// would overflow.
Frame Filled(uint16_t w, uint16_t h, uint16_t colour) { return {w, h, std::vector<uint16_t>(size_t{w} * h, colour)}; }

// A frame with a little of everything: runs, lone pixels, transparency.
Frame Patterned(uint16_t w, uint16_t h, uint32_t seed) {
  Frame f{w, h, {}};
  // The generator relies on unsigned wrap-around, so equal seeds and pixel counts give equal
  // pixels whatever the shape. Seed 1 yields r = 16838, 5758, 10113, 17515: the first two are
  // stored as they are, the third is a multiple of 3 and becomes 0x1234, the fourth a multiple of
  // 5 and becomes 0.
  uint32_t s = seed;
  for (size_t i = 0; i < size_t{w} * h; ++i) {
    s = s * 1103515245u + 12345u;
    // Masking to 15 bits matters: the encoder drops bit 15, so a pixel that had it set would not
    // survive the comparison.
    const uint32_t r = (s >> 16) & 0x7FFF;
    f.px.push_back(r % 5 == 0 ? 0 : (r % 3 == 0 ? 0x1234 : static_cast<uint16_t>(r)));
  }
  return f;
}

void ExpectRoundTrip(const std::vector<Frame>& frames, const Decoded& d) {
  // The count must be fatal here, because the loop indexes both lists by the same i.
  ASSERT_EQ(d.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(d.frames[i].w, frames[i].w) << "frame " << i;
    EXPECT_EQ(d.frames[i].h, frames[i].h) << "frame " << i;
    EXPECT_TRUE(d.frames[i].px == frames[i].px) << "pixels of frame " << i << " differ";
  }
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct RoundTripCase {
  const char* name;
  std::vector<Frame> frames;
};

class EncoderRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EncoderRoundTrip, DecodesToTheSameFrames) {
  const auto& frames = GetParam().frames;
  const auto file = Encode(frames);
  const auto d = Decode(file);
  ASSERT_TRUE(d.has_value()) << "the stream does not decode";
  ExpectRoundTrip(frames, *d);
}

// The frame is taken by value, so the caller's original stays as it was. The XOR flips the lowest
// bit of each five-bit group: the pixel is sure to change and bit 15 is left alone. Positions are
// not range-checked; 659 is the last pixel of a 30 x 22 frame.
Frame WithChangedPixels(Frame f, std::initializer_list<size_t> at) {
  for (size_t i : at) f.px[i] ^= 0x0421;
  return f;
}

// The run lengths sit around the limit of a code: 0x8000 + 16383 is 0xBFFF, and one more would
// read as a copy code. With the empty frame, the ends are 16, 16 and 32, so a copy starting at
// pixel 16 takes its distance from frame 0, the lowest frame that reaches it, and not from the
// empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderRoundTrip,
    ::testing::Values(RoundTripCase{"one_pixel", {Filled(1, 1, 0x7FFF)}},
                      RoundTripCase{"one_transparent_pixel", {Filled(1, 1, 0)}},
                      RoundTripCase{"mixed", {Patterned(37, 23, 1)}},
                      RoundTripCase{"two_equal_pixels", {Frame{2, 1, {5, 5}}}},
                      RoundTripCase{"run_of_exactly_16383", {Filled(16383, 1, 0x03E0)}},
                      RoundTripCase{"run_of_16384", {Filled(16384, 1, 0x03E0)}},
                      RoundTripCase{"run_of_40000", {Filled(200, 200, 0x001F)}},
                      RoundTripCase{"animation_with_small_changes",
                                    {Patterned(30, 22, 7), WithChangedPixels(Patterned(30, 22, 7), {0, 5, 659}),
                                     WithChangedPixels(Patterned(30, 22, 7), {300})}},
                      RoundTripCase{"same_pixel_count_different_shape",
                                    {Patterned(10, 4, 3), Patterned(4, 10, 3), Patterned(8, 5, 3)}},
                      RoundTripCase{"different_sizes_between_equal_ones",
                                    {Patterned(9, 9, 2), Patterned(9, 9, 2), Filled(3, 3, 7), Patterned(9, 9, 2),
                                     Patterned(9, 9, 2)}},
                      RoundTripCase{"empty_frame_between", {Filled(4, 4, 9), Frame{0, 0, {}}, Filled(4, 4, 9)}},
                      RoundTripCase{"long_equal_frames", {Filled(200, 200, 0x1111), Filled(200, 200, 0x1111)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteEncoder, WritesTheFrameTable) {
  const std::vector<Frame> frames = {Filled(3, 2, 1), Filled(5, 1, 2), Filled(1, 7, 3)};
  const auto file = Encode(frames);
  // U16 and U32 do not check bounds, so the 28 bytes of count and table must be there before they
  // are read.
  ASSERT_GE(file.size(), 4u + 8 * 3);
  EXPECT_EQ(U32(file, 0), 3u);
  const uint16_t w[] = {3, 5, 1}, h[] = {2, 1, 7};
  // Offsets count pixels, not bytes: 3 x 2 gives 6, and 5 x 1 more gives 11.
  const uint32_t off[] = {0, 6, 11};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U16(file, 4 + 8 * i), w[i]);
    EXPECT_EQ(U16(file, 6 + 8 * i), h[i]);
    EXPECT_EQ(U32(file, 8 + 8 * i), off[i]);
  }
}

TEST(SpriteEncoder, LongRunsSplitIntoCodesOfAtMost16383) {
  const std::vector<Frame> frames = {Filled(40000, 1, 0x2222)};
  const auto file = Encode(frames);
  const auto d = Decode(file);
  ASSERT_TRUE(d.has_value());
  ExpectRoundTrip(frames, *d);
  // 16383 + 16383 + 7234: three runs of two words each, nothing else.
  EXPECT_EQ(d->runs, 3);
  EXPECT_EQ(d->literals, 0);
  EXPECT_EQ(d->streamWords, 6u);
  // With one frame the stream starts at byte 12, after 4 bytes of count and 8 of table. The
  // longest run must come first.
  EXPECT_EQ(U16(file, 12), 0x8000 + 16383);
}

TEST(SpriteEncoder, RepeatedFrameOfTheSameSizeIsCopied) {
  const Frame a = Patterned(30, 22, 11);
  const Frame b = WithChangedPixels(a, {100});
  const auto d = Decode(Encode({a, b}));
  ASSERT_TRUE(d.has_value());
  ExpectRoundTrip({a, b}, *d);
  EXPECT_EQ(d->copies, 2);  // before and after the changed pixel

  const auto alone = Decode(Encode({a}));
  ASSERT_TRUE(alone.has_value());
  // The three words are a copy of 100 pixels, one literal for the changed pixel, and a copy of the
  // remaining 559.
  EXPECT_LE(d->streamWords, alone->streamWords + 3) << "the second frame should cost about three words";
}

TEST(SpriteEncoder, NoCopyFromAFrameOfAnotherShape) {
  // Same pixel count and the same pixels, but 10 x 4 then 4 x 10: a copy
  // would put the pixels at other places, so the second frame is coded anew.
  const Frame a = Patterned(10, 4, 5);
  // Only the shape changes; 4 x 10 still matches the 40 pixels, so the encoder has no reason to
  // refuse the frame.
  Frame b = a;
  b.w = 4;
  b.h = 10;
  const auto d = Decode(Encode({a, b}));
  ASSERT_TRUE(d.has_value());
  ExpectRoundTrip({a, b}, *d);
  EXPECT_EQ(d->copies, 0);
}

TEST(SpriteEncoder, BlankBattlefieldFrameIsAFewRuns) {
  const std::vector<Frame> frames = {Filled(1, 1, 0x0421), Filled(1536, 768, 0)};
  const auto file = Encode(frames);
  const auto d = Decode(file);
  ASSERT_TRUE(d.has_value());
  ExpectRoundTrip(frames, *d);
  // Rounds up: 72 full runs cover 1179576 of the 1179648 pixels, and a 73rd takes the last 72.
  const size_t runs = (1536 * 768 + 16382) / 16383;  // 73
  EXPECT_EQ(d->runs, static_cast<int>(runs));
  // The count and two table rows take 20 bytes, the lone pixel one word and the runs 146 words,
  // 314 bytes in all.
  EXPECT_EQ(file.size(), 4 + 8 * 2 + 2 * (1 + 2 * runs));
}

TEST(SpriteEncoder, IdenticalBlankFramesAreCopied) {
  const std::vector<Frame> frames = {Filled(1536, 768, 0), Filled(1536, 768, 0)};
  const auto d = Decode(Encode(frames));
  ASSERT_TRUE(d.has_value());
  ExpectRoundTrip(frames, *d);
  // A copy code has the same 16383 limit as a run, so the second frame splits into the same 73
  // pieces.
  EXPECT_EQ(d->copies, 73);
}

TEST(SpriteEncoder, DropsBit15OfPixels) {
  const std::vector<Frame> frames = {Frame{3, 1, {0x8001, 0xFFFF, 0x8000}}};
  const auto d = Decode(Encode(frames));
  ASSERT_TRUE(d.has_value());
  // ExpectRoundTrip would fail here, since the input pixels have bit 15 set and the decoded ones
  // must not.
  EXPECT_EQ(d->frames[0].px, (std::vector<uint16_t>{0x0001, 0x7FFF, 0x0000}));
}

TEST(SpriteEncoder, LiteralWordsNeverLookLikeCodes) {
  const std::vector<Frame> frames = {Frame{4, 1, {0xC123, 0x8456, 0xFFFF, 0x7FFF}}};
  const auto file = Encode(frames);
  // Without bit 15 the last two pixels are both 0x7FFF, yet they too must be written as literals:
  // a run would save nothing, as it also takes two words.
  for (size_t at = 12; at < file.size(); at += 2) EXPECT_LT(U16(file, at), 0x8000) << "word at " << at;
}

TEST(SpriteEncoder, RejectsFramesItCannotStore) {
  const std::vector<uint16_t> four(4, 1);
  struct Bad {
    const char* what;
    std::vector<SpriteFrameView> frames;
  };
  const std::vector<Bad> cases = {
      {"no frames", {}},
      {"too many frames", std::vector<SpriteFrameView>(1025, SpriteFrameView{2, 2, four})},
      {"pixel count short", {SpriteFrameView{3, 2, four}}},
      {"pixel count long", {SpriteFrameView{1, 1, four}}},
  };
  for (const auto& c : cases) {
    // The marker byte shows whether a refused call touched the output.
    std::vector<uint8_t> out = {42};
    std::string error;
    EXPECT_FALSE(EncodeSpriteFile(c.frames, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out, std::vector<uint8_t>{42}) << c.what << ": output changed on failure";
  }
  std::vector<uint8_t> out;
  std::string error;
  // 1024 frames is the largest count accepted, the other side of the 1025 case above.
  EXPECT_TRUE(EncodeSpriteFile(std::vector<SpriteFrameView>(1024, SpriteFrameView{2, 2, four}), out, error)) << error;
}

}  // namespace
