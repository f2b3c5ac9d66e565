// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_marks.h"

namespace torvane {

struct Shot {
  long long frame = 0;
  std::string path;
};

// The most frames --frames takes: six months of play at 60 a second, few
// enough that the run's time limit for them fits 64-bit nanoseconds.
inline constexpr long long kMostFrames = 1000000000LL;

struct CommandLine {
  bool window = false;
  // How a window presents its picture: "auto", "gl" or "software".
  std::string renderer = "auto";
  bool headless = false;
  std::string dataDir;
  long long frames = -1;  // headless: presented frames to run; -1 = until the game ends
  std::string inputScript;
  std::string recordPath;
  std::string replayPath;
  std::vector<Shot> shots;
  std::string dumpStatePath;
  std::string newGame;  // "human,hard,..."
  int rounds = -1;
  std::string summaryPath;
  std::string audioOutPath;  // headless: the mixed sound, as a WAV
  int layout = 565;          // pixel layout of the display: 565 or 555
  // The game thread's first random state. Without --seed a game from the menu
  // starts from 1, and a --new-game from the clock, so two runs play two
  // different games; the state dump and the summary name it.
  std::optional<uint32_t> seed;
  // A network game: host it on a port (0: any free one), or join a host.
  std::optional<uint16_t> hostPort;
  std::string joinHost;
  uint16_t joinPort = 0;
  std::string name;  // the joining player's name
  // The host: a player who leaves is waited for (they join again under the
  // same name) instead of a computer player taking the seat.
  bool waitForPlayers = false;
  // For tests: frames at which the game says so, or ends itself.
  FrameMarks marks;
  bool Networked() const { return hostPort.has_value() || !joinHost.empty(); }
};

// Parses argv; on an error returns nullopt and fills error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);
std::string Usage();

// Makes every file named on the command line (input, replay, record, shots,
// state dump, summary, sound output) absolute against the current folder, so
// that it still means the file the user named once the game has entered its
// data folder.
void ResolvePathsFromHere(CommandLine& cl);

}  // namespace torvane
