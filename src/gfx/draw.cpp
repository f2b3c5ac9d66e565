#include "gfx/draw.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include "gfx/frames.h"
#include "platform/display.h"
#include "state/game_state.h"

namespace torvane {
namespace {

constexpr int kBattlefieldClipWidth = 1536;
constexpr int kBattlefieldClipHeight = 768;
constexpr int kPanelClipWidth = 1024;
constexpr int kPanelClipHeight = 768;

// The last scaled StretchFrame: the source's pixels and the picture made of
// them (game thread only).
struct StretchCache {
  int sourceWidth = 0, sourceHeight = 0;
  std::vector<uint16_t> source;
  std::unique_ptr<plat::Surface> result;
};
StretchCache g_stretchCache;

std::atomic<uint64_t> g_glyphsMeasured{0};

// The glyph table, in the order it is searched: Latin capitals in keyboard
// order, then M, signs and digits, then the Cyrillic capitals (Ь before Ъ).
// The entry of code 30 ends it.
constexpr uint8_t kGlyphTableEnd = 30;
constexpr std::array<Glyph, 79> kGlyphs{{
    {0x51, 1, 21},          {0x57, 28, 27},  {0x45, 61, 15},  {0x52, 81, 17},  {0x54, 103, 13},  // Q W E R T
    {0x59, 120, 16},        {0x55, 141, 16}, {0x49, 162, 6},  {0x4F, 171, 16}, {0x50, 192, 16},  // Y U I O P
    {0x41, 212, 17},        {0x53, 233, 12}, {0x44, 249, 19}, {0x46, 274, 16}, {0x47, 294, 15},  // A S D F G
    {0x48, 314, 17},        {0x4A, 336, 11}, {0x4B, 351, 14}, {0x4C, 370, 9},  {0x5A, 382, 17},  // H J K L Z
    {0x58, 403, 19},        {0x43, 427, 15}, {0x56, 447, 16}, {0x42, 468, 13}, {0x4E, 484, 17},  // X C V B N
    {0x4D, 506, 27},        {0x3A, 541, 5},  {0x27, 550, 6},  {0x3B, 558, 8},  {0x21, 569, 5},   // M : ' ; !
    {0x24, 579, 12},        {0x2C, 595, 8},  {0x2E, 607, 5},  {0x3F, 830, 7},  {0x28, 841, 3},   // $ , . ? (
    {0x29, 846, 3},         {0x2F, 614, 10}, {0x20, 626, 15}, {0x30, 644, 15}, {0x31, 666, 11},  // ) / space 0 1
    {0x32, 682, 13},        {0x33, 701, 12}, {0x34, 717, 15}, {0x35, 738, 14}, {0x36, 757, 13},  // 2 3 4 5 6
    {0x37, 777, 12},        {0x38, 794, 12}, {0x39, 812, 14},                                    // 7 8 9
    {0xC0, 752, 15},        {0xC1, 929, 15}, {0xC2, 741, 15}, {0xC3, 646, 15}, {0xC4, 812, 15},  // А Б В Г Д
    {0xC5, 624, 15},        {0xC6, 825, 15}, {0xC7, 681, 15}, {0xC8, 893, 15}, {0xCA, 612, 15},  // Е Ж З И К
    {0xCB, 801, 15},        {0xCC, 882, 15}, {0xCD, 635, 15}, {0xCE, 789, 15}, {0xCF, 765, 15},  // Л М Н О П
    {0xD0, 777, 15},        {0xD1, 871, 15}, {0xD2, 906, 15}, {0xD3, 601, 15}, {0xD4, 718, 15},  // Р С Т У Ф
    {0xD5, 692, 15},        {0xD6, 588, 15}, {0xD7, 860, 15}, {0xD8, 657, 15}, {0xD9, 669, 15},  // Х Ц Ч Ш Щ
    {0xDC, 918, 15},        {0xDA, 705, 15}, {0xDD, 837, 15}, {0xDE, 942, 15}, {0xDF, 848, 15},  // Ь Ъ Э Ю Я
    {kGlyphTableEnd, 0, 0},
}};

bool Drawable(const SpriteFrame& frame) { return frame.width != 0 && frame.surface; }

// A frame's rectangle in the common space of the pixel tests. 64-bit, so
// that no position near the ends of the i32 range overflows.
struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int64_t Width() const { return right - left; }
};

// What the pixel tests read of a frame: its slot size, limited to its surface.
int TestWidth(const SpriteFrame& f) { return std::min<int>(f.width, f.surface->Width()); }
int TestHeight(const SpriteFrame& f) { return std::min<int>(f.height, f.surface->Height()); }

Box PlacedBox(const SpriteFrame& f, int32_t x, int32_t y) {
  return {x, y, int64_t{x} + TestWidth(f), int64_t{y} + TestHeight(f)};
}

Box Intersect(const Box& a, const Box& b) {
  const Box i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  return i.Empty() ? Box{} : i;
}

void DrawWhole(plat::Surface* target, const SpriteFrame& frame, int x, int y, bool keyed) {
  if (!target || !Drawable(frame)) return;
  plat::CopyRect(*target, x, y, *frame.surface, {0, 0, frame.width, frame.height}, keyed);
}

void DrawPart(plat::Surface* target, const SpriteFrame& frame, const plat::Rect& part, int x, int y, bool keyed) {
  if (!target || !Drawable(frame)) return;
  plat::CopyRect(*target, x, y, *frame.surface, part, keyed);
}

void DrawClippedTo(plat::Surface* target, const SpriteFrame& frame, int x, int y, int clipWidth, int clipHeight) {
  if (!target || !Drawable(frame)) return;
  const Box i = Intersect({x, y, x + frame.width, y + frame.height}, {0, 0, clipWidth, clipHeight});
  if (i.Empty()) return;
  const plat::Rect part{static_cast<int>(i.left - x), static_cast<int>(i.top - y), static_cast<int>(i.right - x),
                        static_cast<int>(i.bottom - y)};
  plat::CopyRect(*target, static_cast<int>(i.left), static_cast<int>(i.top), *frame.surface, part, true);
}

// The bytes of a locked frame in storage order, little-endian per pixel
// whatever the machine, as the byte windows of CutFrameOut see them.
struct FrameBytes {
  uint16_t* pixels;
  int64_t size;  // in bytes

