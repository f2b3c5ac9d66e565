// `level`: the landscape catalogue "level.frc" on the command line.
//   level info FILE [N]      the records (all, or record N) as text
//   level mask FILE N        the ground of landscape N as 1536 x 768 bytes on
//                            standard output, row by row: 255 ground, 0 empty
//   level render FILE N OUT.png [--texture T] [--seed S] [--plain]
//                            the battlefield the game builds from landscape N,
//                            with the sprite files beside FILE, over a plain sky
//                            (--plain: the picture alone, empty space black)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprites.h"
#include "landscape/battlefield.h"
#include "landscape/catalogue.h"
#include "landscape/terrain_mask.h"
#include "platform/png.h"
#include "state/game_state.h"
#include "state/random.h"
#include "tools.h"

namespace {

using torvane::LandscapeTables;

// Accepts a whole decimal number from 0 to kLandscapeCount - 1 and leaves *n alone on failure.
// Empty text needs its own test, because strtol returns 0 for it with end already at the
// terminator. A number too large for long comes back as LONG_MAX and fails the range test.
bool ParseNumber(const std::string& text, int* n) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v >= torvane::kLandscapeCount) return false;
  *n = static_cast<int>(v);
  return true;
}

// Reads the file, reporting what was wrong with it on standard error.
bool ReadCatalogue(const std::string& path, LandscapeTables* tables) {
  // Only a file that cannot be opened counts as failure. Short or damaged catalogues give a
  // warning and carry on with those records empty. The messages go to standard error, which keeps
  // them out of the bytes that the mask command sends to standard output.
  const torvane::CatalogueReadResult r = torvane::ReadLandscapeCatalogue(path, tables);
  if (!r.opened) {
    std::fprintf(stderr, "level: cannot read %s\n", path.c_str());
    return false;
  }
  if (r.recordsInFile < torvane::kLandscapeCount)
    std::fprintf(stderr, "level: %s holds %d whole records; the rest are empty\n", path.c_str(), r.recordsInFile);
  if (r.damagedRecords > 0)
    std::fprintf(stderr, "level: %d damaged records left empty (first: %d)\n", r.damagedRecords, r.firstDamaged);
  return true;
}

void PrintRecord(const LandscapeTables& t, int n) {
  const torvane::LandscapeParams p = t.Entry(n);
  std::printf("%3d  x %.6g .. %.6g  y %.6g .. %.6g  c %.6g %+.6gi  iterations %u\n", n, p.xMin, p.xMax, p.yMin, p.yMax,
              p.cRe, p.cIm, p.iterations);
}

int Info(const std::vector<std::string>& args) {
  // -1 stands for "all records"; ParseNumber() never yields a negative number, so the two cannot
  // be confused.
  int n = -1;
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !ParseNumber(args[2], &n))) {
    std::fprintf(stderr, "usage: level info FILE [N]   (N 0..999)\n");
    return 2;
  }
  // Static storage keeps the tables off the stack.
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
  // The flush matters as much as the write: fwrite may only fill the buffer, and a full disk or a
  // closed pipe then shows up when the buffer is emptied.
  if (std::fwrite(mask.data(), 1, mask.size(), stdout) != mask.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "level: cannot write the mask\n");
    return 1;
  }
  return 0;
}

// Matches one option with its value at args[*i]. On success *i moves to the value, so the caller's
// own ++i steps past both: with --seed at index 4, *i becomes 5 and the loop goes on at 6. A
// different name and a bad value both return false and change nothing.
bool ParseOption(const std::vector<std::string>& args, size_t* i, const char* name, long lo, long hi, long* value) {
  if (args[*i] != name) return false;
  char* end = nullptr;
  if (*i + 1 >= args.size()) return false;
  const long v = std::strtol(args[*i + 1].c_str(), &end, 10);
  if (args[*i + 1].empty() || *end != '\0' || v < lo || v > hi) return false;
  *value = v;
  *i += 1;
  return true;
}

