// The generated "level.frc" and the `level` tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"
#include "support/temp_dir.h"

namespace torvane {
namespace {

using testsupport::TempDir;
using testsupport::WriteBytes;

// The tests only read this file. The render test also needs its folder, since the tool looks for
// the sprite files next to the catalogue.
const std::string kGenerated = std::string(TORVANE_DATA_DIR) + "/level.frc";

// Gives the share of ground, 0 to 1, in rows top to bottom - 1. Any nonzero byte counts as ground,
// whatever value the mask uses for it. bottom must be greater than top, or the division has a zero
// divisor.
double GroundInRows(const std::vector<uint8_t>& mask, int top, int bottom) {
  long solid = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kTerrainWidth; ++x) solid += mask[static_cast<size_t>(y) * kTerrainWidth + x] != 0;
  return static_cast<double>(solid) / (static_cast<double>(bottom - top) * kTerrainWidth);
}

TEST(GeneratedLandscapes, TheFileHoldsAThousandSoundRecords) {
  LandscapeTables tables;
  const CatalogueReadResult r = ReadLandscapeCatalogue(kGenerated, &tables);
  ASSERT_TRUE(r.opened) << kGenerated;
  // The exact size also rules out surplus bytes, which the reader itself would ignore.
  EXPECT_EQ(testsupport::ReadBytes(kGenerated).size(), kLandscapeFileSize);
  EXPECT_EQ(r.recordsInFile, kLandscapeCount);
  EXPECT_EQ(r.damagedRecords, 0);
  for (int n = 0; n < kLandscapeCount; ++n) {
    const LandscapeParams p = tables.Entry(n);
    // The loader accepts a step count of 0, but the generated data must not contain one.
    EXPECT_GT(p.iterations, 0) << n;
    // Only equal ends are ruled out, as they would leave the view no width; the ends may come in
    // either order.
    EXPECT_NE(p.xMin, p.xMax) << n;
    EXPECT_NE(p.yMin, p.yMax) << n;
  }
}

TEST(GeneratedLandscapes, EveryLandscapeTheRoundLoopCanPickHasSkyAboveAndGroundBelow) {
  LandscapeTables tables;
  ASSERT_TRUE(ReadLandscapeCatalogue(kGenerated, &tables).opened);
  std::set<std::tuple<float, float, float, float, float, float, int>> seen;
  for (int n = 0; n <= 64; ++n) {
    SCOPED_TRACE(n);
    const LandscapeParams p = tables.Entry(n);
    // insert reports false when the same seven values are already in the set, so two identical
    // landscapes fail here.
    EXPECT_TRUE(seen.insert({p.xMin, p.yMin, p.xMax, p.yMax, p.cRe, p.cIm, p.iterations}).second);
    const std::vector<uint8_t> mask = GroundMask(p);
    // Rows 0 to 91 are 92 * 1536 = 141312 pixels, of which at most 4239 may be ground.
    EXPECT_LE(GroundInRows(mask, 0, 92), 0.03);                // open sky on top
    EXPECT_GE(GroundInRows(mask, 307, kTerrainHeight), 0.35);  // ground masses below
    const double all = GroundInRows(mask, 0, kTerrainHeight);
    EXPECT_GE(all, 0.2);
    EXPECT_LE(all, 0.7);
  }
}

// Runs torvane-tools with the arguments; standard output goes to `out`.
int RunTool(const std::string& args, const std::string& out) {
  // The single quotes keep paths with spaces whole, so no path passed in may contain a single
  // quote itself. The shell creates or empties the output file before the tool starts, so it
  // exists even when the tool fails.
  const std::string cmd = std::string("'") + TORVANE_TOOLS_BINARY + "' " + args + " > '" + out + "' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. A tool ended by a signal gives -1, which
  // matches no expected code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelTool, MaskWritesTheGroundOfOneLandscapeAsBytes) {
  TempDir dir;
  LandscapeParams p;
  p.xMin = -1.6f;
  p.yMin = -0.2f;
  p.xMax = 1.6f;
  p.yMax = 1.4f;
  p.cRe = -0.8f;
  p.cIm = 0.156f;
  p.iterations = 25;
  // A three-record catalogue: the tool reads what there is and says the rest is empty.
  std::vector<uint8_t> bytes(kLandscapeRecordSize * 3, 0);
  // Records 0 and 1 stay all zero; only record 2, at byte 52, holds the landscape.
  EncodeLandscapeRecord(p, bytes.data() + kLandscapeRecordSize * 2);
  const auto file = dir.Path() / "three.frc";
  WriteBytes(file, bytes);
  const auto out = (dir.Path() / "mask.raw").string();

  ASSERT_EQ(RunTool("level mask '" + file.string() + "' 2", out), 0);
  // The tool's output must equal the mask byte for byte, with 255 as the value for ground.
  EXPECT_EQ(testsupport::ReadBytes(out), GroundMask(p, 255));

  ASSERT_EQ(RunTool("level mask '" + file.string() + "' 0", out), 0);
  // An all-zero record is the empty landscape, which is ground at every pixel.
  EXPECT_EQ(testsupport::ReadBytes(out), std::vector<uint8_t>(kTerrainWidth * kTerrainHeight, 255));

  // Record 500 lies beyond the file's end: the empty landscape, ground everywhere.
  ASSERT_EQ(RunTool("level mask '" + file.string() + "' 500", out), 0);
  EXPECT_EQ(testsupport::ReadBytes(out), std::vector<uint8_t>(kTerrainWidth * kTerrainHeight, 255));
}

TEST(LevelTool, BadArgumentsAndMissingFilesFailWithoutOutput) {
  TempDir dir;
  const auto file = dir.Path() / "one.frc";
  WriteBytes(file, std::vector<uint8_t>(kLandscapeRecordSize, 0));
  const auto out = (dir.Path() / "mask.raw").string();
  struct Case {
    std::string args;
    int exitCode;
  };
  // Exit code 2 stands for bad arguments and 1 for a file that cannot be used. 1000 is refused
  // because it lies outside the catalogue's range, not because this file has one record: a number
  // within the range but past the file's end is accepted.
  const Case cases[] = {
      {"level mask '" + file.string() + "' 1000", 2},
      {"level mask '" + file.string() + "' -1", 2},
      {"level mask '" + file.string() + "' 7x", 2},
      {"level mask '" + file.string() + "'", 2},
      {"level mask '" + (dir.Path() / "missing.frc").string() + "' 0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunTool(c.args, out), c.exitCode);
    // The redirection has already created the file, so the check is for emptiness, not absence.
    EXPECT_TRUE(testsupport::ReadBytes(out).empty());
  }
}

// Width and height from a PNG file's header, or 0, 0 when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& png) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Width and height end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
  // then 4 each. Testing the size first keeps the comparison and the reads below inside the data.
  if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin())) return {0, 0};
  auto be32 = [&](size_t i) {
    // Each byte is widened before its shift, so a high first byte cannot overflow a signed int. 00
    // 00 06 00 gives 6 * 256 = 1536.
    return uint32_t{png[i]} << 24 | uint32_t{png[i + 1]} << 16 | uint32_t{png[i + 2]} << 8 | png[i + 3];
  };
  return {be32(16), be32(20)};
}

