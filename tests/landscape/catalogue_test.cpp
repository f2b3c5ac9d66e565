/*
 * Covers the path of a landscape record from bytes in level.frc to the parameters the game plays
 * with. Most tests build a catalogue in memory with the record encoder, spoil or cut it, write it
 * to a temporary folder and then call the loader. They compare the global LandscapeCatalogue with
 * the samples that went in, and the list of shown messages with the exact text expected. Both are
 * global state, so the fixture resets them before each test. The last test goes one step further
 * and copies catalogue entries into CurrentLandscape.
 */
#include "landscape/catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless/testing.h"
#include "state/game_state.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::InTempDir;
using testsupport::WriteBytes;

// A recognisable landscape for record n.
LandscapeParams Sample(int n) {
  LandscapeParams p;
  // xMin and yMax move by 0.001 per record, so a record that lands in a neighbouring slot is
  // noticed. Even for n = 999 xMin is only about -0.501, still left of xMax.
  p.xMin = -1.5f + 0.001f * n;
  p.yMin = -0.25f;
  p.xMax = 1.75f;
  p.yMax = 1.125f + 0.001f * n;
  p.cRe = -0.8f;
  p.cIm = 0.156f;
  p.iterations = static_cast<uint16_t>(10 + n % 30);
  return p;
}

std::vector<uint8_t> CatalogueBytes(int records) {
  std::vector<uint8_t> bytes(kLandscapeRecordSize * records);
  // Record n starts at byte 26 * n, with no file header before record 0.
  for (int n = 0; n < records; ++n) EncodeLandscapeRecord(Sample(n), bytes.data() + kLandscapeRecordSize * n);
  return bytes;
}

// Compares exactly, without a tolerance, because storing and loading must keep every bit of a
// float. n only labels a failure.
void ExpectSame(const LandscapeParams& a, const LandscapeParams& b, int n) {
  EXPECT_EQ(a.xMin, b.xMin) << "record " << n;
  EXPECT_EQ(a.yMin, b.yMin) << "record " << n;
  EXPECT_EQ(a.xMax, b.xMax) << "record " << n;
  EXPECT_EQ(a.yMax, b.yMax) << "record " << n;
  EXPECT_EQ(a.cRe, b.cRe) << "record " << n;
  EXPECT_EQ(a.cIm, b.cIm) << "record " << n;
  EXPECT_EQ(a.iterations, b.iterations) << "record " << n;
}

void ExpectEmpty(int n) { ExpectSame(LandscapeCatalogue.Entry(n), LandscapeParams{}, n); }

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearMessagesShown();
    // Something left over from an earlier load, to see that a load replaces it.
    for (int n = 0; n < kLandscapeCount; ++n) LandscapeCatalogue.SetEntry(n, Sample(999));
  }
  // The loader takes no path and the tests name level.frc without a folder, so both depend on the
  // working folder this member provides. As a member it exists before SetUp runs and outlives the
  // test body.
  InTempDir dir_;
};

TEST(LandscapeRecord, FieldsAreLittleEndianAtTheirOffsets) {
  // xMin = 1.0f (0x3F800000), yMin = -2.0f (0xC0000000), xMax = 0.5f, yMax = 3.0f,
  // cRe = -0.25f, cIm = 0.75f, iterations = 0x1234.
  const uint8_t record[26] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F, 0x00,
                              0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0xBE, 0x00, 0x00, 0x40, 0x3F, 0x34, 0x12};
  // The six floats fill bytes 0 to 23 in the order xMin, yMin, xMax, yMax, cRe, cIm, and the step
  // count is bytes 24 and 25: 34 12 reads as 0x1234.
  const LandscapeParams p = DecodeLandscapeRecord(record);
  EXPECT_EQ(p.xMin, 1.0f);
  EXPECT_EQ(p.yMin, -2.0f);
  EXPECT_EQ(p.xMax, 0.5f);
  EXPECT_EQ(p.yMax, 3.0f);
  EXPECT_EQ(p.cRe, -0.25f);
  EXPECT_EQ(p.cIm, 0.75f);
  EXPECT_EQ(p.iterations, 0x1234);
  uint8_t again[26];
  // The other tests make their files with this encoder, so it is held against bytes written by
  // hand here.
  EncodeLandscapeRecord(p, again);
  EXPECT_EQ(std::memcmp(record, again, sizeof record), 0);
}

