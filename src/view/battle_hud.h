// What the battle screen shows beyond its classic picture, drawn only while
// the player's additions are on (state/preferences.h): each castle's owner
// and damage over it, an overview of the whole field in the top right corner,
// the sight's angle and the charge as numbers over the power bar with a mark
// at the last shot's power, and the turn timer labelled in seconds. And the
// band over a paused battle, which is drawn whatever the additions say.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace torvane {

// Everything above, on the battlefield picture in the back buffer.
void DrawHudAdditions(plat::Surface* back);

// The turn timer's text: "TIME 13", whole seconds rounded up ("13" on a
// screen narrower than 640).
std::string TurnTimerText(int32_t turnTime);
// The sight's angle in degrees as players read it: 0 to the right, 90
// straight up, 180 to the left, counting anticlockwise (0..359).
int SightDegrees(float sightAngle);
// What is left of a castle, in percent: 100 undamaged, 0 at the damage that
// brings it down.
int CastleStrength(int16_t damage);

// Where the overview of the field stands on the screen.
struct OverviewBox {
  int32_t x, y, w, h;
};
OverviewBox OverviewPlace();

// A line over the battle for a few seconds (with the additions on): a network
// game's news, as "ANN left the game". Windows-1251.
void PostNotice(const std::string& text);

// While the battle runs fast, with nobody here to act, a line says so.
void SetFastForwardLine(bool on);

// The band over a paused battle: "PAUSED" and how to play on.
void DrawPausedOverlay(plat::Surface* back);
// The band over a network game's battle waiting for players who left (their
// names, Windows-1251) to come back.
void DrawWaitingOverlay(plat::Surface* back, const std::string& names);

}  // namespace torvane
