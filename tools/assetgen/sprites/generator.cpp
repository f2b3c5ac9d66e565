// The "sprites" generator: runs every sprite family into the six sheets,
// fills the frames nobody drew with a 1 x 1 placeholder (a frame of width 0
// would end the set early), reports the frames the game needs that are still
// missing, and writes the six sprite files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assetgen.h"
#include "gfx/sprite_encoder.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

constexpr int kFileCount = 6;

struct FileInfo {
  SpriteFile file;
  const char* name;
};

constexpr FileInfo kFiles[kFileCount] = {
    {SpriteFile::Mouse, "mouse.spr"}, {SpriteFile::Small, "small.spr"}, {SpriteFile::SmallF, "smallf.spr"},
    {SpriteFile::It1, "it1.spr"},     {SpriteFile::It2, "it2.spr"},     {SpriteFile::It3, "it3.spr"},
};

// Every frame the game draws, tests or names, by file. A missing frame is
// reported, not fatal: the interface frames are drawn by their own families.
struct Required {
  SpriteFile file;
  int first, last;
  const char* what;
};

constexpr Required kRequired[] = {
    {SpriteFile::Mouse, 0, 1, "title picture and loading caption"},
    {SpriteFile::SmallF, 0, 23, "landscape tiles"},
    {SpriteFile::Small, 0, 0, "panel picture"},
    {SpriteFile::Small, 1, 1, "battlefield picture"},
    {SpriteFile::Small, 2, 2, "castle"},
    {SpriteFile::Small, 3, 3, "foundation"},
    {SpriteFile::Small, 4, 8, "castle body mask and foot probes"},
    {SpriteFile::Small, 9, 13, "castle pictures of the players"},
    {SpriteFile::Small, 14, 15, "pointer and mouse probe"},
    {SpriteFile::Small, 16, 36, "explosions and debris"},
    {SpriteFile::Small, 37, 86, "castle flags"},
    {SpriteFile::Small, 87, 91, "border strip pieces"},
    {SpriteFile::Small, 92, 92, "difficulty button"},
    {SpriteFile::Small, 93, 93, "power bar, full"},
    {SpriteFile::Small, 94, 95, "upgraded castle and its foundation"},
    {SpriteFile::Small, 96, 102, "sight dots"},
    {SpriteFile::Small, 103, 103, "power bar, empty"},
    {SpriteFile::Small, 104, 104, "weapon-bar slot"},
    {SpriteFile::Small, 106, 141, "arrow headings"},
    {SpriteFile::Small, 142, 146, "ground textures"},
    {SpriteFile::Small, 147, 182, "big arrow headings"},
    {SpriteFile::Small, 183, 202, "grenade spin"},
    {SpriteFile::Small, 203, 238, "missile headings"},
    {SpriteFile::Small, 239, 248, "shield"},
    {SpriteFile::Small, 249, 270, "ground defense launch, flight and wall"},
    {SpriteFile::Small, 271, 290, "ball grenade spin"},
    {SpriteFile::Small, 291, 326, "gimlet headings"},
    {SpriteFile::Small, 327, 346, "super grenade spin"},
    {SpriteFile::Small, 347, 356, "target marker"},
    {SpriteFile::Small, 357, 364, "missile and ball grenade launch"},
    {SpriteFile::Small, 365, 374, "balloon"},
    {SpriteFile::Small, 375, 383, "balloon launch, balloon bomb, big arrow launch"},
    {SpriteFile::Small, 384, 384, "menu background"},
    {SpriteFile::Small, 385, 425, "crates and crate probe"},
    {SpriteFile::Small, 426, 437, "loading figure and picture"},
    {SpriteFile::Small, 438, 440, "setup buttons"},
    {SpriteFile::Small, 441, 445, "store background, slots, panel border, defense icon"},
    {SpriteFile::Small, 449, 449, "panel fill tile"},
    {SpriteFile::Small, 450, 454, "computer-turn marker"},
    {SpriteFile::Small, 455, 464, "NEXT button"},
    {SpriteFile::Small, 465, 466, "panel fill and after-loading picture"},
    {SpriteFile::Small, 468, 468, "rain drop"},
    {SpriteFile::Small, 470, 470, "slanted rain drop"},
    {SpriteFile::Small, 472, 494, "snowflake and clouds"},
    {SpriteFile::Small, 495, 495, "terrain layer"},
    {SpriteFile::Small, 496, 518, "castle add-ons and sight marks"},
    {SpriteFile::Small, 519, 519, "upgrade store icon"},
    {SpriteFile::Small, 520, 529, "wind flag"},
    {SpriteFile::Small, 530, 539, "main menu items"},
    {SpriteFile::Small, 540, 568, "sparks and two-weapon crates"},
    {SpriteFile::Small, 569, 573, "options slider"},
    {SpriteFile::Small, 575, 595, "dollar button and sprite font"},
    {SpriteFile::Small, 596, 606, "wind arrows and plain backdrop"},
    {SpriteFile::Small, 610, 611, "options exit button"},
    {SpriteFile::It1, 0, 14, "decoration items of set 0"},
    {SpriteFile::It2, 0, 11, "decoration items of set 1"},
    {SpriteFile::It3, 0, 11, "decoration items of set 2"},
};

