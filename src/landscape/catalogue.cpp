#include "landscape/catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "state/data_files.h"
#include "state/game_state.h"

namespace torvane {

LandscapeTables LandscapeCatalogue;
LandscapeParams CurrentLandscape;

LandscapeParams LandscapeTables::Entry(int n) const {
  LandscapeParams p;
  if (n < 0 || n >= kLandscapeCount) return p;
  p.xMin = xMin[n];
  p.yMin = yMin[n];
  p.xMax = xMax[n];
  p.yMax = yMax[n];
  p.cRe = cRe[n];
  p.cIm = cIm[n];
  p.iterations = iterations[n];
  return p;
}

void LandscapeTables::SetEntry(int n, const LandscapeParams& p) {
  if (n < 0 || n >= kLandscapeCount) return;
  xMin[n] = p.xMin;
  yMin[n] = p.yMin;
  xMax[n] = p.xMax;
  yMax[n] = p.yMax;
  cRe[n] = p.cRe;
  cIm[n] = p.cIm;
  iterations[n] = p.iterations;
}

bool IsUsableLandscape(const LandscapeParams& p) {
  // Subnormal numbers are no landscape's (the generator never writes one),
  // and orbits that start or stay among them run many times slower: a
  // catalogue of them would hold the loading picture for most of a minute.
  for (float v : {p.xMin, p.yMin, p.xMax, p.yMax, p.cRe, p.cIm})
    if (!std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL) return false;
  return true;
}

namespace {

// Far above the 26,000 bytes of a catalogue.
constexpr size_t kMaxCatalogueBytes = 1u << 20;

float ReadF32(const uint8_t* b) {
  const uint32_t bits = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void WriteF32(float v, uint8_t* b) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

LandscapeParams DecodeLandscapeRecord(const uint8_t* record) {
  LandscapeParams p;
  p.xMin = ReadF32(record + 0);
  p.yMin = ReadF32(record + 4);
  p.xMax = ReadF32(record + 8);
  p.yMax = ReadF32(record + 12);
  p.cRe = ReadF32(record + 16);
  p.cIm = ReadF32(record + 20);
  p.iterations = static_cast<uint16_t>(record[24] | record[25] << 8);
  return p;
}

void EncodeLandscapeRecord(const LandscapeParams& p, uint8_t* record) {
  WriteF32(p.xMin, record + 0);
  WriteF32(p.yMin, record + 4);
  WriteF32(p.xMax, record + 8);
  WriteF32(p.yMax, record + 12);
  WriteF32(p.cRe, record + 16);
  WriteF32(p.cIm, record + 20);
  record[24] = static_cast<uint8_t>(p.iterations & 0xFF);
  record[25] = static_cast<uint8_t>(p.iterations >> 8);
}

CatalogueReadResult ReadLandscapeCatalogue(const std::string& path, LandscapeTables* tables) {
  CatalogueReadResult result;
  *tables = LandscapeTables{};
  // Only a regular file, of at most a sane size: a longer file's records
  // beyond the thousandth are not read, but a file far longer is not a
  // catalogue. Anything else (a folder, a pipe, a read error) is as if missing.
  plat::FileRead file = plat::ReadRegularFile(path, kMaxCatalogueBytes);
  result.status = file.status;
  if (file.status != plat::FileReadStatus::Ok) return result;
  std::vector<uint8_t>& bytes = file.bytes;
  const size_t got = std::min(bytes.size(), kLandscapeFileSize);
  result.opened = true;
  result.recordsInFile = static_cast<int>(got / kLandscapeRecordSize);
  for (int n = 0; n < result.recordsInFile; ++n) {
    const LandscapeParams p = DecodeLandscapeRecord(bytes.data() + kLandscapeRecordSize * n);
    if (!IsUsableLandscape(p)) {
      if (result.damagedRecords++ == 0) result.firstDamaged = n;
      continue;
    }
    tables->SetEntry(n, p);
  }
  return result;
}

void LoadLandscapeCatalogue() {
  const CatalogueReadResult r = ReadLandscapeCatalogue(kLandscapeFile, &LandscapeCatalogue);
  if (!r.opened) {
    // A file that is there but cannot be used says why.
    plat::ShowMessage(r.status == plat::FileReadStatus::Missing
                          ? std::string("no open earth")
                          : "no open earth\n" + plat::DescribeFileProblem(kLandscapeFile, r.status));
    return;
  }
  std::string text;
  if (r.recordsInFile < kLandscapeCount) {
    char line[96];
    std::snprintf(line, sizeof line, "%s is short: landscapes %d to %d are empty", kLandscapeFile, r.recordsInFile,
                  kLandscapeCount - 1);
    text += line;
  }
  if (r.damagedRecords > 0) {
    char line[96];
    std::snprintf(line, sizeof line, "%s: %d damaged landscape%s left empty (first: %d)", kLandscapeFile,
                  r.damagedRecords, r.damagedRecords == 1 ? "" : "s", r.firstDamaged);
    if (!text.empty()) text += "\n";
    text += line;
  }
  if (!text.empty()) plat::ShowMessage(text);
}

void SelectLandscape(int32_t n) {
  CurrentLandscape = LandscapeCatalogue.Entry(n);
  game.LandscapeIndex = n;
}

}  // namespace torvane
