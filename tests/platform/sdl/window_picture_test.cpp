#include "platform/sdl/window_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace plat {
namespace {

// The window converts and presents a frame only where it differs from the
// picture it holds; these are the cases that must still count as new, and
// the rows they name.
TEST(WindowPicture, OnlyTheRowsThatDifferAreNew) {
  Surface front(4, 3, MemoryClass::System);
  for (int i = 0; i < 12; ++i) front.Pixels()[i] = static_cast<uint16_t>(100 + i);
  const std::vector<uint16_t> held(front.Pixels(), front.Pixels() + 12);

  auto changed = [&](int pixel) {
    std::vector<uint16_t> v = held;
    v[pixel] ^= 1;
    return v;
  };
  std::vector<uint16_t> firstAndLast = changed(0);
  firstAndLast[11] ^= 1;
  std::vector<uint16_t> otherSize = held;
  otherSize.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint16_t> shown;
    Layout shownLayout;
    RowSpan rows;
  };
  const Case cases[] = {
      {"the same pixels", held, Layout::RGB565, {0, 0}},
      {"nothing shown yet", {}, Layout::RGB565, {0, 3}},
      {"the last pixel changed", changed(11), Layout::RGB565, {2, 3}},
      {"a pixel of the middle row changed", changed(5), Layout::RGB565, {1, 2}},
      {"the first and the last pixel changed", firstAndLast, Layout::RGB565, {0, 3}},
      {"the same pixels in the other layout", held, Layout::RGB555, {0, 3}},
      {"a picture of another size", otherSize, Layout::RGB565, {0, 3}},
  };
  for (const Case& c : cases) {
    const RowSpan r = ChangedRows(c.shown, c.shownLayout, front, Layout::RGB565);
    EXPECT_EQ(r.Empty(), c.rows.Empty()) << c.what;
    if (!c.rows.Empty()) {
      EXPECT_EQ(r.first, c.rows.first) << c.what;
      EXPECT_EQ(r.last, c.rows.last) << c.what;
    }
  }
}

// Two surfaces flipped in turn, as the display's chain presents them: a
// surface drawn into is always compared, one presented again untouched while
// it still holds the picture is not.
TEST(WindowPicture, ASurfaceIsComparedAgainOnlyWhenItWasDrawnIntoOrThePictureChanged) {
  Surface a(4, 3, MemoryClass::System), b(4, 3, MemoryClass::System);
  for (int i = 0; i < 12; ++i) a.Pixels()[i] = b.Pixels()[i] = static_cast<uint16_t>(7 * i);
  ShownPicture shown;
  auto rows = [&](Surface& s, Layout layout = Layout::RGB565) {
    const RowSpan r = shown.Take(s, layout);
    return r.Empty() ? std::pair{0, 0} : std::pair{r.first, r.last};
  };
  auto holds = [&](const Surface& s) { return std::equal(s.Pixels(), s.Pixels() + 12, shown.Pixels().begin()); };

  EXPECT_EQ(rows(a), std::pair(0, 3)) << "the first picture";
  EXPECT_EQ(rows(b), std::pair(0, 0)) << "the same pixels in the other surface";
  EXPECT_EQ(rows(a), std::pair(0, 0));

  b.Lock()[5] = 1;  // drawn into: compared, its middle row is new
  EXPECT_EQ(rows(b), std::pair(1, 2));
  EXPECT_TRUE(holds(b));
  EXPECT_EQ(rows(a), std::pair(1, 2)) << "untouched, but the picture moved on";
  EXPECT_TRUE(holds(a));

  // Untouched and known to hold the picture: not compared again, so a write
  // that no stamp saw would go unnoticed (the game draws through Lock).
  const_cast<uint16_t*>(std::as_const(a).Pixels())[11] = 2;
  EXPECT_EQ(rows(a), std::pair(0, 0));
  a.Pixels()[11] = 3;  // a writable Pixels() counts as drawing
  EXPECT_EQ(rows(a), std::pair(2, 3));

  EXPECT_EQ(rows(a, Layout::RGB555), std::pair(0, 3)) << "the same surface in another layout";
  EXPECT_EQ(shown.PictureLayout(), Layout::RGB555);
  EXPECT_TRUE(holds(a));
}