int Render(const std::vector<std::string>& args) {
  int n = 0;
  // -1 means that no texture was asked for; the option itself accepts only 0 to 5.
  long texture = -1, seed = 1;
  bool plain = false, good = args.size() >= 4 && ParseNumber(args[2], &n);
  // Options start at index 4, after the command, FILE, N and OUT.png. The first bad one ends the
  // loop.
  for (size_t i = 4; good && i < args.size(); ++i) {
    if (args[i] == "--plain") {
      plain = true;
    } else {
      // A bad --texture value makes the first call false, and the second then fails on the name,
      // so the whole command line is refused. An unknown option ends the same way.
      good =
          ParseOption(args, &i, "--texture", 0, 5, &texture) || ParseOption(args, &i, "--seed", 0, 0x7FFFFFFF, &seed);
    }
  }
  if (!good) {
    std::fprintf(stderr, "usage: level render FILE N OUT.png [--texture 0..5] [--seed S] [--plain]\n");
    return 2;
  }
  // The records go into the shared catalogue instead of a local table, as the battlefield calls
  // below are handed no table. It is read before the change of folder, while a relative FILE still
  // resolves.
  if (!ReadCatalogue(args[1], &torvane::LandscapeCatalogue)) return 1;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both paths are made absolute before chdir, or a relative OUT.png would land in the data
  // folder.
  const fs::path out = fs::absolute(args[3], ec);
  const fs::path data = fs::absolute(args[1], ec).parent_path();
  // LoadSpriteSets() takes no path, so the process moves to the folder of FILE, where the sprite
  // files are expected.
  if (ec || ::chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "level: cannot use the folder of %s\n", args[1].c_str());
    return 1;
  }

  using namespace torvane;
  // Set before any sprite is loaded or colour packed. It must agree with the layout given to
  // WritePng() at the end, or the colours come out wrong.
  game.PixelLayout = static_cast<int32_t>(plat::Layout::RGB565);
  LoadSpriteSets();
  // A reference, so the copy further down reads the frame as it stands after BuildBattlefield().
  const SpriteFrame& picture = MainSprites[kBattlefieldFrame];
  // The copy below uses a fixed rectangle of the terrain's size, so a frame of other dimensions is
  // turned away here.
  if (!picture.surface || picture.width != kTerrainWidth || picture.height != kTerrainHeight ||
      !MainSprites[kTerrainLayerFrame].surface) {
    std::fprintf(stderr, "level: no battlefield frames: are the sprite files beside %s?\n", args[1].c_str());
    return 1;
  }
  SelectLandscape(n);
  // Without --texture the landscape number chooses among the first five: landscape 7 gets 7 % 5 =
  // 2. Texture 5 is reached only through the option.
  game.TextureIndex = static_cast<uint16_t>(texture >= 0 ? texture : n % 5);
  // The seed is 1 unless given, so runs without --seed start from the same random state. It has to
  // be set before the build to have a say in it.
  SetRandomState(static_cast<uint32_t>(seed));
  BuildBattlefield();

  plat::Surface shown(kTerrainWidth, kTerrainHeight, plat::MemoryClass::System);
  // The sky goes in first because the picture is copied on top of it.
  if (!plain) FillSurface(&shown, PackColour(14, 22, 30));
  plat::CopyRect(shown, 0, 0, *picture.surface, {0, 0, kTerrainWidth, kTerrainHeight}, true);
  if (!plat::WritePng(out.string(), shown, plat::Layout::RGB565)) {
    std::fprintf(stderr, "level: cannot write %s\n", out.string().c_str());
    return 1;
  }
  std::printf("landscape %d, texture %d, %d items\n", n, game.TextureIndex, PlacedItemCount);
  return 0;
}

// The arguments are passed on with the command word still in front, so the functions above find
// FILE at index 1.
int RunLevel(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "info") return Info(args);
  if (!args.empty() && args[0] == "mask") return Mask(args);
  if (!args.empty() && args[0] == "render") return Render(args);
  std::fprintf(stderr,
               "usage: level info FILE [N]\n"
               "       level mask FILE N > MASK   (1536 x 768 bytes, 255 ground, 0 empty)\n"
               "       level render FILE N OUT.png [--texture 0..5] [--seed S] [--plain]\n");
  return 2;
}

const bool registered =
    tools::Register({"level",
                     "level info FILE [N]          the landscape records of a catalogue\n"
                     "level mask FILE N            landscape N's ground, 1536x768 bytes (255 ground) to stdout\n"
                     "level render FILE N OUT.png  the battlefield of landscape N, with the sprite files beside FILE",
                     &RunLevel});

}  // namespace