TEST_F(CatalogueTest, AWholeFileLoadsEveryRecordIncludingTheRarelyPickedSixtyFourth) {
  WriteBytes("level.frc", CatalogueBytes(kLandscapeCount));
  LoadLandscapeCatalogue();
  EXPECT_TRUE(plat::MessagesShown().empty());
  for (int n : {0, 1, 63, 64, 65, 500, 999}) ExpectSame(LandscapeCatalogue.Entry(n), Sample(n), n);
}

TEST_F(CatalogueTest, AMissingFileSaysNoOpenEarthAndLeavesEveryEntryZero) {
  LoadLandscapeCatalogue();
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  EXPECT_EQ(plat::MessagesShown()[0], "no open earth");
  for (int n : {0, 64, 999}) ExpectEmpty(n);
}

TEST_F(CatalogueTest, AnUnreadableFileCountsAsMissingAndSaysWhy) {
  // A folder of that name exists but cannot be read as a file. The message keeps the wording for a
  // missing file and adds the reason on a second line.
  std::filesystem::create_directory("level.frc");
  LoadLandscapeCatalogue();
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  EXPECT_EQ(plat::MessagesShown()[0], "no open earth\nlevel.frc: not a regular file");
  ExpectEmpty(0);
}

TEST_F(CatalogueTest, AShortFileKeepsItsWholeRecordsAndEmptiesTheRest) {
  struct Case {
    size_t bytes;
    int wholeRecords;
  };
  // Only complete records count: 26 * 3 + 13 = 91 bytes hold three and a half, so three are kept,
  // and 25999 bytes lack one byte and lose record 999. An empty file is reported as short, not as
  // missing.
  for (const Case c : {Case{0, 0}, Case{25, 0}, Case{26 * 3 + 13, 3}, Case{26 * 65, 65}, Case{25999, 999}}) {
    SCOPED_TRACE(c.bytes);
    plat::ClearMessagesShown();
    std::vector<uint8_t> bytes = CatalogueBytes(kLandscapeCount);
    bytes.resize(c.bytes);
    WriteBytes("level.frc", bytes);
    LoadLandscapeCatalogue();
    for (int n = 0; n < c.wholeRecords; ++n) ExpectSame(LandscapeCatalogue.Entry(n), Sample(n), n);
    for (int n = c.wholeRecords; n < kLandscapeCount; ++n) ExpectEmpty(n);
    ASSERT_EQ(plat::MessagesShown().size(), 1u);
    // Records count from 0, so the number of whole records is also the number of the first empty
    // one.
    EXPECT_EQ(plat::MessagesShown()[0],
              "level.frc is short: landscapes " + std::to_string(c.wholeRecords) + " to 999 are empty");
  }
}

TEST_F(CatalogueTest, BytesAfterTheLastRecordAreIgnored) {
  std::vector<uint8_t> bytes = CatalogueBytes(kLandscapeCount);
  // The extra 100 bytes would make three more records, and floats of all 0xFF bytes are NaN. Had
  // the loader looked at them, it would have reported damage.
  bytes.resize(bytes.size() + 100, 0xFF);
  WriteBytes("level.frc", bytes);
  LoadLandscapeCatalogue();
  EXPECT_TRUE(plat::MessagesShown().empty());
  ExpectSame(LandscapeCatalogue.Entry(999), Sample(999), 999);
}

