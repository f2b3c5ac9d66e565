// The sound card, for the window's game.
#pragma once

namespace plat {

// Opens the sound card as the game's sound output (OpenSdlAudioOutput).
// Without one the game runs silent, and says so once on standard error
// instead of the sound library's own lines about each card it tried.
bool OpenSoundCard();

}  // namespace plat
