// The keys the player plays a battle with, and "controls.txt", where the
// player's own choice is kept (in the folder of the other settings).
//
// The file is text, one action a line, `action = key`; `#` starts a comment:
//   fire = Space
//   sight-left = Left
//   weapon-3 = F3
// A key is its name (the letters, digits, F1..F12, Space, Left, Escape...,
// see KeyName) or a virtual-key code in hex (0x41). An action the file does
// not name keeps its default key. Keys are the game's virtual-key codes, the
// ones the input layer hands over; the menus and the name field always take
// the keys as they are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace torvane {

enum class Action {
  Fire,  // hold to charge, let go to fire
  SightLeft,
  SightRight,
  Weapon1,  // Weapon1..Weapon10: the ten fired weapons, in the weapon bar's order
  Weapon10 = Weapon1 + 9,
  Leave,  // leave the game (asks first)
};
constexpr int kActionCount = static_cast<int>(Action::Leave) + 1;

inline constexpr const char* kControlsFile = "controls.txt";

struct Controls {
  std::array<int32_t, kActionCount> keys{};

  int32_t KeyFor(Action a) const { return keys[static_cast<size_t>(a)]; }
  void Bind(Action a, int32_t key) { keys[static_cast<size_t>(a)] = key; }
  // The first action (in the order above) bound to `key`.
  std::optional<Action> ActionFor(int32_t key) const;
  // Another action bound to the same key as `a`, if any.
  std::optional<Action> SharedWith(Action a) const;
  bool operator==(const Controls&) const = default;
};

// Space fires, the arrows turn the sight, 1..9 and 0 choose the weapons and
// Escape leaves.
Controls DefaultControls();

// The bindings in play.
extern Controls controls;

// The action's name in the file ("fire", "weapon-10") and for the player.
const char* ActionName(Action a);
const char* ActionTitle(Action a);

// A key's name ("A", "7", "F5", "Space", "Left"), or its code in hex
// ("0xBA") for a key without one.
std::string KeyName(int32_t key);
// The key a name or a hex code stands for (names in any case); nullopt for
// neither, or for a code outside 1..0xFE.
std::optional<int32_t> KeyFromName(const std::string& name);

// The file's text for `c`, and `c` read back from such a text: nullopt, with
// *error saying where and why, when a line cannot be read.
std::string FormatControls(const Controls& c);
std::optional<Controls> ParseControls(const std::string& text, std::string* error);

// Reads "controls.txt" into `controls`. Without the file the defaults play;
// a damaged file gives the defaults and one message saying what is wrong.
void ReadControls();
// Writes `controls` to "controls.txt" as the other settings are written;
// false, with a message shown, when it cannot be written.
bool SaveControls();

}  // namespace torvane
