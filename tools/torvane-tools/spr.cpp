// torvane-tools spr: look inside sprite files, export their frames as PNG,
// print the decoded pixel sequence, and build sprite files from PNG.
//
//   spr info FILE                        frame table and how the stream is coded
//   spr export FILE OUTDIR               one PNG per frame, frame_NNNN.png
//   spr export FILE --sheet OUT.png      every frame on one contact sheet
//   spr raw FILE --layout 555|565        decoded pixels, little-endian u16, to stdout
//   spr import OUT.spr IN_0.png ...      a sprite file of the PNGs, frame i from IN_i
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "gfx/sprite_encoder.h"
#include "gfx/sprite_file.h"
#include "tools.h"

namespace {

using torvane::SpriteFile;
using torvane::SpriteFileStatus;

// Replaces whatever bytes held. An empty file is read successfully, and it is left to the decoder
// to judge it.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "spr: cannot open %s\n", path.c_str());
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Reads and decodes a file; prints why when it is refused.
bool LoadFile(const std::string& path, int layout, SpriteFile& file, torvane::SpriteStreamStats* stats) {
  // Layout 1 stands for 5-5-5 pixels and 2 for 5-6-5, as RunRaw() maps them. Callers that want no
  // stream statistics pass null for stats.
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes)) return false;
  const SpriteFileStatus status = torvane::DecodeSpriteFile(bytes, layout, file, stats);
  if (status != SpriteFileStatus::Ok) {
    std::fprintf(stderr, "spr: %s is refused: %s\n", path.c_str(), torvane::DescribeSpriteFileStatus(status));
    return false;
  }
  return true;
}

// The frames a sprite set takes from the file: up to the first of width 0.
int FramesTaken(const SpriteFile& file) {
  // Widths 32, 32, 0, 16 give 2: the last frame is in the file but out of reach. Without a zero
  // width the result is the full frame count.
  int n = 0;
  while (n < static_cast<int>(file.frameCount) && file.Width(n) != 0) ++n;
  return n;
}

int RunInfo(const std::vector<std::string>& args) {
  // A result of 2 makes RunSpr() print the usage; 1 means that the reason has already been
  // printed.
  if (args.size() != 1) return 2;
  SpriteFile file;
  torvane::SpriteStreamStats stats;
  if (!LoadFile(args[0], 1, file, &stats)) return 1;
  std::printf("%s: %u frames, %zu pixels\n", args[0].c_str(), file.frameCount, file.pixelCount);
  std::printf("stream: %llu words: %llu literals, %llu runs, %llu copies; %llu bytes after the last pixel\n",
              static_cast<unsigned long long>(stats.words), static_cast<unsigned long long>(stats.literals),
              static_cast<unsigned long long>(stats.runs), static_cast<unsigned long long>(stats.copies),
              static_cast<unsigned long long>(stats.trailingBytes));
  const int taken = FramesTaken(file);
  if (taken < static_cast<int>(file.frameCount))
    std::printf("frame %d has width 0: a sprite set takes frames 0-%d only\n", taken, taken - 1);
  std::printf("frame  width height  offset\n");
  for (uint32_t i = 0; i < file.frameCount; ++i)
    std::printf("%5u  %5u  %5u  %7u\n", i, file.Width(i), file.Height(i), file.Offset(i));
  return 0;
}

// 5-5-5 to 8-bit RGBA; pixel 0 is transparent.
std::array<uint8_t, 4> ToRgba(uint16_t v) {
  // The whole word is tested before any colour is taken, so only the value 0 becomes transparent.
  if (v == 0) return {0, 0, 0, 0};
  // Repeats the top bits in the low ones so that the range stays full: 31 becomes 248 | 7 = 255,
  // 16 becomes 128 | 4 = 132, and 0 stays 0. Shifting right by 3 gives the five bits back, which
  // is how FromRgba() recovers them on import.
  auto expand = [](unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  return {expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31), 255};
}

