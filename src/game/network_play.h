// A network game, started from the network game screen or the command line.
// Setting up the
// lockstep is the application's (it owns the state hash and the desync
// dumps), so it hands the game these hooks at start-up; without them the
// main menu offers no network game.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace net {
class Session;
}

namespace torvane {

struct NetworkPlayHooks {
  // This build's fingerprint, which every computer of a game must share.
  std::string fingerprint;
  // On the game thread, with the session of a game that just started: the
  // game to play becomes the network game's and input goes through the
  // lockstep. False (having said why) when it cannot be played here.
  std::function<bool(std::unique_ptr<net::Session>)> begin;
  // The same for the game set up from the command line (--host, --join),
  // once: false when there is none.
  std::function<bool()> beginStarted;
  // Whether the network stopped the game (the host left, the states went
  // apart) and asked the run's end for it.
  std::function<bool()> stoppedByNetwork;
  // After the game: leaves it. When the run goes on at the menu, this
  // computer's own players, keys and settings come back.
  std::function<void(bool runGoesOn)> end;
};

void SetNetworkPlayHooks(NetworkPlayHooks hooks);
const NetworkPlayHooks& GetNetworkPlayHooks();

}  // namespace torvane
