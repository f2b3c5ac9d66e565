/*
 * Converts the options between a Preferences record and its text, and holds the record in play.
 * ReadPreferences loads the file through ParsePreferences, then lays the host's shared values over
 * the result. Parsing fills a local record, so a refused text never leaves `preferences` half
 * changed.
 */
#include "state/preferences.h"

#include <cstdlib>

#include "state/key_value_file.h"

namespace torvane {

Preferences preferences;

namespace {

std::optional<int32_t> Number(const std::string& text, int32_t low, int32_t high) {
  // Digits only, so a sign or an inner space is refused. Nine of them stay below 1,000,000,000,
  // which fits int32_t and cannot overflow strtol.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < low || v > high) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<bool> Switch(const std::string& text) {
  // The match is exact: "On" or "1" is refused.
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

}  // namespace

int32_t TurnTimeSteps(const Preferences& p) { return p.turnSeconds * kTurnStepsPerSecond; }

std::string FormatPreferences(const Preferences& p) {
  std::string out = "# Torvane's options: name = value\n";
  out += "turn-seconds = " + std::to_string(p.turnSeconds) + "\n";
  // ReadKeyValueText drops the trailing comment, so the value reads back as a bare number.
  out += "rounds = " + std::to_string(p.rounds) + "  # 0: no end\n";
  out += std::string("additions = ") + (p.additions ? "on" : "off") + "\n";
  out += std::string("full-screen = ") + (p.fullScreen ? "on" : "off") + "\n";
  return out;
}

std::optional<Preferences> ParsePreferences(const std::string& text, std::string* error) {
  Preferences p;
  const auto take = [&p](const std::string& name, const std::string& value) -> const char* {
    const char* const kOutOfRange = "a value out of range";
    // A line such as `= 5` does have an '=', so ReadKeyValueText passes it on and the empty name
    // is caught here.
    if (name.empty()) return "no 'name ='";
    if (name == "turn-seconds") {
      const auto v = Number(value, kMinTurnSeconds, kMaxTurnSeconds);
      if (!v) return kOutOfRange;
      p.turnSeconds = *v;
    } else if (name == "rounds") {
      const auto v = Number(value, 0, kMaxRounds);
      if (!v) return kOutOfRange;
      p.rounds = *v;
    } else if (name == "additions" || name == "full-screen") {
      const auto v = Switch(value);
      if (!v) return kOutOfRange;
      (name == "additions" ? p.additions : p.fullScreen) = *v;
    }
    return nullptr;  // a name a newer game may have written is passed over
  };
  if (!ReadKeyValueText(text, kPreferencesFile, "no 'name ='", take, error)) return std::nullopt;
  return p;
}

std::optional<SharedPreferences> sharedPreferences;

void ReadPreferences() {
  preferences = ReadKeyValueFile(kPreferencesFile, "the default options are used", Preferences{}, ParsePreferences);
  // The shared values go in after the read, so they hold even when the file is missing or damaged.
  // The other two choices stay this computer's own.
  if (!sharedPreferences) return;
  preferences.turnSeconds = sharedPreferences->turnSeconds;
  preferences.rounds = sharedPreferences->rounds;
}

bool SavePreferences() { return SaveKeyValueFile(kPreferencesFile, FormatPreferences(preferences)); }

}  // namespace torvane
