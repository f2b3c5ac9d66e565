// Copy operations with their clipping, the sprite font, and the pixel tests.
#include "gfx/draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/frames.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "sprite_fixtures.h"
#include "state/game_state.h"

namespace torvane {
namespace {

using testing::MakeFilledFrame;
using testing::MakeFrame;

// Fills w * h consecutive pixels from Pixels(), so the picture is covered exactly only while rows
// have no padding, that is while Pitch() equals w. The default fill of 0 lets CountNonZero tell
// drawn pixels from untouched ones.
plat::SurfacePtr Target(int w, int h, uint16_t fill = 0) {
  auto s = std::make_shared<plat::Surface>(w, h, plat::MemoryClass::System);
  std::fill_n(s->Pixels(), size_t(w) * h, fill);
  return s;
}

// Steps rows by Pitch(), which counts pixels here because Pixels() points to 16-bit values.
// Coordinates are not checked, so the caller keeps them inside the surface.
uint16_t At(const plat::SurfacePtr& s, int x, int y) { return s->Pixels()[y * s->Pitch() + x]; }

// Walks the storage as Width() * Height() consecutive pixels, like the fill in Target. A black
// pixel that was copied is not counted, so tests that rely on this count draw frames without
// black.
int CountNonZero(const plat::SurfacePtr& s) {
  int n = 0;
  for (int i = 0; i < s->Width() * s->Height(); ++i) n += s->Pixels()[i] != 0;
  return n;
}

// A frame whose every pixel says where it is: y * width + x + 1.
SpriteFrame NumberedFrame(uint16_t w, uint16_t h) {
  std::vector<uint16_t> px(size_t(w) * h);
  // Numbering starts at 1 because 0 is the colour that keyed copies skip. In a 20 x 20 frame,
  // column 9 of row 19 holds 19 * 20 + 9 + 1 = 390.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(i + 1);
  return MakeFrame(w, h, px);
}

// Resets the global state these tests share: the screen size that the "screen" clip cases are
// worked out for, and the log of shown messages, which the lock tests compare as a whole and which
// would otherwise carry over from an earlier test.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.W = 640;
    game.H = 480;
    plat::ClearMessagesShown();
  }
  // MainSprites is global, so a strip installed by a font test would still be there for the next
  // test without this reset.
  void TearDown() override { MainSprites[kFontFrame] = SpriteFrame{}; }
};

// The 20-pixel frame at x = 630 would end at 650, past the 640-pixel target. DrawFrame drops such
// a frame whole, while DrawFrameClipped keeps columns 0 to 9 over all 20 rows. Screen pixel (639,
// 29) is therefore frame pixel (9, 19), numbered 390.
TEST_F(DrawTest, UnclippedFrameCrossingTheEdgeIsNotDrawnButTheClippedOneIs) {
  const SpriteFrame frame = NumberedFrame(20, 20);
  auto back = Target(640, 480);
  DrawFrame(back.get(), frame, 630, 10);
  EXPECT_EQ(CountNonZero(back), 0);
  DrawFrameClipped(back.get(), frame, 630, 10);
  EXPECT_EQ(CountNonZero(back), 10 * 20);
  EXPECT_EQ(At(back, 630, 10), 1);
  EXPECT_EQ(At(back, 639, 29), 19 * 20 + 10) << "the left 10 columns";
}

// At -5 the first five rows and columns fall away, so screen (0, 0) shows frame pixel (5, 5),
// numbered 106, and screen (14, 14) shows the last one, numbered 400.
TEST_F(DrawTest, ClippedFrameAboveAndLeftOfTheScreen) {
  const SpriteFrame frame = NumberedFrame(20, 20);
  auto back = Target(640, 480);
  DrawFrameClipped(back.get(), frame, -5, -5);
  EXPECT_EQ(CountNonZero(back), 15 * 15);
  EXPECT_EQ(At(back, 0, 0), 5 * 20 + 5 + 1) << "the lower-right 15 x 15 part";
  EXPECT_EQ(At(back, 14, 14), 19 * 20 + 19 + 1);
  auto other = Target(640, 480);
  // At x = -20 the frame's right edge lies exactly on column 0, so no column is left to draw.
  DrawFrameClipped(other.get(), frame, -20, 0);
  EXPECT_EQ(CountNonZero(other), 0);
}

