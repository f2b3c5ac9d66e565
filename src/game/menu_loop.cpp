#include "game/menu_loop.h"

#include <algorithm>
#include <array>
#include <memory>

#include "audio/effects.h"
#include "audio/music.h"
#include "game/network_play.h"
#include "game/quick_start.h"
#include "game/round_loop.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "gfx/sprites.h"
#include "landscape/catalogue.h"
#include "net/lockstep.h"
#include "platform/display.h"
#include "platform/input.h"
#include "screens/help_credits.h"
#include "screens/network_lobby.h"
#include "screens/new_game_setup.h"
#include "screens/options.h"
#include "screens/quit_confirmation.h"
#include "screens/sparks.h"
#include "screens/widgets.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"
#include "state/settings.h"

namespace torvane {
namespace {

// The blanking under the start-up picture ends on this row at every screen
// size.
constexpr int kBlankBottom = 479;

enum class MenuChoice { Stay, NewGame, NetworkGame, Leave };

// The start-up picture: the title on white with the "loading" caption below,
// drawn into the back buffer and flipped.
void DrawStartupPicture() {
  plat::Surface* back = BackBuffer();
  FillSurfaceRect(back, PackColour(31, 31, 31), plat::Rect{0, 0, game.W, game.H});
  const SpriteFrame& title = MainSprites[kTitlePictureFrame];
  const SpriteFrame& caption = MainSprites[kLoadingCaptionFrame];
  if (back && title.surface) {
    plat::CopyRect(*back, game.W / 2 - title.width / 2, game.H / 2 - title.height / 2 - 10, *title.surface,
                   plat::Rect{0, 0, title.width, title.height}, false);
  } else {
    PrintTextCentred(game.W / 2, game.H / 2 - 10, "TORVANE", 0x101010);
  }
  if (back && caption.surface) {
    plat::CopyRect(*back, game.W / 2 - caption.width / 2, (game.H / 5) * 4 - caption.height / 2 + 50, *caption.surface,
                   plat::Rect{0, 0, caption.width, caption.height}, true);
  }
}

// The front buffer changed outside a flip: let the window show it.
void ShowFrontBuffer() {
  plat::Display& display = plat::TheDisplay();
  plat::Backend* backend = display.GetBackend();
  if (!backend) return;
  display.WithFront([&](const plat::Surface& front) { backend->FramePresented(front, CurrentLayout(), false); });
}

// After loading: the "loading" caption is blanked on the picture on show and,
// except at 320 x 240, the "press any key" picture takes its place.
void ShowReadyPicture() {
  const plat::SurfacePtr front = plat::TheDisplay().Primary();
  if (!front) return;
  // At 320 x 240 the blanked rectangle reaches below the screen: it is cut
  // at the screen's edge.
  const plat::Rect blank{game.W / 2 - 154, (game.H / 5) * 4 + 26, game.W / 2 + 154,
                         std::min(kBlankBottom, front->Height())};
  FillSurfaceRect(front.get(), PackColour(31, 31, 31), blank);
  if (game.ScreenMode != 0) {
    const SpriteFrame& f = MainSprites[kPressAnyKeyFrame];
    DrawFrameOpaque(front.get(), f, static_cast<uint16_t>(game.W / 2 - f.width / 2),
                    static_cast<uint16_t>((game.H / 5) * 4 - f.height / 2 + 50));
  }
  ShowFrontBuffer();
}

void WaitForKeyOrClick() {
  game.LastKey.store(0);
  game.LeftButton.store(0);
  while (game.LastKey.load() == 0 && game.LeftButton.load() == 0) plat::Sleep(10);
  game.LastKey.store(0);
  game.LeftButton.store(0);
}

void StartUp(bool waitForKey) {
  plat::Sleep(100);
  WriteLogUtf8("Запуск игры");
  // Drawn twice, so both surfaces of the flipping chain hold it.
  for (int i = 0; i < 2; ++i) {
    DrawStartupPicture();
    plat::TheDisplay().Flip();
  }
  plat::Sleep(100);
  LoadSpriteSets();
  LoadLandscapeCatalogue();
  BuildPanelFill();
  ResetPlayersAtStartup();
  ReadPlayerList();
  ReadControls();
  ReadPreferences();
  // A window chosen in the options; --window already gives one.
  if (!preferences.fullScreen) {
    if (plat::Backend* backend = plat::TheDisplay().GetBackend()) backend->RequestFullScreen(false);
  }
  if (!waitForKey) {
    LoadSoundBank();
    return;
  }
  // The sound bank (9.4 MB to read and decode) loads while the "press any
  // key" picture is already on show: nothing sounds before the menu, and a
  // key pressed meanwhile waits in the input queue.
  ShowReadyPicture();
  LoadSoundBank();
  WaitForKeyOrClick();
}

// A left click acts on the item under the pointer; with none, the click stays
// in LeftButton until the button is released.
MenuChoice ActOnClick() {
  if (game.LeftButton.load() != 1) return MenuChoice::Stay;
  switch (game.MenuHighlight) {
    case 0: return MenuChoice::NewGame;
    case 1:
      PlayClickSound();
      RunOptions();
      PlayClickSound();
      return MenuChoice::Stay;
    case 2:
      PlayClickSound();
      ShowHelp();
      return MenuChoice::Stay;
    case 3:
      PlayClickSound();
      ShowCredits();
      return MenuChoice::Stay;
    case 4: PlayClickSound(); return MenuChoice::Leave;
    default: return MenuChoice::Stay;
  }
}

// What the main menu's picture is drawn from, besides the sparks. The
// picture is drawn again only into a back buffer that does not hold it
// already: at rest the menu flips between two buffers that both do, and
// costs next to nothing.
struct MenuPicture {
  std::array<int32_t, 2> pointer{};
  MenuLights lit{};
  uint8_t focusFramed = 0;  // the pad's focus is framed
  bool operator==(const MenuPicture&) const = default;
};

struct HeldPicture {
  plat::Surface::Stamp stamp;
  MenuPicture picture;
};

// The two buffers last drawn, as they were left.
std::array<HeldPicture, 2> g_heldPictures{};

bool BackHolds(const plat::Surface& back, const MenuPicture& picture) {
  for (const HeldPicture& held : g_heldPictures) {
    if (held.stamp == back.CurrentStamp() && held.picture == picture) return true;
  }
  return false;
}

void DrawMenuPicture(const MenuLights& lit) {
  plat::Surface* back = Back();
  const MenuPicture picture{game.MousePos, lit, game.PadInUse};
  const bool sparks = SparksFlying();
  if (back && !sparks && BackHolds(*back, picture)) return;
  StretchFrame(back, MainSprites[kMenuBackgroundFrame].surface.get());
  DrawMenuOverlay(lit, static_cast<bool>(GetNetworkPlayHooks().begin));
  if (!back) return;
  // A picture with sparks in it is never taken for a still one.
  g_heldPictures[1] = g_heldPictures[0];
  g_heldPictures[0] = sparks ? HeldPicture{} : HeldPicture{back->CurrentStamp(), picture};
}

MenuChoice MenuFrame() {
  PresentFrame();
  ReadMousePos();
  DrawMenuPicture(UpdateMenuHighlight());
  UpdateSparks();
  StepScreenCounter(6);
  Rand();  // one draw per menu frame: each game's sequence depends on the time spent here
  const MenuChoice choice = ActOnClick();
  if (choice != MenuChoice::Stay) return choice;
  const int32_t key = game.LastKey.load();
  // Escape asks first; a "no" leaves the menu as it was.
  if (key == kKeyEscape) return ConfirmQuit(kQuitFromMenu) == 1 ? MenuChoice::Leave : MenuChoice::Stay;
  if (key == kKeySpace) return MenuChoice::NewGame;
  if (key == kKeyNetworkGame && GetNetworkPlayHooks().begin) return MenuChoice::NetworkGame;
  return MenuChoice::Stay;
}

void PlayNewGame() {
  PlayClickSound();
  game.LastKey.store(0);
  ResetPlayersForNewGame();
  if (RunNewGameSetup() != 0) {
    RoundLoop();
    game.LastKey.store(0);
  }
}

// A game started from the command line: the players it names, at once.
void PlayQuickStartGame() {
  ResetPlayersForNewGame();
  ApplyQuickStartPlayers(quickStartPlayers);
  quickStartPlayers.clear();
  RoundLoop();
  game.LastKey.store(0);
}

// A network game, the same on every computer. One set up on the network
// game screen ends at each computer's own menu, also when the network
// stopped it (the host left, the states went apart); one from the command
// line ends the run then.
void PlayNetworkGame(bool fromCommandLine) {
  const NetworkPlayHooks& hooks = GetNetworkPlayHooks();
  try {
    PlayQuickStartGame();
  } catch (const plat::RunEnded&) {
    // Otherwise the window was closed, or the run reached its end.
    const bool backToMenu = hooks.stoppedByNetwork() && !fromCommandLine;
    hooks.end(backToMenu);
    if (!backToMenu) throw;
    plat::ClearEndRequest();
    game.LastKey.store(0);
    return;
  }
  hooks.end(true);
}

void PlayLobbyGame() {
  PlayClickSound();
  game.LastKey.store(0);
  const NetworkPlayHooks& hooks = GetNetworkPlayHooks();
  std::unique_ptr<net::Session> session = RunNetworkLobby(hooks.fingerprint);
  if (session && hooks.begin(std::move(session))) PlayNetworkGame(false);
}

}  // namespace

void MainMenuLoop() {
  const bool quickStart = !quickStartPlayers.empty();
  StartUp(!quickStart);
  if (quickStart) {
    const NetworkPlayHooks& hooks = GetNetworkPlayHooks();
    if (hooks.beginStarted && hooks.beginStarted()) {
      PlayNetworkGame(true);
    } else {
      PlayQuickStartGame();
    }
  }
  for (;;) {
    ClearSparks();
    StartMenuMusic();
    game.MenuHighlight = kNoMenuItem;
    MenuChoice choice;
    do {
      choice = MenuFrame();
    } while (choice == MenuChoice::Stay);
    if (choice == MenuChoice::Leave) return;
    if (choice == MenuChoice::NetworkGame) {
      PlayLobbyGame();
    } else {
      PlayNewGame();
    }
  }
}

}  // namespace torvane
