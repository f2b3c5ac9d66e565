// A backend that passes everything on to the real one; the watchers of a run
// derive from it and look at the frames on their way through.
#pragma once

#include <string>

#include "platform/display.h"

namespace torvane {

class ForwardingBackend : public plat::Backend {
 public:
  explicit ForwardingBackend(plat::Backend* inner) : inner_(inner) {}

  void FramePresented(const plat::Surface& front, plat::Layout layout, bool byGameThread) override {
    if (inner_) inner_->FramePresented(front, layout, byGameThread);
  }
  void FramePassed(const plat::Surface& drawn, plat::Layout layout, bool byGameThread) override {
    if (inner_) inner_->FramePassed(drawn, layout, byGameThread);
  }
  void ShowMessage(const std::string& utf8Text) override {
    if (inner_) inner_->ShowMessage(utf8Text);
  }
  void RequestQuit() override {
    if (inner_) inner_->RequestQuit();
  }
  bool ModeSet(int width, int height) override { return !inner_ || inner_->ModeSet(width, height); }
  bool StartTimer(int periodMs) override { return !inner_ || inner_->StartTimer(periodMs); }
  void SetTimerRunning(bool running) override {
    if (inner_) inner_->SetTimerRunning(running);
  }
  void RequestFullScreen(bool on) override {
    if (inner_) inner_->RequestFullScreen(on);
  }

 private:
  plat::Backend* inner_;
};

}  // namespace torvane