// Not a finite number, or a subnormal one (orbits among subnormals run many
// times slower: such a catalogue stalled the round's set-up).
TEST_F(CatalogueTest, ARecordWithAValueThatIsNotAFiniteNormalNumberIsLeftEmpty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // About 1.4e-42, well below the smallest normal float of about 1.2e-38, yet not zero.
  const float sub = std::numeric_limits<float>::denorm_min() * 1000;
  struct Case {
    int record;
    float LandscapeParams::*field;
    float value;
  };
  // Each of the six floats gets a NaN or an infinity at least once. No listed record directly
  // follows another, because the loop below expects the record before each one to be intact.
  const Case cases[] = {{2, &LandscapeParams::xMin, nan},   {5, &LandscapeParams::yMin, inf},
                        {64, &LandscapeParams::xMax, -inf}, {70, &LandscapeParams::yMax, nan},
                        {72, &LandscapeParams::cRe, inf},   {999, &LandscapeParams::cIm, nan},
                        {300, &LandscapeParams::xMin, sub}, {310, &LandscapeParams::yMax, -sub},
                        {320, &LandscapeParams::cRe, sub},  {330, &LandscapeParams::cIm, -sub}};
  std::vector<uint8_t> bytes = CatalogueBytes(kLandscapeCount);
  for (const Case& c : cases) {
    LandscapeParams p = Sample(c.record);
    p.*c.field = c.value;
    EncodeLandscapeRecord(p, bytes.data() + kLandscapeRecordSize * c.record);
  }
  WriteBytes("level.frc", bytes);
  LoadLandscapeCatalogue();
  for (const Case& c : cases) {
    ExpectEmpty(c.record);
    ExpectSame(LandscapeCatalogue.Entry(c.record - 1), Sample(c.record - 1), c.record - 1);
  }
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  // All ten are gathered into one message that names only the lowest record number.
  EXPECT_EQ(plat::MessagesShown()[0], "level.frc: 10 damaged landscapes left empty (first: 2)");
}

TEST_F(CatalogueTest, EveryStepCountIsALandscapeAndKeepsItsValue) {
  // Covers both ends of the 16-bit range and a value just above kLandscapeStepCap: loading neither
  // limits a count nor treats it as damage.
  const uint16_t counts[] = {0, 1000, 1001, kLandscapeStepCap + 1, 65534, 65535};
  std::vector<uint8_t> bytes = CatalogueBytes(kLandscapeCount);
  for (size_t i = 0; i < std::size(counts); ++i) {
    LandscapeParams p = Sample(10 + static_cast<int>(i));
    p.iterations = counts[i];
    EncodeLandscapeRecord(p, bytes.data() + kLandscapeRecordSize * (10 + i));
  }
  WriteBytes("level.frc", bytes);
  LoadLandscapeCatalogue();
  for (size_t i = 0; i < std::size(counts); ++i) {
    SCOPED_TRACE(counts[i]);
    EXPECT_EQ(LandscapeCatalogue.Entry(10 + static_cast<int>(i)).iterations, counts[i]);
    EXPECT_EQ(LandscapeCatalogue.Entry(10 + static_cast<int>(i)).xMin, Sample(10 + static_cast<int>(i)).xMin);
  }
  EXPECT_TRUE(plat::MessagesShown().empty());
}

TEST_F(CatalogueTest, AShortFileWithADamagedRecordSaysBothInOneMessage) {
  std::vector<uint8_t> bytes = CatalogueBytes(10);
  LandscapeParams p = Sample(4);
  p.cRe = std::numeric_limits<float>::quiet_NaN();
  EncodeLandscapeRecord(p, bytes.data() + kLandscapeRecordSize * 4);
  WriteBytes("level.frc", bytes);
  LoadLandscapeCatalogue();
  ASSERT_EQ(plat::MessagesShown().size(), 1u);
  // The short-file line comes first. Only record 4 counts as damaged; the 990 absent records are
  // not added to that number, and a single one is worded in the singular.
  EXPECT_EQ(plat::MessagesShown()[0],
            "level.frc is short: landscapes 10 to 999 are empty\n"
            "level.frc: 1 damaged landscape left empty (first: 4)");
}

TEST_F(CatalogueTest, SelectingALandscapeCopiesItIntoTheCurrentOne) {
  WriteBytes("level.frc", CatalogueBytes(kLandscapeCount));
  LoadLandscapeCatalogue();
  SelectLandscape(64);
  EXPECT_EQ(game.LandscapeIndex, 64);
  ExpectSame(CurrentLandscape, Sample(64), 64);
  SelectLandscape(0);
  EXPECT_EQ(game.LandscapeIndex, 0);
  ExpectSame(CurrentLandscape, Sample(0), 0);
  // A number outside the catalogue gives the empty landscape rather than a stray read.
  SelectLandscape(1000);
  // CurrentLandscape held Sample(0) before this call, so the empty result shows it was overwritten
  // and not merely left alone.
  ExpectSame(CurrentLandscape, LandscapeParams{}, 1000);
  SelectLandscape(-1);
  ExpectSame(CurrentLandscape, LandscapeParams{}, -1);
}

}  // namespace
}  // namespace torvane