// One clipped draw and the pixel count it must leave. The target is mostly larger than the clip
// rectangle, so that a missing pixel can be put down to the function's own rectangle and not to
// the surface's edge.
struct ClipCase {
  const char* what;
  std::function<void(const plat::SurfacePtr&, const SpriteFrame&)> draw;
  int targetWidth, targetHeight;
  int drawnPixels;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.what; }

// Deriving from DrawTest makes its SetUp run before each case, so the screen cases find the 640 x
// 480 size they are computed from.
class ClipRectangleTest : public DrawTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipRectangleTest, ClipsToItsOwnRectangleWhateverTheTargetSize) {
  const ClipCase& c = GetParam();
  auto target = Target(c.targetWidth, c.targetHeight);
  // The fill value is not black, so each pixel that passes the clipping is counted even though
  // these copies are keyed.
  c.draw(target, MakeFilledFrame(20, 20, 0x0101));
  EXPECT_EQ(CountNonZero(target), c.drawnPixels) << c.what;
}

// The counts follow from where each rectangle ends: 640 x 480 for the screen, 1536 x 768 for the
// battlefield (1530 + 6, 760 + 8) and 1024 x 768 for the panel (1020 + 4, 765 + 3). In the
// small-target case the frame spans 90 to 110, inside the panel rectangle but past the 100-pixel
// surface, so nothing is drawn. The position -1 becomes 65535 as uint16_t and lies off the target.
// The last case ends exactly at 2000 and 1000, which still counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Variants, ClipRectangleTest,
    ::testing::Values(
        ClipCase{"screen right", [](auto& t, auto& f) { DrawFrameClipped(t.get(), f, 630, 0); }, 2000, 1000, 10 * 20},
        ClipCase{"screen bottom", [](auto& t, auto& f) { DrawFrameClipped(t.get(), f, 0, 475); }, 2000, 1000, 20 * 5},
        ClipCase{"battlefield right", [](auto& t, auto& f) { DrawFrameOnBattlefield(t.get(), f, 1530, 0); }, 2000, 1000,
                 6 * 20},
        ClipCase{"battlefield bottom", [](auto& t, auto& f) { DrawFrameOnBattlefield(t.get(), f, 0, 760); }, 2000, 1000,
                 20 * 8},
        ClipCase{"battlefield top left", [](auto& t, auto& f) { DrawFrameOnBattlefield(t.get(), f, -19, -19); }, 2000,
                 1000, 1},
        ClipCase{"panel right", [](auto& t, auto& f) { DrawFrameOnPanel(t.get(), f, 1020, 0); }, 2000, 1000, 4 * 20},
        ClipCase{"panel bottom", [](auto& t, auto& f) { DrawFrameOnPanel(t.get(), f, 0, 765); }, 2000, 1000, 20 * 3},
        ClipCase{"panel, target smaller than its rectangle",
                 [](auto& t, auto& f) { DrawFrameOnPanel(t.get(), f, 90, 0); }, 100, 100, 0},
        ClipCase{"unclipped at a negative position",
                 [](auto& t, auto& f) { DrawFrame(t.get(), f, static_cast<uint16_t>(-1), 0); }, 2000, 1000, 0},
        ClipCase{"unclipped inside", [](auto& t, auto& f) { DrawFrame(t.get(), f, 1980, 980); }, 2000, 1000, 400}),
    testing::CaseName());

TEST_F(DrawTest, KeyedCopiesSkipBlackAndOpaqueOnesDoNot) {
  const SpriteFrame frame = MakeFrame(2, 1, {0x0000, 0x0202});
  // The names are more than labels: the loop below takes the expected result from whether a name
  // contains "Opaque", so a new entry has to follow that pattern.
  const std::vector<std::pair<const char*, std::function<void(const plat::SurfacePtr&)>>> cases{
      {"DrawFrame", [&](auto& t) { DrawFrame(t.get(), frame, 0, 0); }},
      {"DrawFrameOpaque", [&](auto& t) { DrawFrameOpaque(t.get(), frame, 0, 0); }},
      {"DrawFramePart", [&](auto& t) { DrawFramePart(t.get(), frame, 0, 0, 2, 1, 0, 0); }},
      {"DrawFramePartOpaque", [&](auto& t) { DrawFramePartOpaque(t.get(), frame, 0, 0, 2, 1, 0, 0); }},
      {"DrawFrameClipped", [&](auto& t) { DrawFrameClipped(t.get(), frame, 0, 0); }},
      {"DrawFrameOnBattlefield", [&](auto& t) { DrawFrameOnBattlefield(t.get(), frame, 0, 0); }},
      {"DrawFrameOnPanel", [&](auto& t) { DrawFrameOnPanel(t.get(), frame, 0, 0); }}};
  for (const auto& [name, draw] : cases) {
    // The background is neither black nor the frame's colour, so a skipped black pixel (0x0505
    // stays) differs from a copied one (0x0000).
    auto target = Target(2, 1, 0x0505);
    draw(target);
    const bool keyed = std::string(name).find("Opaque") == std::string::npos;
    EXPECT_EQ(At(target, 0, 0), keyed ? 0x0505 : 0x0000) << name;
    EXPECT_EQ(At(target, 1, 0), 0x0202) << name;
  }
}

