// The replay corpus: recorded games (cases.txt, one input script each) played
// headless by the game program, whose final state, round summary and chosen
// pictures must come out exactly as recorded. A change that alters any of
// them changes the game's behaviour.
//
// With TORVANE_RECORD_REPLAYS=1 the cases write their expected files instead
// of comparing (each reports itself skipped, naming what it wrote).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/data_folder.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The corpus lies beside this file.
const fs::path kCorpus = fs::path(__FILE__).parent_path();
const char* const kSettingsFiles[] = {"game.ini", "music.ini", "name.ini"};

// One line of cases.txt.
struct ReplayCase {
  std::string name;
  long long frames = -1;
  std::string newGame;
  int rounds = 0;
  std::string layout;
  long long shot = -1;
  // What the game draws over the classic screens (options.txt's
  // "additions"): off unless the case asks, so the classic pictures stay.
  bool additions = false;
  // Settings files placed in the data folder; a file not named is absent.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> settings;
};

bool ToNumber(const std::string& text, long long* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::stoll(text);
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// "1,0,1,1,1,0,0,150": the bytes of game.ini or music.ini.
bool ParseBytes(const std::string& text, std::vector<uint8_t>* bytes) {
  for (const std::string& b : Split(text, ',')) {
    long long v = 0;
    if (!ToNumber(b, &v) || v > 255) return false;
    bytes->push_back(static_cast<uint8_t>(v));
  }
  return !bytes->empty();
}

// "ANNA:0:1,CPU:1:2,...": name.ini's players, each a name, the computer flag
// and the strength, stored as the game stores them: a length byte, the name,
// two 16-bit little-endian numbers.
bool ParsePlayers(const std::string& text, std::vector<uint8_t>* bytes) {
  for (const std::string& entry : Split(text, ',')) {
    const std::vector<std::string> f = Split(entry, ':');
    long long computer = 0, strength = 0;
    if (f.size() != 3 || f[0].size() > 30 || !ToNumber(f[1], &computer) || !ToNumber(f[2], &strength)) return false;
    bytes->push_back(static_cast<uint8_t>(f[0].size()));
    bytes->insert(bytes->end(), f[0].begin(), f[0].end());
    for (long long v : {computer, strength}) {
      bytes->push_back(static_cast<uint8_t>(v));
      bytes->push_back(0);
    }
  }
  return !bytes->empty();
}

bool ValidName(const std::string& name) {
  return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

struct Manifest {
  std::vector<ReplayCase> cases;
  std::vector<std::string> errors;
};

Manifest ReadManifest() {
  Manifest m;
  std::ifstream in(kCorpus / "cases.txt");
  if (!in) m.errors.push_back("cannot read " + (kCorpus / "cases.txt").string());
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    ReplayCase c;
    if (!(words >> c.name)) continue;
    auto fail = [&](const std::string& why) {
      m.errors.push_back("cases.txt:" + std::to_string(lineNumber) + ": " + why);
    };
    if (!ValidName(c.name)) {
      fail("a case name is lower case letters, digits and _: " + c.name);
      continue;
    }
    for (std::string word; words >> word;) {
      const auto eq = word.find('=');
      const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
      long long n = 0;
      std::vector<uint8_t> bytes;
      if (key == "frames" && ToNumber(value, &n)) {
        c.frames = n;
      } else if (key == "new-game" && !value.empty()) {
        c.newGame = value;
      } else if (key == "rounds" && ToNumber(value, &n) && n > 0) {
        c.rounds = static_cast<int>(n);
      } else if (key == "layout" && (value == "565" || value == "555")) {
        c.layout = value;
      } else if (key == "additions" && (value == "on" || value == "off")) {
        c.additions = value == "on";
      } else if (key == "shot" && ToNumber(value, &n)) {
        c.shot = n;
      } else if ((key == "game.ini" || key == "music.ini") && ParseBytes(value, &bytes)) {
        c.settings.emplace_back(key, bytes);
      } else if (key == "name.ini" && ParsePlayers(value, &bytes)) {
        c.settings.emplace_back(key, bytes);
      } else {
        fail("cannot read " + word);
      }
    }
    if (c.frames < 0) fail(c.name + " has no frames=");
    if (!fs::exists(kCorpus / (c.name + ".txt"))) fail(c.name + ".txt is missing");
    m.cases.push_back(c);
  }
  return m;
}

const Manifest& TheManifest() {
  static const Manifest m = ReadManifest();
  return m;
}

bool Recording() {
  const char* v = std::getenv("TORVANE_RECORD_REPLAYS");
  return v && std::string(v) == "1";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PointerStep(const std::string& key) {
  std::string step;
  for (char ch : key) step += ch == '~' ? "~0" : ch == '/' ? "~1" : std::string(1, ch);
  return "/" + step;
}

// The JSON pointer of the first place where two values differ (objects key by
// key in order, arrays element by element); nullopt when they are equal.
std::optional<std::string> FirstDifference(const json& expected, const json& actual, const std::string& at = "") {
  const std::string here = at.empty() ? "/" : at;
  if (expected.is_number() && actual.is_number()) {
    if (expected == actual) return std::nullopt;
    return here;
  }
  if (expected.type() != actual.type()) return here;
  if (expected.is_object()) {
    std::set<std::string> keys;
    for (const auto& [k, v] : expected.items()) keys.insert(k);
    for (const auto& [k, v] : actual.items()) keys.insert(k);
    for (const std::string& k : keys) {
      const std::string path = at + PointerStep(k);
      if (!expected.contains(k) || !actual.contains(k)) return path;
      if (auto d = FirstDifference(expected[k], actual[k], path)) return d;
    }
    return std::nullopt;
  }
  if (expected.is_array()) {
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
      if (auto d = FirstDifference(expected[i], actual[i], at + "/" + std::to_string(i))) return d;
    }
    if (expected.size() != actual.size()) return at + "/" + std::to_string(std::min(expected.size(), actual.size()));
    return std::nullopt;
  }
  if (expected == actual) return std::nullopt;
  return here;
}

std::string ValueAt(const json& doc, const std::string& pointer) {
  const json::json_pointer p(pointer == "/" ? "" : pointer);
  return doc.contains(p) ? doc.at(p).dump() : "(nothing)";
}

// Compares a JSON file the game wrote with the recorded one.
void ExpectSameJson(const fs::path& expectedFile, const fs::path& actualFile) {
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing; TORVANE_RECORD_REPLAYS=1 records it";
  const json expected = json::parse(ReadText(expectedFile), nullptr, false);
  const json actual = json::parse(ReadText(actualFile), nullptr, false);
  ASSERT_FALSE(expected.is_discarded()) << expectedFile << " is not JSON";
  ASSERT_FALSE(actual.is_discarded()) << actualFile << " is not JSON";
  if (const auto d = FirstDifference(expected, actual)) {
    ADD_FAILURE() << expectedFile.filename().string() << ": the first difference is at " << *d << ": recorded "
                  << ValueAt(expected, *d) << ", now " << ValueAt(actual, *d);
  }
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

std::optional<Picture> ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return p;
}

void ExpectSamePicture(const fs::path& expectedFile, const fs::path& actualFile) {
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing; TORVANE_RECORD_REPLAYS=1 records it";
  const auto expected = ReadPng(expectedFile);
  const auto actual = ReadPng(actualFile);
  ASSERT_TRUE(expected) << "cannot read " << expectedFile;
  ASSERT_TRUE(actual) << "the game wrote no readable picture " << actualFile;
  ASSERT_EQ(actual->width, expected->width);
  ASSERT_EQ(actual->height, expected->height);
  long long differing = 0, first = -1;
  for (size_t i = 0; i < expected->rgb.size(); i += 3) {
    if (std::equal(expected->rgb.begin() + i, expected->rgb.begin() + i + 3, actual->rgb.begin() + i)) continue;
    if (first < 0) first = static_cast<long long>(i / 3);
    ++differing;
  }
  EXPECT_EQ(differing, 0) << expectedFile.filename().string() << ": " << differing << " pixels differ, the first at ("
                          << first % expected->width << ", " << first / expected->width << ")";
}

// A failing case is named, not dumped byte by byte.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, PlaysAsRecorded) {
  // A line of cases.txt that cannot be read would quietly drop or change a
  // case: it fails them all.
  std::string errors;
  for (const std::string& e : TheManifest().errors) errors += e + "\n";
  ASSERT_TRUE(errors.empty()) << errors;
  const ReplayCase& c = GetParam();
  testsupport::TempDir dir;
  // The data folder's own settings files change when someone plays in it:
  // every case says which of them it starts with.
  std::string copyError;
  ASSERT_TRUE(testsupport::AddDataFiles(dir.Path(), testsupport::DataFiles::Copies,
                                        {std::begin(kSettingsFiles), std::end(kSettingsFiles)}, &copyError))
      << copyError;
  for (const auto& [name, bytes] : c.settings) testsupport::WriteBytes(dir.Path() / name, bytes);
  const std::string options = c.additions ? "additions = on\n" : "additions = off\n";
  testsupport::WriteBytes(dir.Path() / "options.txt", std::vector<uint8_t>(options.begin(), options.end()));

  std::string args =
      "--frames " + std::to_string(c.frames) + " --input '" + (kCorpus / (c.name + ".txt")).string() + "'";
  // Every case plays from the game thread's first random state 1: without a
  // seed a game started with --new-game would take one from the clock.
  if (!c.newGame.empty()) args += " --new-game " + c.newGame + " --seed 1";
  if (c.rounds > 0) args += " --rounds " + std::to_string(c.rounds) + " --summary summary.json";
  if (!c.layout.empty()) args += " --layout " + c.layout;
  if (c.shot >= 0) args += " --shot " + std::to_string(c.shot) + ":shot.png";
  const testsupport::GameRun run = testsupport::RunGameHeadless(dir.Path(), args);
  ASSERT_EQ(run.exitCode, 0) << ReadText(dir.Path() / "stderr.txt");
  ASSERT_TRUE(run.state.is_object()) << "no state dump";

  // What the game wrote, and where the corpus keeps it.
  std::vector<std::pair<fs::path, fs::path>> outputs = {{dir.Path() / "state.json", kCorpus / (c.name + ".json")}};
  if (c.rounds > 0) outputs.emplace_back(dir.Path() / "summary.json", kCorpus / (c.name + ".summary.json"));
  if (c.shot >= 0) outputs.emplace_back(dir.Path() / "shot.png", kCorpus / (c.name + ".png"));

  if (Recording()) {
    std::string written;
    for (const auto& [made, kept] : outputs) {
      fs::copy_file(made, kept, fs::copy_options::overwrite_existing);
      written += ' ';
      written += kept.filename().string();
    }
    GTEST_SKIP() << "recorded" << written;
  }
  for (const auto& [made, kept] : outputs) {
    if (kept.extension() == ".png") {
      ExpectSamePicture(kept, made);
    } else {
      ExpectSameJson(kept, made);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(replays, Replay, ::testing::ValuesIn(TheManifest().cases),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

}  // namespace
