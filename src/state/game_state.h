// The one process-wide record of the game: settings, the five players, the
// round and the turn, the camera and the input the window thread hands over.
//
// Layout: one `GameState` object, `game`. The pools and tables that belong to
// a single subsystem (projectiles, debris, weather, the landscape catalogue,
// the sprite sets, the mixer) live in that subsystem's own module as records
// of their own; this header holds what many modules share.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/input.h"

namespace torvane {

// World and rules.
constexpr int kWorldWidth = 1536;
constexpr int kWorldHeight = 768;
constexpr int kPlayerSlots = 5;
constexpr int kCastleDesigns = 5;  // castleDesign 0..4
constexpr int kWeaponCount = 11;   // weapons 0..10; 10 is "UPGRADE CASTLE", only bought
constexpr int kFiredWeapons = 10;  // weapons 0..9 are fired
constexpr int kProjectileSlots = 400;
constexpr uint16_t kMaxPower = 100;
constexpr int32_t kRoundTime = 8000;
constexpr int16_t kUnlimitedStock = 10000;
constexpr int kDestructionThreshold = 4500;
constexpr int32_t kSurvivalBonus = 5000;
constexpr float kPi = 3.1415927f;

// An input member: set by the window's handlers at the input layer's fixed
// points and polled by the game. Reading or setting it tells the input layer
// that the game has seen the last press on its channel, so the release of a
// quick tap waits for that look (see plat::PressSeen). The pad's buttons set
// these members too, so a look at any of them sees the pad's last press.
template <typename T, plat::PressChannel kChannel>
class InputMember {
 public:
  T load() const {
    plat::PressSeen(kChannel);
    plat::PressSeen(plat::PressChannel::Pad);
    return value_.load();
  }
  void store(T v) {
    plat::PressSeen(kChannel);
    plat::PressSeen(plat::PressChannel::Pad);
    value_.store(v);
  }
  InputMember& operator=(T v) {
    store(v);
    return *this;
  }

 private:
  std::atomic<T> value_{0};
};

struct PlayerSlot {
  float x = 0, y = 0;    // world position of the castle sprite's top-left corner
  float vx = 0, vy = 0;  // vy: falling speed of the castle
  int16_t castleDesign = 0;
  int16_t isComputer = 0;
  int16_t difficulty = 0;  // 0 Easy, 1 Normal, 2 Hard
  int16_t destroyed = 0;
  int16_t damage = 0;
  int16_t shieldCharges = 0;
  std::array<int16_t, kFiredWeapons> weaponCount{};
  std::string name;  // Windows-1251 bytes
  int32_t money = 0;
  int32_t roundsWon = 0;
  int16_t upgradeLevel = 0;
  std::array<int16_t, 5> upgradePart{};
  float sightAngle = 0;
};

struct SkyChannel {
  int8_t value = 0;
  int8_t direction = 0;
};

struct GameState {
  // Settings ("game.ini" and "music.ini").
  uint16_t PlayerCount = 2;
  uint8_t ScreenMode = 0;
  uint8_t SkipRetraceWait = 0;
  uint8_t NoRefreshWarning = 0;
  uint8_t WeatherEnabled = 0;
  uint8_t WindEnabled = 0;
  uint8_t DoubleDraw = 0;
  uint8_t PlainSky = 0;
  uint8_t GameSpeed = 0;
  float FrameScale = 0.0f;
  int32_t EffectsVolume = 0;
  int32_t MusicVolume = 0;
  int32_t AmbientVolume = 0;
  uint8_t DebugLog = 0;

  // The screen.
  uint16_t W = 640, H = 480;
  int32_t PixelLayout = 1;  // 1 = 5-5-5, 2 = 5-6-5
  int32_t FontHeight = 0;

  std::array<PlayerSlot, kPlayerSlots> players;

  // Round.
  int32_t LandscapeIndex = 0;
  uint16_t TextureIndex = 1;
  int16_t WeatherKind = 0;
  int16_t CloudKind = 0;
  int16_t Wind = 0;
  int16_t WindSign = 0;
  std::array<SkyChannel, 3> SkyColour{};
  int32_t RoundTime = 0;
  int16_t LightningFlash = 0;
  std::string StatusMessage;
  int32_t MessageTimer = 0;
  std::array<float, 5> OrbitAngle{};
  std::atomic<int16_t> LoadingActive{0};
  uint8_t AirRaidCounter = 0;

  // Turn.
  uint16_t CurrentPlayer = 0;
  uint16_t SelectedWeapon = 0;
  float Power = 0;
  uint16_t ShotFired = 0;
  int16_t SettleCountdown = 0;
  int16_t MissileTargetSet = 0;
  std::array<float, 2> MissileTarget{};
  int32_t TurnTime = 0;

  // The computer opponent's working state, reset at every turn change.
  int16_t AiSearchSpeed = 4;
  float AiSectorStart = kPi / 4;
  int16_t AiDecided = 0;
  float AiBestMiss = 1000000;
  float AiShotVx = 0, AiShotVy = 0;
  int16_t AiShotPower = 0;
  uint8_t AiShotResult = 0;

  // Camera.
  int16_t CameraX = 0, CameraY = 0;
  int16_t FocusX = 0, FocusY = 0;
  uint8_t CameraHold = 0;
  uint8_t ProjectilesActive = 0;

  // Frame counter of the round loop, also the menu's and the screens' own.
  uint8_t SlowTickCounter = 0;
  // The main menu item under the pointer, 0..4, or 10 for none.
  uint16_t MenuHighlight = 10;
  // A network game whose host waits for players who left: bit s, the player
  // of seat s is away. The battle waits while any is.
  uint8_t SeatsAway = 0;

  // Input, handed over from the window's handlers. Each is one whole store,
  // polled once per frame by the game.
  InputMember<int32_t, plat::PressChannel::Keys> LastKey;
  InputMember<int32_t, plat::PressChannel::Keys> SpaceHeld;
  InputMember<uint8_t, plat::PressChannel::LeftButton> LeftButton;
  InputMember<uint8_t, plat::PressChannel::RightButton> RightButton;
  std::array<int32_t, 2> MousePos{};
  // Pads: which numbers hold one, whether the last input came from a pad
  // (the screens then mark the button in focus), and the right stick's push
  // (-32768..32767 each way; 0 inside its dead zone), which scrolls the view.
  std::array<uint8_t, plat::kPadSlots> PadConnected{};
  uint8_t PadInUse = 0;
  std::array<int32_t, 2> PadScroll{};
};

extern GameState game;

// Screen size of each screen mode; other modes keep 640 x 480.
void ScreenSizeForMode(uint8_t mode, uint16_t* w, uint16_t* h);

// The pad player `slot` plays with: the human players, in the order of the
// list, take the pads connected, in the order of their numbers; -1 for a
// computer player and for a human left without one (the keyboard and mouse,
// which every human can use).
int PadOfPlayer(int slot);

void ResetPlayersAtStartup();
void ResetPlayersForNewGame();

}  // namespace torvane