int Index(SpriteFile f) { return static_cast<int>(f); }

// A placeholder for a frame nobody drew: one near-black pixel.
draw::Image Placeholder() {
  draw::Image img(1, 1);
  img.at(0, 0) = draw::Rgb5(1, 1, 1);
  return img;
}

// The large pictures the game builds at run time are stored blank.
void DrawBlankPictures(SpriteSheet& sheet) {
  for (int frame : {1, 465, 495}) sheet.Put(frame, draw::Image(1536, 768));
}

void DrawBlankTiles(SpriteSheet& sheet) {
  for (int k = 0; k < 24; ++k) sheet.Put(k, draw::Image(256, 192));
}

const bool registeredBlank = RegisterFamily({"blank pictures", SpriteFile::Small, &DrawBlankPictures});
const bool registeredTiles = RegisterFamily({"landscape tiles", SpriteFile::SmallF, &DrawBlankTiles});

void ReportMissing(const SpriteSheet sheets[]) {
  for (const auto& r : kRequired) {
    int missingFirst = -1;
    auto flush = [&](int upTo) {
      if (missingFirst < 0) return;
      const char* file = kFiles[Index(r.file)].name;
      if (missingFirst == upTo)
        std::fprintf(stderr, "sprites: warning: %s frame %d (%s) is not drawn\n", file, upTo, r.what);
      else
        std::fprintf(stderr, "sprites: warning: %s frames %d-%d (%s) are not drawn\n", file, missingFirst,
                     upTo, r.what);
      missingFirst = -1;
    };
    for (int f = r.first; f <= r.last; ++f) {
      if (!sheets[Index(r.file)].Has(f)) {
        if (missingFirst < 0) missingFirst = f;
      } else {
        flush(f - 1);
      }
    }
    flush(r.last);
  }
}

// Fills every gap below the highest frame drawn or required.
void FillGaps(SpriteFile file, SpriteSheet& sheet) {
  int highest = sheet.Frames().empty() ? -1 : sheet.Frames().rbegin()->first;
  for (const auto& r : kRequired)
    if (r.file == file && r.last > highest) highest = r.last;
  for (int f = 0; f <= highest; ++f)
    if (!sheet.Has(f)) sheet.Put(f, Placeholder());
}

bool WriteSheet(const SpriteSheet& sheet, const std::filesystem::path& path) {
  std::vector<torvane::SpriteFrameView> views;
  for (const auto& [frame, img] : sheet.Frames()) {
    if (img.w > 65535 || img.h > 65535) {
      std::fprintf(stderr, "sprites: %s frame %d is too large (%d x %d)\n", path.c_str(), frame, img.w, img.h);
      return false;
    }
    views.push_back({static_cast<uint16_t>(img.w), static_cast<uint16_t>(img.h), img.px});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!torvane::EncodeSpriteFile(views, bytes, error)) {
    std::fprintf(stderr, "sprites: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "sprites: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

int RunSprites(const std::string& outDir) {
  SpriteSheet sheets[kFileCount];
  for (const auto& family : Families()) {
    SpriteSheet& sheet = sheets[Index(family.file)];
    SpriteSheet drawn;
    family.draw(drawn);
    for (const auto& [frame, img] : drawn.Frames()) {
      if (sheet.Has(frame))
        std::fprintf(stderr, "sprites: warning: %s frame %d drawn twice (last by %s)\n",
                     kFiles[Index(family.file)].name, frame, family.name.c_str());
      sheet.Put(frame, img);
    }
  }
  ReportMissing(sheets);
  for (const auto& info : kFiles) FillGaps(info.file, sheets[Index(info.file)]);

  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  for (const auto& info : kFiles)
    if (!WriteSheet(sheets[Index(info.file)], std::filesystem::path(outDir) / info.name)) return 1;
  return 0;
}

const bool registered = Register({"sprites", "the six sprite files (small, smallf, mouse, it1-it3)", &RunSprites});

}  // namespace
}  // namespace assetgen
