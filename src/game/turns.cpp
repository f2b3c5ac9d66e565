/*
 * Hands the turn from player to player and moves the camera, both in small steps over the shared
 * game state. PassTurn waits for a fired shot to settle, then picks the next player, draws the
 * wind and resets the shot and computer state. CameraFollow eases towards FocusX and FocusY only
 * while CameraHold is 0; EdgeScroll sets that hold and FocusOnCastle clears it, so a turn change
 * ends a scroll's hold at once.
 */
#include "game/turns.h"

#include <cmath>
#include <cstdlib>

#include "combat/projectiles.h"
#include "combat/weapons.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"

namespace torvane {
namespace {

// Float to 8 bits as the camera hold is stored: truncated, then wrapped; a
// value no integer can hold (a game speed that makes FrameScale 0) holds the
// camera as long as it can.
uint8_t TruncToU8(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 255;
  // Values above 255 keep only their low 8 bits: 400 becomes 144.
  return static_cast<uint8_t>(static_cast<int32_t>(v));
}

int32_t TruncToInt(double v) {
  // The negated test also catches NaN, and casting such values would be undefined; 0 leaves the
  // camera where it is.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

// One axis of CameraFollow.
void FollowAxis(int16_t& camera, int16_t& focus, int size, int world) {
  const int half = size / 2;
  const int d = std::abs(camera + half - focus);
  // A twentieth of the distance, rounded up, so the camera slows as it nears: 100 pixels at
  // FrameScale 1 give (100 + 19) / 20 = 5.
  const int32_t step = TruncToInt(static_cast<float>((d + 19) / 20) * game.FrameScale);
  if (focus > camera + half) camera = static_cast<int16_t>(camera + step);
  // Compared with the moved camera: a step past the focus is taken back.
  if (focus < camera + half) camera = static_cast<int16_t>(camera - step);
  // At a world edge the focus moves to the centre of the clamped view, so the camera stops pulling
  // towards a point it cannot centre.
  if (camera < 0) {
    camera = 0;
    focus = static_cast<int16_t>(half);
  }
  if (camera > world - size) {
    camera = static_cast<int16_t>(world - size);
    focus = static_cast<int16_t>(camera + half);
  }
}

// One axis of EdgeScroll.
void ScrollAxis(int16_t& camera, int32_t mouse, int size, int world) {
  const int32_t step = TruncToInt(4.0 * game.FrameScale);
  if (mouse < 6) {
    camera = static_cast<int16_t>(camera - step);
    game.CameraHold = TruncToU8(20.0 / game.FrameScale);
  }
  // Matches the near edge: six pixels, 634 to 639 for a size of 640.
  if (mouse > size - 7) {
    camera = static_cast<int16_t>(camera + step);
    game.CameraHold = TruncToU8(20.0 / game.FrameScale);
  }
  if (camera < 0) camera = 0;
  if (camera > world - size) camera = static_cast<int16_t>(world - size);
}

void StepToNextStandingPlayer() {
  // A fresh wind for every player stepped to, skipped ones included; with no
  // castle standing the tries end back at the player who fired.
  for (int tries = 0; tries < game.PlayerCount; ++tries) {
    DrawWind();
    game.CurrentPlayer += 1;
    if (game.CurrentPlayer >= game.PlayerCount) game.CurrentPlayer = 0;
    FocusOnCastle();
    if (game.players[game.CurrentPlayer].destroyed != 1) break;
  }
}

}  // namespace

void DrawWind() {
  game.WindSign = static_cast<int16_t>(RandomInt(2));
  game.Wind = static_cast<int16_t>(RandomInt(5) + 1);
  if (game.WindSign == 0) game.Wind = static_cast<int16_t>(-game.Wind);
  // Comes after both draws, so WindSign is still set and the same random numbers are used with the
  // wind off.
  if (game.WindEnabled == 0) game.Wind = 0;
}

void ResetComputerTurnState() {
  game.AiSearchSpeed = 4;
  game.AiSectorStart = kPi / 4.0f;
  game.AiDecided = 0;
  game.AiBestMiss = 1000000.0f;
  game.AiShotVx = 0;
  game.AiShotVy = 0;
  game.AiShotPower = 0;
  game.AiShotResult = 0;
}

uint16_t ComputerTurnWeapon(int32_t r, int player) {
  const PlayerSlot& p = game.players[player];
  uint16_t weapon = kArrow;
  if (r <= 4) {
    weapon = kBigArrow;
  } else if (r <= 14) {
    weapon = kGrenade;
  } else if (r <= 19) {
    weapon = kSuperGrenade;
  } else if (r <= 24) {
    weapon = kBalloon;
  } else if (r <= 29) {
    weapon = kBallGrenade;
  } else if (r <= 33) {
    weapon = kGroundDefense;
  } else if (r <= 41) {
    weapon = (p.damage > 2000 && p.shieldCharges == 0) ? kDefense : kArrow;
  }
  // An empty stock falls back to the arrow, whose own count is not checked.
  if (p.weaponCount[weapon] == 0) weapon = kArrow;
  return weapon;
}

void PassTurn() {
  if (game.ShotFired != 1) return;
  // Projectiles are counted only until the countdown starts; it is set to 50 and passes the turn
  // on reaching 1, 49 calls later.
  if (game.SettleCountdown == 0) {
    if (CountProjectilesInUse() == 0) game.SettleCountdown = kSettleFrames;
  } else {
    game.SettleCountdown -= 1;
  }
  if (game.SettleCountdown != 1) return;
  game.SettleCountdown = 0;
  // Must precede the weapon choice below, which reads the new CurrentPlayer.
  StepToNextStandingPlayer();
  game.ShotFired = 0;
  game.MissileTargetSet = 0;
  game.SelectedWeapon = kArrow;
  ResetComputerTurnState();
  game.TurnTime = TurnTimeSteps(preferences);
  if (game.players[game.CurrentPlayer].isComputer == 1) {
    game.SelectedWeapon = ComputerTurnWeapon(RandomInt(45), game.CurrentPlayer);
  }
}

void FocusOnCastle() {
  const PlayerSlot& p = game.players[game.CurrentPlayer];
  // Half of the castle's 80 pixel width, so the view centres on it.
  game.FocusX = static_cast<int16_t>(static_cast<int32_t>(p.x) + 40);
  game.FocusY = static_cast<int16_t>(static_cast<int32_t>(p.y) + 20);
  game.CameraHold = 0;
}

void CameraFollow() {
  if (game.CameraHold != 0) return;
  FollowAxis(game.CameraX, game.FocusX, game.W, kWorldWidth);
  FollowAxis(game.CameraY, game.FocusY, game.H, kWorldHeight);
}

void EdgeScroll() {
  ScrollAxis(game.CameraX, game.MousePos[0], game.W, kWorldWidth);
  ScrollAxis(game.CameraY, game.MousePos[1], game.H, kWorldHeight);
}

}  // namespace torvane
