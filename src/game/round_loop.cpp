#include "game/round_loop.h"

#include <atomic>
#include <cstdio>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_mixer.h"
#include "combat/aiming.h"
#include "combat/castles.h"
#include "combat/computer.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "combat/weather.h"
#include "game/pad_input.h"
#include "game/turns.h"
#include "gfx/screen.h"
#include "landscape/catalogue.h"
#include "platform/display.h"
#include "platform/input.h"
#include "screens/screens.h"
#include "state/controls.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"
#include "state/settings.h"
#include "view/battle_hud.h"
#include "view/battlefield_view.h"

namespace torvane {

int32_t RoundNumber = 0;
bool fastForward = true;
std::vector<RoundRecord> roundHistory;

namespace {

// Set by the window thread's input handler, taken by the game thread.
std::atomic<bool> focusLost{false};
// P acts when pressed, not while held (the keyboard repeats a held key): it
// must be let go between a pause and the next, or the end of one.
bool pauseKeyUp = true;

bool PauseKeyDown() { return game.LastKey.load() == kKeyPause && !controls.ActionFor(kKeyPause); }

constexpr int kAirRaidBombs = 20;
constexpr float kOrbitSteps[5] = {-0.02f, 0.02f, 0.01f, -0.01f, 0.02f};

// The timing aid of the debug switch: a bar at the left edge of the front
// buffer.
void TimingBar(int32_t colour) {
  if (game.DebugLog == 0) return;
  plat::SurfacePtr front = plat::TheDisplay().Primary();
  FillSurfaceRect(front.get(), colour, plat::Rect{0, 0, 5, game.H});
}

// Fast forward shows one frame in kFastForwardRate; the others are stepped
// through unseen, without waiting for the retrace.
constexpr int kFastForwardRate = 8;
int g_framesUnseen = 0;

// The humans of the game have all lost their castles (a game of computers
// alone is watched at its pace).
bool HumansAllDown() {
  bool human = false;
  for (int i = 0; i < game.PlayerCount; ++i) {
    const PlayerSlot& p = game.players[i];
    if (p.isComputer == 0 && p.destroyed == 0) return false;
    human = human || p.isComputer == 0;
  }
  return human;
}

bool FastForwardKeyDown() { return game.LastKey.load() == kKeyFastForward && !controls.ActionFor(kKeyFastForward); }

// Every frame is still stepped and counted, so recorded input lands where it
// did; only the showing is skipped. A network game shows every frame.
bool FastForwarding() {
  if (!fastForward || !preferences.additions || plat::InputExchanged()) return false;
  if (HumansAllDown()) return true;
  return game.players[game.CurrentPlayer % kPlayerSlots].isComputer != 0 && FastForwardKeyDown();
}

void EndFrame() {
  const bool fast = FastForwarding();
  SetFastForwardLine(fast);
  if (fast && ++g_framesUnseen < kFastForwardRate) {
    PassFrame();
    return;
  }
  g_framesUnseen = 0;
  PresentFrame();
}

void PresentAndDraw() {
  EndFrame();
  NoteBattleFrame();
  plat::GetCursorPos(&game.MousePos[0], &game.MousePos[1]);
  TimingBar(PackColour(31, 0, 0));
  DrawBattlefield();
}

}  // namespace

void DrawRoundWeather() {
  do {
    game.WeatherKind = static_cast<int16_t>(RandomInt(4));
    // Three ways to no weather: the draw 3 counts as 0, so "none" weighs twice.
    if (game.WeatherKind == 3) game.WeatherKind = 0;
    DrawWind();
    game.CloudKind = static_cast<int16_t>(RandomInt(3));
  } while (game.WeatherKind == 0 && game.CloudKind == 0);
  game.LightningFlash = 0;
  if (game.WeatherEnabled == 0) {
    game.WeatherKind = 0;
    game.CloudKind = 0;
  }
}

void DrawSkyColours() {
  constexpr int kOrder[3] = {0, 2, 1};
  bool moving = false;
  while (!moving) {
    for (int c : kOrder) {
      SkyChannel& ch = game.SkyColour[c];
      ch.value = static_cast<int8_t>(RandomInt(32));
      ch.direction = ch.value > 24 ? -1 : (ch.value < 7 ? 1 : 0);
      if (ch.direction != 0) moving = true;
    }
  }
}

uint16_t DrawFirstPlayer() {
  int32_t first = RandomInt(game.PlayerCount);
  if (first >= game.PlayerCount) first = game.PlayerCount - 1;
  return static_cast<uint16_t>(first);
}

void ResetRound() {
  game.LastKey.store(0);
  game.MissileTargetSet = 0;
  game.CameraX = game.CameraY = 0;
  game.SelectedWeapon = kArrow;
  game.CurrentPlayer = DrawFirstPlayer();
  game.FocusX = game.FocusY = 0;
  game.CameraHold = 0;
  game.Power = 0;
  game.ShotFired = 0;
  ResetComputerTurnState();
  game.TurnTime = TurnTimeSteps(preferences);
  LastShotPower.fill(0.0f);
  focusLost.store(false);
  pauseKeyUp = true;
  game.SettleCountdown = 0;
  g_framesUnseen = 0;
  SetFastForwardLine(false);
  ClearBonusCrates();
  game.StatusMessage.clear();
  game.MessageTimer = 0;
  ClearWeather();

  ResetFrameCounters();
  ResetAnimationCounters();

  ClearProjectiles();
  RebuildBehaviourScripts();

  for (int i = 0; i < game.PlayerCount; ++i) {
    PlayerSlot& p = game.players[i];
    for (int k = 0; k < p.upgradeLevel && k < kAddOns; ++k) p.upgradePart[k] = 2;
    p.sightAngle = 3.0f * kPi / 2.0f;
  }
}

void SetUpRound() {
  game.RoundTime = kRoundTime;
  StartLoadingAnimation();
  ResetRound();
  game.TextureIndex = static_cast<uint16_t>(RandomInt(5));
  SelectLandscape(RandomInt(64));
  DrawRoundWeather();
  StartRoundIntroMusic();
  FadeInMusic();
  PlaceCastleRecords();
  RestoreCastlePictures();
  FocusOnCastle();
  ClearDebris();
  FadeOutMusic();
  StopLoadingAnimation();
  StartBattleMusic();
  StartWeatherSound();
  DrawSkyColours();
}

FrameResult RoundFrame() {
  PresentAndDraw();
  if (game.DoubleDraw == 1) PresentAndDraw();
  return UpdateRoundFrame();
}

void NoteFocusLost() { focusLost.store(true); }

bool PauseAsked() {
  const bool lost = focusLost.exchange(false);
  const bool down = PauseKeyDown();
  if (!down) pauseKeyUp = true;
  const bool pressed = down && pauseKeyUp;
  if (pressed) pauseKeyUp = false;
  return lost || pressed;
}

void RunPause() {
  // A paused battle runs neither fast nor slow.
  SetFastForwardLine(false);
  game.LeftButton.store(0);
  game.RightButton.store(0);
  // The picture is drawn again every frame (the pointer moves, a lost display
  // comes back), but the lightning's count-down, which the drawing runs,
  // stands still with everything else.
  const int16_t flash = game.LightningFlash;
  for (;;) {
    PresentFrame();
    plat::GetCursorPos(&game.MousePos[0], &game.MousePos[1]);
    DrawBattlefield();
    game.LightningFlash = flash;
    DrawPausedOverlay(BackBuffer());
    const bool down = PauseKeyDown();
    if (!down) pauseKeyUp = true;
    // A pad's A plays on as a click does.
    if ((down && pauseKeyUp) || game.LeftButton.load() == 1 || game.RightButton.load() == 1 ||
        game.LastKey.load() == kKeyPadA) {
      break;
    }
    // Losing the focus again while paused asks for nothing more.
    focusLost.store(false);
  }
  // A P that ended the pause stays in LastKey until it is let go, so that
  // holding it does not pause again.
  pauseKeyUp = !PauseKeyDown();
  if (pauseKeyUp) game.LastKey.store(0);
  game.LeftButton.store(0);
  game.RightButton.store(0);
  // The battle as it stood, without the band, for the next frame.
  DrawBattlefield();
  game.LightningFlash = flash;
}

// The host of a network game waits for players who left to come back: the
// battle stands still as in a pause until they are back, or computer players
// take their seats.
void RunWaitForPlayers() {
  const int16_t flash = game.LightningFlash;
  while (game.SeatsAway != 0) {
    PresentFrame();
    plat::GetCursorPos(&game.MousePos[0], &game.MousePos[1]);
    DrawBattlefield();
    game.LightningFlash = flash;
    std::string names;
    for (int i = 0; i < kPlayerSlots; ++i) {
      if (!(game.SeatsAway & (1u << i))) continue;
      if (!names.empty()) names += ", ";
      names += game.players[static_cast<size_t>(i)].name;
    }
    DrawWaitingOverlay(BackBuffer(), names);
  }
  DrawBattlefield();
  game.LightningFlash = flash;
}

FrameResult UpdateRoundFrame() {
  if (game.SeatsAway != 0) RunWaitForPlayers();
  if (PauseAsked()) RunPause();
  CheckCastleDestruction();
  if (game.players[game.CurrentPlayer].isComputer == 0) {
    HumanTurn();
  } else {
    ComputerTurnStep();
  }
  CameraFollow();
  UpdateWeather();
  PassTurn();
  UpdateCastleFall();
  ApplyCastleFall();
  EdgeScroll();
  FocusOnProjectiles();
  DropBonusCrates();
  UpdateBonusCrates();
  AirRaid();
  UpdateProjectileCollisions();
  UpdateProjectiles();
  TurnOrbitAngles();
  UpdateDebris();
  AdvanceFrameCounters();
  TimingBar(PackColour(31, 31, 31));
  AimSight();
  if ((RoundOverTest() == 1 && game.SettleCountdown < 2) || game.RoundTime == 0) return FrameResult::RoundOver;
  if (game.LastKey.load() == controls.KeyFor(Action::Leave) && ConfirmQuit(1) == 1) return FrameResult::GameLeft;
  return FrameResult::Playing;
}

void EndRound() {
  // A round that ran out of time pays nobody.
  if (game.RoundTime != 0) PaySurvivalBonus();
  mixer.StopAll();
  mixer.ReleaseAll();
}

const char* RoundEndingName(RoundEnding ending) {
  switch (ending) {
    case RoundEnding::Destruction: return "destruction";
    case RoundEnding::Time: return "time";
    case RoundEnding::Left: return "left";
  }
  return "";
}

int32_t roundsOverride = -1;

int32_t RoundsToPlay() { return roundsOverride >= 0 ? roundsOverride : preferences.rounds; }

void RoundLoop() {
  const int32_t rounds = RoundsToPlay();
  RoundNumber = 0;
  roundHistory.clear();
  PrepareGameMusic();
  for (;;) {
    RoundNumber += 1;
    SetUpRound();
    FrameResult result = FrameResult::Playing;
    while (result == FrameResult::Playing) result = RoundFrame();
    RoundEnding ending = game.RoundTime == 0 ? RoundEnding::Time : RoundEnding::Destruction;
    if (result == FrameResult::GameLeft) ending = RoundEnding::Left;
    roundHistory.push_back({RoundNumber, ending});
    if (result == FrameResult::GameLeft) {
      // The projectiles' own channels are never reclaimed by the mixer's
      // sweep: give them back before the round is dropped.
      for (int i = 0; i < kProjectileSlots; ++i) {
        if (projectiles[i].kind != 0) FreeProjectile(i);
      }
      return;
    }
    EndRound();
    RunEndOfRoundScreen(RoundNumber, rounds);
    if (rounds > 0 && RoundNumber >= rounds) {
      ShowFinalStandings(rounds);
      return;
    }
    if (RunStore() == 1) return;
  }
}

int RoundOverTest() {
  int standing = 0;
  for (int i = 0; i < game.PlayerCount; ++i) standing += game.players[i].destroyed == 0 ? 1 : 0;
  if (standing >= 2) return 0;
  return CountProjectilesInUse() == 0 ? 1 : 0;
}

void PaySurvivalBonus() {
  for (int i = 0; i < game.PlayerCount; ++i) {
    PlayerSlot& p = game.players[i];
    if (p.destroyed != 0) continue;
    p.money += kSurvivalBonus;
    p.roundsWon += 1;
  }
}

void TurnOrbitAngles() {
  const float twoPi = 2.0f * kPi;
  for (int k = 0; k < 5; ++k) {
    float& a = game.OrbitAngle[k];
    a += kOrbitSteps[k];
    if (a > twoPi) a -= twoPi;
    if (a < 0) a += twoPi;
  }
}

void AirRaid() {
  const int32_t a = RandomInt(10000);
  int32_t b = RandomInt(3);
  if (a >= 100 || game.AirRaidCounter != 0) return;
  // The top draw would name a kind past the falling bomb: it drops bombs.
  if (b > 2) b = 2;
  PlayOneShot(kSoundAirRaid, game.EffectsVolume);
  char line[32];
  std::snprintf(line, sizeof line, "awral %i", static_cast<int>(b));
  WriteLog(line);
  for (int i = 0; i < kAirRaidBombs; ++i) {
    const float x = static_cast<float>((RandomInt(143) + 5) * 10);
    SpawnProjectile(static_cast<uint16_t>(kKindFallingWall + b), 0, x, -30.0f);
  }
}

}  // namespace torvane
