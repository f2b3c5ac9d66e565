// Pictures of sprite frames for looking at them: one frame as a PNG, or a
// contact sheet of many frames laid out in rows with their frame numbers.
// Transparent pixels show as a grey checkerboard on the sheet.
#pragma once

#include <string>

#include "sprites/image.h"

namespace assetgen {

// Writes the frame as an RGBA PNG (transparent pixels get alpha 0), each
// pixel drawn zoom x zoom. Returns false and prints a message on failure.
bool WritePng(const Image& image, const std::string& path, int zoom = 1);

struct ContactSheetOptions {
  int firstFrame = 0;
  int lastFrame = 1 << 30;
  int sheetWidth = 1400;  // the rows wrap at this width
  int maxCell = 320;      // larger frames are shrunk to fit a cell of this size
  int zoom = 1;           // small frames are enlarged by this factor (when they still fit)
};

// Writes the frames of the sheet in the options' range as one PNG.
bool WriteContactSheet(const SpriteSheet& sheet, const std::string& path,
                       const ContactSheetOptions& options = {});

}  // namespace assetgen