TEST(LevelTool, RenderDrawsTheBattlefieldWithTheSpriteFilesBesideTheCatalogue) {
  TempDir dir;
  const auto out = (dir.Path() / "battlefield.png").string();
  ASSERT_EQ(RunTool("level render '" + kGenerated + "' 64 '" + out + "' --texture 3 --seed 7",
                    (dir.Path() / "log.txt").string()),
            0);
  const std::vector<uint8_t> png = testsupport::ReadBytes(out);
  EXPECT_EQ(PngSize(png), std::make_pair(uint32_t{1536}, uint32_t{768}));
  // Built twice from the same numbers, the picture is the same.
  const auto again = (dir.Path() / "again.png").string();
  ASSERT_EQ(RunTool("level render '" + kGenerated + "' 64 '" + again + "' --texture 3 --seed 7",
                    (dir.Path() / "log.txt").string()),
            0);
  // Compares whole files, so the item placing drawn from the seed and the PNG writing must both be
  // repeatable.
  EXPECT_EQ(testsupport::ReadBytes(again), png);
}

TEST(LevelTool, RenderWithoutSpriteFilesOrWithBadArgumentsFails) {
  TempDir dir;
  const auto file = dir.Path() / "level.frc";
  // Copies the catalogue alone, so the first case fails for lack of sprites and not for lack of
  // landscapes.
  WriteBytes(file, testsupport::ReadBytes(kGenerated));
  const auto out = (dir.Path() / "battlefield.png").string();
  struct Case {
    std::string args;
    int exitCode;
  };
  const Case cases[] = {
      {"level render '" + file.string() + "' 0 '" + out + "'", 1},  // no sprite files in that folder
      {"level render '" + kGenerated + "' 0 '" + out + "' --texture 6", 2},
      {"level render '" + kGenerated + "' 0 '" + out + "' --seed", 2},
      {"level render '" + kGenerated + "' 0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunTool(c.args, (dir.Path() / "log.txt").string()), c.exitCode);
    // Here the tool itself writes the picture and the shell only makes log.txt, so a failed run
    // must leave no file at all. The cases share this path, so one stray picture would fail the
    // later cases too.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace torvane