TEST_F(DrawTest, FramePartCopiesItsRectangle) {
  const SpriteFrame frame = NumberedFrame(4, 3);
  auto target = Target(10, 10);
  // The four numbers after the frame are left, top, right and bottom, with right and bottom
  // exclusive, followed by the target position. (1, 1, 3, 2) is thus two pixels of row 1, numbered
  // 6 and 7 in a frame 4 wide.
  DrawFramePart(target.get(), frame, 1, 1, 3, 2, 5, 6);
  EXPECT_EQ(CountNonZero(target), 2);
  EXPECT_EQ(At(target, 5, 6), 4 + 1 + 1);
  EXPECT_EQ(At(target, 6, 6), 4 + 2 + 1);
  // The right edge 5 exceeds the frame's width of 4. The copy is refused whole and not trimmed to
  // the one column that exists, so the count stays at 2.
  DrawFramePart(target.get(), frame, 3, 0, 5, 1, 0, 0);
  EXPECT_EQ(CountNonZero(target), 2) << "a rectangle reaching outside the frame is not drawn";
}

// Width 0 alone marks a frame as empty. The frame here keeps its height and a surface full of
// opaque pixels, so any function that looked only at the surface would draw or report a hit.
TEST_F(DrawTest, FrameOfWidthZeroIsNeverDrawnAndNeverHits) {
  SpriteFrame empty = MakeFilledFrame(4, 4, 0x0101);
  empty.width = 0;
  const SpriteFrame solid = MakeFilledFrame(4, 4, 0x0101);
  const std::vector<std::function<void(const plat::SurfacePtr&)>> draws{
      [&](auto& t) { DrawFrame(t.get(), empty, 0, 0); },
      [&](auto& t) { DrawFrameOpaque(t.get(), empty, 0, 0); },
      [&](auto& t) { DrawFramePart(t.get(), empty, 0, 0, 2, 2, 0, 0); },
      [&](auto& t) { DrawFramePartOpaque(t.get(), empty, 0, 0, 2, 2, 0, 0); },
      [&](auto& t) { DrawFrameClipped(t.get(), empty, 0, 0); },
      [&](auto& t) { DrawFrameOnBattlefield(t.get(), empty, 0, 0); },
      [&](auto& t) { DrawFrameOnPanel(t.get(), empty, 0, 0); }};
  for (size_t i = 0; i < draws.size(); ++i) {
    auto target = Target(8, 8);
    draws[i](target);
    EXPECT_EQ(CountNonZero(target), 0) << "operation " << i;
  }
  EXPECT_EQ(FramesOverlap(empty, 0, 0, solid, 0, 0), 0);
  EXPECT_EQ(FramesOverlap(solid, 0, 0, empty, 0, 0), 0);
  EXPECT_EQ(PointOverFrame(1, 1, empty, 0, 0), 0);
  // The cut target is opaque and lies right under the empty frame, so an unchanged first pixel
  // shows that the width was respected.
  SpriteFrame target = MakeFilledFrame(4, 4, 0x0101);
  EXPECT_EQ(CutFrameOut(empty, 0, 0, target, 0, 0), 0);
  EXPECT_EQ(target.surface->Pixels()[0], 0x0101);
}

