// Loading the sprite sets: which slots a file fills, in which memory, and
// what a missing or damaged file leaves behind.
#include "gfx/sprites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/frames.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "sprite_fixtures.h"
#include "state/game_state.h"
#include "support/data_folder.h"

namespace torvane {
namespace {

using testing::EncodeFrames;
using testing::FramePixels;
using testing::SpriteBytes;
using testing::UniformFrames;
using testing::WriteFile;

// Gives each frame its own colour, so a check shows which frame reached a slot. The values used
// are below 0x8000, as literals must be, and differ from the 0 that FirstPixel returns for an
// empty slot.
uint16_t ColourOf(int i) { return static_cast<uint16_t>(0x0100 + i); }

template <typename Set>
void ClearSet(Set& set) {
  for (SpriteFrame& slot : set) slot = SpriteFrame{};
}

uint16_t FirstPixel(const SpriteFrame& slot) { return slot.surface ? slot.surface->Pixels()[0] : 0; }

// The sprite sets, the pixel layout and the state of the display outlive a test, so they are reset
// before and after each one. The working folder is a member: it exists before SetUp runs and is
// removed after TearDown.
class SpriteSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    plat::ClearMessagesShown();
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    ClearSet(MainSprites);
    ClearSet(TileSprites);
    ClearSet(ItemSprites);
    game.PixelLayout = 1;
    plat::TheDisplay().SetLost(false);
  }

  testing::ScopedWorkDir dir_{"sets"};
};

// Frame 4 is a good 2 x 2 frame in the file. Its slot stays empty only because the loader stops at
// the width-0 frame; that is a normal end and shows no message.
TEST_F(SpriteSetTest, FrameOfWidthZeroEndsTheSet) {
  auto frames = UniformFrames(5, 2, 2, ColourOf);
  frames[3] = FramePixels{0, 0, {}};
  WriteFile("it1.spr", EncodeFrames(frames));
  LoadItemSprites("it1.spr");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ItemSprites[i].width, 2) << i;
    EXPECT_EQ(FirstPixel(ItemSprites[i]), ColourOf(i)) << i;
  }
  EXPECT_EQ(ItemSprites[3].width, 0);
  EXPECT_EQ(ItemSprites[4].width, 0) << "frames after the width-0 frame are not taken";
  EXPECT_FALSE(ItemSprites[4].surface);
  EXPECT_TRUE(plat::MessagesShown().empty());
}

TEST_F(SpriteSetTest, PixelsArriveRowByRowInTheLayoutOfTheDisplay) {
  const std::vector<uint16_t> pixels{0x7FFF, 0x0001, 0x7C00, 0x03E0, 0x001F, 0x4321};
  WriteFile("it2.spr", EncodeFrames({{3, 2, pixels}}));
  // The layout takes effect while a file is loaded, so a change of game.PixelLayout needs a new
  // load to reach the pixels.
  for (const int layout : {1, 2}) {
    game.PixelLayout = layout;
    LoadItemSprites("it2.spr");
    ASSERT_TRUE(ItemSprites[0].surface);
    ASSERT_EQ(ItemSprites[0].surface->Width(), 3);
    ASSERT_EQ(ItemSprites[0].surface->Height(), 2);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(ItemSprites[0].surface->Pixels()[i], ConvertSpriteColour(pixels[i], layout))
          << "layout " << layout << " pixel " << i;
  }
  // A fixed value for white in layout 2, since the loop takes its expected values from
  // ConvertSpriteColour and would not notice a mistake in it.
  EXPECT_EQ(ItemSprites[0].surface->Pixels()[0], 0xFFDF);
}

// Loading an item set also empties the slots past the new file's frames: slots 2 to 4 held frames
// of it1.spr. The main set keeps such slots instead, as MainSetReplacesTheMouseFramesSlotBySlot
// shows.
TEST_F(SpriteSetTest, ShorterItemFileLeavesNoStaleFrames) {
  WriteFile("it1.spr", EncodeFrames(UniformFrames(5, 1, 1, ColourOf)));
  WriteFile("it2.spr", EncodeFrames(UniformFrames(2, 1, 1, ColourOf)));
  LoadItemSprites("it1.spr");
  ASSERT_EQ(ItemSprites[4].width, 1);
  LoadItemSprites("it2.spr");
  EXPECT_EQ(ItemSprites[1].width, 1);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(ItemSprites[i].width, 0) << i;
    EXPECT_FALSE(ItemSprites[i].surface) << i;
  }
}

