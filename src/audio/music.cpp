/*
 * Plays one piece at a time and sets its level, blocking the calling thread during the fades.
 * PlayMusicAt tries a file as a stream first and as a module second; a nonzero `music.stream` then
 * decides which handle plays, there and after a display loss. The menu, intro and store starters
 * stop the output first, and PlayMusicAt starts it again before playing.
 */
#include "audio/music.h"

#include <unistd.h>

#include <atomic>

#include "platform/display.h"
#include "platform/files.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/settings.h"

namespace torvane {

MusicState music;

namespace {

constexpr int kSampleLevel = 63;
constexpr int kStreamLevel = 63;
// Only for telling a missing or odd file from a damaged one.
constexpr size_t kMaxMusicFileBytes = 64u << 20;

// A piece that does not play: the game plays on without it and says why,
// once per piece.
// Whether the music library started: without it (no sound output) no piece
// plays, and that is no fault of the files.
std::atomic<bool> g_libraryStarted{false};

void ReportMusicProblem(const std::string& file) {
  if (!g_libraryStarted) return;
  plat::FileReadStatus status;
  // Opened only to find the reason: a file that opens here but did not play has content the
  // library refuses, otherwise `status` tells what is wrong with the file.
  const int fd = plat::OpenRegularFile(file, kMaxMusicFileBytes, &status);
  if (fd >= 0) ::close(fd);
  const std::string reason =
      fd >= 0 ? file + ": not a piece of music the game can play" : plat::DescribeFileProblem(file, status);
  ReportMissingOptionalData(reason + "; the game plays on without it");
}

}  // namespace

int32_t InitMusic() {
  if (plat::BASS_GetVersion() != plat::kMusicLibraryVersion) return 1;
  if (plat::BASS_Init(-1, 44100, 0x10, nullptr) == 0) return 2;
  g_libraryStarted = true;
  return 0;
}

int32_t PlayMusicAt(const std::string& file, uint32_t position) {
  // Overwritten even on failure: the 0 left here is what sends the play call below and
  // RestartMusicAfterDisplayLoss to the module.
  music.stream = plat::BASS_StreamCreateFile(0, file, 0, 0, 0);
  if (music.stream == 0) {
    const plat::MusicHandle module = plat::BASS_MusicLoad(0, file, 0, 0, 5);
    if (module == 0) {
      ReportMusicProblem(file);
      return 3;
    }
    music.module = module;
    plat::BASS_ChannelSetSync(music.module, 2, 0, nullptr, nullptr);
  } else {
    plat::BASS_ChannelSetSync(music.stream, 2, 0, nullptr, nullptr);
  }
  plat::BASS_Start();
  if (music.stream != 0)
    plat::BASS_StreamPlay(music.stream, 0, 4);
  else
    plat::BASS_MusicPlayEx(music.module, position, -1, 1);
  return 0;
}

int32_t PlayMusic(const std::string& file) { return PlayMusicAt(file, 0); }

void SetMusicLevel(int32_t level) { plat::BASS_SetGlobalVolumes(level, kSampleLevel, kStreamLevel); }

// A volume of 63 gives 3; 10 gives 10 / 20 = 0 and so 1, without which the fade loops would never
// end.
int32_t FadeStep(int32_t musicVolume) { return musicVolume / 20 > 0 ? musicVolume / 20 : 1; }

void StartMenuMusic() {
  plat::BASS_Stop();
  PlayMusic(kMenuMusic);
  SetMusicLevel(game.MusicVolume);
}

void PrepareGameMusic() { SetMusicLevel(game.MusicVolume); }

void StartRoundIntroMusic() {
  plat::BASS_Stop();
  // Silent before the piece starts, so that FadeInMusic can raise it from 0.
  SetMusicLevel(0);
  PlayMusicAt(kIntroMusic, static_cast<uint32_t>(RandomInt(kIntroPositions)));
}

void FadeInMusic() {
  const int32_t step = FadeStep(game.MusicVolume);
  int32_t level = 0;
  // For 63 the loop sets 0, 3, and so on to 60, and the exact 63 is set after it: 22 waits, 2.2
  // seconds in all. For 0 the body still runs once.
  do {
    SetMusicLevel(level);
    plat::Sleep(100);
    level += step;
  } while (level < game.MusicVolume);
  SetMusicLevel(game.MusicVolume);
  plat::Sleep(100);
}

void FadeOutMusic() {
  const int32_t step = FadeStep(game.MusicVolume);
  int32_t level = game.MusicVolume;
  do {
    SetMusicLevel(level);
    plat::Sleep(100);
    level -= step;
  } while (level > 0);
  SetMusicLevel(0);
  plat::Sleep(100);
  plat::BASS_Stop();
  plat::Sleep(200);
}

void StartBattleMusic() {
  PlayMusic(kBattleMusic);
  SetMusicLevel(game.MusicVolume);
}

int32_t EndOfRoundMusicStart() { return game.MusicVolume; }

int32_t EndOfRoundMusicFrame(int32_t level) {
  SetMusicLevel(level);
  return level > 0 ? level - 1 : 0;
}

void StartStoreMusic() {
  plat::BASS_Stop();
  PlayMusic(kStoreMusic);
  plat::Sleep(300);
  SetMusicLevel(game.MusicVolume);
}

void RestartMusicAfterDisplayLoss() {
  plat::BASS_Start();
  if (music.stream != 0)
    plat::BASS_StreamPlay(music.stream, 0, 4);
  else
    plat::BASS_MusicPlayEx(music.module, 0, -1, 1);
}

void ShutdownMusic() {
  plat::BASS_Stop();
  plat::BASS_Free();
  // From here on a piece that fails to play is no longer reported.
  g_libraryStarted = false;
}

}  // namespace torvane