// Here the size is valid but the surface pointer is null, the reverse of the width 0 case. A null
// target is covered as well; each of these calls must return without drawing.
TEST_F(DrawTest, SlotWithoutSurfaceIsSkipped) {
  SpriteFrame noSurface;
  noSurface.width = 4;
  noSurface.height = 4;
  auto target = Target(8, 8);
  DrawFrame(target.get(), noSurface, 0, 0);
  DrawFrameClipped(target.get(), noSurface, 0, 0);
  DrawFrame(nullptr, MakeFilledFrame(1, 1, 1), 0, 0);
  EXPECT_EQ(CountNonZero(target), 0);
  EXPECT_EQ(FramesOverlap(noSurface, 0, 0, MakeFilledFrame(4, 4, 1), 0, 0), 0);
}

// Each source pixel covers a 2 x 2 block of the 4 x 4 target: (1, 1) still reads source (0, 0),
// while (2, 0) reads source (1, 0), which is black. The fill of 9 would show through if black were
// skipped.
TEST_F(DrawTest, StretchFrameCoversTheWholeTargetWithoutKey) {
  auto source = Target(2, 2);
  source->Pixels()[0] = 1;
  source->Pixels()[1] = 0;
  source->Pixels()[2] = 3;
  source->Pixels()[3] = 4;
  auto big = Target(4, 4, 9);
  StretchFrame(big.get(), source.get());
  EXPECT_EQ(At(big, 0, 0), 1);
  EXPECT_EQ(At(big, 1, 1), 1);
  EXPECT_EQ(At(big, 2, 0), 0) << "black is copied too";
  EXPECT_EQ(At(big, 0, 3), 3);
  EXPECT_EQ(At(big, 3, 3), 4);
  auto small = Target(1, 1, 9);
  StretchFrame(small.get(), big.get());
  EXPECT_EQ(At(small, 0, 0), 1);
  // A null source leaves the target as it was, so the 1 from the shrinking copy remains.
  StretchFrame(small.get(), nullptr);
  EXPECT_EQ(At(small, 0, 0), 1);
}

// The glyph table, column by column in the order it is searched.
struct GlyphCase {
  // The character's byte value; x and width below are the glyph's first column and column count in
  // the font strip.
  uint8_t code;
  uint16_t x, width;
};

// Codes 0xC9 and 0xDB have no entry, and the fallback test below depends on that. Column ranges
// may overlap, as '0' at 644 to 658 and 0xC3 at 646 to 660 do, so a glyph cannot be identified by
// its column alone.
const std::vector<GlyphCase> kExpectedGlyphs{
    {'Q', 1, 21},    {'W', 28, 27},   {'E', 61, 15},   {'R', 81, 17},   {'T', 103, 13},  {'Y', 120, 16},
    {'U', 141, 16},  {'I', 162, 6},   {'O', 171, 16},  {'P', 192, 16},  {'A', 212, 17},  {'S', 233, 12},
    {'D', 249, 19},  {'F', 274, 16},  {'G', 294, 15},  {'H', 314, 17},  {'J', 336, 11},  {'K', 351, 14},
    {'L', 370, 9},   {'Z', 382, 17},  {'X', 403, 19},  {'C', 427, 15},  {'V', 447, 16},  {'B', 468, 13},
    {'N', 484, 17},  {'M', 506, 27},  {':', 541, 5},   {'\'', 550, 6},  {';', 558, 8},   {'!', 569, 5},
    {'$', 579, 12},  {',', 595, 8},   {'.', 607, 5},   {'?', 830, 7},   {'(', 841, 3},   {')', 846, 3},
    {'/', 614, 10},  {' ', 626, 15},  {'0', 644, 15},  {'1', 666, 11},  {'2', 682, 13},  {'3', 701, 12},
    {'4', 717, 15},  {'5', 738, 14},  {'6', 757, 13},  {'7', 777, 12},  {'8', 794, 12},  {'9', 812, 14},
    {0xC0, 752, 15}, {0xC1, 929, 15}, {0xC2, 741, 15}, {0xC3, 646, 15}, {0xC4, 812, 15}, {0xC5, 624, 15},
    {0xC6, 825, 15}, {0xC7, 681, 15}, {0xC8, 893, 15}, {0xCA, 612, 15}, {0xCB, 801, 15}, {0xCC, 882, 15},
    {0xCD, 635, 15}, {0xCE, 789, 15}, {0xCF, 765, 15}, {0xD0, 777, 15}, {0xD1, 871, 15}, {0xD2, 906, 15},
    {0xD3, 601, 15}, {0xD4, 718, 15}, {0xD5, 692, 15}, {0xD6, 588, 15}, {0xD7, 860, 15}, {0xD8, 657, 15},
    {0xD9, 669, 15}, {0xDC, 918, 15}, {0xDA, 705, 15}, {0xDD, 837, 15}, {0xDE, 942, 15}, {0xDF, 848, 15}};

