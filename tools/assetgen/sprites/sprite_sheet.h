// The frames of one sprite file under construction, by frame number.
#pragma once

#include <map>
#include <utility>

#include "draw/image.h"

namespace assetgen {

class SpriteSheet {
 public:
  void Put(int frame, draw::Image image) { frames_[frame] = std::move(image); }
  bool Has(int frame) const { return frames_.count(frame) != 0; }
  const draw::Image& Get(int frame) const { return frames_.at(frame); }
  const std::map<int, draw::Image>& Frames() const { return frames_; }

 private:
  std::map<int, draw::Image> frames_;
};

}  // namespace assetgen
