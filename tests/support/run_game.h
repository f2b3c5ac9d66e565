// Runs the game binary headless in a folder and reads back its state dump.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace testsupport {

struct GameRun {
  int exitCode = -1;
  nlohmann::json state;
};

// `args` are appended to: --headless --dump-state <dir>/state.json. The game
// runs with `dir` as its data folder.
inline GameRun RunGameHeadless(const std::filesystem::path& dir, const std::string& args) {
  const auto dump = dir / "state.json";
  std::filesystem::remove(dump);
  const std::string cmd = std::string("cd '") + dir.string() + "' && '" + TORVANE_BINARY +
                          "' --headless --dump-state '" + dump.string() + "' " + args + " 2>stderr.txt";
  GameRun run;
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dump);
  if (in) run.state = nlohmann::json::parse(in, nullptr, false);
  return run;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace testsupport