// One call loads both files, the tiles from smallf.spr and the main set from small.spr. With only
// three main frames, a tile frame that ran on into the main slots would show in slot 3.
TEST_F(SpriteSetTest, TileFileWithMoreFramesThanSlotsFillsOnlyTheTileSlots) {
  WriteFile("smallf.spr", EncodeFrames(UniformFrames(130, 2, 1, ColourOf)));
  WriteFile("small.spr", EncodeFrames(UniformFrames(3, 1, 1, [](int) -> uint16_t { return 0x7777; })));
  LoadSpriteSets();
  EXPECT_EQ(FirstPixel(TileSprites[99]), ColourOf(99));
  EXPECT_EQ(TileSprites[99].surface->Class(), plat::MemoryClass::Video);
  EXPECT_EQ(FirstPixel(MainSprites[2]), 0x7777);
  EXPECT_EQ(MainSprites[3].width, 0) << "the tile file's extra frames go nowhere";
  EXPECT_TRUE(plat::MessagesShown().empty());
}

TEST_F(SpriteSetTest, MainFramesLiveInTheirMemoryClasses) {
  WriteFile("smallf.spr", EncodeFrames(UniformFrames(1, 1, 1, ColourOf)));
  WriteFile("small.spr", EncodeFrames(UniformFrames(620, 1, 1, ColourOf)));
  LoadSpriteSets();
  // The list takes video frames and neighbours just outside them, so a range that is one too long
  // or too short fails. The file needs 620 frames because the last case is index 619.
  const std::vector<std::pair<int, plat::MemoryClass>> cases{{kPanelFrame, plat::MemoryClass::Video},
                                                             {kBattlefieldFrame, plat::MemoryClass::System},
                                                             {kCastleFrame, plat::MemoryClass::System},
                                                             {kStoreBackgroundFrame - 1, plat::MemoryClass::System},
                                                             {kStoreBackgroundFrame, plat::MemoryClass::Video},
                                                             {kStoreBackgroundFrame + 1, plat::MemoryClass::System},
                                                             {kRainLeftFrame - 1, plat::MemoryClass::System},
                                                             {kRainLeftFrame, plat::MemoryClass::Video},
                                                             {kFairCloudFirst + 8, plat::MemoryClass::Video},
                                                             {kStormCloudLast, plat::MemoryClass::Video},
                                                             {kStormCloudLast + 1, plat::MemoryClass::System},
                                                             {kBackdropFrame - 1, plat::MemoryClass::System},
                                                             {kBackdropFrame, plat::MemoryClass::Video},
                                                             {kBackdropFrame + 1, plat::MemoryClass::System},
                                                             {619, plat::MemoryClass::System}};
  for (const auto& [frame, memoryClass] : cases) {
    ASSERT_TRUE(MainSprites[frame].surface) << frame;
    EXPECT_EQ(MainSprites[frame].surface->Class(), memoryClass) << frame;
    EXPECT_EQ(FirstPixel(MainSprites[frame]), ColourOf(frame)) << frame;
  }
}

TEST_F(SpriteSetTest, MouseSpritesAreAllInSystemMemory) {
  WriteFile("mouse.spr", EncodeFrames(UniformFrames(2, 4, 4, ColourOf)));
  LoadMouseSprites();
  ASSERT_TRUE(MainSprites[0].surface);
  EXPECT_EQ(MainSprites[0].surface->Class(), plat::MemoryClass::System);
  EXPECT_EQ(FirstPixel(MainSprites[1]), ColourOf(1));
}

// The mouse file has 5 frames and small.spr has 3, so slots 0 to 2 change and slots 3 and 4 do
// not. Slot 4 is compared by its surface pointer, which would also reveal an equal copy.
TEST_F(SpriteSetTest, MainSetReplacesTheMouseFramesSlotBySlot) {
  WriteFile("mouse.spr", EncodeFrames(UniformFrames(5, 1, 1, [](int) -> uint16_t { return 0x0555; })));
  WriteFile("smallf.spr", EncodeFrames(UniformFrames(1, 1, 1, ColourOf)));
  WriteFile("small.spr", EncodeFrames(UniformFrames(3, 1, 1, ColourOf)));
  LoadMouseSprites();
  const plat::SurfacePtr mouseFrame4 = MainSprites[4].surface;
  LoadSpriteSets();
  EXPECT_EQ(FirstPixel(MainSprites[2]), ColourOf(2));
  EXPECT_EQ(MainSprites[4].surface, mouseFrame4) << "slots beyond the file keep what they held";
}