  uint8_t Get(int64_t q) const {
    if (q >= size) return 0;  // beyond the last byte of the storage
    const uint16_t p = pixels[q >> 1];
    return static_cast<uint8_t>((q & 1) ? p >> 8 : p & 0xFF);
  }
  void Clear(int64_t q) const {
    if (q >= size) return;
    pixels[q >> 1] &= (q & 1) ? 0x00FF : 0xFF00;
  }
};

bool BytesMeet(uint16_t a, uint16_t b) {
  return ((a & 0x00FF) != 0 && (b & 0x00FF) != 0) || ((a & 0xFF00) != 0 && (b & 0xFF00) != 0);
}

// Locks A, then B; on failure shows the message, unlocks what it locked and
// leaves both pointers null.
bool LockPair(plat::Surface& a, plat::Surface& b, uint16_t** pa, uint16_t** pb) {
  *pa = a.Lock();
  if (!*pa) {
    plat::ShowMessage("error lock sp1");
    return false;
  }
  *pb = b.Lock();
  if (!*pb) {
    a.Unlock();
    *pa = nullptr;
    plat::ShowMessage("error lock sp2");
    return false;
  }
  return true;
}

}  // namespace

void DrawFrame(plat::Surface* target, const SpriteFrame& frame, uint16_t x, uint16_t y) {
  DrawWhole(target, frame, x, y, true);
}

void DrawFrameOpaque(plat::Surface* target, const SpriteFrame& frame, uint16_t x, uint16_t y) {
  DrawWhole(target, frame, x, y, false);
}

