// Weather: raindrops (468 drifting left, 470 drifting right), the snowflake
// (472) and two styles of clouds, 11 shapes each (473-483 fair, 484-494
// stormy).
//
// Geometry: drops fall 8 px a frame while drifting 1-2 px sideways, so the
// streaks slant about 1 in 5: 468 (wind to the left) leans with its foot to
// the left, 470 the other way. A cloud steps its shape 0..10 and back every
// eleventh frame, so neighbouring shapes differ only a little; clouds enter
// at x = -64 and are about 110 px wide. All are drawn clipped with the
// colour key over the sky.
#include <cmath>

#include "draw/canvas.h"
#include "gfx/frames.h"
#include "sprites/families.h"

namespace assetgen {
namespace {

using namespace draw;
using namespace torvane::frames;

Image RainDrop(int lean) {
  Image img(5, 12);
  for (int i = 0; i < 11; ++i) {
    const int x = 2 + static_cast<int>(std::lround(lean * (i - 5) * 0.2));
    const double t = i / 10.0;
    img.at(x, i) = Pack(Mix(C8(150, 180, 230), C8(235, 245, 255), t));
  }
  // a brighter head at the foot
  const int footX = 2 + static_cast<int>(std::lround(lean * 6 * 0.2));
  img.at(footX, 11) = Pack(C8(255, 255, 255));
  return img;
}

Image SnowFlake() {
  Image img(5, 5);
  const uint16_t white = Pack(C8(255, 255, 255)), blue = Pack(C8(200, 220, 255));
  img.at(2, 2) = white;
  img.at(1, 2) = img.at(3, 2) = img.at(2, 1) = img.at(2, 3) = white;
  img.at(0, 2) = img.at(4, 2) = img.at(2, 0) = img.at(2, 4) = blue;
  img.at(1, 1) = img.at(3, 3) = img.at(1, 3) = img.at(3, 1) = blue;
  return img;
}

struct Puff {
  double x, y, r, phase;
};

// Cloud shape s (0..10) of a style: puffs that swell and shrink a little.
Image Cloud(int style, int shape) {
  constexpr int kW = 112, kH = 58;
  Canvas cv(kW, kH);
  cairo_t* cr = cv.cr();
  static const Puff kPuffs[] = {{22, 38, 13, 0.0}, {38, 28, 17, 1.1}, {58, 24, 20, 2.3}, {78, 30, 16, 3.1},
                                {93, 39, 11, 4.2}, {48, 40, 14, 5.0}, {70, 41, 14, 0.7}, {32, 43, 10, 2.8}};
  const double t = shape / 10.0;
  auto puffPath = [&](double dx, double dy, double scale) {
    for (const auto& p : kPuffs) {
      const double r = p.r * (1.0 + 0.12 * std::sin(2 * kPi * t * 0.5 + p.phase)) * scale;
      const double x = p.x + 2.0 * std::sin(kPi * t + p.phase) + dx;
      const double y = p.y + 1.2 * std::cos(kPi * t + p.phase * 1.3) + dy;
      Ellipse(cr, x, y, r * 1.08, r);
    }
    // a flat base
    RoundedRect(cr, 16 + dx, 38 + dy, 82 * scale, 12 * scale, 6);
  };
  const Colour shadow = style == 1 ? C8(170, 186, 214) : C8(84, 88, 104);
  const Colour mid = style == 1 ? C8(226, 234, 246) : C8(120, 124, 140);
  const Colour light = style == 1 ? C8(255, 255, 255) : C8(160, 164, 178);
  puffPath(0, 0, 1.0);
  SetColour(cr, shadow);
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  puffPath(-1.5, -3, 0.92);
  SetColour(cr, mid);
  cairo_fill(cr);
  puffPath(-3.5, -6, 0.72);
  SetColour(cr, light);
  cairo_fill(cr);
  Image img = cv.ToImage();
  OutlineInside(img, 0.82);
  return img;
}

void DrawWeather(SpriteSheet& sheet) {
  sheet.Put(kRainLeftFrame, RainDrop(-1));
  sheet.Put(kRainRightFrame, RainDrop(1));
  sheet.Put(kSnowFrame, SnowFlake());
  for (int s = 0; s <= 10; ++s) {
    sheet.Put(kFairCloudFirst + s, Cloud(1, s));
    sheet.Put(kStormCloudFirst + s, Cloud(2, s));
  }
}

const bool registered = RegisterFamily({"weather", SpriteFile::Small, &DrawWeather});

}  // namespace
}  // namespace assetgen
