// Loading the sprite sets from their files: every frame of a file becomes an
// off-screen surface of the display, drawn with black as the transparent
// colour.
//
//   MainSprites   "mouse.spr" at start-up, then "small.spr" at the main menu;
//                 the panel, the store background, the weather's frames and
//                 the backdrop (0, 441, 468-494, 606) in video memory, the rest
//                 in system memory (what the game reads or changes pixel by pixel)
//   TileSprites   "smallf.spr" at the main menu, video memory
//   ItemSprites   "it1.spr", "it2.spr" or "it3.spr" for each battlefield, system memory
//
// A set takes a file's frames up to its capacity or up to the first frame of
// width 0. A file that cannot be opened or is damaged shows "Error open SPR
// file" with the file's name and the reason, and leaves the set as it was.
//
// The game cannot run without the pointers, the main set, the tiles and the
// item sets: start-up checks them first and stops with one message naming the
// first that is unusable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/sprite_file.h"
#include "gfx/sprite_set.h"
#include "platform/surface.h"

namespace torvane {

// Reads and decodes one sprite file (from the current directory) into the
// loader scratch, with colours in game.PixelLayout. False, after its message,
// when the file is missing or damaged or memory runs out.
bool LoadSpriteFile(const std::string& fileName);

// Creates the slot's surface from its width and height, in system memory, or
// in video memory falling back to system memory. On failure the slot has no
// surface (after the message) and nothing is copied into it.
void CreateFrameSurface(SpriteFrame& slot);
void CreateFrameSurfaceVideo(SpriteFrame& slot);

// Copies a frame's decoded pixels from the loader scratch into the surface,
// row by row. False (after "ERROR DIRECT X LOCK DE") when the surface cannot
// be locked; false without a message when the frame is not in the scratch.
bool CopyFramePixels(plat::Surface& surface, uint16_t width, uint16_t height, uint32_t pixelOffset);

// Whether a MainSprites frame lives in video memory.
bool IsVideoMemoryFrame(int frame);

void LoadMouseSprites();
void LoadSpriteSets();
void LoadItemSprites(const std::string& fileName);

// The first sprite file the game needs that is missing, not a regular file of
// a sane size, damaged, or short of the frames the game draws, as the message
// that names it; nothing when all are usable.
std::optional<std::string> FindUnusableSpriteFile();

// After a display loss: reloads the tiles and the video-memory frames of
// "small.spr" and cuts the landscape tiles again. The system-memory frames
// keep what the game drew into them.
void ReloadVideoSprites();

// Cuts the 24 landscape tiles (6 across, 4 down, 256 x 192 each) out of the
// battlefield picture, MainSprites frame 1.
void CutLandscapeTiles();

}  // namespace torvane