void DrawFramePart(plat::Surface* target, const SpriteFrame& frame, uint16_t l, uint16_t t, uint16_t r, uint16_t b,
                   uint16_t x, uint16_t y) {
  DrawPart(target, frame, {l, t, r, b}, x, y, true);
}

void DrawFramePartOpaque(plat::Surface* target, const SpriteFrame& frame, uint16_t l, uint16_t t, uint16_t r,
                         uint16_t b, uint16_t x, uint16_t y) {
  DrawPart(target, frame, {l, t, r, b}, x, y, false);
}

void DrawFrameClipped(plat::Surface* target, const SpriteFrame& frame, int16_t x, int16_t y) {
  DrawClippedTo(target, frame, x, y, game.W, game.H);
}

void DrawFrameOnBattlefield(plat::Surface* target, const SpriteFrame& frame, int16_t x, int16_t y) {
  DrawClippedTo(target, frame, x, y, kBattlefieldClipWidth, kBattlefieldClipHeight);
}

void DrawFrameOnPanel(plat::Surface* target, const SpriteFrame& frame, int16_t x, int16_t y) {
  DrawClippedTo(target, frame, x, y, kPanelClipWidth, kPanelClipHeight);
}

void StretchFrame(plat::Surface* target, plat::Surface* source) {
  if (!target || !source) return;
  const plat::Rect whole{0, 0, target->Width(), target->Height()};
  const plat::Rect from{0, 0, source->Width(), source->Height()};
  const uint16_t* pixels = source->Lock();
  if (!pixels || (from.Width() == whole.Width() && from.Height() == whole.Height())) {
    // Unscaled, the stretch is a row copy already.
    plat::StretchRect(*target, whole, *source, from, false);
    return;
  }
  // The screens stretch the same background every frame: while the source
  // holds the same pixels and the target has the same size, the last result
  // is copied instead.
  const size_t count = static_cast<size_t>(from.Width()) * from.Height();
  StretchCache& c = g_stretchCache;
  if (c.result && c.result->Width() == whole.Width() && c.result->Height() == whole.Height() &&
      c.sourceWidth == from.Width() && c.sourceHeight == from.Height() &&
      std::equal(pixels, pixels + count, c.source.begin())) {
    plat::CopyRect(*target, 0, 0, *c.result, whole, false);
    return;
  }
  c = StretchCache{};
  if (!plat::StretchRect(*target, whole, *source, from, false)) return;
  const uint16_t* done = target->Lock();
  if (!done) return;
  c.sourceWidth = from.Width();
  c.sourceHeight = from.Height();
  c.source.assign(pixels, pixels + count);
  c.result = std::make_unique<plat::Surface>(whole.Width(), whole.Height(), plat::MemoryClass::System);
  plat::CopyRect(*c.result, 0, 0, *target, whole, false);
}

const Glyph& FindGlyph(uint8_t code) {
  for (const Glyph& g : kGlyphs) {
    if (g.code == kGlyphTableEnd) break;
    if (g.code == code) return g;
  }
  return kGlyphs[0];
}

void DrawFontText(plat::Surface* target, uint16_t x, uint16_t y, std::string_view text) {
  if (!target) return;
  const SpriteFrame& strip = MainSprites[kFontFrame];
  // A text that starts left of the picture comes as a negative position in
  // 16 bits, and its glyphs come in at the left edge. Past the right edge no
  // glyph fits any more: a long text (a name of thousands of bytes) stops
  // there instead of running on round the 16 bits over the picture again.
  int32_t at = static_cast<int16_t>(x);
  for (size_t i = 0; i < text.size() && text[i] != '\0' && at < target->Width(); ++i) {
    const Glyph& g = FindGlyph(static_cast<uint8_t>(text[i]));
    DrawFramePart(target, strip, g.x, 0, static_cast<uint16_t>(g.x + g.width), kFontHeight, static_cast<uint16_t>(at),
                  y);
    at += g.width + 1;
  }
}

