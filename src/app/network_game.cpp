#include "app/network_game.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "app/game_app.h"
#include "app/state_dump.h"
#include "game/network_play.h"
#include "game/quick_start.h"
#include "net/lockstep.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "screens/widgets.h"
#include "state/controls.h"
#include "state/data_files.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"
#include "state/settings.h"
#include "view/battle_hud.h"

namespace torvane {

namespace {
const char* g_fingerprint = "";
}  // namespace

const char* BuildFingerprint() { return g_fingerprint; }
void SetBuildFingerprint(const char* fingerprint) { g_fingerprint = fingerprint; }
namespace {

constexpr int kKeyGiveUp = 0x43;  // C
// A "game.ini" is a few bytes: anything longer is not one.
constexpr size_t kMostSettingsBytes = 64;

// This computer's own settings while a game from the lobby plays with the
// host's: they come back afterwards.
struct OwnSettings {
  std::array<uint8_t, 8> gameIni{};
  uint8_t savedScreenMode = 0;
  Preferences preferences;
  // The players as "name.ini" and the setup left them, which the network
  // game's seats overwrite: the next setup would save those.
  uint16_t playerCount = 0;
  struct Player {
    std::string name;
    int16_t isComputer = 0, difficulty = 0, castleDesign = 0;
  };
  std::array<Player, kPlayerSlots> players{};
};

struct NetworkGame {
  std::unique_ptr<net::Session> session;
  // The game started from the lobby, in the middle of this computer's run:
  // its frames count from the presented frame it started at.
  bool fromLobby = false;
  bool begun = false;  // a game from the command line: the game thread came to it
  int64_t firstFrame = 0;
  OwnSettings own;
  // The computer whose player sits in each seat (0, the host's, for the
  // computer players).
  std::array<uint8_t, kPlayerSlots> owner{};
  std::string startFolder;
  std::string players;  // the seats as --new-game names them, remote ones as "human"
  bool stopped = false;
  Controls localControls = DefaultControls();  // the keys this computer's player chose
  // Who acted at the last frame, and the keys and buttons their input holds
  // down in the game.
  std::optional<uint8_t> acting;
  std::set<int> keysDown;
  bool leftDown = false, rightDown = false;
};

std::unique_ptr<NetworkGame> g_net;
// Where the desync dumps of games from the lobby go.
std::string g_startFolder;

// The human whose turn it is acts (in a battle, and shopping in the store);
// while a computer player has the turn, or nobody has, everyone's input
// counts: any player may leave, or go on from the results.
std::optional<uint8_t> ActingComputer() {
  const int seat = game.CurrentPlayer;
  if (seat < 0 || seat >= game.PlayerCount || seat >= kPlayerSlots) return std::nullopt;
  if (game.players[static_cast<size_t>(seat)].isComputer != 0) return std::nullopt;
  return g_net->owner[static_cast<size_t>(seat)];
}

void Stop(const net::FrameInput& in) {
  NetworkGame& n = *g_net;
  n.stopped = true;
  std::string text = in.why + ".";
  if (in.desync) {
    const auto path =
        std::filesystem::path(n.startFolder) / ("desync-frame-" + std::to_string(plat::FramesPresented()) +
                                                "-computer-" + std::to_string(n.session->Setup().you) + ".json");
    text += WriteStateDump(path.string()) ? " This computer's state is in " + path.string()
                                          : " This computer's state could not be written to " + path.string();
  }
  plat::ShowMessage(text);
  // The game thread's next fixed point ends the game: the whole run when it
  // was started from the command line, the game alone from the lobby.
  plat::RequestEnd();
}

void Hold(NetworkGame& n, const plat::InputEvent& e) {
  switch (e.kind) {
    case plat::InputKind::KeyDown: n.keysDown.insert(e.key); break;
    case plat::InputKind::KeyUp: n.keysDown.erase(e.key); break;
    case plat::InputKind::LButtonDown:
    case plat::InputKind::LButtonUp: n.leftDown = e.kind == plat::InputKind::LButtonDown; break;
    case plat::InputKind::RButtonDown:
    case plat::InputKind::RButtonUp: n.rightDown = e.kind == plat::InputKind::RButtonDown; break;
    default: break;
  }
}

// When the turn passes, what the last player held down is let go of: their
// release would no longer count, and the next player's turn would start with
// a key held for them.
void ReleaseHeld(NetworkGame& n, std::vector<plat::InputEvent>& applied) {
  auto release = [&](plat::InputKind kind, int key) {
    plat::InputEvent e;
    e.kind = kind;
    e.key = key;
    applied.push_back(e);
  };
  for (const int key : n.keysDown) release(plat::InputKind::KeyUp, key);
  if (n.leftDown) release(plat::InputKind::LButtonUp, 0);
  if (n.rightDown) release(plat::InputKind::RButtonUp, 0);
  n.keysDown.clear();
  n.leftDown = n.rightDown = false;
}

std::vector<plat::InputEvent> ExchangeFrame(int64_t frame, std::vector<plat::InputEvent> local) {
  NetworkGame& n = *g_net;
  // The last frame of a run that ends here ends on every computer alike.
  if (frame <= n.firstFrame || n.stopped || plat::EndRequested()) {
    n.session->Service();
    return {};
  }
  // Every computer plays with the default keys; a player's own keys are
  // turned into those before they travel.
  if (controls != DefaultControls()) {
    n.localControls = controls;
    controls = DefaultControls();
  }
  for (plat::InputEvent& e : local) {
    if (e.kind != plat::InputKind::KeyDown && e.kind != plat::InputKind::KeyUp) continue;
    if (const std::optional<Action> action = n.localControls.ActionFor(e.key)) e.key = controls.KeyFor(*action);
  }
  // The host gives up on the players it waits for with C: computer players
  // take their seats.
  if (n.session->IsHost() && n.session->Waiting()) {
    for (const plat::InputEvent& e : local)
      if (e.kind == plat::InputKind::KeyDown && e.key == kKeyGiveUp) n.session->GiveUpWaiting();
  }
  const net::FrameInput in = n.session->Exchange(static_cast<uint32_t>(frame - n.firstFrame), local, &SharedStateHash);
  if (in.stop) {
    Stop(in);
    return {};
  }
  // A computer that came back plays the frames it missed as fast as it can.
  plat::SetFastForward(n.session->Behind());
  std::vector<plat::InputEvent> applied;
  auto seatEvent = [&](plat::InputKind kind, size_t seat) {
    plat::InputEvent e;
    e.kind = kind;
    e.key = static_cast<int>(seat);
    applied.push_back(e);
  };
  for (size_t seat = 0; seat < n.owner.size(); ++seat) {
    const unsigned bit = 1u << n.owner[seat];
    if (n.owner[seat] == 0) continue;
    if (in.frame.away & bit) seatEvent(plat::InputKind::SeatAway, seat);
    if (in.frame.back & bit) seatEvent(plat::InputKind::SeatBack, seat);
    if (!(in.frame.dropped & bit)) continue;
    n.owner[seat] = 0;
    seatEvent(plat::InputKind::SeatToComputer, seat);
  }
  const std::optional<uint8_t> acting = ActingComputer();
  if (acting != n.acting) ReleaseHeld(n, applied);
  n.acting = acting;
  for (const net::OwnedEvent& e : in.frame.events) {
    if (acting && e.origin != *acting) continue;
    applied.push_back(e.event);
    Hold(n, e.event);
  }
  return applied;
}

std::optional<std::vector<uint8_t>> HostSettings() {
  const plat::FileRead file = plat::ReadRegularFile(kGameSettingsFile, kMostSettingsBytes);
  if (file.status != plat::FileReadStatus::Ok) return std::nullopt;
  return file.bytes;
}

const char* StrengthName(int difficulty) { return difficulty == 0 ? "easy" : difficulty == 2 ? "hard" : "normal"; }

// The session's game becomes the one to play: its players, its seed and the
// host's settings. Its input goes through the lockstep once it begins.
void Adopt(std::unique_ptr<NetworkGame> n) {
  const net::Start& setup = n->session->Setup();
  quickStartPlayers.clear();
  for (size_t i = 0; i < setup.seats.size() && i < n->owner.size(); ++i) {
    const net::Seat& seat = setup.seats[i];
    QuickStartPlayer p;
    p.isComputer = seat.kind == net::SeatKind::Computer ? 1 : 0;
    p.difficulty = seat.difficulty;
    p.name = seat.name;
    quickStartPlayers.push_back(p);
    n->owner[i] = seat.owner;
    if (!n->players.empty()) n->players += ",";
    n->players += p.isComputer ? StrengthName(p.difficulty) : "human";
  }
  SetGameThreadSeed(setup.seed);
  sharedPreferences = SharedPreferences{setup.turnSeconds, setup.rounds};
  if (setup.settings.empty()) {
    sharedGameSettings = std::optional<std::vector<uint8_t>>();
  } else {
    sharedGameSettings = setup.settings;
  }
  g_net = std::move(n);
}

OwnSettings TakeOwnSettings() {
  OwnSettings own;
  own.gameIni = {game.ScreenMode,  game.SkipRetraceWait, game.NoRefreshWarning, game.WeatherEnabled,
                 game.WindEnabled, game.DoubleDraw,      game.PlainSky,         game.GameSpeed};
  own.savedScreenMode = SavedScreenMode;
  own.preferences = preferences;
  own.playerCount = game.PlayerCount;
  for (size_t i = 0; i < own.players.size(); ++i) {
    const PlayerSlot& p = game.players[i];
    own.players[i] = {p.name, p.isComputer, p.difficulty, p.castleDesign};
  }
  return own;
}

void GiveBackOwnPlayers(const OwnSettings& own) {
  game.PlayerCount = own.playerCount;
  for (size_t i = 0; i < own.players.size(); ++i) {
    PlayerSlot& p = game.players[i];
    p.name = own.players[i].name;
    p.isComputer = own.players[i].isComputer;
    p.difficulty = own.players[i].difficulty;
    p.castleDesign = own.players[i].castleDesign;
  }
}

void GiveBackOwnSettings(const OwnSettings& own) {
  game.SkipRetraceWait = own.gameIni[1];
  game.NoRefreshWarning = own.gameIni[2];
  game.WeatherEnabled = own.gameIni[3];
  game.WindEnabled = own.gameIni[4];
  game.DoubleDraw = own.gameIni[5];
  game.PlainSky = own.gameIni[6];
  SetGameSpeed(own.gameIni[7]);
  SavedScreenMode = own.savedScreenMode;
  preferences = own.preferences;
}

// The game begins where each computer's run stands (at its start, or at the
// menu for a game from the lobby): what the run left behind that the game
// reads is set alike everywhere, as a fresh run has it, and the lockstep
// counts frames from here.
void BeginGame() {
  g_net->own = TakeOwnSettings();
  // A game from the command line read the host's settings at start-up; one
  // from the lobby takes them now.
  if (g_net->fromLobby) {
    ReadGameSettings();
    ReadPreferences();
  }
  SetRandomState(GameThreadSeed());
  game.LastKey.store(0);
  game.LeftButton.store(0);
  game.RightButton.store(0);
  game.SpaceHeld.store(0);
  game.MenuHighlight = kNoMenuItem;
  game.SeatsAway = 0;
  plat::SetCursorPos(0, 0);
  ReadMousePos();
  for (const auto channel : {plat::PressChannel::Keys, plat::PressChannel::LeftButton, plat::PressChannel::RightButton,
                             plat::PressChannel::Pad})
    plat::PressSeen(channel);
  g_net->firstFrame = plat::FramesPresented();
  plat::SetInputExchange(&ExchangeFrame);
}

bool BeginLobbyGame(std::unique_ptr<net::Session> session) {
  const net::Start& setup = session->Setup();
  if (!setup.settings.empty() && setup.settings[0] != game.ScreenMode) {
    session->Leave("this computer runs at another screen size");
    plat::ShowMessage("The network game runs at another screen size: it cannot be played here");
    return false;
  }
  auto n = std::make_unique<NetworkGame>();
  n->session = std::move(session);
  n->startFolder = g_startFolder;
  n->fromLobby = true;
  Adopt(std::move(n));
  BeginGame();
  return true;
}

// The game set up from the command line, which was waiting for the game
// thread to come to it.
bool BeginCommandLineGame() {
  if (!g_net || g_net->begun) return false;
  g_net->begun = true;
  BeginGame();
  return true;
}

bool g_stopped = false;

void Leave() {
  plat::SetInputExchange(nullptr);
  plat::SetFastForward(false);
  const net::Traffic& t = g_net->session->Stats();
  if (t.frames > 0) {
    std::fprintf(stderr,
                 "torvane: network: %llu frames, %.1f bytes sent and %.1f received a frame, %.3f ms waited a frame\n",
                 static_cast<unsigned long long>(t.frames), static_cast<double>(t.bytesSent) / t.frames,
                 static_cast<double>(t.bytesReceived) / t.frames,
                 std::chrono::duration<double, std::milli>(t.waited).count() / t.frames);
  }
  g_net->session->Leave("");
  // A game from the lobby stopped early sends its players back to their
  // menus; one from the command line ends the run with status 1.
  g_stopped = g_stopped || (g_net->stopped && !g_net->fromLobby);
  g_net.reset();
}

bool StoppedByNetwork() { return g_net && g_net->stopped; }

// After the game: every computer leaves it at the same frame. When the run
// goes on (back at the menu), this computer's own players, keys and (after a
// game from the lobby) settings come back; a run that ends here keeps the
// game's for its state dump.
void EndGame(bool runGoesOn) {
  if (!g_net) return;
  const bool fromLobby = g_net->fromLobby;
  const OwnSettings own = g_net->own;
  const Controls keys = g_net->localControls;
  Leave();
  controls = keys;
  if (!runGoesOn) return;
  GiveBackOwnPlayers(own);
  game.SeatsAway = 0;
  if (fromLobby) {
    sharedPreferences.reset();
    sharedGameSettings.reset();
    GiveBackOwnSettings(own);
  }
}

}  // namespace

bool StartNetworkGame(const CommandLine& cl, const std::string& startFolder, std::string* error) {
  auto n = std::make_unique<NetworkGame>();
  n->startFolder = startFolder;
  if (cl.hostPort) {
    // The host's own players are named as its "name.ini" names them.
    ResetPlayersAtStartup();
    ReadPlayerList();
    net::HostConfig config;
    config.port = *cl.hostPort;
    config.fingerprint = BuildFingerprint();
    config.seed = GameThreadSeed();
    const auto settings = HostSettings();
    if (settings) config.settings = *settings;
    ReadPreferences();
    config.turnSeconds = static_cast<uint16_t>(preferences.turnSeconds);
    config.rounds = static_cast<uint8_t>(std::clamp(preferences.rounds, 0, 255));
    for (size_t i = 0; i < quickStartPlayers.size(); ++i) {
      const QuickStartPlayer& p = quickStartPlayers[i];
      net::Seat seat;
      seat.kind = p.isComputer ? net::SeatKind::Computer : net::SeatKind::Human;
      seat.difficulty = static_cast<uint8_t>(p.difficulty);
      seat.owner = p.remote ? net::kOpenSeat : 0;
      seat.name = game.players[i].name;
      config.seats.push_back(seat);
    }
    config.waitForReturn = cl.waitForPlayers;
    config.say = [](const std::string& text) { std::fprintf(stderr, "torvane: %s\n", text.c_str()); };
    n->session = net::Session::Host(config, error);
  } else {
    net::JoinConfig config;
    config.host = cl.joinHost;
    config.port = cl.joinPort;
    config.fingerprint = BuildFingerprint();
    config.name = cl.name;
    n->session = net::Session::Join(config, error);
  }
  if (!n->session) return false;
  Adopt(std::move(n));
  return true;
}

int EndNetworkGame() {
  if (g_net) Leave();
  return g_stopped ? 1 : 0;
}

std::string NetworkRecordingNote() {
  if (!g_net) return "";
  return "network game: replay with --new-game " + g_net->players + " --seed " + std::to_string(GameThreadSeed()) +
         " and the host's " + kGameSettingsFile;
}

void MarkSeatAway(int seat, bool away) {
  if (seat < 0 || seat >= kPlayerSlots) return;
  const auto bit = static_cast<uint8_t>(1u << seat);
  if (!away && (game.SeatsAway & bit)) PostNotice(game.players[static_cast<size_t>(seat)].name + " IS BACK");
  game.SeatsAway = static_cast<uint8_t>(away ? game.SeatsAway | bit : game.SeatsAway & ~bit);
}

void TurnSeatIntoComputer(int seat) {
  if (seat < 0 || seat >= kPlayerSlots) return;
  MarkSeatAway(seat, false);
  PlayerSlot& p = game.players[static_cast<size_t>(seat)];
  if (p.isComputer) return;
  p.isComputer = 1;
  p.difficulty = 1;
  // A shot the player was charging is let go of.
  if (game.CurrentPlayer == seat) game.SpaceHeld.store(0);
  plat::ShowNotice(plat::Cp1251ToUtf8(p.name) + " left the game: a computer player (Normal) takes the seat");
  PostNotice(p.name + " LEFT: A COMPUTER PLAYER TAKES THE SEAT");
}

void OfferNetworkGames(const std::string& startFolder) {
  g_startFolder = startFolder;
  NetworkPlayHooks hooks;
  hooks.fingerprint = BuildFingerprint();
  hooks.begin = &BeginLobbyGame;
  hooks.beginStarted = &BeginCommandLineGame;
  hooks.stoppedByNetwork = &StoppedByNetwork;
  hooks.end = &EndGame;
  SetNetworkPlayHooks(std::move(hooks));
}

}  // namespace torvane
