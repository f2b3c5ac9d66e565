// A game played over the network (`--host PORT` / `--join HOST:PORT`): the
// session is set up before the game starts (every computer then knows the
// seats, the seed and the host's settings), and the game's input runs through
// the lockstep while it plays.
#pragma once

#include <string>

#include "app/command_line.h"

namespace torvane {

// This build's fingerprint: the version, the compiler, its flags and a hash of
// the sources. Computers whose fingerprints differ do not play together. The
// program compiles it in alone (CompiledBuildFingerprint, made again at every
// change of a source) and sets it at start-up, so an edit relinks only the
// game, not every program that links the libraries; until then it is "".
const char* BuildFingerprint();
void SetBuildFingerprint(const char* fingerprint);
const char* CompiledBuildFingerprint();

// Hosts or joins as the command line says and waits until the game starts;
// then the quick-start players, the seed and the settings are the network
// game's, and input goes through the lockstep. False with `error` set when no
// game came about. `startFolder` is where the desync dumps go.
bool StartNetworkGame(const CommandLine& cl, const std::string& startFolder, std::string* error);
// After the game thread ended: leaves the game, telling the others. Returns
// the run's status: 0, or 1 when the network game stopped early (the host
// left, the states went apart).
int EndNetworkGame();
// The note a recording of this game starts with: what replays it on one
// computer.
std::string NetworkRecordingNote();

// Lets the main menu offer network games (the network game screen); their
// desync dumps go to `startFolder`.
void OfferNetworkGames(const std::string& startFolder);

// Applied on the game thread when a seat's player has left: a computer player
// takes the seat.
void TurnSeatIntoComputer(int seat);
// ... or the game waits for them to come back, and they came back.
void MarkSeatAway(int seat, bool away);

}  // namespace torvane
