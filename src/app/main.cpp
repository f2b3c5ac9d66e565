// Entry point: reads the command line, chooses the backend, runs the start-up
// of the application object and then the window thread's loop.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/computer_games.h"
#include "app/data_folder.h"
#include "app/game_app.h"
#include "app/network_game.h"
#include "app/state_dump.h"
#include "audio/sound_mixer.h"
#include "game/quick_start.h"
#include "game/round_loop.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sound_card.h"
#include "platform/signals.h"

namespace {

// Far above any recorded game (a long evening's recording is a few megabytes).
constexpr size_t kMaxInputScriptBytes = 256u << 20;

bool LoadScript(const std::string& path) {
  const plat::FileRead file = plat::ReadRegularFile(path, kMaxInputScriptBytes);
  if (file.status != plat::FileReadStatus::Ok) {
    std::fprintf(stderr, "torvane: cannot read the input file %s\n",
                 plat::DescribeFileProblem(path, file.status).c_str());
    return false;
  }
  std::istringstream in(std::string(file.bytes.begin(), file.bytes.end()));
  std::string error;
  auto events = plat::ParseInputScript(in, &error);
  if (!events) {
    std::fprintf(stderr, "torvane: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  plat::SetScriptedEvents(std::move(*events));
  return true;
}

// A game from the command line with a round count or a summary is watched
// frame by frame; other runs show their frames to the backend directly.
plat::Backend* Shown(const torvane::CommandLine& cl, plat::Backend* backend) {
  if ((cl.newGame.empty() && !cl.Networked() && cl.inputScript.empty()) || (cl.rounds < 0 && cl.summaryPath.empty()))
    return backend;
  return torvane::StartComputerGames(backend, cl.rounds);
}

// Writes the summary of a watched game; in a headless run, a round count that
// was not reached is a failure.
int FinishComputerGames(const torvane::CommandLine& cl) {
  const torvane::ComputerGameWatcher* watcher = torvane::TheComputerGameWatcher();
  if (!watcher) return 0;
  int status = 0;
  if (!cl.summaryPath.empty() && !torvane::WriteComputerGamesSummary(cl.summaryPath)) {
    std::fprintf(stderr, "torvane: cannot write %s\n", cl.summaryPath.c_str());
    status = 1;
  }
  if (cl.headless && !watcher->Complete()) {
    std::fprintf(stderr, "torvane: the run ended after %d of %d rounds\n", watcher->FinishedRounds(),
                 watcher->RoundsToPlay());
    status = 1;
  }
  return status;
}

// The recording --record asks for, noting `note`; false when it cannot be
// written (said on standard error).
bool StartRecordingAsAsked(const torvane::CommandLine& cl, const std::string& note) {
  if (cl.recordPath.empty() || plat::StartRecording(cl.recordPath, note)) return true;
  std::fprintf(stderr, "torvane: cannot write %s\n", cl.recordPath.c_str());
  return false;
}

// The game on `backend` until it ends: the application starts, the backend's
// loop runs (the window thread's, or the headless run's) and the game thread
// is waited for. False when the game could not start.
template <typename Backend>
bool RunGame(const torvane::CommandLine& cl, Backend& backend) {
  plat::TheDisplay().SetBackend(torvane::WatchFrameMarks(Shown(cl, &backend), cl.marks));
  torvane::GameApp app;
  const bool started = app.InitInstance();
  if (started) backend.Run();
  app.Window()->WaitForGameThread();
  plat::StopRecording();
  plat::TheDisplay().SetBackend(nullptr);
  return started;
}

// Without a window, on the virtual clock: the run's status, or nullopt when
// it could not be set up.
std::optional<int> PlayHeadless(const torvane::CommandLine& cl) {
  plat::UseClock(plat::ClockKind::Virtual);
  // The virtual sound output mixes as the virtual clock moves, so headless
  // runs take the same sound path as a window; --audio-out keeps what it
  // mixed (a file it cannot write is refused, as --record's is: it said why).
  if (!plat::OpenVirtualAudioOutput(cl.audioOutPath)) return std::nullopt;
  torvane::mixer.CreateDevice();
  plat::HeadlessOptions options;
  options.frames = cl.frames;
  for (const auto& shot : cl.shots) options.shots[shot.frame] = shot.path;
  if (cl.frames >= 0) {
    // Whatever the game waits for, the run ends: twice the frames' time
    // plus a minute of virtual time.
    static_assert(torvane::kMostFrames <= (INT64_MAX - 60 * 1000000000LL) / (2 * 1000000000LL));
    plat::SetRunTimeLimitNs((cl.frames * 2 * 1000000000LL) / 60 + 60 * 1000000000LL);
  } else if (cl.rounds >= 0) {
    // Rounds end by themselves, at the latest when their time runs out: a
    // run that goes on much longer has hung.
    plat::SetRunTimeLimitNs(torvane::ComputerGamesTimeLimitNs(cl.rounds));
  }
  if (!StartRecordingAsAsked(cl, torvane::NetworkRecordingNote())) return std::nullopt;
  plat::HeadlessBackend backend(options);
  const bool started = RunGame(cl, backend);
  plat::RenderAudioToNow();
  // A sound output that could not be written whole said so and is gone.
  const bool audioWritten = plat::CloseAudioOutput();
  return !started || backend.FailedShots() > 0 || !audioWritten ? 1 : 0;
}

// In a window (or full screen) with the sound card: the run's status, or
// nullopt when it could not be set up.
std::optional<int> PlayInWindow(const torvane::CommandLine& cl) {
  plat::SdlBackend backend(cl.window || !cl.replayPath.empty(), !cl.replayPath.empty(),
                           plat::ParsePresenterChoice(cl.renderer).value_or(plat::PresenterChoice::Auto));
  if (!backend.Init()) return std::nullopt;
  // Without a sound card the game runs silent.
  plat::OpenSoundCard();
  torvane::mixer.CreateDevice();
  // The recording names the seed: replaying it needs the same command line.
  const std::string note = cl.Networked()                   ? torvane::NetworkRecordingNote()
                           : cl.newGame.empty() && !cl.seed ? std::string()
                                                            : "started with --new-game " + cl.newGame + " --seed " +
                                                                  std::to_string(torvane::GameThreadSeed());
  if (!StartRecordingAsAsked(cl, note)) return std::nullopt;
  const bool started = RunGame(cl, backend);
  plat::CloseAudioOutput();
  return started ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Start-up reads and decodes files of several megabytes into buffers it
  // frees again. glibc raises its threshold for mapping a block of its own to
  // the size of the first such block freed, so the later ones came from the
  // heap and stayed resident after they were freed (16 MB at the menu). With
  // a fixed threshold every large block goes back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  torvane::SetBuildFingerprint(torvane::CompiledBuildFingerprint());
  std::string error;
  auto cl = torvane::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!cl) {
    if (!error.empty()) std::fprintf(stderr, "torvane: %s\n", error.c_str());
    std::fputs(torvane::Usage().c_str(), stderr);
    return error.empty() ? 0 : 2;
  }
  torvane::ResolvePathsFromHere(*cl);
  std::error_code here;
  const std::string startFolder = std::filesystem::current_path(here).string();
  if (!cl->dataDir.empty() && ::chdir(cl->dataDir.c_str()) != 0) {
    std::fprintf(stderr, "torvane: cannot enter the data folder %s\n", cl->dataDir.c_str());
    return 1;
  }
  torvane::EnterUserDataFolder(*cl);  // installed: the player's own folder
  if (!cl->newGame.empty()) {
    auto players = torvane::ParseQuickStartPlayers(cl->newGame, &error);
    if (!players) {
      std::fprintf(stderr, "torvane: --new-game: %s\n", error.c_str());
      return 2;
    }
    const bool remote = std::any_of(players->begin(), players->end(), [](const auto& p) { return p.remote; });
    if (remote && !cl->hostPort) {
      std::fprintf(stderr, "torvane: --new-game: a remote seat needs --host PORT\n");
      return 2;
    }
    torvane::quickStartPlayers = std::move(*players);
    // A run with a round count plays on through the options' length of a
    // game: the run itself ends after its rounds.
    if (cl->rounds >= 0) torvane::roundsOverride = 0;
  }
  // A game from the menu starts from random state 1, as it always has; a game
  // started from the command line takes its seed from the clock unless --seed
  // names one, so two runs play two different games.
  if (cl->seed) {
    torvane::SetGameThreadSeed(*cl->seed);
  } else if (!cl->newGame.empty()) {
    torvane::SetGameThreadSeed(std::random_device{}());
  }
  torvane::OfferNetworkGames(startFolder);
  if (cl->Networked() && !torvane::StartNetworkGame(*cl, startFolder, &error)) {
    std::fprintf(stderr, "torvane: network game: %s\n", error.c_str());
    return 1;
  }
  // From here on Ctrl-C and SIGTERM end the game as closing its window does
  // (a network game still gathering its players above just stops).
  plat::EndRunOnSignals();
  plat::TheDisplay().SetPixelLayout(cl->layout == 555 ? plat::Layout::RGB555 : plat::Layout::RGB565);

  const std::string script = cl->headless ? cl->inputScript : cl->replayPath;
  if (!script.empty() && !LoadScript(script)) return 1;

  const std::optional<int> played = cl->headless ? PlayHeadless(*cl) : PlayInWindow(*cl);
  if (!played) return 1;  // it said why
  int status = *played;
  if (torvane::EndNetworkGame() != 0) status = 1;
  // Data the game cannot run without was missing or damaged: it said which.
  if (plat::FatalErrorReported()) status = 1;
  if (FinishComputerGames(*cl) != 0) status = 1;
  if (plat::EndingSignal() != 0) status = 128 + plat::EndingSignal();
  if (!cl->dumpStatePath.empty() && !torvane::WriteStateDump(cl->dumpStatePath)) {
    std::fprintf(stderr, "torvane: cannot write %s\n", cl->dumpStatePath.c_str());
    status = 1;
  }
  return status;
}
