// Fuzzes the sprite file decoder: whatever the bytes, it must either refuse
// the file or produce frames that lie inside the decoded sequence, without
// reading or writing outside its buffers (the sanitizers watch that).
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/sprite_file.h"

namespace {

// The two layouts must agree on everything but the colour conversion.
void CheckLayoutsAgree(const torvane::SpriteFile& a, const torvane::SpriteFile& b) {
  if (a.pixelCount != b.pixelCount || a.frameCount != b.frameCount) __builtin_trap();
  for (size_t i = 0; i < a.pixelCount; ++i)
    if (torvane::ConvertSpriteColour(a.pixels[i], 2) != b.pixels[i]) __builtin_trap();
}

void CheckFrames(const torvane::SpriteFile& file) {
  if (file.frameCount == 0 || file.frameCount > torvane::kMaxSpriteFrames) __builtin_trap();
  if (file.pixelCount > torvane::kMaxSpritePixels) __builtin_trap();
  for (int i = 0; i < torvane::kMaxSpriteFrames; ++i) {
    const auto pixels = file.FramePixels(i);
    const size_t size = size_t{file.Width(i)} * file.Height(i);
    if (pixels.size() != size) __builtin_trap();  // a frame with pixels always lies inside
    if (static_cast<uint32_t>(i) >= file.frameCount && size != 0) __builtin_trap();
  }
  for (uint16_t v : file.Pixels())
    if (v & 0x8000) __builtin_trap();  // 5-5-5 never sets bit 15
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  torvane::SpriteFile layout1, layout2;
  const auto status1 = torvane::DecodeSpriteFile(bytes, 1, layout1);
  const auto status2 = torvane::DecodeSpriteFile(bytes, 2, layout2);
  if (status1 != status2) __builtin_trap();
  if (status1 == torvane::SpriteFileStatus::Ok) {
    CheckFrames(layout1);
    CheckLayoutsAgree(layout1, layout2);
  } else if (layout1.frameCount != 0 || layout1.pixelCount != 0 || layout1.Width(0) != 0) {
    __builtin_trap();  // a refused file leaves nothing behind
  }
  return 0;
}
