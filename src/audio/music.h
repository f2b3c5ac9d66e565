// The game's music: one current piece at a time, played through the music
// library (platform/music_library.h), and the sequence of pieces, levels and fades
// that the menu, the round, the end-of-round screen and the store go through.
#pragma once

#include <cstdint>
#include <string>

#include "platform/music_library.h"
#include "state/data_files.h"

namespace torvane {

// The music files (kMenuMusic ..) are named in state/data_files.h.

// The round intro starts at a random order 0..14.
constexpr int32_t kIntroPositions = 14;

// The handles of the current music: the stream of the last file that opened
// as a stream (0 when the last file did not), and the module of the last file
// that opened as a module (kept when a file opens as a stream).
struct MusicState {
  plat::MusicHandle stream = 0;
  plat::MusicHandle module = 0;
};
extern MusicState music;

// 0 on success, 1 when the library is not the expected version, 2 when it
// does not initialise.
int32_t InitMusic();
// Plays a file from its start; 3 when it opens neither as a stream nor as a
// module, else 0.
int32_t PlayMusic(const std::string& file);
// The same from order `position` of a module (a stream starts at its start).
int32_t PlayMusicAt(const std::string& file, uint32_t position);

// Volumes (level, 63, 63): the music level the game sets everywhere but on
// the options screen.
void SetMusicLevel(int32_t level);

// ---- The music sequence ----

// Each time the main menu loop starts: stop, the menu theme, `MusicVolume`.
void StartMenuMusic();
// Before the first round of a game: the level back to `MusicVolume`.
void PrepareGameMusic();
// At the start of every round, once landscape, weather and wind are chosen:
// stop, level 0, the intro from a random order (`RandomInt`(14)).
void StartRoundIntroMusic();
// The intro's fade in to `MusicVolume`, in steps of 100 ms.
void FadeInMusic();
// The fade out after the battlefield is built, ending with the output
// stopped and 200 ms of quiet.
void FadeOutMusic();
// The battle music, at `MusicVolume` (the weather loop starts after it).
void StartBattleMusic();
// The end-of-round screen: starts at `MusicVolume`...
int32_t EndOfRoundMusicStart();
// ...and each frame applies the level and returns it lowered by 1 (not below
// 0).
int32_t EndOfRoundMusicFrame(int32_t level);
// The store: stop, the store music, 300 ms, `MusicVolume`.
void StartStoreMusic();
// After a lost display is restored: the output runs again and the current
// piece plays again (a module from its first order). The caller stopped the
// output (BASS_Stop) before restoring the display.
void RestartMusicAfterDisplayLoss();
// Program exit from the main menu: stop, then free everything.
void ShutdownMusic();

// The step of the fades: `MusicVolume` / 20, at least 1.
int32_t FadeStep(int32_t musicVolume);

}  // namespace torvane
