/*
 * Counts the frames that the game thread presents or passes on their way to the inner backend, and
 * at chosen counts writes a line to standard error or kills the process.
 */
#include "app/frame_marks.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/forwarding_backend.h"

namespace torvane {
namespace {

class MarkingBackend : public ForwardingBackend {
 public:
  MarkingBackend(plat::Backend* inner, FrameMarks marks) : ForwardingBackend(inner), marks_(std::move(marks)) {}

  void FramePresented(const plat::Surface& front, plat::Layout layout, bool byGameThread) override {
    ForwardingBackend::FramePresented(front, layout, byGameThread);
    // Counted after forwarding, so the inner backend has already been given frame N when its mark
    // acts.
    Count(byGameThread);
  }
  void FramePassed(const plat::Surface& drawn, plat::Layout layout, bool byGameThread) override {
    ForwardingBackend::FramePassed(drawn, layout, byGameThread);
    Count(byGameThread);
  }

 private:
  void Count(bool byGameThread) {
    if (!byGameThread) return;
    ++frames_;
    if (marks_.say.count(frames_)) std::fprintf(stderr, "torvane: frame %lld reached\n", frames_);
    // The first frame is 1, so a killAt of -1 or 0 never matches. SIGKILL cannot be caught: no
    // destructor or exit handler runs.
    if (frames_ == marks_.killAt) ::kill(::getpid(), SIGKILL);
  }

  FrameMarks marks_;
  long long frames_ = 0;
};

// Owns the watcher behind the raw pointer WatchFrameMarks returns; another call with marks
// destroys the earlier one.
std::unique_ptr<MarkingBackend> g_marking;

}  // namespace

plat::Backend* WatchFrameMarks(plat::Backend* inner, const FrameMarks& marks) {
  if (!marks.Any()) return inner;
  g_marking = std::make_unique<MarkingBackend>(inner, marks);
  return g_marking.get();
}

}  // namespace torvane
