// Hooks that only the tests and the benchmarks use, to set up and look inside
// the platform services. The game never calls them. They are defined with the
// services they look into (platform/*.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/music_library.h"
#include "platform/surface.h"

namespace plat {

// ---- Messages ----
// Forgets the messages shown and a fatal error reported.
void ClearMessagesShown();

// ---- The display ----
// Called on the game thread with each picture it presents, after the window
// has taken it; nullptr ends it.
void SetPresentObserver(std::function<void(const Surface& front)> observer);

// ---- Input ----
// True once every scripted event has been applied.
bool ScriptFinished();
// Moves the virtual cursor (clamped to the clip rectangle).
void SetCursorPos(int x, int y);
// Resets every input state: no events, no cursor clip, no counts.
void ResetInput();

// ---- The sound device ----
// Keeps the virtual output's mix in memory as well, until taken.
void SetAudioCapture(bool on);
// The interleaved stereo frames mixed since the last call.
std::vector<int16_t> TakeCapturedAudio();
// Number of buffers playing now.
int PlayingBufferCount();

// ---- The music library ----
MusicLevels CurrentMusicLevels();
bool MusicInitialised();
bool MusicOutputStarted();
// The channel that is playing (the last one started), 0 when none.
MusicHandle PlayingMusic();
// The number of modules the library holds decoded (handles loaded from the
// same file share one).
int LoadedModuleCount();
// Starts (and clears) or ends a record of the calls made to the library, for
// tests of the game's music sequence.
void TraceMusicCalls(bool on);
std::vector<MusicCall> TakeMusicCalls();

}  // namespace plat