TEST_F(DrawTest, GlyphTableHoldsEveryCharacterAtItsPlace) {
  for (const GlyphCase& g : kExpectedGlyphs) {
    // FindGlyph returns a glyph even for an unknown code, so comparing the code first tells a real
    // entry from the fallback.
    const Glyph& found = FindGlyph(g.code);
    EXPECT_EQ(found.code, g.code) << int(g.code);
    EXPECT_EQ(found.x, g.x) << int(g.code);
    EXPECT_EQ(found.width, g.width) << int(g.code);
  }
}

TEST_F(DrawTest, CharactersOutsideTheTableTakeTheGlyphOfQ) {
  // Lower case, signs not drawn, Й, Ы, я, and the table's own end code.
  for (const uint8_t code : {uint8_t('b'), uint8_t('a'), uint8_t('-'), uint8_t('+'), uint8_t(0xC9), uint8_t(0xDB),
                             uint8_t(0xFF), uint8_t(30), uint8_t(0x80)}) {
    // The fallback is Q's own entry, so the returned code differs from the one asked for. Callers
    // get a usable width and column for any byte and need no check for a missing glyph.
    EXPECT_EQ(FindGlyph(code).code, 'Q') << int(code);
    EXPECT_EQ(FindGlyph(code).x, 1) << int(code);
  }
}

// Each glyph adds its width plus one pixel of gap, the last one too: "AB" is 17 + 1 + 13 + 1 = 32.
// In "Ab" the b takes Q's width of 21, giving 40. A zero byte ends the text, so "A\0B" measures
// 18; the explicit length 3 is what gets that byte into the string.
TEST_F(DrawTest, FontTextWidthAddsGlyphWidthsAndGaps) {
  const std::vector<std::pair<std::string, int>> cases{
      {"AB", 17 + 1 + 13 + 1}, {"", 0}, {"Ab", 17 + 1 + 21 + 1}, {"I I", 7 + 16 + 7}, {std::string("A\0B", 3), 18}};
  for (const auto& [text, width] : cases) EXPECT_EQ(FontTextWidth(text), width) << text;
}

TEST_F(DrawTest, DrawFontTextDrawsEachGlyphFromTheStrip) {
  // A strip whose columns are numbered, so each drawn column tells where it came from.
  std::vector<uint16_t> strip(960 * kFontHeight);
  // Each column holds its index plus 1 in every row, so values run from 1 to 960 and none is
  // black, which would be lost in a keyed copy.
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<uint16_t>(i % 960 + 1);
  MainSprites[kFontFrame] = MakeFrame(960, kFontHeight, strip);

  auto target = Target(200, 40);
  DrawFontText(target.get(), 10, 5, "Ab");
  // A starts at strip column 212, so its first drawn pixel reads 213. It fills target columns 10
  // to 26, column 27 is the gap, and the next glyph starts at 28.
  for (int c = 0; c < 17; ++c) EXPECT_EQ(At(target, 10 + c, 5), 212 + c + 1) << "A column " << c;
  EXPECT_EQ(At(target, 27, 5), 0) << "one pixel between glyphs";
  // The b is drawn with Q's glyph from strip column 1. Reading row 24, which is 19 rows below the
  // text's top, also checks the lower part of the glyph.
  for (int c = 0; c < 21; ++c) EXPECT_EQ(At(target, 28 + c, 24), 1 + c + 1) << "Q column " << c;
  EXPECT_EQ(At(target, 49, 5), 0);
  EXPECT_EQ(CountNonZero(target), (17 + 21) * kFontHeight);
}

TEST_F(DrawTest, FontGlyphCrossingTheEdgeIsLeftOutButTheTextGoesOn) {
  MainSprites[kFontFrame] = MakeFilledFrame(960, kFontHeight, 0x0101);
  auto target = Target(40, 20);
  // A would span 30 to 46 in a target 40 wide. Glyphs are dropped whole and not clipped, so even
  // the ten columns that would fit stay empty.
  DrawFontText(target.get(), 30, 0, "AIA");  // A at 30 crosses the edge, the rest lies beyond it
  EXPECT_EQ(CountNonZero(target), 0);
  DrawFontText(target.get(), 0, 0, "IAI");  // I at 0, A at 7, I at 25
  EXPECT_EQ(CountNonZero(target), (6 + 17 + 6) * kFontHeight);
}

