// Marks at chosen frames, for tests that act in the middle of a game: at
// frame N the game says "frame N reached" on standard error, or ends itself
// at once, as a crash or a killed process would (`--say-frame N`,
// `--kill-at-frame N`). Frames are those the game thread presented, as the
// input scripts count them.
#pragma once

#include <cstdint>
#include <set>

#include "platform/display.h"

namespace torvane {

struct FrameMarks {
  std::set<int64_t> say;
  int64_t killAt = -1;  // -1: never
  bool Any() const { return !say.empty() || killAt >= 0; }
};

// The backend to show the frames to: `inner`, or a watcher in front of it
// when there are marks.
plat::Backend* WatchFrameMarks(plat::Backend* inner, const FrameMarks& marks);

}  // namespace torvane
