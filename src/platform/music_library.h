// The music library: the calls the game makes for its background music, with
// the names, arguments and results it relies on. Tracker modules play through
// libopenmpt (a position is an order number), sampled sound files through
// libsndfile (streams); both are mixed into the sound device's output
// (platform/audio_device.h).
//
// Handles are nonzero numbers; 0 means failure. Until BASS_Init has succeeded
// (it needs an open sound output) every call is accepted without effect and
// returns 0, so the game runs without music.
//
// Levels: BASS_SetGlobalVolumes takes levels 0..100 (the game passes 0..99);
// the music level is the linear level of everything the library plays,
// modules and streams alike, so a music level of 0 is silence whatever the
// file is. The sample and stream levels are kept and reported by
// MusicLevels() only: the library plays no samples, and a stream follows the
// music level as a module does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

using MusicHandle = uint32_t;

// The version the game expects.
constexpr uint32_t kMusicLibraryVersion = 0x80000;

// Flag bits the game passes.
constexpr uint32_t kMusicFlagLoop = 4;  // BASS_MusicLoad, BASS_StreamPlay, BASS_MusicPlayEx
constexpr uint32_t kMusicFlagRamp = 1;  // BASS_MusicLoad: accepted, the player ramps anyway
constexpr uint32_t kSyncEnd = 2;        // BASS_ChannelSetSync: the channel reached its end

// A sync's callback (the game passes none). Called on the mixing thread when a
// channel that does not loop reaches its end; it must not call the library.
using MusicSyncProc = void (*)(uint32_t sync, MusicHandle channel, uint32_t data, void* user);

uint32_t BASS_GetVersion();
// device -1 is the default output; rate, flags and window are accepted.
// Nonzero when the library is ready: a sound output is open and it was not
// initialised already.
int BASS_Init(int device, uint32_t rate, uint32_t flags, void* window);
// Opens a sampled sound file (WAV, FLAC, Ogg... what libsndfile reads) from
// the file system (fromMemory 0; offset and length 0 for the whole file).
// 0 when the file does not open as one.
MusicHandle BASS_StreamCreateFile(int fromMemory, const std::string& file, uint32_t offset, uint32_t length,
                                  uint32_t flags);
// Opens a tracker module (XM, IT, S3M, MOD...). Flag 4: loop forever. 0 when
// the file does not open as a module.
MusicHandle BASS_MusicLoad(int fromMemory, const std::string& file, uint32_t offset, uint32_t length, uint32_t flags);
// Sets a sync on a channel; returns its handle, 0 for an unknown channel.
uint32_t BASS_ChannelSetSync(MusicHandle channel, uint32_t type, uint64_t param, MusicSyncProc proc, void* user);
// Output runs again after BASS_Stop.
int BASS_Start();
// Plays a stream from its start; flag 4 loops it. flush is accepted.
int BASS_StreamPlay(MusicHandle stream, int flush, uint32_t flags);
// Plays a module from the start of order `position` (a position past the last
// order plays from the first). flags 0xFFFFFFFF keeps the flags it was loaded
// with; otherwise flag 4 loops. reset is accepted: every start resets the
// player's state.
int BASS_MusicPlayEx(MusicHandle music, uint32_t position, int32_t flags, int reset);
// Levels 0..100 (larger values count as 100, negative ones as 0).
int BASS_SetGlobalVolumes(int music, int sample, int stream);
// Stops the output and every channel: nothing plays until a channel is
// played again after BASS_Start.
int BASS_Stop();
// Releases every channel and ends the library; BASS_Init may run again.
int BASS_Free();

// ---- Inspection ----
// For a module: the order it is playing now; -1 for a stream or none.
int MusicOrderOf(MusicHandle music);
// The number of orders of a module, 0 for anything else.
int MusicOrderCount(MusicHandle music);

// The levels set last, and one call made to the library, as the tests'
// hooks (platform/headless/testing.h) report them.
struct MusicLevels {
  int music = 100, sample = 100, stream = 100;
};
struct MusicCall {
  std::string name;           // without its prefix ("Stop", "SetGlobalVolumes"...)
  std::vector<int64_t> args;  // its number arguments in order
  std::string file;           // a file name is kept apart
  int64_t result = 0;
  int64_t timeNs = 0;  // the clock time of the call
};

}  // namespace plat