// A text far wider than the picture ends at its edge: a name of 70,000
// bytes, past the 16-bit positions, draws just what its first characters do.
TEST_F(DrawTest, AFontTextEndsAtTheTargetsEdge) {
  MainSprites[kFontFrame] = MakeFilledFrame(960, kFontHeight, 0x0101);
  auto whole = Target(640, 20);
  auto start = Target(640, 20);
  // 70,000 glyphs of 7 columns each would reach x = 490,010, far beyond 65,535. If drawing went on
  // with a wrapped 16-bit position, glyphs would land on the picture again.
  DrawFontText(whole.get(), 10, 0, std::string(70000, 'I'));
  // 640 / 7 + 1 = 92 characters are enough to pass the right edge from x = 10. Of these, (640 -
  // 10) / 7 = 90 fit, each 6 columns wide without its gap.
  DrawFontText(start.get(), 10, 0, std::string(640 / 7 + 1, 'I'));
  EXPECT_EQ(CountNonZero(whole), CountNonZero(start));
  EXPECT_EQ(CountNonZero(whole), (640 - 10) / 7 * 6 * kFontHeight);
  // Columns left of the starting point must stay empty; a glyph at a wrapped position could show
  // up here.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(whole, x, 0), 0) << x;
  // Started left of the picture (a centred text wider than it), the glyphs
  // come in at the left edge: from -700 the 100th is the first at 0 or right.
  auto left = Target(640, 20);
  // -700 travels as the uint16_t 64836 and has to be taken as negative again for the text to reach
  // the picture. From x = 0 on, 91 whole glyphs fit; the next would span 637 to 642 and is
  // dropped.
  DrawFontText(left.get(), static_cast<uint16_t>(-700), 0, std::string(70000, 'I'));
  EXPECT_EQ(At(left, 0, 0), 0x0101);
  EXPECT_EQ(CountNonZero(left), 640 / 7 * 6 * kFontHeight);
}

// The pixel values of two 1 x 1 frames laid on the same spot, and whether they count as
// overlapping.
struct OverlapCase {
  uint16_t a, b;
  uint8_t expected;
};

// Two pixels hit when the same byte, low or high, is nonzero in both. This is no bitwise test:
// 0x0100 and 0x7C00 share no bit, yet both high bytes are nonzero, so they hit. 0x00FF and 0xFF00
// have no nonzero byte in common and miss.
TEST_F(DrawTest, FramesOverlapComparesBytesNotPixels) {
  const std::vector<OverlapCase> cases{
      {0x001F, 0x7C00, 0},  // blue over red: the low byte of one, the high byte of the other
      {0x001F, 0x0001, 1}, {0x0100, 0x7C00, 1}, {0x0000, 0x7FFF, 0},
      {0x00FF, 0xFF00, 0}, {0xFFFF, 0x0100, 1}, {0x8000, 0x8000, 1}};
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(FramesOverlap(MakeFilledFrame(1, 1, c.a), 3, 4, MakeFilledFrame(1, 1, c.b), 3, 4), c.expected)
        << std::hex << c.a << " over " << c.b;
  }
}

// With equal origins the two opaque pixels coincide. Moving B by one pixel still leaves the
// rectangles intersecting but parts the pixels, so the result is 0. The -100000 case shows that
// positions are not cut to 16 bits.
TEST_F(DrawTest, FramesOverlapPlacesBothFramesInTheCommonSpace) {
  // A has one opaque pixel at (1, 1), B at (1, 1) of its own.
  SpriteFrame a = MakeFrame(3, 3, {0, 0, 0, 0, 0x0101, 0, 0, 0, 0});
  SpriteFrame b = MakeFrame(2, 2, {0, 0, 0, 0x0101});
  const std::vector<std::tuple<int, int, int, int, int>> cases{
      {10, 10, 10, 10, 1}, {10, 10, 9, 9, 0},   {10, 10, 11, 11, 0},        {-3, -3, -3, -3, 1},
      {-3, -3, -4, -3, 0}, {100, 0, 100, 0, 1}, {0, -100000, 0, -100000, 1}};
  for (const auto& [xA, yA, xB, yB, expected] : cases)
    EXPECT_EQ(FramesOverlap(a, xA, yA, b, xB, yB), expected) << xA << "," << yA << " " << xB << "," << yB;
}