TEST(WindowPicture, AspectFitCentresTheLargestPictureThatFits) {
  struct Case {
    int pw, ph, ow, oh;
    FitRect fit;
  };
  const Case cases[] = {
      {640, 480, 1280, 960, {0, 0, 1280, 960}},      // twice the size, no bars
      {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // a wide display: bars left and right
      {640, 480, 1280, 1024, {0, 32, 1280, 960}},    // a 5:4 display: bars above and below
      {320, 240, 1366, 768, {171, 0, 1024, 768}},    // odd bar widths: the left one is the narrower
      {800, 600, 1001, 1000, {0, 125, 1001, 750}},   // heights rounded down
      {640, 480, 640, 480, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AspectFit(c.pw, c.ph, c.ow, c.oh), c.fit) << c.ow << "x" << c.oh;
  }
}

TEST(WindowPicture, PointsOfTheOutputMapToThePictureUnderThem) {
  const FitRect fit = AspectFit(640, 480, 1920, 1080);  // 2.25 times, from x = 240
  struct Case {
    int ox, oy, px, py;
  };
  const Case cases[] = {
      {240, 0, 0, 0},  {1679, 1079, 639, 479}, {960, 540, 320, 240},
      {242, 2, 0, 0},  {243, 3, 1, 1},          // the second picture pixel starts at 2.25
      {0, 0, -107, 0}, {1919, 1079, 746, 479},  // on the bars: outside the picture
  };
  for (const Case& c : cases) {
    int px, py;
    OutputToPicture(fit, 640, 480, c.ox, c.oy, &px, &py);
    EXPECT_EQ(px, c.px) << c.ox << "," << c.oy;
    EXPECT_EQ(py, c.py) << c.ox << "," << c.oy;
  }
}

// What the window showed before it converted the picture itself: SDL's
// software renderer with the picture as a streaming texture in its own layout
// and the logical size set, nearest-neighbour, into a surface of the window's
// size and format. (Unscaled, SDL took another conversion that rounds some
// greens one step differently; the window uses the scaled one at every size.)
std::vector<uint8_t> RenderedBySdl(const std::vector<uint16_t>& picture, int pw, int ph, Layout layout,
                                   uint32_t windowFormat, int ow, int oh) {
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, windowFormat);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, layout == Layout::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                        SDL_TEXTUREACCESS_STREAMING, pw, ph);
  SDL_RenderSetLogicalSize(renderer, pw, ph);
  SDL_UpdateTexture(texture, nullptr, picture.data(), pw * 2);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  std::vector<uint8_t> out(static_cast<size_t>(window->pitch) * oh);
  std::memcpy(out.data(), window->pixels, out.size());
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(window);
  return out;
}

