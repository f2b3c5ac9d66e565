// The battle's part of the hash the computers of a network game compare:
// everything of a round that the state dump does not hold.
#pragma once

#include "state/state_hash.h"

namespace torvane {

// Adds, in this order: the projectiles (explosions in flight among them) and
// the behaviour scripts, the debris, the bonus crates, the weather, the
// castle pictures, the terrain, and the counters that decide the battle.
void HashBattleInto(StateHasher& h);

}  // namespace torvane
