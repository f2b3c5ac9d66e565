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
#include "gfx/frames.h"
#include "gfx/sprite_encoder.h"
#include "sprites/families.h"
#include "state/data_files.h"

namespace assetgen {
namespace {

// The frame numbers and the file names by their names in the game
// (gfx/frames.h, state/data_files.h).
using namespace torvane::frames;
using namespace torvane::data_files;

// This count sizes both kFiles and the array of sheets in RunSprites, and Index() subscripts both
// without a bounds check. A new SpriteFile value therefore needs a higher count here and its own
// row in kFiles.
constexpr int kFileCount = 6;

// Ties a sheet to the file name that RunSprites appends to the output directory and that the
// warnings print.
struct FileInfo {
  SpriteFile file;
  const char* name;
};

// Rows must stay in the order of the SpriteFile enumerators, because the warnings look names up as
// kFiles[Index(file)]: It1 has the value 3 and so must be the fourth row. The writing loop takes
// file and name from the same row, so a swapped pair would still write correct files but name the
// wrong one in warnings.
constexpr FileInfo kFiles[kFileCount] = {
    {SpriteFile::Mouse, kMouseSpriteFile},  {SpriteFile::Small, kSmallSpriteFile},
    {SpriteFile::SmallF, kTileSpriteFile},  {SpriteFile::It1, kItemSpriteFiles[0]},
    {SpriteFile::It2, kItemSpriteFiles[1]}, {SpriteFile::It3, kItemSpriteFiles[2]},
};

// Every frame the game draws, tests or names, by file. A missing frame is
// reported, not fatal: the interface frames are drawn by their own families.
struct Required {
  SpriteFile file;
  // Both ends are inclusive; a single frame has first equal to last.
  int first, last;
  const char* what;
};

// Used twice: ReportMissing warns about undrawn frames in these ranges, and FillGaps extends a
// sheet up to the highest `last` listed for its file. Raising a range's end can thus lengthen the
// written file even if no family draws the new frames.
constexpr Required kRequired[] = {
    {SpriteFile::Mouse, kTitlePictureFrame, kLoadingCaptionFrame, "title picture and loading caption"},
    {SpriteFile::SmallF, kLandscapeTileFirst, kLandscapeTileLast, "landscape tiles"},
    {SpriteFile::Small, kPanelFrame, kPanelFrame, "panel picture"},
    {SpriteFile::Small, kBattlefieldFrame, kBattlefieldFrame, "battlefield picture"},
    {SpriteFile::Small, kCastleFrame, kCastleFrame, "castle"},
    {SpriteFile::Small, kFoundationFrame, kFoundationFrame, "foundation"},
    {SpriteFile::Small, kCastleBodyMask, kFootProbeLast, "castle body mask and foot probes"},
    {SpriteFile::Small, kCastlePictureFirst, kCastlePictureLast, "castle pictures of the players"},
    {SpriteFile::Small, kPointerFrame, kMouseProbeFrame, "pointer and mouse probe"},
    {SpriteFile::Small, kExplosionFirst, kExplosionLast, "explosions and debris"},
    {SpriteFile::Small, kCastleFlagFirst, kAllCastleFlagsLast, "castle flags"},
    {SpriteFile::Small, kBorderFrame, kBorderLast, "border strip pieces"},
    {SpriteFile::Small, kDifficultyButtonFrame, kDifficultyButtonFrame, "difficulty button"},
    {SpriteFile::Small, kFullPowerBarFrame, kFullPowerBarFrame, "power bar, full"},
    {SpriteFile::Small, kUpgradedCastleFrame, kUpgradedFoundationFrame, "upgraded castle and its foundation"},
    {SpriteFile::Small, kSightDotFirst, kSightDotLast, "sight dots"},
    {SpriteFile::Small, kEmptyPowerBarFrame, kEmptyPowerBarFrame, "power bar, empty"},
    {SpriteFile::Small, kWeaponSlotFrame, kWeaponSlotFrame, "weapon-bar slot"},
    {SpriteFile::Small, kArrowFirst, kArrowLast, "arrow headings"},
    {SpriteFile::Small, kTextureFrame, kTextureLast, "ground textures"},
    {SpriteFile::Small, kBigArrowFirst, kBigArrowLast, "big arrow headings"},
    {SpriteFile::Small, kGrenadeFirst, kGrenadeLast, "grenade spin"},
    {SpriteFile::Small, kMissileFirst, kMissileLast, "missile headings"},
    {SpriteFile::Small, kShieldFirst, kShieldLast, "shield"},
    {SpriteFile::Small, kGroundDefenseLaunchFirst, kWallLast, "ground defense launch, flight and wall"},
    {SpriteFile::Small, kBallGrenadeFirst, kBallGrenadeLast, "ball grenade spin"},
    {SpriteFile::Small, kGimletFirst, kGimletLast, "gimlet headings"},
    {SpriteFile::Small, kSuperGrenadeFirst, kSuperGrenadeLast, "super grenade spin"},
    {SpriteFile::Small, kTargetMarkerFirst, kTargetMarkerLast, "target marker"},
    {SpriteFile::Small, kMissileLaunchFirst, kBallGrenadeLaunchLast, "missile and ball grenade launch"},
    {SpriteFile::Small, kBalloonFirst, kBalloonLast, "balloon"},
    {SpriteFile::Small, kBalloonLaunchFirst, kBigArrowLaunchLast, "balloon launch, balloon bomb, big arrow launch"},
    {SpriteFile::Small, kMenuBackgroundFrame, kMenuBackgroundFrame, "menu background"},
    {SpriteFile::Small, kMoneyCrateFirst, kCrateProbeFrame, "crates and crate probe"},
    {SpriteFile::Small, kLoadingFigureFirst, kLoadingPictureFrame, "loading figure and picture"},
    {SpriteFile::Small, kComputerButtonFrame, kStartButtonFrame, "setup buttons"},
    {SpriteFile::Small, kStoreBackgroundFrame, kDefenseIconFrame,
     "store background, slots, panel border, defense icon"},
    {SpriteFile::Small, kPanelTileFrame, kPanelTileFrame, "panel fill tile"},
    {SpriteFile::Small, kComputerMarkerFirst, kComputerMarkerLast, "computer-turn marker"},
    {SpriteFile::Small, kNextButtonAtRest, kNextButtonLast, "NEXT button"},
    {SpriteFile::Small, kPanelFillFrame, kPressAnyKeyFrame, "panel fill and after-loading picture"},
    {SpriteFile::Small, kRainLeftFrame, kRainLeftFrame, "rain drop"},
    {SpriteFile::Small, kRainRightFrame, kRainRightFrame, "slanted rain drop"},
    {SpriteFile::Small, kSnowFrame, kStormCloudLast, "snowflake and clouds"},
    {SpriteFile::Small, kTerrainLayerFrame, kTerrainLayerFrame, "terrain layer"},
    {SpriteFile::Small, kAddOnBFirst, kSightRunnerFrame, "castle add-ons and sight marks"},
    {SpriteFile::Small, kUpgradeIconFrame, kUpgradeIconFrame, "upgrade store icon"},
    {SpriteFile::Small, kWindFlagFirst, kWindFlagLast, "wind flag"},
    {SpriteFile::Small, kMenuItemFrame, kMenuItemLitLast, "main menu items"},
    {SpriteFile::Small, kSparkFrame, kTwoWeaponCrateLast, "sparks and two-weapon crates"},
    {SpriteFile::Small, kSliderTrackFrame, kSliderLabelLast, "options slider"},
    {SpriteFile::Small, kDollarButtonFirst, kFontFrame, "dollar button and sprite font"},
    {SpriteFile::Small, kWindLeftSegmentFirst, kBackdropFrame, "wind arrows and plain backdrop"},
    {SpriteFile::Small, kOptionsExitFrame, kOptionsExitLitFrame, "options exit button"},
    {SpriteFile::It1, ItemPictureFrame(0), ItemFootProbeFrame(4, 1), "decoration items of set 0"},
    {SpriteFile::It2, ItemPictureFrame(0), ItemFootProbeFrame(3, 1), "decoration items of set 1"},
    {SpriteFile::It3, ItemPictureFrame(0), ItemFootProbeFrame(3, 1), "decoration items of set 2"},
};

// The enumerators have no explicit values, so they run from 0 in declaration order and serve
// directly as subscripts.
int Index(SpriteFile f) { return static_cast<int>(f); }

// A placeholder for a frame nobody drew: one near-black pixel.
draw::Image Placeholder() {
  draw::Image img(1, 1);
  // Each channel is 1 because a 5-5-5 pixel of 0 means transparent; (1, 1, 1) packs to 0x0421.
  img.at(0, 0) = draw::Rgb5(1, 1, 1);
  return img;
}

// The large pictures the game builds at run time are stored blank.
void DrawBlankPictures(SpriteSheet& sheet) {
  // Putting an image with no pixels set still counts as drawn, so ReportMissing stays silent and
  // FillGaps leaves the full 1536 x 768 size in place instead of a 1 x 1 placeholder.
  for (int frame : {kBattlefieldFrame, kPanelFillFrame, kTerrainLayerFrame}) sheet.Put(frame, draw::Image(1536, 768));
}

void DrawBlankTiles(SpriteSheet& sheet) {
  for (int k = kLandscapeTileFirst; k <= kLandscapeTileLast; ++k) sheet.Put(k, draw::Image(256, 192));
}

// The constants exist for the side effect of their initialisers. C++ fixes no order between
// initialisers in different source files, so a family must not rely on being drawn before or after
// one registered elsewhere.
const bool registeredBlank = RegisterFamily({"blank pictures", SpriteFile::Small, &DrawBlankPictures});
const bool registeredTiles = RegisterFamily({"landscape tiles", SpriteFile::SmallF, &DrawBlankTiles});

// Must run before FillGaps, whose placeholders would make every frame pass Has(). Neighbouring
// missing frames are joined into one warning: for a range 10-15 lacking 12 and 13, frame 12 opens
// a run, 13 extends it, and 14 calls flush(13), which prints "12-13".
void ReportMissing(const SpriteSheet sheets[]) {
  for (const auto& r : kRequired) {
    // First frame of the open run of missing frames, or -1 when no run is open.
    int missingFirst = -1;
    // Reports the open run as ending at upTo and closes it. It does nothing without an open run,
    // so the loop can call it at every drawn frame.
    auto flush = [&](int upTo) {
      if (missingFirst < 0) return;
      const char* file = kFiles[Index(r.file)].name;
      if (missingFirst == upTo)
        std::fprintf(stderr, "sprites: warning: %s frame %d (%s) is not drawn\n", file, upTo, r.what);
      else
        std::fprintf(stderr, "sprites: warning: %s frames %d-%d (%s) are not drawn\n", file, missingFirst, upTo,
                     r.what);
      missingFirst = -1;
    };
    for (int f = r.first; f <= r.last; ++f) {
      if (!sheets[Index(r.file)].Has(f)) {
        if (missingFirst < 0) missingFirst = f;
      } else {
        flush(f - 1);
      }
    }
    // A run that reaches the end of the range has no drawn frame after it to close it.
    flush(r.last);
  }
}

// Fills every gap below the highest frame drawn or required.
void FillGaps(SpriteFile file, SpriteSheet& sheet) {
  // The map is ordered by frame number, so its last key is the highest. An empty sheet has no last
  // element to read and starts from -1.
  int highest = sheet.Frames().empty() ? -1 : sheet.Frames().rbegin()->first;
  // With frames drawn up to 40 and a required range ending at 45, frames 41-45 get placeholders
  // too.
  for (const auto& r : kRequired)
    if (r.file == file && r.last > highest) highest = r.last;
  // Leaves no hole between 0 and highest, which WriteSheet depends on.
  for (int f = 0; f <= highest; ++f)
    if (!sheet.Has(f)) sheet.Put(f, Placeholder());
}

bool WriteSheet(const SpriteSheet& sheet, const std::filesystem::path& path) {
  std::vector<torvane::SpriteFrameView> views;
  for (const auto& [frame, img] : sheet.Frames()) {
    // Sizes are narrowed to 16 bits below; a width of 65536 would wrap to 0, the value that ends a
    // set early.
    if (img.w > 65535 || img.h > 65535) {
      std::fprintf(stderr, "sprites: %s frame %d is too large (%d x %d)\n", path.c_str(), frame, img.w, img.h);
      return false;
    }
    // No frame number goes into the view, only its place in key order. A hole in the sheet would
    // shift every later frame down by one.
    views.push_back({static_cast<uint16_t>(img.w), static_cast<uint16_t>(img.h), img.px});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  // Encoding finishes in memory before the file is opened, so a failure here does not truncate an
  // existing file.
  if (!torvane::EncodeSpriteFile(views, bytes, error)) {
    std::fprintf(stderr, "sprites: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and turns the write into a no-op, so this
  // one test also catches a path that could not be opened.
  if (!out) {
    std::fprintf(stderr, "sprites: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Returns 0 on success and 1 at the first sheet that cannot be written; sheets written before it
// stay on disk. Missing or doubly drawn frames only cause warnings.
int RunSprites(const std::string& outDir) {
  SpriteSheet sheets[kFileCount];
  for (const auto& family : Families()) {
    SpriteSheet& sheet = sheets[Index(family.file)];
    // Each family draws into its own empty sheet, since Put() overwrites silently; merging
    // afterwards reveals frames that another family has already drawn.
    SpriteSheet drawn;
    family.draw(drawn);
    for (const auto& [frame, img] : drawn.Frames()) {
      if (sheet.Has(frame))
        std::fprintf(stderr, "sprites: warning: %s frame %d drawn twice (last by %s)\n",
                     kFiles[Index(family.file)].name, frame, family.name.c_str());
      // On a clash the later family's picture replaces the earlier one.
      sheet.Put(frame, img);
    }
  }
  ReportMissing(sheets);
  for (const auto& info : kFiles) FillGaps(info.file, sheets[Index(info.file)]);

  std::error_code ec;
  // The error_code overload does not throw; a directory that could not be created shows up when
  // WriteSheet fails to open its file.
  std::filesystem::create_directories(outDir, ec);
  for (const auto& info : kFiles)
    if (!WriteSheet(sheets[Index(info.file)], std::filesystem::path(outDir) / info.name)) return 1;
  return 0;
}

// Families() is read inside RunSprites, not here, so this line does not need the families to have
// registered first.
const bool registered = Register({"sprites", "the six sprite files (small, smallf, mouse, it1-it3)", &RunSprites});

}  // namespace
}  // namespace assetgen
