// Decoding sprite files: the run and copy codes, colour layouts, and the
// damaged files that must be refused.
#include "gfx/sprite_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "sprite_fixtures.h"

namespace torvane {
namespace {

using testing::FrameEntry;
using testing::SpriteBytes;

// Returns the pixels by value, so the tests do not depend on the local SpriteFile. The status is
// checked with EXPECT because GoogleTest's ASSERT macros need a void function; after a failed
// decode the caller still compares whatever pixels are left.
std::vector<uint16_t> Decoded(const std::vector<uint8_t>& bytes, int layout = 1) {
  SpriteFile file;
  const SpriteFileStatus status = DecodeSpriteFile(bytes, layout, file);
  EXPECT_EQ(status, SpriteFileStatus::Ok) << DescribeSpriteFileStatus(status);
  auto px = file.Pixels();
  return {px.begin(), px.end()};
}

using Pixels = std::vector<uint16_t>;

// The total of 5 is the last frame's offset plus its size, 2 + 1 x 3. Words below 0x8000 are
// literal colours, so frame 1 covers pixels 2 to 4.
TEST(SpriteFileTest, ReadsTheFrameTable) {
  SpriteFile file;
  const auto bytes = SpriteBytes({{2, 1, 0}, {1, 3, 2}}, {1, 2, 3, 4, 5});
  ASSERT_EQ(DecodeSpriteFile(bytes, 1, file), SpriteFileStatus::Ok);
  EXPECT_EQ(file.frameCount, 2u);
  EXPECT_EQ(file.Width(1), 1);
  EXPECT_EQ(file.Height(1), 3);
  EXPECT_EQ(file.Offset(1), 2u);
  EXPECT_EQ(file.Width(2), 0) << "entries beyond the file's frames are 0";
  EXPECT_EQ(file.pixelCount, 5u);
  auto frame1 = file.FramePixels(1);
  EXPECT_EQ(Pixels(frame1.begin(), frame1.end()), (Pixels{3, 4, 5}));
}

// The low bits of a run word are its length, here 0, so the decoder moves on by two words and
// writes nothing. 0x8002 then writes its colour twice.
TEST(SpriteFileTest, RunWord8000ConsumesItsColourAndAddsNothing) {
  // Were 0x8000 not to take the next word, 0x1234 would become a pixel.
  EXPECT_EQ(Decoded(SpriteBytes({{3, 1, 0}}, {0x8000, 0x1234, 0x0001, 0x8002, 0x0002})),
            (Pixels{0x0001, 0x0002, 0x0002}));
}

TEST(SpriteFileTest, RunRepeatsItsColour) {
  EXPECT_EQ(Decoded(SpriteBytes({{5, 1, 0}}, {0x8004, 0x0123, 0x0456})),
            (Pixels{0x0123, 0x0123, 0x0123, 0x0123, 0x0456}));
}

struct ColourCase {
  const char* what;
  std::vector<uint16_t> words;  // coding one pixel
  int layout;
  uint16_t expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.what; }

class SpriteColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SpriteColourTest, ConvertsToTheLayout) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(Decoded(SpriteBytes({{1, 1, 0}}, c.words), c.layout), Pixels{c.expected});
}

// For 5-6-5, red and green move up one bit, blue stays, and the new lowest green bit is 0: 0x4321
// splits into 0x4320, which becomes 0x8640, and blue 1, giving 0x8641. White is therefore 0xFFDF,
// not 0xFFFF. Bit 15 is tested through a run because a literal word with that bit set would be
// read as a code.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SpriteColourTest,
    ::testing::Values(ColourCase{"white 5-6-5", {0x7FFF}, 2, 0xFFDF}, ColourCase{"white 5-5-5", {0x7FFF}, 1, 0x7FFF},
                      ColourCase{"run colour bit 15 dropped 5-5-5", {0x8001, 0xFFFF}, 1, 0x7FFF},
                      ColourCase{"run colour bit 15 dropped 5-6-5", {0x8001, 0xFFFF}, 2, 0xFFDF},
                      ColourCase{"red 5-6-5", {0x7C00}, 2, 0xF800}, ColourCase{"green 5-6-5", {0x03E0}, 2, 0x07C0},
                      ColourCase{"blue 5-6-5", {0x001F}, 2, 0x001F}, ColourCase{"mixed 5-6-5", {0x4321}, 2, 0x8641}),
    testing::CaseName());

