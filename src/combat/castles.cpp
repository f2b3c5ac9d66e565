/*
 * Finds each castle a place on the battlefield, lets it fall when its ground goes, and works out
 * from its record where pictures and shots appear. Placement draws random spots until one fits,
 * moves to another landscape when a castle finds none, and ends with a plain row. Ground contact
 * is tested by overlapping mask frames with the battlefield picture, so that picture must be built
 * first. Positions are top-left corners held as floats and truncated to whole pixels for those
 * tests.
 */
#include "combat/castles.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "landscape/battlefield.h"
#include "landscape/catalogue.h"
#include "state/counters.h"
#include "state/random.h"
#include "state/settings.h"

namespace torvane {
namespace {

// Orbit radius in pixels of add-ons 0..4; the last one only swings sideways, because AddOnCentre
// fixes its height.
constexpr float kAddOnRadius[kAddOns] = {60.0f, 80.0f, 70.0f, 70.0f, 60.0f};

const SpriteFrame& Battlefield() { return MainSprites[kBattlefieldFrame]; }

void ClearCastleRecords() {
  for (int i = 0; i < game.PlayerCount; ++i) {
    PlayerSlot& p = game.players[i];
    p.x = p.y = p.vx = p.vy = 0;
    p.destroyed = 0;
    p.damage = 0;
    p.shieldCharges = 0;
  }
}

// Lowers a castle from its drawn position until two feet touch ground.
// False when it falls out of the battlefield or its body is in the ground.
bool DropCastle(PlayerSlot& p) {
  for (;;) {
    if (static_cast<int32_t>(p.y) > kWorldHeight) return false;
    const int32_t x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(p.y);
    const int feet = FootProbesTouching(x, y);
    // Tested before the foot count is accepted, so a spot with two feet down is still refused when
    // the body overlaps ground.
    if (FramesOverlap(MainFrame(kCastleBodyMask), x, y, Battlefield(), 0, 0)) return false;
    if (feet >= 2) return true;
    p.y += kFootProbeHeight;
  }
}

// Draws positions for castle i until one is accepted; false after the limit.
bool PlaceCastle(int i) {
  PlayerSlot& p = game.players[i];
  for (int draws = 1; draws <= kPlacementDrawLimit; ++draws) {
    p.x = static_cast<float>(RandomFloat(1375) + 40.0);
    p.y = static_cast<float>(RandomFloat(680) + 10.0);
    bool crowded = false;
    for (int j = 0; j < i; ++j) {
      // Only the horizontal gap counts, so no castle is placed above another, however different
      // their heights.
      if (std::fabs(p.x - game.players[j].x) < kCastleBoxWidth) crowded = true;
    }
    if (crowded || !DropCastle(p)) continue;
    // The first castle has no neighbours: nearest would keep its maximum value and the 700 limit
    // below would refuse every draw.
    if (i == 0) return true;
    int32_t nearest = std::numeric_limits<int32_t>::max();
    bool tooNear = false;
    for (int j = 0; j < i; ++j) {
      const PlayerSlot& q = game.players[j];
      const int32_t d = CastleDistance(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), static_cast<int16_t>(q.x),
                                       static_cast<int16_t>(q.y));
      // With 4 players a castle must be at least 250 from every earlier one, and at most 700 from
      // the nearest of them.
      if (d < 1000 / game.PlayerCount) tooNear = true;
      if (d < nearest) nearest = d;
    }
    if (tooNear || nearest > 700) continue;
    return true;
  }
  return false;
}

// The last resort when no landscape tried could hold the castles: stand them
// in a row across the battlefield, each as low as its feet let it go.
void StandCastlesInARow() {
  const int n = game.PlayerCount;
  for (int i = 0; i < n; ++i) {
    PlayerSlot& p = game.players[i];
    // Four castles get x = 40, 498, 956 and 1415; the divisor 1 avoids dividing by zero for a
    // single castle.
    p.x = 40.0f + static_cast<float>(1375 * i / (n > 1 ? n - 1 : 1));
    p.y = 10.0f;
    // Unlike DropCastle this ignores the body mask and stops near the bottom edge, so it cannot
    // fail.
    while (p.y < kWorldHeight - kCastleBoxHeight &&
           FootProbesTouching(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)) < 2) {
      p.y += kFootProbeHeight;
    }
  }
}

}  // namespace

// All probes are tested at the same point; only their frames differ.
int FootProbesTouching(int32_t x, int32_t y) {
  int touching = 0;
  for (int f = kFootProbeFirst; f <= kFootProbeLast; ++f) {
    if (FramesOverlap(MainFrame(f), x, y + kFootProbeDrop, Battlefield(), 0, 0)) touching += 1;
  }
  return touching;
}

bool PlaceCastlesOnBattlefield() {
  ClearCastleRecords();
  for (int i = 0; i < game.PlayerCount; ++i) {
    if (!PlaceCastle(i)) return false;
  }
  return true;
}

