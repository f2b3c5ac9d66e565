// torvane-tools spr on small files made here.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/sprite_file.h"
#include "sprite_fixtures.h"

namespace torvane {
namespace {

using testing::SpriteBytes;

// These tests start the real tool through the shell and judge it by its exit code and the files it
// leaves. Input is written under relative names, which the tool resolves in the current directory
// it inherits from the test. ReadAll fetches the output, and DecodeSpriteFile, called in the
// test's own process, supplies the pixels to compare with. ReadAll gives an empty vector for a
// missing file, so sizes are asserted before bytes are indexed where that matters.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// system() returns a wait status, not an exit code. Anything but a normal exit becomes -1, which
// matches none of the codes the tests expect.
int Tool(const std::string& args) {
  const int status = std::system((std::string(TORVANE_TOOLS_BINARY) + " " + args).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The stream holds four literals, then 0xC004, which repeats the four pixels of frame 0, then
// 0x8003 with its colour for the three pixels of frame 2, and one literal for frame 4. Frames 3
// and 4 share offset 11 because frame 3 has no pixels.
class SprToolTest : public ::testing::Test {
 protected:
  testing::ScopedWorkDir dir_{"spr_tool"};
  // Frame 1 repeats frame 0 by a copy code, frame 2 is a run, frame 3 ends
  // the set, frame 4 comes after it.
  const std::vector<uint8_t> file_ = SpriteBytes({{2, 2, 0}, {2, 2, 4}, {3, 1, 8}, {0, 0, 11}, {1, 1, 11}},
                                                 {0x7FFF, 0x0001, 0x7C00, 0x0000, 0xC004, 0x8003, 0x03E0, 0x001F});
};

TEST_F(SprToolTest, RawPrintsTheDecodedSequenceInEitherLayout) {
  testing::WriteFile("a.spr", file_);
  for (const auto& [layout, code] : std::vector<std::pair<std::string, int>>{{"555", 1}, {"565", 2}}) {
    ASSERT_EQ(Tool("spr raw a.spr --layout " + layout + " > raw.bin"), 0) << layout;
    SpriteFile decoded;
    ASSERT_EQ(DecodeSpriteFile(file_, code, decoded), SpriteFileStatus::Ok);
    std::vector<uint8_t> expected;
    // The raw output is expected low byte first, whatever the byte order of the machine.
    for (const uint16_t v : decoded.Pixels()) {
      expected.push_back(static_cast<uint8_t>(v & 0xFF));
      expected.push_back(static_cast<uint8_t>(v >> 8));
    }
    EXPECT_EQ(ReadAll("raw.bin"), expected) << layout;
  }
  // raw.bin now holds the 565 output, the last one of the loop. The first pixel 0x7FFF becomes
  // 0xFFDF, because five-bit green 31 turns into 62 and its lowest bit stays 0.
  EXPECT_EQ(ReadAll("raw.bin")[0], 0xDF);
  EXPECT_EQ(ReadAll("raw.bin")[1], 0xFF);
}

TEST_F(SprToolTest, ExportWritesOnePngPerFrameWithPixelsAndASheet) {
  testing::WriteFile("a.spr", file_);
  ASSERT_EQ(Tool("spr export a.spr frames > /dev/null"), 0);
  for (const char* name : {"frame_0000.png", "frame_0001.png", "frame_0002.png", "frame_0004.png"}) {
    const auto bytes = ReadAll(std::filesystem::path("frames") / name);
    ASSERT_GT(bytes.size(), 8u) << name;
    // Byte 1 of the PNG signature is the letter P.
    EXPECT_EQ(bytes[1], 'P') << name;
  }
  // The empty frame gets no picture but keeps its number, so the next file is 0004 and not 0003.
  EXPECT_FALSE(std::filesystem::exists("frames/frame_0003.png"));
  ASSERT_EQ(Tool("spr export a.spr --sheet sheet.png > /dev/null"), 0);
  EXPECT_GT(std::filesystem::file_size("sheet.png"), 100u);
}

TEST_F(SprToolTest, DamagedFileIsRefusedWithItsReason) {
  // The stream opens with a copy code, when there is no earlier pixel to repeat.
  testing::WriteFile("bad.spr", SpriteBytes({{2, 2, 0}}, {0xC001, 1, 2, 3}));
  EXPECT_EQ(Tool("spr info bad.spr 2> why.txt"), 1);
  const auto why = ReadAll("why.txt");
  EXPECT_NE(std::string(why.begin(), why.end()).find("copy"), std::string::npos);
  EXPECT_EQ(Tool("spr raw bad.spr --layout 555 > /dev/null 2>&1"), 1);
  // An unknown layout gives 2 even though the file is damaged as well, so the two kinds of failure
  // stay distinguishable.
  EXPECT_EQ(Tool("spr raw bad.spr --layout 444 > /dev/null 2>&1"), 2);
}

TEST_F(SprToolTest, ImportOfExportedFramesGivesBackTheSamePixels) {
  // Frame 3 (width 0) ends nothing here: export leaves it out, so import the
  // four pictures and compare them with frames 0, 1, 2 and 4.
  testing::WriteFile("a.spr", file_);
  ASSERT_EQ(Tool("spr export a.spr frames > /dev/null"), 0);
  ASSERT_EQ(Tool("spr import b.spr frames/frame_0000.png frames/frame_0001.png frames/frame_0002.png "
                 "frames/frame_0004.png > /dev/null"),
            0);
  SpriteFile a, b;
  ASSERT_EQ(DecodeSpriteFile(file_, 1, a), SpriteFileStatus::Ok);
  ASSERT_EQ(DecodeSpriteFile(ReadAll("b.spr"), 1, b), SpriteFileStatus::Ok);
  ASSERT_EQ(b.frameCount, 4u);
  // Pairs of frame numbers in a and b: frame 4 moves up to 3 because the empty frame was not
  // imported.
  const std::vector<std::pair<int, int>> pairs{{0, 0}, {1, 1}, {2, 2}, {4, 3}};
  for (const auto& [from, to] : pairs) {
    EXPECT_EQ(b.Width(to), a.Width(from));
    const auto pa = a.FramePixels(from), pb = b.FramePixels(to);
    // The form with both ends also returns false when the lengths differ.
    EXPECT_TRUE(std::equal(pa.begin(), pa.end(), pb.begin(), pb.end())) << "frame " << from;
  }
}

TEST_F(SprToolTest, ImportKeepsOpaqueBlackVisibleAndDropsTransparentPixels) {
  // Opaque black, half-transparent red, transparent white, opaque grey.
  const std::vector<uint8_t> rgba{0, 0, 0, 255, 255, 0, 0, 100, 255, 255, 255, 0, 128, 128, 128, 255};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, "in.png", 0, rgba.data(), 0, nullptr));
  ASSERT_EQ(Tool("spr import c.spr in.png > /dev/null"), 0);
  SpriteFile c;
  ASSERT_EQ(DecodeSpriteFile(ReadAll("c.spr"), 1, c), SpriteFileStatus::Ok);
  const auto px = c.FramePixels(0);
  // Opaque black becomes 0x0421, one step in each channel, because 0 means transparent. Alpha 100
  // is dropped like alpha 0. Grey 128 becomes 16 in each five-bit channel, which gives 0x4210.
  EXPECT_EQ(std::vector<uint16_t>(px.begin(), px.end()), (std::vector<uint16_t>{0x0421, 0, 0, 0x4210}));
  EXPECT_EQ(Tool("spr import d.spr missing.png > /dev/null 2>&1"), 1);
  // A failed import must not leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists("d.spr"));
}

}  // namespace
}  // namespace torvane