// 0xC004 copies 4 pixels. At position 4 the copy's frame is frame 0, which ends there and holds 4
// pixels, so reading starts at 4 - 4 = 0.
TEST(SpriteFileTest, CopyRepeatsAFrameOfTheSameSize) {
  EXPECT_EQ(Decoded(SpriteBytes({{2, 2, 0}, {2, 2, 4}}, {1, 2, 3, 4, 0xC004})), (Pixels{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(SpriteFileTest, CopyAtAFramesFirstPixelReadsFromThePredecessorsFirstPixel) {
  // Frame 0 is 3 x 1, frame 1 is 2 x 1: at the start of frame 1 the copy's
  // frame is frame 0 (its end is the copy's position), so the source is 3
  // pixels back.
  EXPECT_EQ(Decoded(SpriteBytes({{3, 1, 0}, {2, 1, 3}}, {7, 8, 9, 0xC002})), (Pixels{7, 8, 9, 7, 8}));
}

TEST(SpriteFileTest, CopyInsideAFrameReadsOneOfItsOwnSizesBack) {
  // At position 4 the lowest frame ending at or after it is frame 1 (2 x 1).
  EXPECT_EQ(Decoded(SpriteBytes({{3, 1, 0}, {2, 1, 3}}, {7, 8, 9, 5, 0xC001})), (Pixels{7, 8, 9, 5, 9}));
}

TEST(SpriteFileTest, CopyChoosesItsFrameOnceForAllItsPixels) {
  // The copy starts at 2 (frame 0's end, size 2) and runs into frame 2; were
  // the frame chosen again at 3 (frame 1, size 1) the last pixel would be 7.
  EXPECT_EQ(Decoded(SpriteBytes({{2, 1, 0}, {1, 1, 2}, {1, 1, 3}}, {7, 8, 0xC002})), (Pixels{7, 8, 7, 8}));
}

// The distance is 1 and the count 4, so source and target overlap. Pixels have to be copied one at
// a time from the front; a block copy would read pixels not yet written.
TEST(SpriteFileTest, CopyLongerThanItsDistanceRepeatsWhatItJustWrote) {
  EXPECT_EQ(Decoded(SpriteBytes({{1, 1, 0}, {1, 4, 1}}, {0x0042, 0xC004})), (Pixels{0x42, 0x42, 0x42, 0x42, 0x42}));
}

// A second conversion by the same shift would turn 0xFFDF into 0xFF9F.
TEST(SpriteFileTest, CopiedPixelsAreNotConvertedAgain) {
  EXPECT_EQ(Decoded(SpriteBytes({{1, 1, 0}, {1, 1, 1}}, {0x7FFF, 0xC001}), 2), (Pixels{0xFFDF, 0xFFDF}));
}

// One literal word and the two words of a run fill the frame, so 3 words are used. The 5 trailing
// bytes are two words and the odd byte.
TEST(SpriteFileTest, WordsAfterTheLastPixelAreIgnored) {
  SpriteFile file;
  SpriteStreamStats stats;
  auto bytes = SpriteBytes({{2, 1, 0}}, {1, 0x8001, 2, 0xFFFF, 0xC3FF});
  bytes.push_back(0xAB);  // an odd byte too
  ASSERT_EQ(DecodeSpriteFile(bytes, 1, file, &stats), SpriteFileStatus::Ok);
  EXPECT_EQ(Pixels(file.Pixels().begin(), file.Pixels().end()), (Pixels{1, 2}));
  EXPECT_EQ(stats.literals, 1u);
  EXPECT_EQ(stats.runs, 1u);
  EXPECT_EQ(stats.words, 3u);
  EXPECT_EQ(stats.trailingBytes, 5u);
}

TEST(SpriteFileTest, TotalComesFromTheLastFrame) {
  // Frame 1 starts before frame 0 here; the sequence still ends where the
  // last frame ends.
  SpriteFile file;
  // The last frame ends at 0 + 2 = 2, while frame 0 would end at 2 + 4 = 6. In the second file the
  // last frame ends at 4 and frame 0 fits into pixels 2 and 3.
  ASSERT_EQ(DecodeSpriteFile(SpriteBytes({{2, 2, 2}, {2, 1, 0}}, {1, 2, 3, 4, 5, 6, 7}), 1, file),
            SpriteFileStatus::FrameOutside);
  ASSERT_EQ(DecodeSpriteFile(SpriteBytes({{2, 1, 2}, {2, 2, 0}}, {1, 2, 3, 4}), 1, file), SpriteFileStatus::Ok);
  EXPECT_EQ(file.pixelCount, 4u);
}

TEST(SpriteFileTest, EmptyLastFrameAndEmptySequenceAreAccepted) {
  SpriteFile file;
  ASSERT_EQ(DecodeSpriteFile(SpriteBytes({{0, 0, 0}}, {}), 1, file), SpriteFileStatus::Ok);
  EXPECT_EQ(file.pixelCount, 0u);
  EXPECT_TRUE(file.FramePixels(0).empty());
  // A width-0 frame whose offset lies anywhere holds no pixels and is harmless.
  ASSERT_EQ(DecodeSpriteFile(SpriteBytes({{1, 1, 0}, {0, 5, 900}, {1, 1, 1}}, {3, 4}), 1, file), SpriteFileStatus::Ok);
  EXPECT_EQ(file.pixelCount, 2u);
}

TEST(SpriteFileTest, AcceptsTheFullTableOf1024Frames) {
  std::vector<FrameEntry> frames;
  std::vector<uint16_t> words;
  for (uint32_t i = 0; i < 1024; ++i) {
    frames.push_back({1, 1, i});
    words.push_back(static_cast<uint16_t>(i));
  }
  SpriteFile file;
  ASSERT_EQ(DecodeSpriteFile(SpriteBytes(frames, words), 1, file), SpriteFileStatus::Ok);
  EXPECT_EQ(file.frameCount, 1024u);
  EXPECT_EQ(file.FramePixels(1023)[0], 1023);
}

struct DamagedCase {
  const char* what;
  std::vector<uint8_t> bytes;
  SpriteFileStatus expected;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

// The frames lie end to end, so a table of 1025 is in order except for its count.
std::vector<FrameEntry> OneByOneFrames(uint32_t n) {
  std::vector<FrameEntry> frames;
  for (uint32_t i = 0; i < n; ++i) frames.push_back({1, 1, i});
  return frames;
}

// In the CopyOutside cases the count fits the frames, so that the source is what fails: after one
// pixel of a 2 x 2 frame, 0xC003 ends at 4 but reads from 1 - 4 = -3. A table for 3 frames needs 4
// + 3 x 8 = 28 bytes where the file has 20. One word codes at most 0x3FFF = 16383 pixels, so two
// words cannot fill 200 x 200 = 40000.
std::vector<DamagedCase> DamagedFiles() {
  using S = SpriteFileStatus;
  return {
      {"empty file", {}, S::ShortHeader},
      {"three bytes", {1, 0, 0}, S::ShortHeader},
      {"no frames", SpriteBytes(0, {}, {1, 2, 3}), S::BadFrameCount},
      {"1025 frames", SpriteBytes(OneByOneFrames(1025), std::vector<uint16_t>(1025, 1)), S::BadFrameCount},
      {"count far beyond the table", SpriteBytes(0xFFFFFFFF, {{1, 1, 0}}, {1}), S::BadFrameCount},
      {"table shorter than its count", SpriteBytes(3, {{1, 1, 0}, {1, 1, 1}}, {}), S::ShortHeader},
      {"frame beyond the last frame's end", SpriteBytes({{2, 2, 10}, {1, 1, 0}}, {1}), S::FrameOutside},
      {"absurd size", SpriteBytes({{0xFFFF, 0xFFFF, 0xFFFFFFFF}}, {0xBFFF, 1}), S::TooManyPixels},
      {"more pixels than the words can give", SpriteBytes({{200, 200, 0}}, {0xBFFF, 1}), S::TooManyPixels},
      {"run past the end", SpriteBytes({{2, 1, 0}}, {0x8003, 1}), S::CodePastEnd},
      {"copy past the end", SpriteBytes({{1, 1, 0}, {1, 1, 1}}, {1, 0xC002}), S::CodePastEnd},
      {"copy at the first pixel", SpriteBytes({{2, 1, 0}, {2, 1, 2}}, {0xC002, 1, 2}), S::CopyOutside},
      {"copy reaching before the first pixel", SpriteBytes({{2, 2, 0}}, {5, 0xC003}), S::CopyOutside},
      {"copy from an empty frame", SpriteBytes({{0, 0, 0}, {1, 2, 0}}, {0xC002}), S::CopyOutside},
      {"stream ends early", SpriteBytes({{4, 1, 0}}, {1, 2, 3}), S::StreamTruncated},
      {"run without its colour", SpriteBytes({{4, 1, 0}}, {1, 0x8003}), S::StreamTruncated},
      {"half a word at the end",
       [] {
         auto b = SpriteBytes({{2, 1, 0}}, {1});
         b.push_back(2);
         return b;
       }(),
       S::StreamTruncated},
  };
}

class DamagedSpriteFileTest : public ::testing::TestWithParam<DamagedCase> {};

// The same SpriteFile is used twice: a refused decode has to reset the counts and the table as
// well as return its status, or frames of the first decode would still be readable.
TEST_P(DamagedSpriteFileTest, IsRefusedAndLeavesNothingBehind) {
  const DamagedCase& c = GetParam();
  SpriteFile file;
  // A good decode first, so that leftovers of it would show.
  ASSERT_EQ(DecodeSpriteFile(SpriteBytes({{2, 1, 0}}, {1, 2}), 1, file), SpriteFileStatus::Ok);
  EXPECT_EQ(DecodeSpriteFile(c.bytes, 1, file), c.expected) << c.what;
  EXPECT_EQ(file.frameCount, 0u);
  EXPECT_EQ(file.pixelCount, 0u);
  EXPECT_EQ(file.Width(0), 0);
  EXPECT_TRUE(file.FramePixels(0).empty());
}

// CaseName turns characters other than letters and digits into underscores. Test names in a suite
// must be unique, so the `what` strings have to differ after that change too.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSpriteFileTest, ::testing::ValuesIn(DamagedFiles()), testing::CaseName());

}  // namespace
}  // namespace torvane