// Every 16-bit value appears in the picture, in a different place in each row.
std::vector<uint16_t> EveryValue(int w, int h) {
  std::vector<uint16_t> p(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint16_t>(i * 40503u + (i / w) * 7);
  return p;
}

TEST(WindowPicture, TheScalerGivesThePixelsOfSdlsSoftwareRenderer) {
  struct Case {
    int pw, ph;
    Layout layout;
    uint32_t format;
    int ow, oh;
  };
  const Case cases[] = {
      {640, 480, Layout::RGB565, SDL_PIXELFORMAT_RGB888, 1280, 960},  // the 2x window
      {640, 480, Layout::RGB555, SDL_PIXELFORMAT_RGB888, 1280, 960},
      {640, 480, Layout::RGB565, SDL_PIXELFORMAT_RGB888, 1920, 1080},  // full screen, 2.25 times
      {320, 240, Layout::RGB565, SDL_PIXELFORMAT_BGR888, 1366, 768},
      {1024, 768, Layout::RGB565, SDL_PIXELFORMAT_ARGB8888, 1280, 1024},
      {800, 600, Layout::RGB565, SDL_PIXELFORMAT_RGB888, 1003, 601},
      {256, 256, Layout::RGB565, SDL_PIXELFORMAT_RGB888, 512, 512},  // every value in each column
  };
  for (const Case& c : cases) {
    const std::vector<uint16_t> picture = EveryValue(c.pw, c.ph);
    const std::vector<uint8_t> want = RenderedBySdl(picture, c.pw, c.ph, c.layout, c.format, c.ow, c.oh);

    const FitRect fit = AspectFit(c.pw, c.ph, c.ow, c.oh);
    PictureScaler scaler;
    ASSERT_TRUE(scaler.Configure(c.layout, c.format, c.pw, c.ph, fit));
    const int pitch = c.ow * 4;
    std::vector<uint8_t> got(static_cast<size_t>(pitch) * c.oh, 0);
    const RowSpan written = scaler.Draw(picture.data(), RowSpan{0, c.ph}, got.data(), pitch);
    EXPECT_EQ(written.first, fit.y);
    EXPECT_EQ(written.last, fit.y + fit.h);
    // Opaque black bars: what the renderer cleared to.
    const uint32_t black = scaler.Convert(0);
    for (int y = 0; y < c.oh; ++y) {
      for (int x = 0; x < c.ow; ++x) {
        if (x >= fit.x && x < fit.x + fit.w && y >= fit.y && y < fit.y + fit.h) continue;
        std::memcpy(&got[static_cast<size_t>(y) * pitch + x * 4], &black, 4);
      }
    }
    ASSERT_EQ(want.size(), got.size());
    size_t firstDiff = 0;
    while (firstDiff < want.size() && want[firstDiff] == got[firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, want.size()) << c.pw << "x" << c.ph << " into " << c.ow << "x" << c.oh
                                      << ": first byte off at " << firstDiff;
  }
}

TEST(WindowPicture, ConvertingTheChangedRowsGivesTheWholePicturesPixels) {
  const int pw = 640, ph = 480, ow = 1440, oh = 1080;  // 2.25 times: rows shown twice and thrice
  const FitRect fit = AspectFit(pw, ph, ow, oh);
  PictureScaler scaler;
  ASSERT_TRUE(scaler.Configure(Layout::RGB565, SDL_PIXELFORMAT_RGB888, pw, ph, fit));
  std::vector<uint16_t> picture = EveryValue(pw, ph);
  const int pitch = ow * 4;
  std::vector<uint8_t> updated(static_cast<size_t>(pitch) * oh);
  scaler.Draw(picture.data(), RowSpan{0, ph}, updated.data(), pitch);

  // Rows 100 to 130 change; only the target rows that show them are written.
  for (int y = 100; y < 131; ++y)
    for (int x = 0; x < pw; ++x) picture[static_cast<size_t>(y) * pw + x] ^= 0x5555;
  const RowSpan written = scaler.Draw(picture.data(), RowSpan{100, 131}, updated.data(), pitch);
  EXPECT_EQ(written.first, 225);  // 100 * 2.25
  EXPECT_EQ(written.last, 295);   // up to where row 131 starts

  std::vector<uint8_t> whole(updated.size());
  scaler.Draw(picture.data(), RowSpan{0, ph}, whole.data(), pitch);
  EXPECT_TRUE(updated == whole);
}

TEST(WindowPicture, TwoAndFourBytePixelsOnly) {
  PictureScaler scaler;
  const FitRect fit{0, 0, 4, 4};
  EXPECT_TRUE(scaler.Configure(Layout::RGB565, SDL_PIXELFORMAT_RGB565, 4, 4, fit));
  EXPECT_EQ(scaler.Convert(0xF81F), 0xF81Fu);  // 5-6-5 into 5-6-5 is the same pixel
  EXPECT_TRUE(scaler.Configure(Layout::RGB555, SDL_PIXELFORMAT_RGB565, 4, 4, fit));
  EXPECT_EQ(scaler.Convert(0x7FFF), 0xFFFFu);  // white stays white
  EXPECT_FALSE(scaler.Configure(Layout::RGB565, SDL_PIXELFORMAT_RGB24, 4, 4, fit));
}

}  // namespace
}  // namespace plat
