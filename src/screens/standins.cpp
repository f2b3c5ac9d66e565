/*
 * Gives the screens a weapon table, a pool of menu sparks and a game loop without a battle.
 * RoundLoop credits every player with a won round, shows the results and opens the store, over and
 * over. The battlefield is a black fill and loading the landscapes does nothing.
 */
#include "screens/standins.h"

#include "audio/sound_mixer.h"
#include "game/game_state.h"
#include "gfx/display.h"
#include "gfx/sprite_set.h"
#include "game/random.h"
#include "screens/end_of_round.h"
#include "screens/store.h"

namespace torvane::standin {
namespace {

struct WeaponRow {
  std::string name;
  int32_t price;
  int storeIcon;
};

// The position in the table is the weapon's number, so rows must not be reordered.
const std::array<WeaponRow, kWeaponCount> kWeapons = {{
    {"ARROW", 0, 106},
    {"BIG ARROW", 1400, 382},
    {"GRENADE", 450, 183},
    {"SUPER GRENADE", 1900, 327},
    {"DIRECT MISSILE", 1000, 234},
    {"BALLOON", 2300, 376},
    {"DEFENSE", 1200, 445},
    {"GROUND DEFENSE", 900, 254},
    {"BALL GRENADE", 1500, 362},
    {"GIMLET", 250, 291},
    {"UPGRADE CASTLE", 12000, 519},
}};

// The remainder keeps the index inside the eleven rows: weapon 11 reads row 0, and 12 reads row 1.
const WeaponRow& Row(int weapon) { return kWeapons[static_cast<size_t>(weapon) % kWeapons.size()]; }

// Where the last spark was made, so that a still pointer makes no more.
float g_lastSparkX = 0, g_lastSparkY = 0;

}  // namespace

const std::string& WeaponName(int weapon) { return Row(weapon).name; }
int32_t WeaponPrice(int weapon) { return Row(weapon).price; }
int WeaponStoreIcon(int weapon) { return Row(weapon).storeIcon; }

std::array<Spark, kSparkSlots> menuSparks;

void ClearSparks() { menuSparks.fill(Spark{}); }

void UpdateSparks() {
  for (Spark& s : menuSparks) {
    if (s.x == 0.0f) continue;
    s.y += s.vy;
    s.vy += 0.05f;
    if (game.SlowTickCounter == 0) s.age += 1;
    if (s.age >= 8) s = Spark{};
  }
  if (game.LeftButton.load() == 0) return;
  const SpriteFrame& f = MainSprites[540];
  const float sx = static_cast<float>(game.MousePos[0] - f.width / 2);
  const float sy = static_cast<float>(game.MousePos[1] - f.height / 2);
  if (sx == g_lastSparkX || sy == g_lastSparkY) return;
  for (Spark& s : menuSparks) {
    if (s.x != 0.0f) continue;
    // The offset depends on Rand(): 0 moves the spark by -5 pixels and 32767 by +5.
    s.x = static_cast<float>(sx + Rand() * 10 / 32767.0 - 5);
    s.y = static_cast<float>(sy + Rand() * 10 / 32767.0 - 5);
    s.vy = 0;
    // Integer division: 20000 * 5 / 32767 gives age 3.
    s.age = static_cast<int16_t>(Rand() * 5 / 32767);
    g_lastSparkX = sx;
    g_lastSparkY = sy;
    return;
  }
}

void LoadLandscapeCatalogue() {}

void DrawBattlefield() { FillSurface(BackBuffer(), 0); }

void RoundLoop() {
  for (;;) {
    game.RoundTime = kRoundTime;
    for (int i = 0; i < game.PlayerCount; ++i) {
      // Everyone counts as a survivor, so each player gets the same bonus and win.
      PlayerSlot& p = game.players[i];
      p.destroyed = 0;
      p.money += kSurvivalBonus;
      p.roundsWon += 1;
    }
    mixer.StopAll();
    mixer.ReleaseAll();
    ShowRoundResults();
    // The store's 1 is the only way out; no number of rounds ends this loop.
    if (RunStore() == 1) return;
  }
}

}  // namespace torvane::standin