// The display has to be lost before the load. Frames meant for video memory still get their
// pixels, without a message. small.spr holds one frame, so the panel check needs kPanelFrame to be
// slot 0.
TEST_F(SpriteSetTest, VideoFramesFallBackToSystemMemoryWhileTheDisplayIsLost) {
  WriteFile("smallf.spr", EncodeFrames(UniformFrames(2, 1, 1, ColourOf)));
  WriteFile("small.spr", EncodeFrames(UniformFrames(1, 1, 1, ColourOf)));
  plat::TheDisplay().SetLost(true);
  LoadSpriteSets();
  ASSERT_TRUE(TileSprites[1].surface);
  EXPECT_EQ(TileSprites[1].surface->Class(), plat::MemoryClass::System);
  EXPECT_EQ(FirstPixel(TileSprites[1]), ColourOf(1));
  EXPECT_EQ(MainSprites[kPanelFrame].surface->Class(), plat::MemoryClass::System);
  EXPECT_TRUE(plat::MessagesShown().empty());
}

// A frame of 3 x 0 does not end the set as width 0 does. Its surface cannot be created, one
// message is shown, and the loader goes on to frame 2, which starts at the same offset, 1, because
// frame 1 adds no pixels.
TEST_F(SpriteSetTest, FrameWithoutHeightGetsNoSurfaceAndTheRestStillLoads) {
  WriteFile("it3.spr", EncodeFrames({{1, 1, {0x0101}}, {3, 0, {}}, {1, 1, {0x0202}}}));
  LoadItemSprites("it3.spr");
  EXPECT_FALSE(ItemSprites[1].surface);
  EXPECT_EQ(FirstPixel(ItemSprites[2]), 0x0202);
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"ERROR DIRECT X Create surface ld"});
}

struct BadFile {
  const char* what;
  std::vector<uint8_t> bytes;  // empty: no file at all
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

class BadSpriteFileTest : public SpriteSetTest, public ::testing::WithParamInterface<BadFile> {};

// The slots must stay as they were even where the bad file's frame 0 is complete, as in "run past
// the end". The loaders therefore have to decode a whole file before they change a slot.
TEST_P(BadSpriteFileTest, ShowsTheMessageAndLeavesTheSetAsItWas) {
  WriteFile("it1.spr", EncodeFrames(UniformFrames(4, 2, 2, ColourOf)));
  WriteFile("smallf.spr", EncodeFrames(UniformFrames(4, 2, 2, ColourOf)));
  WriteFile("small.spr", EncodeFrames(UniformFrames(4, 2, 2, ColourOf)));
  LoadItemSprites("it1.spr");
  LoadSpriteSets();
  ASSERT_TRUE(plat::MessagesShown().empty());
  // The copies keep the surface pointers, so the checks below can tell a kept surface from a
  // rebuilt one.
  const ItemSpriteSet items = ItemSprites;
  const TileSpriteSet tiles = TileSprites;
  const MainSpriteSet main = MainSprites;

  // The good files have to go, or the missing-file case would load them again. For it2.spr, which
  // was not written yet, remove() returns false and does not throw.
  std::filesystem::remove("it2.spr");
  std::filesystem::remove("smallf.spr");
  std::filesystem::remove("small.spr");
  if (!GetParam().bytes.empty()) {
    WriteFile("it2.spr", GetParam().bytes);
    WriteFile("smallf.spr", GetParam().bytes);
    WriteFile("small.spr", GetParam().bytes);
  }
  LoadItemSprites("it2.spr");
  LoadSpriteSets();

  // Each message names its file and says why it did not load.
  const std::vector<std::string> shown = plat::MessagesShown();
  // An ASSERT, because the loop below reads shown[0] to shown[2]. The order is that of loading:
  // the item file, then within LoadSpriteSets the tiles before the main set.
  ASSERT_EQ(shown.size(), 3u);
  const std::string reason = GetParam().bytes.empty() ? ": missing or cannot be opened" : ": damaged (";
  // With position 0, rfind matches only at the start of the text, so this is a prefix test. What
  // follows the opening bracket is left open, as it is not part of the expected text.
  for (const auto& [text, file] : {std::pair{shown[0], "it2.spr"}, {shown[1], "smallf.spr"}, {shown[2], "small.spr"}})
    EXPECT_EQ(text.rfind(std::string("Error open SPR file ") + file + reason, 0), 0u) << text;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ItemSprites[i].surface, items[i].surface) << i;
    EXPECT_EQ(ItemSprites[i].width, items[i].width) << i;
    EXPECT_EQ(TileSprites[i].surface, tiles[i].surface) << i;
    EXPECT_EQ(MainSprites[i].surface, main[i].surface) << i;
    EXPECT_EQ(MainSprites[i].width, main[i].width) << i;
  }
  EXPECT_EQ(FirstPixel(ItemSprites[3]), ColourOf(3));
}

