// STAND-INS for pieces of other modules that the screens need and that are
// not in the tree yet: the weapon tables, the menu sparks, the landscape
// catalogue loader, the battlefield picture and the round loop. Each lives in
// namespace `standin` so that it can never clash with the real one; when the
// real module lands, its callers switch to it and this file goes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torvane::standin {

// ---- Weapons catalogue (combat) ----
// Names, prices and store icons of weapons 0..10.
const std::string& WeaponName(int weapon);
int32_t WeaponPrice(int weapon);
int WeaponStoreIcon(int weapon);

// ---- Menu sparks (combat, explosions) ----
struct Spark {
  float x = 0, y = 0;  // screen pixels; x = 0 marks a free slot
  float vy = 0;
  int16_t age = 0;
};
constexpr int kSparkSlots = 100;
extern std::array<Spark, kSparkSlots> menuSparks;
void ClearSparks();
void UpdateSparks();

// ---- Landscape catalogue ----
void LoadLandscapeCatalogue();

// ---- Battlefield view ----
// The frozen battle behind the end-of-round screen and the quit question:
// until the view exists, a black picture.
void DrawBattlefield();

// ---- Round loop ----
// Until the battle arrives, a game is a row of rounds that end at once with
// every castle standing: the survival bonus, the end-of-round screen and the
// store, until the store reports that the players left.
void RoundLoop();

}  // namespace torvane::standin
