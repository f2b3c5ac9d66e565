// `level`: the landscape catalogue "level.frc" on the command line.
//   level info FILE [N]      the records (all, or record N) as text
//   level mask FILE N        the ground of landscape N as 1536 x 768 bytes on
//                            standard output, row by row: 255 ground, 0 empty
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"
#include "tools.h"

namespace {

using torvane::LandscapeTables;

bool ParseNumber(const std::string& text, int* n) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v >= torvane::kLandscapeCount) return false;
  *n = static_cast<int>(v);
  return true;
}

// Reads the file, reporting what was wrong with it on standard error.
bool ReadCatalogue(const std::string& path, LandscapeTables* tables) {
  const torvane::CatalogueReadResult r = torvane::ReadLandscapeCatalogue(path, tables);
  if (!r.opened) {
    std::fprintf(stderr, "level: cannot read %s\n", path.c_str());
    return false;
  }
  if (r.recordsInFile < torvane::kLandscapeCount)
    std::fprintf(stderr, "level: %s holds %d whole records; the rest are empty\n", path.c_str(),
                 r.recordsInFile);
  if (r.damagedRecords > 0)
    std::fprintf(stderr, "level: %d damaged records left empty (first: %d)\n", r.damagedRecords,
                 r.firstDamaged);
  return true;
}

void PrintRecord(const LandscapeTables& t, int n) {
  const torvane::LandscapeParams p = t.Entry(n);
  std::printf("%3d  x %.6g .. %.6g  y %.6g .. %.6g  c %.6g %+.6gi  iterations %u\n", n, p.xMin,
              p.xMax, p.yMin, p.yMax, p.cRe, p.cIm, p.iterations);
}

int Info(const std::vector<std::string>& args) {
  int n = -1;
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !ParseNumber(args[2], &n))) {
    std::fprintf(stderr, "usage: level info FILE [N]   (N 0..999)\n");
    return 2;
  }
  static LandscapeTables tables;
  if (!ReadCatalogue(args[1], &tables)) return 1;
  if (n >= 0) {
    PrintRecord(tables, n);
  } else {
    for (int i = 0; i < torvane::kLandscapeCount; ++i) PrintRecord(tables, i);
  }
  return 0;
}

int Mask(const std::vector<std::string>& args) {
  int n = 0;
  if (args.size() != 3 || !ParseNumber(args[2], &n)) {
    std::fprintf(stderr, "usage: level mask FILE N   (N 0..999)\n");
    return 2;
  }
  static LandscapeTables tables;
  if (!ReadCatalogue(args[1], &tables)) return 1;
  const std::vector<uint8_t> mask = torvane::GroundMask(tables.Entry(n));
  if (std::fwrite(mask.data(), 1, mask.size(), stdout) != mask.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "level: cannot write the mask\n");
    return 1;
  }
  return 0;
}

int RunLevel(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "info") return Info(args);
  if (!args.empty() && args[0] == "mask") return Mask(args);
  std::fprintf(stderr,
               "usage: level info FILE [N]\n"
               "       level mask FILE N > MASK   (1536 x 768 bytes, 255 ground, 0 empty)\n");
  return 2;
}

const bool registered = tools::Register(
    {"level",
     "level info FILE [N]          the landscape records of a catalogue\n"
     "level mask FILE N            landscape N's ground, 1536x768 bytes (255 ground) to stdout",
     &RunLevel});

}  // namespace