int32_t FontTextWidth(std::string_view text) {
  int32_t width = 0;
  uint64_t measured = 0;
  for (const char c : text) {
    if (c == '\0') break;
    width += FindGlyph(static_cast<uint8_t>(c)).width + 1;
    ++measured;
  }
  g_glyphsMeasured.fetch_add(measured, std::memory_order_relaxed);
  return width;
}

uint64_t FontGlyphsMeasured() { return g_glyphsMeasured.load(std::memory_order_relaxed); }

uint8_t FramesOverlap(const SpriteFrame& a, int32_t xA, int32_t yA, const SpriteFrame& b, int32_t xB, int32_t yB) {
  if (!Drawable(a) || !Drawable(b)) return 0;
  const Box i = Intersect(PlacedBox(a, xA, yA), PlacedBox(b, xB, yB));
  if (i.Empty()) return 0;
  uint16_t *pa, *pb;
  if (!LockPair(*a.surface, *b.surface, &pa, &pb)) return 0;
  uint8_t hit = 0;
  const int64_t width = i.Width();
  for (int64_t y = i.top; y < i.bottom && !hit; ++y) {
    const uint16_t* rowA = pa + (y - yA) * a.surface->Pitch() + (i.left - xA);
    const uint16_t* rowB = pb + (y - yB) * b.surface->Pitch() + (i.left - xB);
    for (int64_t k = 0; k < width; ++k) {
      if (BytesMeet(rowA[k], rowB[k])) {
        hit = 1;
        break;
      }
    }
  }
  a.surface->Unlock();
  b.surface->Unlock();
  return hit;
}

uint8_t PointOverFrame(int32_t x, int32_t y, const SpriteFrame& b, int32_t xB, int32_t yB) {
  if (!Drawable(b)) return 0;
  if (Intersect({x, y, int64_t{x} + 1, int64_t{y} + 1}, PlacedBox(b, xB, yB)).Empty()) return 0;
  const uint16_t* pb = b.surface->Lock();
  if (!pb) {
    plat::ShowMessage("error lock sp2");
    return 0;
  }
  const uint16_t pixel = pb[(int64_t{y} - yB) * b.surface->Pitch() + (int64_t{x} - xB)];
  b.surface->Unlock();
  return pixel != 0 ? 1 : 0;
}

int16_t CutFrameOut(const SpriteFrame& a, int32_t xA, int32_t yA, const SpriteFrame& b, int32_t xB, int32_t yB) {
  if (!Drawable(a) || !Drawable(b)) return 0;
  const Box i = Intersect(PlacedBox(a, xA, yA), PlacedBox(b, xB, yB));
  if (i.Empty()) return 0;
  uint16_t *pa, *pb;
  if (!LockPair(*a.surface, *b.surface, &pa, &pb)) return 0;
  const FrameBytes bytesA{pa, int64_t{a.surface->Pitch()} * a.surface->Height() * 2};
  const FrameBytes bytesB{pb, int64_t{b.surface->Pitch()} * b.surface->Height() * 2};
  int32_t count = 0;
  const int64_t rowBytes = 2 * i.Width();
  for (int64_t y = i.top; y < i.bottom; ++y) {
    const int64_t startA = ((y - yA) * a.surface->Pitch() + (i.left - xA)) * 2;
    const int64_t startB = ((y - yB) * b.surface->Pitch() + (i.left - xB)) * 2;
    for (int64_t k = 0; k < rowBytes; ++k) {
      if (bytesA.Get(startA + k) == 0 && bytesA.Get(startA + k + 1) == 0) continue;
      if (bytesB.Get(startB + k) != 0 || bytesB.Get(startB + k + 1) != 0) ++count;
      bytesB.Clear(startB + k);
      bytesB.Clear(startB + k + 1);
    }
  }
  a.surface->Unlock();
  b.surface->Unlock();
  // A blast never clears this much of a castle; a huge frame saturates
  // rather than wrapping into a negative count.
  return static_cast<int16_t>(std::min<int32_t>(count, std::numeric_limits<int16_t>::max()));
}

}  // namespace torvane
