#include "combat/weather.h"

#include "audio/effects.h"
#include "state/game_state.h"
#include "state/random.h"

namespace torvane {

WeatherPools weather;

namespace {

using DropPool = std::array<WeatherDrop, kWeatherDropSlots>;

constexpr int16_t kRain = 1;
constexpr int16_t kSnow = 2;
constexpr int16_t kLastCounterValue = 10;

// WindSign 0 blows to the left; every other value to the right.
bool BlowsLeft() { return game.WindSign == 0; }

void Thunder() {
  if (game.WeatherKind != kRain) return;
  if (RandomInt(5000) >= kThunderChance) return;
  game.LightningFlash = kLightningStart;
  PlayOneShot(kSoundThunder, game.AmbientVolume);
}

// Rain falls at a fixed slant: its sideways drift is not scaled by FrameScale.
void MoveRain(DropPool& pool, double drift) {
  for (WeatherDrop& d : pool) {
    if (d.active == 0) continue;
    d.y = static_cast<float>(d.y + 8.0 * game.FrameScale);
    d.x = static_cast<float>(BlowsLeft() ? d.x - drift : d.x + drift);
    RemoveDropIfGone(d);
  }
}

// Snow sinks, drifts with the wind and flutters one way or the other, each
// flake with its own draw, in slot order.
void MoveSnow(DropPool& pool, double fall, double drift, double flutter) {
  const double scale = game.FrameScale;
  for (WeatherDrop& d : pool) {
    if (d.active == 0) continue;
    d.y = static_cast<float>(d.y + fall * scale);
    d.x = static_cast<float>(BlowsLeft() ? d.x - drift * scale : d.x + drift * scale);
    d.x = static_cast<float>(RandomInt(2) == 0 ? d.x - flutter * scale : d.x + flutter * scale);
    RemoveDropIfGone(d);
  }
}

void Rain() {
  if (RandomInt(20) < 19) SpawnDrop(weather.first);
  if (RandomInt(20) < 19) SpawnDrop(weather.second);
  MoveRain(weather.first, 2.0);
  MoveRain(weather.second, 1.0);
}

void Snow() {
  if (RandomInt(20) < 5) SpawnDrop(weather.first);
  if (RandomInt(20) < 3) SpawnDrop(weather.second);
  MoveSnow(weather.first, 1.0, 0.3, 1.0);
  MoveSnow(weather.second, 0.5, 0.2, 0.3);
}

// A new cloud enters on the side the wind comes from. With the generator's
// top wind sign (2) the wind blows right but no cloud enters.
void SpawnCloud() {
  if (RandomInt(1000) >= 3) return;
  if (game.WindSign != 0 && game.WindSign != 1) return;
  for (Cloud& c : weather.clouds) {
    if (c.active != 0) continue;
    c.x = game.WindSign == 1 ? kCloudLeftEdge : kCloudRightEdge;
    c.y = static_cast<float>(RandomFloat(300));
    c.active = 1;
    c.shape = static_cast<int16_t>(RandomInt(10));
    c.direction = 1;
    c.speed = static_cast<float>(RandomInt(20) / 50.0 + 0.1);
    return;
  }
}

// Drift, and every eleventh frame one step of the shape, 0 to 10 and back.
void MoveCloud(Cloud& c) {
  const float step = c.speed * game.FrameScale;
  c.x = BlowsLeft() ? c.x - step : c.x + step;
  if (c.shape == kLastCloudShape && c.direction == 1) c.direction = -1;
  if (c.shape == 0 && c.direction == -1) c.direction = 1;
  if (weather.counter == 0) c.shape = static_cast<int16_t>(c.shape + c.direction);
  if (c.x > kCloudRightEdge || c.x < kCloudLeftEdge) c.active = 0;
}

void Clouds() {
  SpawnCloud();
  for (Cloud& c : weather.clouds) {
    if (c.active != 0) MoveCloud(c);
  }
}

}  // namespace

void SpawnDrop(DropPool& pool) {
  for (WeatherDrop& d : pool) {
    if (d.active != 0) continue;
    d.x = static_cast<float>(RandomFloat(1736) - 100.0);
    d.y = kDropSpawnY;
    d.active = 1;
    return;
  }
}

// The edges are strict: a drop exactly on one stays.
void RemoveDropIfGone(WeatherDrop& d) {
  if (d.x < kDropLeftEdge || d.x > kDropRightEdge || d.y > kDropBottomEdge) d.active = 0;
}

void UpdateWeather() {
  weather.counter = static_cast<int16_t>(weather.counter + 1);
  if (weather.counter > kLastCounterValue) weather.counter = 0;
  Thunder();
  if (game.WeatherKind == kRain) Rain();
  if (game.WeatherKind == kSnow) Snow();
  if (game.CloudKind > 0) Clouds();
}

void ClearWeather() { weather = WeatherPools{}; }

void HashWeatherInto(StateHasher& h) {
  for (const DropPool* pool : {&weather.first, &weather.second}) {
    for (int i = 0; i < kWeatherDropSlots; ++i) {
      const WeatherDrop& d = (*pool)[i];
      if (d.active == 0) continue;
      h.Add(i);
      h.Add(d.x);
      h.Add(d.y);
    }
    h.Add(-1);
  }
  for (int i = 0; i < kCloudSlots; ++i) {
    const Cloud& c = weather.clouds[i];
    if (c.active == 0) continue;
    h.Add(i);
    for (const float v : {c.x, c.y, c.speed}) h.Add(v);
    for (const int16_t v : {c.active, c.direction, c.shape}) h.Add(v);
  }
  h.Add(-1);
  h.Add(weather.counter);
}

}  // namespace torvane
