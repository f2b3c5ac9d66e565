// Fuzzes "level.frc": the catalogue reader, then the ground of two of the
// landscapes it loaded. The file is written to a work folder and read through
// ReadLandscapeCatalogue, as the game reads it. Whatever the bytes:
//   - the reader counts the whole records and the damaged ones right, loads
//     exactly the usable records and leaves everything else zero;
//   - every loaded landscape ends within its step limit, and the ground is the
//     same whichever way it is computed (one pixel, eight at a time, a cut
//     buffer). The ground is cut on a coarse grid over the whole picture and
//     on a small corner, so a run stays fast; the step limit bounds each pixel.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"

namespace {

using namespace torvane;

bool SameBits(const LandscapeParams& a, const LandscapeParams& b) {
  uint8_t ra[kLandscapeRecordSize], rb[kLandscapeRecordSize];
  EncodeLandscapeRecord(a, ra);
  EncodeLandscapeRecord(b, rb);
  return std::memcmp(ra, rb, sizeof ra) == 0;
}

void CheckGround(const LandscapeParams& p) {
  // A coarse grid over the whole picture: 32 columns by 16 rows.
  constexpr int kColumns = 32, kRows = 16;
  constexpr int kStepX = kTerrainWidth / kColumns, kStepY = kTerrainHeight / kRows;
  uint8_t verdicts[kColumns];
  for (int r = 0; r < kRows; ++r) {
    const int y = r * kStepY + r % 3;
    GroundVerdicts(p, y, 5, kStepX, kColumns, verdicts);
    for (int i = 0; i < kColumns; ++i) {
      if (verdicts[i] > 1) __builtin_trap();
      if ((verdicts[i] == 1) != IsGroundPixel(p, 5 + i * kStepX, y)) __builtin_trap();
    }
  }
  // The top-left corner cut in a byte buffer, then outlined.
  constexpr int kW = 20, kH = 10, kPitch = 24;
  std::vector<uint8_t> buffer(static_cast<size_t>(kPitch) * kH, 200);
  CutToJuliaSet(p, buffer.data(), kPitch, kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kPitch; ++x) {
      const uint8_t v = buffer[static_cast<size_t>(y) * kPitch + x];
      const uint8_t expected = x >= kW || IsGroundPixel(p, x, y) ? 200 : 0;
      if (v != expected) __builtin_trap();
    }
  }
  OutlineBuffer(buffer.data(), kPitch, kW, kH, 7);
  for (int y = 0; y < kH; ++y)
    for (int x = kW; x < kPitch; ++x)
      if (buffer[static_cast<size_t>(y) * kPitch + x] != 200) __builtin_trap();  // outside is untouched
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::WriteFuzzFile("level.frc", data, size);
  static LandscapeTables tables;  // 26 KB: kept off the stack
  const CatalogueReadResult r = ReadLandscapeCatalogue(path, &tables);
  if (!r.opened) __builtin_trap();

  const size_t whole = size / kLandscapeRecordSize;
  const int records = whole < static_cast<size_t>(kLandscapeCount) ? static_cast<int>(whole) : kLandscapeCount;
  if (r.recordsInFile != records) __builtin_trap();
  int damaged = 0, firstDamaged = -1;
  for (int n = 0; n < kLandscapeCount; ++n) {
    const LandscapeParams loaded = tables.Entry(n);
    LandscapeParams expected;  // zero
    if (n < records) {
      const LandscapeParams p = DecodeLandscapeRecord(data + kLandscapeRecordSize * n);
      if (IsUsableLandscape(p)) {
        expected = p;
      } else if (damaged++ == 0) {
        firstDamaged = n;
      }
    }
    if (!SameBits(loaded, expected)) __builtin_trap();
    if (!IsUsableLandscape(loaded)) __builtin_trap();
  }
  if (r.damagedRecords != damaged || r.firstDamaged != firstDamaged) __builtin_trap();

  // The ground of the first and the last landscape in the file.
  if (records > 0) {
    CheckGround(tables.Entry(0));
    if (records > 1) CheckGround(tables.Entry(records - 1));
  }
  return 0;
}