// The caller supplies width * height * 4 bytes with no gaps between rows; the row stride of 0
// tells libpng so.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "spr: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

bool ExportFrames(const SpriteFile& file, const std::filesystem::path& dir) {
  std::error_code ec;
  // The error code is not examined here: if the folder cannot be made, writing the first PNG fails
  // and reports it.
  std::filesystem::create_directories(dir, ec);
  int written = 0;
  for (uint32_t i = 0; i < file.frameCount; ++i) {
    const auto pixels = file.FramePixels(i);
    // A frame without pixels gets no file. The names use the frame's own index, so the numbering
    // then has a gap and still matches the table that info prints.
    if (pixels.empty()) continue;
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const uint16_t v : pixels) {
      const auto c = ToRgba(v);
      rgba.insert(rgba.end(), c.begin(), c.end());
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04u.png", i);
    if (!WritePng((dir / name).string(), file.Width(i), file.Height(i), rgba)) return false;
    ++written;
  }
  std::printf("%d frames written to %s\n", written, dir.string().c_str());
  return true;
}

// The contact sheet: a grid of cells, each frame scaled to fit its cell
// (nearest pixel; small frames enlarged by a whole factor) over a checker
// that shows the transparent pixels, with the frame number beneath.
class Sheet {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kPicture = 96;  // the frame's box inside a cell
  // The cell is 104 pixels wide, which leaves a margin of 4 around the picture box; the label
  // strip lies below that.
  static constexpr int kCell = kPicture + 8;
  static constexpr int kLabel = 14;

  // The row count is rounded up: 17 frames need (17 + 15) / 16 = 2 rows, so the sheet is 16 * 104
  // = 1664 wide and 2 * (104 + 14) = 236 high.
  explicit Sheet(int frames)
      : rows_((frames + kColumns - 1) / kColumns),
        width_(kColumns * kCell),
        height_(rows_ * (kCell + kLabel)),
        rgba_(static_cast<size_t>(width_) * height_ * 4, 0) {
    // The buffer starts fully transparent; this gives it an opaque dark background.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Put(x, y, {24, 24, 32, 255});
  }

  void AddFrame(int index, int width, int height, std::span<const uint16_t> pixels) {
    // Cells run left to right, then down: frame 17 is in column 1 of row 1, at x 104, y 118.
    const int cellX = (index % kColumns) * kCell, cellY = (index / kColumns) * (kCell + kLabel);
    DrawNumber(cellX + 4, cellY + kCell + 1, index);
    // The number is already drawn, so an empty frame still shows as a numbered blank cell. Leaving
    // here also keeps a zero width or height out of the divisions below.
    if (pixels.empty()) return;
    // Scale to the box: shrink to fit, or enlarge small frames by a whole factor.
    double scale = std::min(double(kPicture) / width, double(kPicture) / height);
    // A 20 x 30 frame could grow 3.2 times and is drawn at 3, as 60 x 90. A 10 x 10 frame could
    // grow 9 times but stops at 4. A 192 x 96 frame keeps its 0.5 and becomes 96 x 48.
    if (scale >= 1) scale = std::min(4.0, std::floor(scale));
    // Rounding down could make a very thin frame vanish: 1000 x 2 at 0.096 would have height 0, so
    // at least one pixel is kept.
    const int w = std::max(1, int(width * scale)), h = std::max(1, int(height * scale));
    const int left = cellX + (kCell - w) / 2, top = cellY + (kCell - h) / 2;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Maps each drawn pixel back to its source pixel. The limit holds the index inside the
        // frame should the division round up to the edge.
        const int sx = std::min(width - 1, int(x / scale)), sy = std::min(height - 1, int(y / scale));
        const uint16_t v = pixels[static_cast<size_t>(sy) * width + sx];
        if (v != 0) {
          Put(left + x, top + y, ToRgba(v));
        } else {
          // Squares of 4 x 4 sheet pixels in two greys, counted from the picture's own corner, so
          // their size does not change with the scale.
          const uint8_t g = ((x / 4 + y / 4) & 1) ? 70 : 54;
          Put(left + x, top + y, {g, g, g, 255});
        }
      }
    }
  }

  bool Write(const std::string& path) const { return WritePng(path, width_, height_, rgba_); }

 private:
  // Clips to the sheet, so the drawing code need not check its coordinates.
  void Put(int x, int y, std::array<uint8_t, 4> c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The cast makes the product size_t before it can overflow an int on a tall sheet.
    std::copy(c.begin(), c.end(), rgba_.begin() + (static_cast<size_t>(y) * width_ + x) * 4);
  }

  // Digits of 3 x 5 dots, drawn at twice their size.
  void DrawNumber(int x, int y, int n) {
    // Each entry holds 15 dots, row by row, from bit 14 at the top left to bit 0 at the bottom
    // right: row 2, column 1 is bit 14 - 6 - 1 = 7.
    static constexpr std::array<uint16_t, 10> kDigits{0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                                      0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
    // n must not be negative, because each character is turned straight into an index of the
    // table.
    const std::string text = std::to_string(n);
    for (const char ch : text) {
      const uint16_t bits = kDigits[ch - '0'];
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (bits & (1 << (14 - row * 3 - col)))
            for (int d = 0; d < 4; ++d) Put(x + col * 2 + d % 2, y + row * 2 + d / 2, {230, 220, 120, 255});
      // A digit is 6 pixels wide at double size; the other 2 are the gap to the next.
      x += 8;
    }
  }

  // The order of declaration matters: members are initialised in this order, height_ is computed
  // from rows_, and rgba_ from width_ and height_.
  int rows_, width_, height_;
  std::vector<uint8_t> rgba_;
};