// An empty byte list means a missing file, so a file of no bytes cannot be listed here. Two 2 x 2
// frames need 8 pixels: a run of 5 after 4 literals would end at 9, and 5 literals stop short.
std::vector<BadFile> BadFiles() {
  std::vector<testing::FrameEntry> many;
  for (uint32_t i = 0; i < 1025; ++i) many.push_back({1, 1, i});
  return {
      {"missing", {}},
      {"no frames", SpriteBytes(0, {}, {1})},
      {"1025 frames", SpriteBytes(many, std::vector<uint16_t>(1025, 1))},
      {"header cut short", SpriteBytes(2, {{1, 1, 0}}, {})},
      {"run past the end", SpriteBytes({{2, 2, 0}, {2, 2, 4}}, {1, 2, 3, 4, 0x8005, 1})},
      {"copy before the first pixel", SpriteBytes({{2, 2, 0}}, {0xC001, 1, 2, 3})},
      {"stream cut short", SpriteBytes({{2, 2, 0}, {2, 2, 4}}, {1, 2, 3, 4, 5})},
      {"a frame far beyond the pixels", SpriteBytes({{2, 2, 0x7FFFFFFF}, {1, 1, 0}}, {1})},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, BadSpriteFileTest, ::testing::ValuesIn(BadFiles()), testing::CaseName());

// On a reload the video frames are read from small.spr again, the system-memory frames are left
// alone, and the tiles are cut from the battlefield picture as it stands in memory.
TEST_F(SpriteSetTest, ReloadAfterDisplayLossRebuildsVideoFramesAndRecutsTheTiles) {
  std::vector<FramePixels> small = UniformFrames(608, 1, 1, ColourOf);
  small[kBattlefieldFrame] = FramePixels{1536, 768, std::vector<uint16_t>(1536 * 768, 0)};
  WriteFile("small.spr", EncodeFrames(small));
  WriteFile("smallf.spr", EncodeFrames(UniformFrames(24, 256, 192, [](int) -> uint16_t { return 0x1111; })));
  LoadSpriteSets();
  ASSERT_TRUE(plat::MessagesShown().empty());

  // The game draws into system-memory frames; those drawings must survive.
  const plat::SurfacePtr castle = MainSprites[kCastleFrame].surface;
  castle->Pixels()[0] = 0x2222;
  uint16_t* battlefield = MainSprites[kBattlefieldFrame].surface->Pixels();
  // Marks one pixel in each of the 24 tile areas of 256 x 192, at column 5 and row 7 of the area.
  // For r = 1, c = 2 that is row 199, column 517, in ColourOf(8), after the tile it belongs to.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) battlefield[(192 * r + 7) * 1536 + 256 * c + 5] = ColourOf(6 * r + c);
  const plat::SurfacePtr panel = MainSprites[kPanelFrame].surface;

  // Losing the display marks existing video surfaces lost. It is set back before the reload,
  // because frames loaded while it is lost go to system memory.
  plat::TheDisplay().SetLost(true);
  ASSERT_TRUE(panel->IsLost());
  plat::TheDisplay().SetLost(false);
  ReloadVideoSprites();

  EXPECT_EQ(MainSprites[kCastleFrame].surface, castle);
  EXPECT_EQ(castle->Pixels()[0], 0x2222);
  for (const int frame : {kPanelFrame, kStoreBackgroundFrame, kRainLeftFrame, kStormCloudLast, kBackdropFrame}) {
    ASSERT_TRUE(MainSprites[frame].surface) << frame;
    EXPECT_FALSE(MainSprites[frame].surface->IsLost()) << frame;
    EXPECT_EQ(FirstPixel(MainSprites[frame]), ColourOf(frame)) << frame;
  }
  for (int k = 0; k < 24; ++k) {
    const plat::SurfacePtr& tile = TileSprites[k].surface;
    ASSERT_TRUE(tile) << k;
    EXPECT_FALSE(tile->IsLost()) << k;
    // The marks exist only in the picture in memory, as smallf.spr holds 0x1111 everywhere. Pixel
    // 0 has to be 0 for the same reason: nothing of the old tile may remain.
    EXPECT_EQ(tile->Pixels()[7 * 256 + 5], ColourOf(k)) << "tile " << k;
    EXPECT_EQ(tile->Pixels()[0], 0) << "tile " << k << " is cleared before the cut";
  }
  EXPECT_TRUE(plat::MessagesShown().empty());
}

// Only this one surface is marked lost, so the failure comes from its lock. LoadSpriteFile has to
// run first, since CopyFramePixels takes its pixels from what that call decoded.
TEST_F(SpriteSetTest, CopyIntoALostSurfaceReportsTheLockFailure) {
  WriteFile("it1.spr", EncodeFrames(UniformFrames(1, 2, 2, ColourOf)));
  ASSERT_TRUE(LoadSpriteFile("it1.spr"));
  plat::Surface surface(2, 2, plat::MemoryClass::Video);
  surface.MarkLost();
  EXPECT_FALSE(CopyFramePixels(surface, 2, 2, 0));
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"ERROR DIRECT X LOCK DE"});
}

