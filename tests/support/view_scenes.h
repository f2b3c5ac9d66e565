// Battle scenes with the game's own artwork, for the view's pictures and the
// benchmarks: on the generated sprite sets (a HeadlessGame with
// Sprites::Generated and the items), a rolling landscape textured with the
// round's ground texture, castles standing on it, and the state of six
// moments of a round set by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "combat/weather.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprites.h"
#include "platform/display.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/random.h"
#include "support/headless_game.h"

namespace viewscene {

using namespace torvane;

// The options of a headless game for the scenes: the generated sprites with
// the items of "it1.spr" in the 5-6-5 layout; the screen is set by UseScreen.
inline testsupport::HeadlessGameOptions SceneGame() {
  return testsupport::HeadlessGameOptions().WithoutDisplay().WithGeneratedSprites(true);
}

// Sets the screen mode with a fresh display chain, in the 5-6-5 layout;
// false when the display refuses it.
inline bool UseScreen(uint8_t mode) { return testsupport::OpenScreenMode(mode, plat::Layout::RGB565); }

// The ground's surface: rolling hills with a valley in the middle.
inline int GroundY(int x) {
  const double t = x;
  const double h = 540 + 70 * std::sin(t / 210.0 + 0.6) + 35 * std::sin(t / 83.0 + 1.9) + 12 * std::sin(t / 31.0) -
                   90 * std::exp(-((t - 760) * (t - 760)) / (2 * 140.0 * 140.0));
  return static_cast<int>(h);
}

// Builds the battlefield picture: textured ground under GroundY with a lit
// grass edge and a dark outline, the border strip along the bottom, a few
// decoration items; then cuts the 24 landscape tiles.
inline void BuildLandscape(int texture) {
  SpriteFrame& field = MainSprites[kBattlefieldFrame];
  plat::Surface& s = *field.surface;
  uint16_t* px = s.Pixels();
  std::fill_n(px, s.Width() * s.Height(), uint16_t{0});
  const SpriteFrame& tex = MainSprites[kTextureFrame + texture];
  const uint16_t* tp = tex.surface->Pixels();
  // The edge: grass, or frost on snow, or pale sand.
  struct Edge {
    int band[3], lit[3], outline[3];
  };
  static const Edge kEdges[5] = {{{12, 26, 5}, {20, 31, 9}, {3, 7, 2}},
                                 {{12, 26, 5}, {20, 31, 9}, {3, 7, 2}},
                                 {{24, 28, 31}, {30, 31, 31}, {10, 14, 22}},
                                 {{12, 26, 5}, {20, 31, 9}, {3, 7, 2}},
                                 {{28, 25, 14}, {31, 30, 20}, {14, 10, 4}}};
  const Edge& e = kEdges[std::clamp(texture, 0, 4)];
  const auto grass = static_cast<uint16_t>(PackColour(e.band[0], e.band[1], e.band[2]));
  const auto lit = static_cast<uint16_t>(PackColour(e.lit[0], e.lit[1], e.lit[2]));
  const auto outline = static_cast<uint16_t>(PackColour(e.outline[0], e.outline[1], e.outline[2]));
  for (int x = 0; x < kWorldWidth; ++x) {
    const int top = GroundY(x);
    for (int y = std::max(top, 0); y < kWorldHeight; ++y) {
      uint16_t v = tp[(y % tex.height) * tex.surface->Pitch() + x % tex.width];
      const int depth = y - top;
      if (depth == 0)
        v = outline;
      else if (depth == 1)
        v = lit;
      else if (depth < 5)
        v = grass;
      px[y * s.Pitch() + x] = v != 0 ? v : 1;
    }
  }
  for (int x = 50; x < kWorldWidth - 50; x += 40)
    DrawFrameOnBattlefield(&s, MainSprites[kBorderFrame + texture], x, 730);
  for (const auto& [group, x] : std::array<std::pair<int, int>, 4>{{{0, 330}, {1, 690}, {2, 1050}, {3, 1430}}}) {
    const SpriteFrame& item = ItemSprites[ItemPictureFrame(group)];
    if (item.width == 0) continue;
    const int ground = GroundY(x + item.width / 2);
    DrawFrameOnBattlefield(&s, item, static_cast<int16_t>(x), static_cast<int16_t>(ground - item.height + 6));
  }
  CutLandscapeTiles();
}

// Where a castle stands with its left edge at x: its feet on the highest
// ground under it.
inline float CastleY(int x) {
  int top = kWorldHeight;
  for (int c = x; c < x + 80; ++c) top = std::min(top, GroundY(c));
  return static_cast<float>(top - 50 + 3);
}

inline void CentreCamera(float wx, float wy) {
  game.CameraX = static_cast<int16_t>(std::clamp<int>(static_cast<int>(wx) - game.W / 2, 0, kWorldWidth - game.W));
  game.CameraY = static_cast<int16_t>(std::clamp<int>(static_cast<int>(wy) - game.H / 2, 0, kWorldHeight - game.H));
}

inline void SetSky(int8_t r, int8_t g, int8_t b) {
  auto channel = [](int8_t v) { return SkyChannel{v, static_cast<int8_t>(v > 24 ? -1 : (v < 7 ? 1 : 0))}; };
  game.SkyColour = {channel(r), channel(g), channel(b)};
}

// A round of `players` castles on texture `texture`, every pool empty, the
// first player's turn.
inline void StartRound(int players, int texture) {
  static const char* kNames[5] = {"ARNOLD", "BERTA", "CIRO", "DANA", "EMIL"};
  static const int kX[5] = {120, 470, 900, 1180, 1380};
  game.PlayerCount = static_cast<uint16_t>(players);
  game.FrameScale = 1.0f;
  game.PlainSky = 0;
  game.WindEnabled = 1;
  game.Wind = 0;
  game.WindSign = 1;
  game.WeatherKind = 0;
  game.CloudKind = 0;
  game.LightningFlash = 0;
  game.CurrentPlayer = 0;
  game.SelectedWeapon = 0;
  game.Power = 0;
  game.MissileTargetSet = 0;
  game.TurnTime = 437;
  game.StatusMessage.clear();
  game.MousePos = {game.W * 3 / 5, game.H / 3};
  game.OrbitAngle = {0.3f, 1.9f, 3.5f, 5.1f, 0.8f};
  game.AiShotVx = game.AiShotVy = 0;
  SetSky(4, 14, 28);
  for (int i = 0; i < kPlayerSlots; ++i) {
    PlayerSlot& p = game.players[i];
    p = PlayerSlot{};
    p.castleDesign = static_cast<int16_t>(i);
    p.name = kNames[i];
    p.money = 1250 * (i + 1);
    p.weaponCount = NewGameInventory;
    p.sightAngle = 5.5f;
    if (i < players) {
      p.x = static_cast<float>(kX[i]);
      p.y = CastleY(kX[i]);
    }
  }
  for (int i = 0; i < players; ++i) FillSurface(CastlePicture(i).surface.get(), 0);
  RestoreCastlePictures();
  ResetFrameCounters();
  ResetAnimationCounters();
  for (int i = 0; i < 4; ++i) SlowTick();
  game.TurnTime = 437;
  ClearProjectiles();
  ClearBonusCrates();
  ClearDebris();
  ClearWeather();
  BuildLandscape(texture);
}

// Runs the weather for a while, so that drops fill the sky as in a round.
inline void SettleWeather(int frames) {
  const int16_t flash = game.LightningFlash;
  for (int i = 0; i < frames; ++i) UpdateWeather();
  game.LightningFlash = flash;
}

inline void PlaceCloud(int slot, float x, float y, int16_t shape) {
  weather.clouds[slot] = Cloud{x, y, 1, 1, shape, 0.2f};
}

inline void PutProjectile(int slot, uint16_t kind, uint16_t state, float x, float y, float vx, float vy,
                          uint16_t anim = 0) {
  Projectile& p = projectiles[slot];
  p = Projectile{};
  p.kind = kind;
  p.state = state;
  p.x = x;
  p.y = y;
  p.vx = vx;
  p.vy = vy;
  p.frameIndex = HeadingIndex(vx, vy, 1);
  p.animCounter = anim;
}

// The six scenes of the view's pictures.
enum class Scene { Calm, RainFlash, RainPause, SnowClouds, GrenadeDebris, UpgradedCastle, ComputerCharging };

inline const char* SceneName(Scene s) {
  switch (s) {
    case Scene::Calm: return "calm";
    case Scene::RainFlash: return "rain_flash";
    case Scene::RainPause: return "rain";
    case Scene::SnowClouds: return "snow_clouds";
    case Scene::GrenadeDebris: return "grenade_debris";
    case Scene::UpgradedCastle: return "upgraded_castle";
    case Scene::ComputerCharging: return "computer_charging";
  }
  return "";
}

inline void SetUpScene(Scene scene) {
  SetRandomState(7);
  switch (scene) {
    case Scene::Calm: {
      StartRound(3, 1);
      SetSky(5, 6, 24);
      game.CloudKind = 1;
      game.CurrentPlayer = 1;
      game.players[1].sightAngle = 5.2f;
      CentreCamera(game.players[1].x + 40, game.players[1].y - 20);
      PlaceCloud(0, game.CameraX - 20.0f, game.CameraY + 10.0f, 2);
      PlaceCloud(1, game.CameraX + game.W * 0.45f, game.CameraY + game.H * 0.12f, 7);
      PlaceCloud(2, game.CameraX + game.W * 0.8f, game.CameraY + game.H * 0.3f, 4);
      break;
    }
    case Scene::RainFlash:
    case Scene::RainPause: {
      StartRound(4, 0);
      SetSky(10, 12, 20);
      game.WeatherKind = 1;
      game.CloudKind = 2;
      game.WindSign = 0;
      game.Wind = -3;
      SettleWeather(160);
      game.CurrentPlayer = 2;
      game.SelectedWeapon = 2;
      game.StatusMessage = "THUNDER";
      game.LightningFlash = scene == Scene::RainFlash ? 10 : 5;
      CentreCamera(game.players[1].x + 200, game.players[1].y);
      PlaceCloud(0, game.CameraX - 30.0f, game.CameraY + 5.0f, 3);
      PlaceCloud(1, game.CameraX + game.W * 0.55f, game.CameraY + game.H * 0.08f, 8);
      break;
    }
    case Scene::SnowClouds: {
      StartRound(3, 2);
      SetSky(5, 5, 22);
      game.WeatherKind = 2;
      game.CloudKind = 1;
      game.WindSign = 1;
      game.Wind = 2;
      SettleWeather(2000);
      game.CurrentPlayer = 0;
      game.SelectedWeapon = 9;
      game.players[0].sightAngle = 5.8f;
      CentreCamera(game.players[0].x + 300, game.players[0].y);
      for (int i = 0; i < 3; ++i) {
        PlaceCloud(i, game.CameraX + game.W * (0.1f + 0.33f * i), game.CameraY + game.H * (0.05f + 0.1f * (i % 2)),
                   static_cast<int16_t>(3 * i + 1));
      }
      break;
    }
    case Scene::GrenadeDebris: {
      StartRound(3, 4);
      SetSky(3, 10, 26);
      game.CloudKind = 1;
      game.Wind = 4;
      game.CurrentPlayer = 1;
      game.SelectedWeapon = 2;
      game.players[1].weaponCount[2] = 0;
      const PlayerSlot& target = game.players[2];
      const float gx = game.players[1].x + 230, gy = game.players[1].y - 150;
      PutProjectile(0, 3, kFlying, gx, gy, 3.0f, -1.0f, 6);
      // An arrow bursting at the foot of the far castle, the five pieces of
      // debris of an earlier burst in the air.
      const float bx = target.x - 30, by = static_cast<float>(GroundY(static_cast<int>(target.x) - 30) - 6);
      PutProjectile(1, 1, kExploding, bx, by, 0, 0, 3);
      for (int i = 0; i < 5; ++i) {
        SpawnDebris(bx - 150 + 45 * i, by - 90 - 25 * (i % 3), 0, 0, static_cast<int16_t>(1 + i % 3));
      }
      bonusCrates[0] = BonusCrate{gx - 60, static_cast<float>(GroundY(static_cast<int>(gx) - 45) - 21), 0, 2};
      game.StatusMessage = "BOUNCE";
      CentreCamera(gx + 100, gy + 80);
      PlaceCloud(0, game.CameraX + game.W * 0.05f, game.CameraY + game.H * 0.08f, 5);
      break;
    }
    case Scene::UpgradedCastle: {
      StartRound(2, 3);
      SetSky(3, 20, 28);
      game.CloudKind = 1;
      PlayerSlot& p = game.players[1];
      p.upgradeLevel = 5;
      p.upgradePart = {2, 2, 2, 2, 2};
      p.shieldCharges = 3;
      p.money = 48250;
      FillSurface(CastlePicture(1).surface.get(), 0);
      RestoreCastlePictures();
      game.CurrentPlayer = 1;
      game.SelectedWeapon = 6;
      game.players[1].sightAngle = 4.2f;
      game.Wind = -1;
      CentreCamera(p.x + 40, p.y - 10);
      PlaceCloud(0, game.CameraX + game.W * 0.6f, game.CameraY + game.H * 0.1f, 6);
      break;
    }
    case Scene::ComputerCharging: {
      StartRound(5, 1);
      game.CloudKind = 1;
      PlayerSlot& p = game.players[3];
      p.isComputer = 1;
      p.difficulty = 2;
      game.CurrentPlayer = 3;
      game.SelectedWeapon = 1;
      game.Power = 68;
      game.AiShotVx = -3.1f;
      game.AiShotVy = -4.4f;
      game.Wind = -5;
      game.MousePos = {-50, -50};
      CentreCamera(p.x - 60, p.y - 60);
      PlaceCloud(0, game.CameraX + game.W * 0.15f, game.CameraY + game.H * 0.1f, 1);
      break;
    }
  }
}

}  // namespace viewscene