TEST_F(DrawTest, FramesThatOnlyTouchAreNotLocked) {
  SpriteFrame a = MakeFilledFrame(4, 4, 0x7FFF);
  SpriteFrame b = MakeFilledFrame(4, 4, 0x7FFF);
  // Locking a lost surface shows a message, so lost surfaces reveal whether a lock was attempted.
  // An empty log after the loop proves that the rectangles were compared first and that edges
  // which only meet do not intersect.
  a.surface->MarkLost();
  b.surface->MarkLost();
  for (const auto& [xB, yB] : std::vector<std::pair<int, int>>{{4, 0}, {0, 4}, {4, 4}, {-4, 0}, {0, -4}})
    EXPECT_EQ(FramesOverlap(a, 0, 0, b, xB, yB), 0);
  EXPECT_TRUE(plat::MessagesShown().empty()) << "a lock was tried";
  // At x = 3 the frames share one column, so locking starts. Both surfaces are lost, yet only
  // "error lock sp1" appears: the first failure ends the call before the second frame is tried.
  EXPECT_EQ(FramesOverlap(a, 0, 0, b, 3, 0), 0) << "a failed lock counts as no overlap";
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"error lock sp1"});
}

// Only B is lost, so A's lock succeeds and the message names the second frame.
TEST_F(DrawTest, FramesOverlapReportsWhichLockFailed) {
  SpriteFrame a = MakeFilledFrame(4, 4, 0x7FFF);
  SpriteFrame b = MakeFilledFrame(4, 4, 0x7FFF);
  b.surface->MarkLost();
  EXPECT_EQ(FramesOverlap(a, 0, 0, b, 0, 0), 0);
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"error lock sp2"});
}

// The frame lies at (10, 20), so point (11, 20) tests pixel (1, 0). One nonzero byte, low or high,
// is enough for a hit: 0x0100 and 0x0001 both count. Points at x = 12 or y = 22 are already
// outside, since the right and bottom edges are exclusive.
TEST_F(DrawTest, PointOverFrameTestsThePixelUnderThePoint) {
  SpriteFrame b = MakeFrame(2, 2, {0x0000, 0x0100, 0x0001, 0x0000});
  const std::vector<std::tuple<int, int, int>> cases{{10, 20, 0}, {11, 20, 1}, {10, 21, 1}, {11, 21, 0},
                                                     {12, 20, 0}, {9, 20, 0},  {10, 22, 0}, {10, 19, 0}};
  for (const auto& [x, y, expected] : cases) EXPECT_EQ(PointOverFrame(x, y, b, 10, 20), expected) << x << "," << y;
  b.surface->MarkLost();
  EXPECT_EQ(PointOverFrame(11, 20, b, 10, 20), 0);
  // Though just one frame is passed, a failed lock is reported with the "sp2" text.
  EXPECT_EQ(plat::MessagesShown(), std::vector<std::string>{"error lock sp2"});
}

// Frame A is laid at (xA, yA) over frame B at (0, 0). expectedCount counts cleared windows, not
// pixels, and expectedB is the whole of B afterwards, including pixels beside A that the windows
// reach.
struct CutCase {
  const char* what;
  uint16_t aWidth, aHeight;
  std::vector<uint16_t> a;
  int xA, yA;
  uint16_t bWidth, bHeight;
  std::vector<uint16_t> b;
  int16_t expectedCount;
  std::vector<uint16_t> expectedB;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.what; }

class CutFrameOutTest : public DrawTest, public ::testing::WithParamInterface<CutCase> {};

// At each byte position under A, two adjacent bytes are looked at in both frames. If both windows
// hold something nonzero, B's two bytes are cleared and the count rises by one. In the first case
// B is 34 12 78 56 in memory: the first window clears 34 12, the second finds 00 78 and clears it,
// giving a count of 2 and leaving 0x5600 in the neighbour.
TEST_P(CutFrameOutTest, ClearsAndCountsByTwoByteWindows) {
  const CutCase& c = GetParam();
  const SpriteFrame a = MakeFrame(c.aWidth, c.aHeight, c.a);
  const SpriteFrame b = MakeFrame(c.bWidth, c.bHeight, c.b);
  // B is passed as const but still changes: the cut writes to the pixels of the surface it refers
  // to.
  EXPECT_EQ(CutFrameOut(a, c.xA, c.yA, b, 0, 0), c.expectedCount);
  EXPECT_EQ(std::vector<uint16_t>(b.surface->Pixels(), b.surface->Pixels() + c.b.size()), c.expectedB);
}