TEST_F(SpriteSetTest, CopyOfAFrameOutsideTheScratchIsRefused) {
  WriteFile("it1.spr", EncodeFrames(UniformFrames(1, 2, 2, ColourOf)));
  ASSERT_TRUE(LoadSpriteFile("it1.spr"));
  // The surface has room for 16 pixels, so a refusal comes from the scratch, which holds 4. Pixel
  // 5 is row 1, column 1 of the 4-wide surface; packed rows would have filled pixels 0 to 3
  // instead.
  plat::Surface surface(4, 4, plat::MemoryClass::System);
  EXPECT_FALSE(CopyFramePixels(surface, 2, 2, 1));
  EXPECT_FALSE(CopyFramePixels(surface, 4, 4, 0));
  EXPECT_TRUE(CopyFramePixels(surface, 2, 2, 0));
  EXPECT_EQ(surface.Pixels()[5], ColourOf(0));
  EXPECT_EQ(surface.Pixels()[2], 0) << "rows go to the surface's rows, not packed";
}

// The game's own files, as the data generator writes them, load whole.
TEST(GeneratedSpriteFilesTest, LoadIntoTheSetsWithoutAMessage) {
  const std::filesystem::path data = testsupport::DataFolder();
  if (!std::filesystem::exists(data / "small.spr")) GTEST_SKIP() << "no generated data in " << data;
  plat::ClearMessagesShown();
  game.PixelLayout = 2;
  ASSERT_TRUE(testsupport::RunInFolder(data, [] {
    LoadMouseSprites();
    LoadSpriteSets();
    LoadItemSprites("it1.spr");
  }));

  EXPECT_TRUE(plat::MessagesShown().empty());
  EXPECT_EQ(MainSprites[kBattlefieldFrame].width, 1536);
  EXPECT_EQ(MainSprites[kBattlefieldFrame].height, 768);
  EXPECT_EQ(MainSprites[kFontFrame].height, 20) << "the sprite-font strip";
  EXPECT_GE(MainSprites[kFontFrame].width, 957) << "wide enough for the glyph of Б at 929";
  // The 24 tiles of 256 x 192 make 6 columns by 4 rows, exactly the 1536 x 768 picture.
  for (int k = 0; k < 24; ++k) {
    EXPECT_EQ(TileSprites[k].width, 256) << k;
    EXPECT_EQ(TileSprites[k].height, 192) << k;
  }
  for (int frame = 0; frame <= kBackdropFrame; ++frame) EXPECT_NE(MainSprites[frame].width, 0) << frame;
  EXPECT_NE(ItemSprites[0].width, 0);
  // This test does not use the SpriteSetTest fixture, so it empties the sets and restores the
  // layout itself.
  ClearSet(MainSprites);
  ClearSet(TileSprites);
  ClearSet(ItemSprites);
  game.PixelLayout = 1;
}

}  // namespace
}  // namespace torvane
