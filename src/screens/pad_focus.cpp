/*
 * Lets a pad drive screens made for a pointer, by moving the pointer from button to button.
 * Screens report buttons through NoteFocusTarget as they draw, and the list is renewed with each
 * presented frame. MoveFocus picks a button from that list and puts the pointer on it;
 * DrawFocusMark outlines the one under the pointer. No focus is stored: it is wherever the pointer
 * stands.
 */
#include "screens/pad_focus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/input.h"
#include "screens/widgets.h"
#include "state/game_state.h"

namespace torvane {
namespace {

struct Target {
  int frame;
  int32_t x, y;
  bool operator==(const Target&) const = default;
};

// The buttons noted while the game drew the frame after `frame` presented
// frames; a screen notes them after it presents, so those of the frame on
// show are the latest ones.
struct FocusTargets {
  int64_t frame = -1;
  std::vector<Target> targets;
};

FocusTargets& Noted() {
  static FocusTargets t;
  return t;
}

const std::vector<Target>& CurrentTargets() {
  static const std::vector<Target> none;
  const FocusTargets& t = Noted();
  // Buttons noted at frame count 7 serve while the count is 7 or 8, which covers the time between
  // presenting and drawing anew. At 9 they are stale, and a screen that notes none has none.
  return t.frame >= plat::FramesPresented() - 1 ? t.targets : none;
}

bool Over(const Target& t, int32_t px, int32_t py) {
  return FramesOverlap(MainSprites[kMouseProbeFrame], px - 4, py - 4, MainSprites[t.frame], t.x, t.y) != 0;
}

int32_t CentreX(const Target& t) { return t.x + MainSprites[t.frame].width / 2; }
int32_t CentreY(const Target& t) { return t.y + MainSprites[t.frame].height / 2; }

// Where buttons overlap, the one noted first wins. The result points into the list and must not be
// kept past the next NoteFocusTarget, which may clear or move it.
const Target* TargetAt(int32_t px, int32_t py) {
  for (const Target& t : CurrentTargets())
    if (Over(t, px, py)) return &t;
  return nullptr;
}

// The pointer's place on the button nearest its centre (a button's picture
// may be open in the middle, as a word is).
void PointAt(const Target& t) {
  const int32_t cx = CentreX(t), cy = CentreY(t);
  int32_t bestX = cx, bestY = cy;
  if (!Over(t, cx, cy)) {
    const SpriteFrame& f = MainSprites[t.frame];
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t y = t.y; y < t.y + f.height; ++y) {
      for (int32_t x = t.x; x < t.x + f.width; ++x) {
        const int64_t d = int64_t{x - cx} * (x - cx) + int64_t{y - cy} * (y - cy);
        // The distance is compared first, so the costlier overlap test runs only for places that
        // would be better. If no place hits, the centre is used.
        if (d < best && Over(t, x, y)) {
          best = d;
          bestX = x;
          bestY = y;
        }
      }
    }
  }
  plat::SetCursorPos(bestX, bestY);
  // Read back so that the rest of this frame already sees the new position.
  plat::GetCursorPos(&game.MousePos[0], &game.MousePos[1]);
}

}  // namespace

void NoteFocusTarget(int frame, int32_t x, int32_t y) {
  FocusTargets& t = Noted();
  const int64_t now = plat::FramesPresented();
  // The first button of a new frame throws out those of the frame before.
  if (t.frame != now) {
    t.frame = now;
    t.targets.clear();
  }
  const Target target{frame, x, y};
  // A button tested twice in one frame is kept once.
  if (std::find(t.targets.begin(), t.targets.end(), target) == t.targets.end()) t.targets.push_back(target);
}

bool ScreenHasFocusTargets() { return !CurrentTargets().empty(); }

bool PointerOnFocusTarget() {
  int32_t px = 0, py = 0;
  plat::GetCursorPos(&px, &py);
  return TargetAt(px, py) != nullptr;
}

// With no button under the pointer, the nearest in any direction is taken. Otherwise the score is
// measured from the pointer itself, not from the button's centre. False means that nothing was
// found and the pointer did not move.
bool MoveFocus(int dx, int dy) {
  int32_t px = 0, py = 0;
  plat::GetCursorPos(&px, &py);
  const Target* from = TargetAt(px, py);
  const Target* best = nullptr;
  int64_t bestScore = std::numeric_limits<int64_t>::max();
  for (const Target& t : CurrentTargets()) {
    if (&t == from) continue;
    const int64_t ex = CentreX(t) - px, ey = CentreY(t) - py;
    int64_t score = 0;
    if (!from) {
      score = ex * ex + ey * ey;
    } else {
      // Along the direction it must lie ahead; sideways counts twice.
      const int64_t ahead = ex * dx + ey * dy, aside = std::llabs(ex * dy - ey * dx);
      // Going right, a button 100 ahead and 20 down scores 100 + 2 * 20 = 140 and beats one 150
      // straight ahead.
      if (ahead <= 0) continue;
      score = ahead + 2 * aside;
    }
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (!best) return false;
  PointAt(*best);
  return true;
}

void DrawFocusMark() {
  if (game.PadInUse == 0) return;
  const Target* t = TargetAt(game.MousePos[0], game.MousePos[1]);
  if (!t) return;
  const SpriteFrame& f = MainSprites[t->frame];
  constexpr int32_t kGap = 3, kLine = 2;
  // The outline stands 3 pixels off the picture and is cut at the screen's edges.
  const int32_t l = std::max(0, t->x - kGap - kLine), r = std::min<int32_t>(game.W, t->x + f.width + kGap + kLine);
  const int32_t top = std::max(0, t->y - kGap - kLine), b = std::min<int32_t>(game.H, t->y + f.height + kGap + kLine);
  // Too little is left on the screen to hold two separate lines.
  if (r - l < 2 * kLine || b - top < 2 * kLine) return;
  const int32_t colour = PackColour(31, 31, 0);
  FillSurfaceRect(Back(), colour, plat::Rect{l, top, r, top + kLine});
  FillSurfaceRect(Back(), colour, plat::Rect{l, b - kLine, r, b});
  FillSurfaceRect(Back(), colour, plat::Rect{l, top, l + kLine, b});
  FillSurfaceRect(Back(), colour, plat::Rect{r - kLine, top, r, b});
}

// Back to frame -1 and an empty list, so no button can be found until a screen notes one.
void ClearFocusTargets() { Noted() = FocusTargets{}; }

}  // namespace torvane
