// The weather of a round: rain or snow particles, drifting clouds, thunder.
//
// Weather is decoration: nothing in it touches a projectile, a castle or the
// landscape. Its only effects outside the picture are the thunder sound and
// the lightning flash, which the battlefield view counts down.
//
// Two pools of drops fall at two depths. The first pool is the near one: its
// rain slants more and its snow falls faster, and the view draws it in front
// of everything but the HUD. The second pool is the far one, drawn behind the
// castles.
#pragma once

#include <array>
#include <cstdint>

#include "state/state_hash.h"

namespace torvane {

struct WeatherDrop {
  float x = 0, y = 0;  // world position of the drop picture's top-left corner
  int16_t active = 0;  // 1 in use, 0 free
};

struct Cloud {
  float x = 0, y = 0;     // world position of the cloud picture's top-left corner
  int16_t active = 0;     // nonzero = in use
  int16_t direction = 1;  // +1 or -1: the way `shape` is stepping
  int16_t shape = 0;      // 0..10, the cloud's picture within its style
  float speed = 0;        // pixels per frame before FrameScale, 0.1..0.5
};

constexpr int kWeatherDropSlots = 200;
constexpr int kCloudSlots = 10;

// Drops enter at y = -8 anywhere from x = -100 to 1636 and are freed strictly
// beyond those edges or below the world's bottom.
constexpr float kDropSpawnY = -8.0f;
constexpr float kDropLeftEdge = -100.0f;
constexpr float kDropRightEdge = 1636.0f;
constexpr float kDropBottomEdge = 768.0f;
// Clouds enter at -64 (drifting right) or 1536 (drifting left) and are freed
// beyond those edges.
constexpr float kCloudLeftEdge = -64.0f;
constexpr float kCloudRightEdge = 1536.0f;
constexpr int16_t kLastCloudShape = 10;

// The flash a thunderclap starts; the view counts it down (four flash frames,
// one dark frame, four more flash frames).
constexpr int16_t kLightningStart = 10;
// Thunder strikes when RandomInt(5000) is below this.
constexpr int32_t kThunderChance = 3;

struct WeatherPools {
  std::array<WeatherDrop, kWeatherDropSlots> first{};   // near drops, drawn in front
  std::array<WeatherDrop, kWeatherDropSlots> second{};  // far drops, drawn behind the castles
  std::array<Cloud, kCloudSlots> clouds{};
  // 0..10, advanced at every update; clouds change shape when it is 0.
  int16_t counter = 0;
};

extern WeatherPools weather;

// Every frame of a round.
void UpdateWeather();
// Round start: every particle and cloud inactive, the weather counter at 0.
void ClearWeather();

// The steps of UpdateWeather, for the tests: a drop into the first free slot
// of a pool (nothing when the pool is full), and a drop's removal test.
void SpawnDrop(std::array<WeatherDrop, kWeatherDropSlots>& pool);
void RemoveDropIfGone(WeatherDrop& drop);

// Adds the drops and clouds in use, by pool and slot, and the weather counter
// to the hash: they draw from the game's random numbers.
void HashWeatherInto(StateHasher& h);

}  // namespace torvane
