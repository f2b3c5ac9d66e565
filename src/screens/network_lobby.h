// The network game screen, reached from the main menu with N. Its first page
// takes the player's name, the port to host on and the address to join. A
// host then sees its lobby: the five seats (its own player, seats open for
// players at other computers, computer players, players at this computer, or
// no one), who has joined, and START. A joining player sees the seats as the
// host sets them up until the host starts. Up and Down choose a line, typing
// edits it, Left and Right change a seat, Enter acts, Escape goes back.
#pragma once

#include <memory>
#include <string>

namespace net {
class Session;
}

namespace torvane {

constexpr int32_t kKeyNetworkGame = 0x4E;  // N, at the main menu

// Runs the screen; a started network game's session, or nullptr when the
// player went back. `fingerprint` is this build's, which every computer of a
// game must share.
std::unique_ptr<net::Session> RunNetworkLobby(const std::string& fingerprint);

}  // namespace torvane
