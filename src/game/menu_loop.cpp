#include "game/menu_loop.h"

#include "game/game_state.h"
#include "game/random.h"
#include "game/settings.h"
#include "gfx/display.h"
#include "gfx/sprite_set.h"
#include "platform/display.h"
#include "platform/input.h"

namespace torvane {
namespace {

constexpr int kEscape = 0x1B;

void ReadMousePos() { plat::GetCursorPos(&game.MousePos[0], &game.MousePos[1]); }

// The start-up picture: the title on white with the "loading" caption below,
// drawn into the back buffer and flipped.
void DrawStartupPicture() {
  plat::Surface* back = BackBuffer();
  FillSurfaceRect(back, PackColour(31, 31, 31), plat::Rect{0, 0, game.W, game.H});
  const SpriteFrame& title = MainSprites[0];
  const SpriteFrame& caption = MainSprites[1];
  if (back && title.surface) {
    plat::CopyRect(*back, game.W / 2 - title.width / 2, game.H / 2 - title.height / 2 - 10, *title.surface,
                   plat::Rect{0, 0, title.width, title.height}, false);
  } else {
    PrintTextCentred(game.W / 2, game.H / 2 - 10, "TORVANE", 0x101010);
  }
  if (back && caption.surface) {
    plat::CopyRect(*back, game.W / 2 - caption.width / 2, (game.H / 5) * 4 - caption.height / 2 + 50,
                   *caption.surface, plat::Rect{0, 0, caption.width, caption.height}, true);
  }
}

void WaitForKeyOrClick() {
  game.LastKey.store(0);
  game.LeftButton.store(0);
  while (game.LastKey.load() == 0 && game.LeftButton.load() == 0) plat::Sleep(10);
  game.LastKey.store(0);
  game.LeftButton.store(0);
}

}  // namespace

void MainMenuLoop() {
  plat::Sleep(100);
  WriteLogUtf8("Запуск игры");
  // Drawn twice, so both surfaces of the flipping chain hold it.
  for (int i = 0; i < 2; ++i) {
    DrawStartupPicture();
    plat::TheDisplay().Flip();
  }
  plat::Sleep(100);
  ResetPlayersAtStartup();
  ReadPlayerList();
  WaitForKeyOrClick();

  // The menu proper arrives with the screens; until then a title screen that
  // leaves on Escape.
  for (;;) {
    PresentFrame();
    plat::Surface* back = BackBuffer();
    FillSurfaceRect(back, PackColour(10, 10, 21), plat::Rect{0, 0, game.W, game.H});
    PrintTextCentred(game.W / 2, game.H / 3, "TORVANE", 0x30C0F0);
    PrintSmallTextCentred(game.W / 2, game.H / 3 + game.FontHeight * 2, "Escape leaves", 0xE0E0E0);
    ReadMousePos();
    if (++game.SlowTickCounter > 6) game.SlowTickCounter = 0;
    Rand();  // one draw per menu frame: each game's sequence depends on the time spent here
    if (game.LastKey.load() == kEscape) return;
  }
}

}  // namespace torvane
