// "options.txt": the player's choices that the classic settings files have
// no room for, kept beside them in the settings folder.
//
// The file is text, one choice a line, `name = value`; `#` starts a comment:
//   turn-seconds = 25
//   rounds = 0
//   additions = on
//   full-screen = on
// A choice the file does not name keeps its default, and a name the game does
// not know is passed over (a newer game may have written it). A value that
// cannot be read makes the whole file damaged: the defaults play and one
// message names the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane {

inline constexpr const char* kPreferencesFile = "options.txt";

struct Preferences {
  // Seconds a player has for a turn. The timer counts twenty steps a second
  // at normal speed, so the classic 500 steps are 25 s.
  int32_t turnSeconds = 25;
  // Rounds a game lasts; 0 plays on until the players leave.
  int32_t rounds = 0;
  // What the game draws over the classic screens: the labels over the
  // castles, the overview of the field, the aiming numbers, the store's
  // descriptions, the results' headings. Off gives the classic pictures.
  bool additions = true;
  // Full screen, or a window (the command line's --window always gives one).
  bool fullScreen = true;

  bool operator==(const Preferences&) const = default;
};

inline constexpr int32_t kMinTurnSeconds = 5;
inline constexpr int32_t kMaxTurnSeconds = 300;
inline constexpr int32_t kMaxRounds = 99;
// Timer steps a second at normal speed.
inline constexpr int32_t kTurnStepsPerSecond = 20;

// The choices in play.
extern Preferences preferences;

// The turn timer's starting value for the chosen length.
int32_t TurnTimeSteps(const Preferences& p);

// The file's text for `p`, and `p` read back from such a text: nullopt, with
// *error saying where and why, when a line cannot be read.
std::string FormatPreferences(const Preferences& p);
std::optional<Preferences> ParsePreferences(const std::string& text, std::string* error);

// A network game plays with the host's turn length and round count on every
// computer: when set, they replace what "options.txt" says.
struct SharedPreferences {
  int32_t turnSeconds = 25;
  int32_t rounds = 0;
};
extern std::optional<SharedPreferences> sharedPreferences;

// Reads "options.txt" into `preferences`. Without the file the defaults play;
// a damaged one gives the defaults and one message saying what is wrong.
void ReadPreferences();
// Writes `preferences` as the other settings are written; false, with a
// message shown, when it cannot be written.
bool SavePreferences();

}  // namespace torvane