// A's windows overlap pixels as well. With A as 00 00 FF 00, the window at byte 1 already sees the
// FF, so B's 12 78 is cleared, then 00 56, leaving 0x0034 and 0. In "A placed inside B" the upper
// row counts 4, its last window clearing the low byte of the next row's first pixel (0x0100
// remains). The lower row counts 3, because its last window has just one byte, already cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutFrameOutTest,
    ::testing::Values(
        CutCase{"one pixel over a pixel and its neighbour",
                1,
                1,
                {0x7FFF},
                0,
                0,
                2,
                1,
                {0x1234, 0x5678},
                2,
                {0x0000, 0x5600}},
        CutCase{
            "over the last pixel of B's storage", 1, 1, {0x7FFF}, 1, 0, 2, 1, {0x5678, 0x1234}, 1, {0x5678, 0x0000}},
        CutCase{"window reaching into B's next row",
                1,
                1,
                {0x7FFF},
                1,
                0,
                2,
                2,
                {0, 0x1111, 0x2222, 0},
                2,
                {0, 0, 0x2200, 0}},
        CutCase{"A's transparent pixel before an opaque low byte",
                2,
                1,
                {0x0000, 0x00FF},
                0,
                0,
                2,
                1,
                {0x1234, 0x5678},
                2,
                {0x0034, 0x0000}},
        CutCase{"transparent A cuts nothing", 2, 2, {0, 0, 0, 0}, 0, 0, 2, 2, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
        CutCase{"nothing left to cut", 1, 1, {0x7FFF}, 0, 0, 1, 1, {0}, 0, {0}},
        CutCase{"apart", 1, 1, {0x7FFF}, 5, 5, 2, 2, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
        CutCase{"A placed inside B",
                2,
                2,
                {0x0101, 0x0101, 0x0101, 0x0101},
                1,
                1,
                3,
                3,
                std::vector<uint16_t>(9, 0x0101),
                7,
                {0x0101, 0x0101, 0x0101, 0x0101, 0, 0, 0x0100, 0, 0}}),
    testing::CaseName());

// Equal widths make the rows adjoin: a row's last window clears the first byte of the next row,
// but that row's first window still finds its second byte. So 8000 byte positions give 7999
// counts.
TEST_F(DrawTest, CutFrameOutOfACastleCountsAboutTwiceThePixels) {
  const SpriteFrame blast = MakeFilledFrame(80, 50, 0x7FFF);
  const SpriteFrame castle = MakeFilledFrame(80, 50, 0x4210);
  // Every window finds a byte not yet cleared ahead of it, except the very
  // last one, whose following byte does not exist.
  EXPECT_EQ(CutFrameOut(blast, 0, 0, castle, 0, 0), 2 * 80 * 50 - 1);
  EXPECT_EQ(CountNonZero(castle.surface), 0);
}

// Both surfaces must be locked before anything is cleared, whichever lock fails. Pixels() reads
// the values without locking, so B can be checked even after it is marked lost.
TEST_F(DrawTest, CutFrameOutLockFailureCutsNothing) {
  SpriteFrame a = MakeFilledFrame(2, 2, 0x7FFF);
  SpriteFrame b = MakeFilledFrame(2, 2, 0x1111);
  a.surface->MarkLost();
  EXPECT_EQ(CutFrameOut(a, 0, 0, b, 0, 0), 0);
  EXPECT_EQ(b.surface->Pixels()[0], 0x1111);
  // The first frame stays lost, so a fresh one is needed for the call to get as far as locking B.
  SpriteFrame a2 = MakeFilledFrame(2, 2, 0x7FFF);
  b.surface->MarkLost();
  EXPECT_EQ(CutFrameOut(a2, 0, 0, b, 0, 0), 0);
  EXPECT_EQ(b.surface->Pixels()[0], 0x1111);
  // The log is not cleared between the two calls, so it holds both messages in call order.
  EXPECT_EQ(plat::MessagesShown(), (std::vector<std::string>{"error lock sp1", "error lock sp2"}));
}

}  // namespace
}  // namespace torvane
