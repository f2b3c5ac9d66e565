#include "state/preferences.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "state/settings.h"

namespace torvane {

Preferences preferences;

namespace {

// A real file is a few lines.
constexpr size_t kMaxPreferencesFileBytes = 64u << 10;

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::optional<int32_t> Number(const std::string& text, int32_t low, int32_t high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < low || v > high) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<bool> Switch(const std::string& text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

// A line quoted for a message: at most 60 bytes, odd bytes as \xNN.
std::string Quote(const std::string& line) {
  std::string out = "\"";
  for (size_t i = 0; i < line.size() && i < 60; ++i) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += std::string("\\x") + kHex[ch >> 4] + kHex[ch & 15];
    }
  }
  if (line.size() > 60) out += "...";
  return out + "\"";
}

}  // namespace

int32_t TurnTimeSteps(const Preferences& p) { return p.turnSeconds * kTurnStepsPerSecond; }

std::string FormatPreferences(const Preferences& p) {
  std::string out = "# Torvane's options: name = value\n";
  out += "turn-seconds = " + std::to_string(p.turnSeconds) + "\n";
  out += "rounds = " + std::to_string(p.rounds) + "  # 0: no end\n";
  out += std::string("additions = ") + (p.additions ? "on" : "off") + "\n";
  out += std::string("full-screen = ") + (p.fullScreen ? "on" : "off") + "\n";
  return out;
}

std::optional<Preferences> ParsePreferences(const std::string& text, std::string* error) {
  Preferences p;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string whole = line;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (Trim(line).empty()) continue;
    const auto eq = line.find('=');
    const std::string name = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    bool ok = eq != std::string::npos && !name.empty();
    if (ok && name == "turn-seconds") {
      const auto v = Number(value, kMinTurnSeconds, kMaxTurnSeconds);
      if ((ok = v.has_value())) p.turnSeconds = *v;
    } else if (ok && name == "rounds") {
      const auto v = Number(value, 0, kMaxRounds);
      if ((ok = v.has_value())) p.rounds = *v;
    } else if (ok && name == "additions") {
      const auto v = Switch(value);
      if ((ok = v.has_value())) p.additions = *v;
    } else if (ok && name == "full-screen") {
      const auto v = Switch(value);
      if ((ok = v.has_value())) p.fullScreen = *v;
    }
    if (!ok) {
      if (error) {
        *error = std::string(kPreferencesFile) + " line " + std::to_string(lineNo) + ": " +
                 (eq == std::string::npos || name.empty() ? "no 'name ='" : "a value out of range") + " in " +
                 Quote(whole);
      }
      return std::nullopt;
    }
  }
  return p;
}

std::optional<SharedPreferences> sharedPreferences;

namespace {

void ReadPreferencesFile() {
  const plat::FileRead read = plat::ReadRegularFile(kPreferencesFile, kMaxPreferencesFileBytes);
  preferences = Preferences{};
  if (read.status == plat::FileReadStatus::Missing) return;  // nothing chosen yet
  std::string error;
  if (read.status != plat::FileReadStatus::Ok) {
    error = plat::DescribeFileProblem(kPreferencesFile, read.status);
  } else if (auto p = ParsePreferences(std::string(read.bytes.begin(), read.bytes.end()), &error)) {
    preferences = *p;
    return;
  }
  plat::ShowMessage(error + ": the default options are used");
  WriteLogUtf8(error);
}

}  // namespace

void ReadPreferences() {
  ReadPreferencesFile();
  if (!sharedPreferences) return;
  preferences.turnSeconds = sharedPreferences->turnSeconds;
  preferences.rounds = sharedPreferences->rounds;
}

bool SavePreferences() {
  const std::string text = FormatPreferences(preferences);
  std::string reason;
  if (SaveFileAtomically(kPreferencesFile, std::vector<uint8_t>(text.begin(), text.end()), &reason)) return true;
  plat::ShowMessage(std::string("no save ") + kPreferencesFile + ": " + reason);
  return false;
}

}  // namespace torvane
