/*
 * Runs a fixed pool of sparks for the menu screens. UpdateSparks first moves and ages the live
 * ones, freeing those that are spent, and then may fill one free slot near the pointer; DrawSparks
 * shows what is left. Both rely on x being 0 in a free slot.
 */
#include "screens/sparks.h"

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/sprite_set.h"
#include "state/game_state.h"
#include "state/random.h"

namespace torvane {

std::array<Spark, kSparkSlots> sparks;

namespace {

// Where the last spark was made from, so a still pointer makes no more.
float g_lastSparkX = 0, g_lastSparkY = 0;

}  // namespace

void ClearSparks() {
  sparks.fill(Spark{});
  g_lastSparkX = g_lastSparkY = 0;
}

void UpdateSparks() {
  for (Spark& s : sparks) {
    if (s.x == 0.0f) continue;
    s.y += s.vy;
    s.vy += 0.05f;
    // Falling goes on at every call, but age only grows when the slow counter is at 0.
    if (game.SlowTickCounter == 0) s.age += 1;
    if (s.age >= 8) s = Spark{};
  }
  if (game.LeftButton.load() != 1) return;
  const SpriteFrame& f = MainFrame(kSparkFrame);
  const float sx = static_cast<float>(game.MousePos[0] - f.width / 2);
  const float sy = static_cast<float>(game.MousePos[1] - f.height / 2);
  if (sx == g_lastSparkX || sy == g_lastSparkY) return;
  for (Spark& s : sparks) {
    if (s.x != 0.0f) continue;
    s.x = static_cast<float>(sx + RandomFloat(10) - 5.0);
    s.y = static_cast<float>(sy + RandomFloat(10) - 5.0);
    s.vy = 0;
    // Starting at a random age makes sparks born together fade at different times.
    s.age = static_cast<int16_t>(RandomInt(5));
    g_lastSparkX = sx;
    g_lastSparkY = sy;
    return;
  }
}

bool SparksFlying() {
  for (const Spark& s : sparks) {
    if (s.x != 0.0f) return true;
  }
  return false;
}

void DrawSparks(plat::Surface* target) {
  for (const Spark& s : sparks) {
    if (s.x == 0.0f) continue;
    // The age picks the picture. UpdateSparks frees a slot at age 8, so ages 0 to 7 reach this
    // line.
    DrawFrameClipped(target, MainSprites[kSparkFrame + s.age], static_cast<int16_t>(s.x), static_cast<int16_t>(s.y));
  }
}

}  // namespace torvane
