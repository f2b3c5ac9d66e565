/*
 * Checks the constant weapon data against values worked out separately: exact fractions for speeds
 * and gravities, the crater formula for explosion rows, and plain tables for pictures, sounds,
 * names and prices. Nothing here runs a battle or changes shared state, so the tests can run in
 * any order. Two numberings meet: kinds count from 1 and go to 14, while weapons, as used for
 * names, prices and launch divisors, count from 0.
 */
#include "combat/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/explosions.h"

namespace torvane {
namespace {

// The float nearest to num / den: no neighbour of f lies closer.
bool IsNearestFloat(float f, long double num, long double den) {
  // The comparison is done in long double so that its own rounding does not decide the result. A
  // whole number such as 10 / 1 gives an error of 0, and an exact tie between two floats passes.
  const long double exact = num / den;
  const long double error = std::fabs(static_cast<long double>(f) - exact);
  const long double below = std::fabs(static_cast<long double>(std::nextafter(f, -INFINITY)) - exact);
  const long double above = std::fabs(static_cast<long double>(std::nextafter(f, INFINITY)) - exact);
  return error <= below && error <= above;
}

// Top speed and gravity are kept as numerator and denominator, so a row states the intended value
// without rounding. Kind 2 has 26 / 3, about 8.667, and 14 / 100.
struct SpeedCase {
  int kind;
  long double maxNum, maxDen, gravNum, gravDen;
};

TEST(Weapons, SpeedsAndGravitiesAreTheNearestFloatsOfTheirFractions) {
  const SpeedCase cases[] = {
      {1, 10, 1, 1, 15},   {2, 26, 3, 14, 100},  {3, 28, 3, 14, 150}, {4, 28, 3, 1, 10},  {5, 10, 1, 1, 30},
      {6, 26, 3, 14, 150}, {7, 10, 1, 2, 10},    {8, 26, 3, 14, 150}, {9, 8, 1, 11, 150}, {10, 10, 1, 1, 15},
      {11, 8, 1, 1, 30},   {12, 26, 3, 14, 150}, {13, 10, 1, 1, 15},  {14, 8, 1, 1, 30},
  };
  for (const SpeedCase& c : cases) {
    const WeaponDef& d = WeaponDefOfKind(c.kind);
    EXPECT_TRUE(IsNearestFloat(d.maxSpeed, c.maxNum, c.maxDen)) << "kind " << c.kind;
    EXPECT_TRUE(IsNearestFloat(d.gravity, c.gravNum, c.gravDen)) << "kind " << c.kind;
  }
}

// The divisors fit 100 / top speed, truncated: 26 / 3 gives 11.5 and so 11, 28 / 3 gives 10.7 and
// so 10, and 8 gives 12.5 and so 12.
TEST(Weapons, HumanLaunchDivisorsFollowFromTheTopSpeeds) {
  const int divisors[10] = {10, 11, 10, 10, 10, 11, 10, 11, 12, 10};
  for (int w = 0; w < 10; ++w) EXPECT_EQ(LaunchSpeedDivisor(w), divisors[w]) << "weapon " << w;
}

TEST(Weapons, CraterRadiiFollowFromTheExplosionRows) {
  // radius = trunc((E + A - 17) * 4.5 / 2) + 10 with A = ticks + 1, then
  // one less per further crater.
  struct Case {
    int kind;
    std::vector<int> radii;
  };
  // Truncation makes the steps uneven. For kind 10 the bracket runs from 19 down to 15, and 2.25
  // times that is 42.75, 40.5, 38.25, 36 and 33.75, giving 52, 50, 48, 46 and 43.
  const Case cases[] = {
      {1, {30}},  {2, {50}},
      {3, {34}},  {4, {52}},
      {5, {34}},  {6, {41}},
      {9, {48}},  {10, {52, 50, 48, 46, 43}},
      {11, {21}}, {13, {48, 46, 43, 41, 39}},
      {14, {21}},
  };
  for (const Case& c : cases) {
    const WeaponDef& d = WeaponDefOfKind(c.kind);
    // Has to stop the test on a mismatch, since the loop below goes by the length of the expected
    // list.
    ASSERT_EQ(d.craterCount, c.radii.size()) << "kind " << c.kind;
    for (size_t i = 0; i < c.radii.size(); ++i) {
      const int a = d.explosionTicks + 1 - static_cast<int>(i);
      EXPECT_EQ(CraterRadius(d.explosionFrame + a), c.radii[i]) << "kind " << c.kind << " crater " << i;
    }
  }
  EXPECT_EQ(WeaponDefOfKind(8).buildsWall, 1);
  EXPECT_EQ(WeaponDefOfKind(12).buildsWall, 1);
}

// Entry 0, shown until a heading is computed, shares the picture of heading 1. From there 36
// headings take consecutive pictures, so the last is first + 35: 106 becomes 141.
TEST(Weapons, FlightPicturesRunThroughTheHeadings) {
  struct Case {
    int kind, first, last;
  };
  for (const Case& c :
       {Case{1, 106, 141}, Case{2, 147, 182}, Case{5, 203, 238}, Case{10, 291, 326}, Case{13, 291, 326}}) {
    const WeaponDef& d = WeaponDefOfKind(c.kind);
    EXPECT_EQ(d.frames[0], c.first);
    EXPECT_EQ(d.frames[1], c.first);
    EXPECT_EQ(d.frames[36], c.last);
  }
  for (int kind : {3, 4, 6, 7, 8, 9, 11, 12, 14}) {
    const WeaponDef& d = WeaponDefOfKind(kind);
    for (uint16_t f : d.frames) EXPECT_EQ(f, d.frames[0]) << "kind " << kind;
  }
}

TEST(Weapons, OnlyThePlayersWeaponsFollowTheCameraAndPay) {
  for (int kind = 1; kind <= 14; ++kind) {
    const WeaponDef& d = WeaponDefOfKind(kind);
    const int expected = kind <= 11 ? 1 : 0;
    EXPECT_EQ(d.cameraFollows, expected) << "kind " << kind;
    EXPECT_EQ(d.paysShooter, expected) << "kind " << kind;
    EXPECT_EQ(d.childOffsetX, 0.0f);
    EXPECT_EQ(d.childOffsetY, 0.0f);
  }
  // These are the kinds that the super grenade and the balloon release in flight. With the offsets
  // of 0 checked above, a child gets no shift from its parent.
  EXPECT_EQ(WeaponDefOfKind(4).childKind, 3);
  EXPECT_EQ(WeaponDefOfKind(6).childKind, 11);
}

TEST(Weapons, SoundsOfEachKind) {
  // The columns are flight, launch end, explosion and bounce, one row per kind starting at kind 1.
  // A 0 means no sound.
  const int sounds[14][4] = {{8, 0, 21, 0},  {8, 0, 13, 0}, {9, 0, 15, 4}, {10, 3, 13, 4}, {8, 0, 21, 0},
                             {10, 0, 13, 0}, {0, 0, 13, 0}, {9, 0, 19, 0}, {12, 0, 20, 5}, {9, 16, 13, 0},
                             {7, 0, 14, 0},  {0, 0, 19, 0}, {0, 0, 13, 0}, {0, 0, 14, 0}};
  for (int kind = 1; kind <= 14; ++kind) {
    const WeaponDef& d = WeaponDefOfKind(kind);
    EXPECT_EQ(d.flightSound, sounds[kind - 1][0]) << kind;
    EXPECT_EQ(d.launchEndSound, sounds[kind - 1][1]) << kind;
    EXPECT_EQ(d.explosionSound, sounds[kind - 1][2]) << kind;
    EXPECT_EQ(d.bounceSound, sounds[kind - 1][3]) << kind;
  }
}

TEST(Weapons, NamesPricesIconsAndTheNewGameStock) {
  struct Case {
    const char* name;
    int price, icon;
  };
  const Case cases[11] = {{"ARROW", 0, 106},
                          {"BIG ARROW", 1400, 382},
                          {"GRENADE", 450, 183},
                          {"SUPER GRENADE", 1900, 327},
                          {"DIRECT MISSILE", 1000, 234},
                          {"BALLOON", 2300, 376},
                          {"DEFENSE", 1200, 445},
                          {"GROUND DEFENSE", 900, 254},
                          {"BALL GRENADE", 1500, 362},
                          {"GIMLET", 250, 291},
                          {"UPGRADE CASTLE", 12000, 519}};
  for (int w = 0; w < 11; ++w) {
    // Wrapped in std::string so that the text is compared and not the address of two literals.
    EXPECT_EQ(std::string(WeaponNames[w]), cases[w].name);
    EXPECT_EQ(WeaponPrices[w], cases[w].price);
    EXPECT_EQ(WeaponStoreIcons[w], cases[w].icon);
  }
  // The stock has ten entries against eleven names: the last item, UPGRADE CASTLE, has a price and
  // an icon but no count here.
  EXPECT_EQ(NewGameInventory, (std::array<int16_t, 10>{10000, 1, 1, 1, 0, 1, 1, 1, 1, 10}));
}

}  // namespace
}  // namespace torvane