int RunExport(const std::vector<std::string>& args) {
  // The sheet form has to be recognised first, since three arguments are otherwise a usage error.
  if (args.size() == 3 && args[1] == "--sheet") {
    SpriteFile file;
    if (!LoadFile(args[0], 1, file, nullptr)) return 1;
    Sheet sheet(static_cast<int>(file.frameCount));
    for (uint32_t i = 0; i < file.frameCount; ++i)
      sheet.AddFrame(static_cast<int>(i), file.Width(i), file.Height(i), file.FramePixels(i));
    if (!sheet.Write(args[2])) return 1;
    std::printf("%u frames on %s\n", file.frameCount, args[2].c_str());
    return 0;
  }
  if (args.size() != 2) return 2;
  SpriteFile file;
  if (!LoadFile(args[0], 1, file, nullptr)) return 1;
  return ExportFrames(file, args[1]) ? 0 : 1;
}

int RunRaw(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[1] != "--layout" || (args[2] != "555" && args[2] != "565")) return 2;
  SpriteFile file;
  // The decoder produces the requested layout itself, so the words need no conversion here.
  if (!LoadFile(args[0], args[2] == "565" ? 2 : 1, file, nullptr)) return 1;
  std::vector<uint8_t> out;
  out.reserve(file.pixelCount * 2);
  for (const uint16_t v : file.Pixels()) {
    // Splitting each word by hand gives little-endian output on a host of either byte order.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

// 8-bit RGBA to 5-5-5. A pixel less than half opaque is transparent (0); an
// opaque pixel that would come out as 0 becomes the darkest grey, 0x0421, so
// that it stays visible and, having both bytes set, solid to the pixel tests.
uint16_t FromRgba(const uint8_t* c) {
  // Alpha 127 is transparent and 128 is kept, with its colour then treated as fully opaque.
  if (c[3] < 128) return 0;
  // The low three bits of each channel are dropped, so any colour with all three channels below 8
  // would come out as 0, the transparent value.
  const uint16_t v = static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
  return v != 0 ? v : 0x0421;
}

struct PngFrame {
  uint16_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
};

// Uses libpng's two-step reading: the first call delivers the dimensions, the second the pixels,
// converted to RGBA whatever the file holds.
bool ReadPng(const std::string& path, PngFrame& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    std::fprintf(stderr, "spr: cannot read %s: %s\n", path.c_str(), image.message);
    return false;
  }
  // Frame dimensions are 16-bit, so a larger picture would be cut off silently by the casts below.
  // Leaving between the two steps means that the image must be freed here; the second step frees
  // it by itself.
  if (image.width > 0xFFFF || image.height > 0xFFFF) {
    std::fprintf(stderr, "spr: %s is larger than a frame can be (65535 x 65535)\n", path.c_str());
    png_image_free(&image);
    return false;
  }
  // Must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "spr: cannot read %s: %s\n", path.c_str(), image.message);
    return false;
  }
  frame.width = static_cast<uint16_t>(image.width);
  frame.height = static_cast<uint16_t>(image.height);
  frame.pixels.resize(size_t{frame.width} * frame.height);
  for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = FromRgba(&rgba[i * 4]);
  return true;
}