void PlaceCastleRecords() {
  BuildBattlefield();
  for (int landscapes = 1; !PlaceCastlesOnBattlefield(); ++landscapes) {
    char line[96];
    // The 20th failure ends the search on the landscape already built. Clearing the records first
    // means that castles which had found a place join the row too.
    if (landscapes >= kPlacementLandscapeLimit) {
      std::snprintf(line, sizeof line, "no place for the castles on %i landscapes: castles stood in a row", landscapes);
      WriteLogUtf8(line);
      ClearCastleRecords();
      StandCastlesInARow();
      break;
    }
    // A landscape with no room for the castles would hold the round forever:
    // give it up and build the next one of the catalogue.
    std::snprintf(line, sizeof line, "no place for the castles on landscape %i", game.LandscapeIndex);
    WriteLogUtf8(line);
    SelectLandscape((game.LandscapeIndex + 1) % kLandscapeCount);
    BuildBattlefield();
  }
}

void RestoreCastlePictures() {
  for (int i = 0; i < game.PlayerCount; ++i) {
    const int source = game.players[i].upgradeLevel == 0 ? kCastleFrame : kUpgradedCastleFrame;
    SpriteFrame& picture = CastlePicture(i);
    DrawFrame(picture.surface.get(), MainFrame(source), 0, 0);
  }
}

// Changes only the speed; ApplyCastleFall does the moving. At FrameScale 1 a castle gains 0.2 a
// call, reaching 15 after about 75 calls.
void UpdateCastleFall() {
  for (int i = 0; i < game.PlayerCount; ++i) {
    PlayerSlot& p = game.players[i];
    const int feet = FootProbesTouching(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    if (feet >= 2 || p.vy >= 15.0f) {
      p.vy = 0;
    } else {
      p.vy += game.FrameScale * 0.2f;
    }
  }
}

void ApplyCastleFall() {
  for (int i = 0; i < game.PlayerCount; ++i) game.players[i].y += game.players[i].vy;
}

// The result is truncated: offsets of 10 and 10 give 14.
int32_t CastleDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t dx = x1 - x2, dy = y1 - y2;
  return static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

int CastleWidth() { return MainFrame(kCastleFrame).width; }

float LaunchPointX(const PlayerSlot& p) {
  return static_cast<float>(p.x + static_cast<float>(CastleWidth() / 2) - 5.0);
}

float LaunchPointY(const PlayerSlot& p) { return static_cast<float>(p.y + 10.0); }

// Each player has a separate frame, so damage to one castle's picture leaves the others intact.
SpriteFrame& CastlePicture(int player) { return MainSprites[kCastlePictureFirst + player]; }

void HashCastlePicturesInto(StateHasher& h) {
  for (int i = 0; i < game.PlayerCount && i < kPlayerSlots; ++i) HashFrameInto(h, CastlePicture(i));
}

FramePlacement CastlePlacement(int player) {
  const PlayerSlot& p = game.players[player];
  return {kCastlePictureFirst + player, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
}

// Does not look at shieldCharges; the caller decides whether a shield is up.
FramePlacement ShieldPlacement(const PlayerSlot& p) {
  return {animation.shield, static_cast<int32_t>(p.x) - 10, static_cast<int32_t>(p.y) - 30};
}

// The angles are shared by all players, so add-ons with the same k circle in step. At angle 0 the
// sine is 0 and the cosine 1: add-on 0 is then centred 60 + 20 = 80 below p.y.
void AddOnCentre(const PlayerSlot& p, int k, int32_t* cx, int32_t* cy) {
  const float a = game.OrbitAngle[k];
  const float s = static_cast<float>(std::sin(static_cast<double>(a)));
  const float c = static_cast<float>(std::cos(static_cast<double>(a)));
  const float halfWidth = static_cast<float>(CastleWidth() / 2);
  *cx = static_cast<int32_t>(s * kAddOnRadius[k] + p.x + halfWidth - 5.0);
  if (k == 4) {
    *cy = static_cast<int32_t>(p.y) + 65;
  } else {
    *cy = static_cast<int32_t>(c * kAddOnRadius[k] + p.y + 20.0);
  }
}

FramePlacement AddOnPlacement(const PlayerSlot& p, int k) {
  int frame = kAddOnFrame4;
  if (k <= 1)
    frame = animation.addOnA;
  else if (k <= 3)
    frame = animation.addOnB;
  int32_t cx = 0, cy = 0;
  AddOnCentre(p, k, &cx, &cy);
  const SpriteFrame& f = MainFrame(frame);
  // Subtracting half the frame's own size keeps the centre steady when animation steps differ in
  // size.
  return {frame, cx - f.width / 2, cy - f.height / 2};
}

}  // namespace torvane
