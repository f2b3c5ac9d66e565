/*
 * Runs one hasher through the battle modules in turn and adds the active projectile count itself,
 * so computers being compared must keep to the same sequence.
 */
#include "combat/battle_hash.h"

#include "combat/castles.h"
#include "combat/explosions.h"
#include "combat/projectiles.h"
#include "combat/weather.h"
#include "landscape/battlefield.h"
#include "state/counters.h"
#include "state/game_state.h"

namespace torvane {

void HashBattleInto(StateHasher& h) {
  HashProjectilesInto(h);
  h.Add(game.ProjectilesActive);
  HashDebrisInto(h);
  HashBonusCratesInto(h);
  HashWeatherInto(h);
  HashCastlePicturesInto(h);
  HashTerrainInto(h);
  HashCountersInto(h);
}

}  // namespace torvane