// args[0] is the output and args[i] becomes frame i - 1. One unreadable PNG stops the import
// before anything is encoded.
int RunImport(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  std::vector<PngFrame> frames(args.size() - 1);
  for (size_t i = 1; i < args.size(); ++i)
    if (!ReadPng(args[i], frames[i - 1])) return 1;
  std::vector<torvane::SpriteFrameView> views;
  for (const PngFrame& f : frames) views.push_back({f.width, f.height, f.pixels});
  std::vector<uint8_t> bytes;
  std::string error;
  if (!torvane::EncodeSpriteFile(views, bytes, error)) {
    std::fprintf(stderr, "spr: %s\n", error.c_str());
    return 1;
  }
  // What we write must read back as the same pictures.
  SpriteFile check;
  // Decoded as layout 1, the 5-5-5 form that FromRgba() produced, so the words can be compared
  // directly.
  const SpriteFileStatus status = torvane::DecodeSpriteFile(bytes, 1, check);
  if (status != SpriteFileStatus::Ok) {
    std::fprintf(stderr, "spr: the encoded file does not decode: %s\n", torvane::DescribeSpriteFileStatus(status));
    return 1;
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto decoded = check.FramePixels(static_cast<int>(i));
    // With both ends given for both ranges, a difference in length counts as a mismatch too.
    if (!std::equal(decoded.begin(), decoded.end(), frames[i].pixels.begin(), frames[i].pixels.end())) {
      std::fprintf(stderr, "spr: frame %zu does not decode to its picture\n", i);
      return 1;
    }
  }
  // Opening the file empties it, so this waits until the encoded bytes have passed the comparison.
  // A failed import leaves an existing sprite file untouched.
  std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "spr: cannot write %s\n", args[0].c_str());
    return 1;
  }
  std::printf("%zu frames, %zu bytes written to %s\n", frames.size(), bytes.size(), args[0].c_str());
  return 0;
}

// Starts from 2, so a missing or unknown command and a subcommand given wrong arguments all end at
// the same usage text. Subcommands must therefore return something else for failures of their own.
int RunSpr(const std::vector<std::string>& args) {
  int result = 2;
  if (!args.empty()) {
    // The command word is removed, so the subcommands count their arguments from the file name.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "info") result = RunInfo(rest);
    if (args[0] == "export") result = RunExport(rest);
    if (args[0] == "raw") result = RunRaw(rest);
    if (args[0] == "import") result = RunImport(rest);
  }
  if (result == 2) {
    std::fprintf(stderr,
                 "usage: torvane-tools spr info FILE\n"
                 "       torvane-tools spr export FILE OUTDIR | --sheet OUT.png\n"
                 "       torvane-tools spr raw FILE --layout 555|565\n"
                 "       torvane-tools spr import OUT.spr IN_0.png IN_1.png ...\n");
  }
  return result;
}

const bool registered =
    tools::Register({"spr",
                     "spr info FILE | export FILE OUTDIR | export FILE --sheet OUT.png | raw FILE --layout 555|565 |\n"
                     "    import OUT.spr IN_0.png IN_1.png ...",
                     &RunSpr});

}  // namespace
