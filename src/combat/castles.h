// The castle records: placing every player's castle on a new battlefield,
// restoring the castle pictures for the round, letting a castle fall when the
// ground under it is cut away, and the geometry of the DEFENSE shield and of
// the upgrade add-ons that circle an upgraded castle.
#pragma once

#include <cstdint>

#include "gfx/sprite_set.h"
#include "state/game_state.h"
#include "state/state_hash.h"

namespace torvane {

constexpr int kAddOns = 5;

// Placement gives up on a landscape after this many positions drawn for one
// castle, and goes on to the next landscape of the catalogue; after this many
// landscapes it stands the remaining castles in a row.
constexpr int kPlacementDrawLimit = 100000;
constexpr int kPlacementLandscapeLimit = 20;

// A frame and the battlefield position of its top-left corner.
struct FramePlacement {
  int frame = 0;
  int32_t x = 0, y = 0;
};

// Builds the battlefield, then places the castle of every taking-part player
// and clears the bonus crates.
void PlaceCastleRecords();
// Places the castles on the battlefield as it stands; false when some castle
// found no place within the draw limit.
bool PlaceCastlesOnBattlefield();
// Copies the plain or the upgraded castle picture onto each player's castle
// picture, undoing last round's erosion.
void RestoreCastlePictures();
// Per frame: a castle with fewer than two feet on the ground speeds up its
// fall; one standing (or falling at 15 or more) stops.
void UpdateCastleFall();
void ApplyCastleFall();

int32_t CastleDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// How many of the four foot probes, placed at (x, y + kFootProbeDrop), touch the
// battlefield picture.
int FootProbesTouching(int32_t x, int32_t y);

// The width of the castle picture (kCastleFrame).
int CastleWidth();
// Where a castle's shots start: (x + w / 2 - 5, y + 10).
float LaunchPointX(const PlayerSlot& p);
float LaunchPointY(const PlayerSlot& p);

// The castle picture of a player and where it stands.
SpriteFrame& CastlePicture(int player);
FramePlacement CastlePlacement(int player);
// The shield picture of the current animation step, when it stands.
FramePlacement ShieldPlacement(const PlayerSlot& p);
// Add-on k (0..4): the world point its picture is centred on, and its picture
// of the current animation step placed there.
void AddOnCentre(const PlayerSlot& p, int k, int32_t* cx, int32_t* cy);
FramePlacement AddOnPlacement(const PlayerSlot& p, int k);

// Adds the castle picture of every taking-part player, as explosions have
// eroded it, to the hash.
void HashCastlePicturesInto(StateHasher& h);

}  // namespace torvane
