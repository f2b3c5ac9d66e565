#include "gfx/sprites.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <span>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "platform/display.h"
#include "platform/files.h"
#include "state/data_files.h"
#include "state/game_state.h"

namespace torvane {
namespace {

// One shared scratch: loads never overlap (the mouse sprites load on the
// window thread before the game thread starts; every later load runs on the
// game thread).
SpriteFile g_scratch;

// No sprite file of the game comes near this; anything larger is damaged.
constexpr uint64_t kMaxSpriteFileBytes = 4 + 8 * kMaxSpriteFrames + 4 * kMaxSpritePixels;

// The files the game cannot run without, and the frames it draws from each:
// the two pointers, the 24 landscape tiles, every picture up to the options
// screen's exit, and at least one item of each set.
struct EssentialSpriteFile {
  const char* name;
  uint32_t framesNeeded;
};
constexpr EssentialSpriteFile kEssentialSpriteFiles[] = {
    {kMouseSpriteFile, 2},    {kTileSpriteFile, 24},    {kSmallSpriteFile, kOptionsExitLitFrame + 1},
    {kItemSpriteFiles[0], 1}, {kItemSpriteFiles[1], 1}, {kItemSpriteFiles[2], 1}};

constexpr int kTileColumns = 6;
constexpr int kTileRows = 4;
constexpr int kTileWidth = 256;
constexpr int kTileHeight = 192;

// The message for a status other than Ok; a file that is missing or damaged
// is named, with the reason.
std::string StatusMessage(SpriteFileStatus status, const std::string& fileName) {
  switch (status) {
    case SpriteFileStatus::Ok: return {};
    case SpriteFileStatus::NoMemoryPixels: return "no memory 1";
    case SpriteFileStatus::NoMemoryWidths: return "no memory 2";
    case SpriteFileStatus::NoMemoryHeights: return "no memory 3";
    case SpriteFileStatus::NoMemoryOffsets: return "no memory 4";
    default: return "Error open SPR file " + fileName + ": damaged (" + DescribeSpriteFileStatus(status) + ")";
  }
}

void Report(const std::string& text) {
  if (!text.empty()) plat::ShowMessage(text);
}

void FreeScratch() { g_scratch = SpriteFile{}; }

bool AllocateScratch() {
  const SpriteFileStatus status = PrepareSpriteTables(g_scratch);
  Report(StatusMessage(status, {}));
  return status == SpriteFileStatus::Ok;
}

enum class Placement { System, Video, MainSet };

bool InVideoMemory(Placement placement, int slot) {
  switch (placement) {
    case Placement::System: return false;
    case Placement::Video: return true;
    case Placement::MainSet: return IsVideoMemoryFrame(slot);
  }
  return false;
}

// Turns the scratch's frames into the set's slots, from slot 0 up to the
// set's capacity or the first frame of width 0. With videoOnly, only the
// video-memory slots are rebuilt and the others keep their surfaces.
void FillSlots(std::span<SpriteFrame> set, Placement placement, bool videoOnly) {
  for (int i = 0; i < static_cast<int>(set.size()) && g_scratch.Width(i) != 0; ++i) {
    const bool video = InVideoMemory(placement, i);
    if (videoOnly && !video) continue;
    SpriteFrame& slot = set[i];
    slot.surface.reset();
    slot.width = g_scratch.Width(i);
    slot.height = g_scratch.Height(i);
    if (video) {
      CreateFrameSurfaceVideo(slot);
    } else {
      CreateFrameSurface(slot);
    }
    if (slot.surface) CopyFramePixels(*slot.surface, slot.width, slot.height, g_scratch.Offset(i));
  }
}

// The shared body of the set loaders. A file that does not load leaves the
// set untouched.
bool FillSet(std::span<SpriteFrame> set, const std::string& fileName, Placement placement, bool videoOnly = false) {
  const bool loaded = AllocateScratch() && LoadSpriteFile(fileName);
  if (loaded) FillSlots(set, placement, videoOnly);
  FreeScratch();
  return loaded;
}

}  // namespace

bool LoadSpriteFile(const std::string& fileName) {
  const int layout = game.PixelLayout;
  SpriteFileStatus status = PrepareSpriteTables(g_scratch);
  g_scratch.pixels.reset();
  g_scratch.pixelCount = 0;
  if (status == SpriteFileStatus::Ok) {
    const plat::FileRead file = plat::ReadRegularFile(fileName, kMaxSpriteFileBytes);
    if (file.status != plat::FileReadStatus::Ok) {
      Report("Error open SPR file " + plat::DescribeFileProblem(fileName, file.status));
      return false;
    }
    status = DecodeSpriteFile(file.bytes, layout, g_scratch);
  }
  Report(StatusMessage(status, fileName));
  return status == SpriteFileStatus::Ok;
}

void CreateFrameSurface(SpriteFrame& slot) {
  // Every surface copies with the key value 0 (black is transparent), so
  // there is no separate key to set.
  slot.surface = plat::TheDisplay().CreateSurface(slot.width, slot.height, plat::MemoryClass::System);
  if (!slot.surface) plat::ShowMessage("ERROR DIRECT X Create surface ld");
}

void CreateFrameSurfaceVideo(SpriteFrame& slot) {
  auto& display = plat::TheDisplay();
  slot.surface = display.CreateSurface(slot.width, slot.height, plat::MemoryClass::Video);
  if (!slot.surface) slot.surface = display.CreateSurface(slot.width, slot.height, plat::MemoryClass::System);
  if (!slot.surface) plat::ShowMessage("ERROR DIRECT X Create surface video SPR no memory system");
}

bool CopyFramePixels(plat::Surface& surface, uint16_t width, uint16_t height, uint32_t pixelOffset) {
  const uint64_t size = uint64_t{width} * height;
  if (pixelOffset + size > g_scratch.pixelCount || width > surface.Width() || height > surface.Height()) return false;
  uint16_t* dst = surface.Lock();
  if (!dst) {
    plat::ShowMessage("ERROR DIRECT X LOCK DE");
    return false;
  }
  const uint16_t* src = g_scratch.pixels.get() + pixelOffset;
  // Rows the surface already holds are not written: the frames that are
  // blank in the file (the battlefield's layers) then take no memory before
  // a round draws into them.
  for (int row = 0; row < height; ++row) {
    const uint16_t* from = src + static_cast<size_t>(row) * width;
    uint16_t* to = dst + static_cast<size_t>(row) * surface.Pitch();
    if (!std::equal(from, from + width, to)) std::copy_n(from, width, to);
  }
  surface.Unlock();
  return true;
}

bool IsVideoMemoryFrame(int frame) {
  return frame == kPanelFrame || frame == kStoreBackgroundFrame ||
         (frame >= kRainLeftFrame && frame <= kStormCloudLast) || frame == kBackdropFrame;
}

void LoadMouseSprites() { FillSet(MainSprites, kMouseSpriteFile, Placement::System); }

void LoadSpriteSets() {
  FillSet(TileSprites, kTileSpriteFile, Placement::Video);
  FillSet(MainSprites, kSmallSpriteFile, Placement::MainSet);
}

std::optional<std::string> FindUnusableSpriteFile() {
  for (const EssentialSpriteFile& f : kEssentialSpriteFiles) {
    const plat::FileRead file = plat::ReadRegularFile(f.name, kMaxSpriteFileBytes);
    if (file.status != plat::FileReadStatus::Ok)
      return "Error open SPR file " + plat::DescribeFileProblem(f.name, file.status);
    SpriteFile scratch;
    SpriteFileStatus status = PrepareSpriteTables(scratch);
    if (status == SpriteFileStatus::Ok) status = DecodeSpriteFile(file.bytes, 1, scratch);
    if (status != SpriteFileStatus::Ok) return StatusMessage(status, f.name);
    if (scratch.frameCount < f.framesNeeded)
      return std::string("Error open SPR file ") + f.name + ": " + std::to_string(scratch.frameCount) +
             " pictures, the game needs " + std::to_string(f.framesNeeded);
  }
  return std::nullopt;
}

void LoadItemSprites(const std::string& fileName) {
  // The slots are emptied only once the new file has loaded, so that a
  // shorter file leaves no stale frames behind and a damaged one changes nothing.
  const bool loaded = AllocateScratch() && LoadSpriteFile(fileName);
  if (loaded) {
    for (SpriteFrame& slot : ItemSprites) slot = SpriteFrame{};
    FillSlots(ItemSprites, Placement::System, false);
  }
  FreeScratch();
}

void ReloadVideoSprites() {
  FillSet(TileSprites, kTileSpriteFile, Placement::Video);
  FillSet(MainSprites, kSmallSpriteFile, Placement::MainSet, true);
  CutLandscapeTiles();
}

void CutLandscapeTiles() {
  const SpriteFrame& battlefield = MainSprites[kBattlefieldFrame];
  for (int r = 0; r < kTileRows; ++r) {
    for (int c = 0; c < kTileColumns; ++c) {
      const plat::SurfacePtr& tile = TileSprites[kTileColumns * r + c].surface;
      if (!tile) continue;
      plat::FillRect(*tile, {0, 0, tile->Width(), tile->Height()}, 0);
      DrawFramePart(tile.get(), battlefield, kTileWidth * c, kTileHeight * r, kTileWidth * (c + 1),
                    kTileHeight * (r + 1), 0, 0);
    }
  }
}

}  // namespace torvane
