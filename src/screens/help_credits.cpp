#include "screens/help_credits.h"

#include <array>

#include "gfx/screen.h"
#include "screens/widgets.h"
#include "state/game_state.h"

namespace torvane {
namespace {

constexpr uint32_t kHeading = 0xFFFF00;
constexpr uint32_t kTeam = 0xFF9F9F;
constexpr uint32_t kBody = kBodyColour;

// The runs of several spaces inside some lines are part of their text.
const std::array<TextLine, kHelpLines> kHelp = {{
    {"", kBody},
    {"HELP", kHeading},
    {"This file contains the description of some game elements that might cause difficulties.", kBody},
    {"", kBody},
    {"GAMEPLAY", kHeading},
    {"Weapon selection:", kBody},
    {"The weapon  selection bar  is  placed  in  the bottom  left-hand corner of the screen.  Left-click a", kBody},
    {"desired icon to select the active weapon. You can also use the numeric keys (1-0) to select weapons.", kBody},
    {"Aiming:", kBody},
    {"Use left and right arrow keys to rotate the breech-sight clockwise or counterclockwise. You can also use", kBody},
    {"mouse to set the shot direction - place the mouse pointer in a desired direction relative to your castle", kBody},
    {"and press the right mouse button.", kBody},
    {"Firing:", kBody},
    {"After you have selected the weapon and set the direction, you can fire. Press 'Space' (or left mouse "
     "button)",
     kBody},
    {"and hold it until the missile speed reaches the desired limit. Release the button to fire.", kBody},
    {"", kBody},
    {"STORE", kHeading},
    {"In each round you earn a certain sum of money.  You can spend this money   to   buy   the necessary "
     "weapons in the",
     kBody},
    {"store. Left-click a weapon you want to buy to  display its name and cost per item. If you have enough "
     "money to",
     kBody},
    {"buy at least one item, the ($) icon will appear. Clicking this icon you can buy the necessary number of "
     "selected",
     kBody},
    {"items. After you   have   purchased everything   you   wanted, press NEXT to pass the turn to another "
     "player.",
     kBody},
    {"", kBody},
    {"", kBody},
    {"", kBody},
}};

const std::array<TextLine, kCreditsLines> kCredits = {{
    {"", kBody},
    {"TORVANE v1.5", kBody},
    {"", kBody},
    {"GAME DESIGN AND PROGRAMMING", kBody},
    {"THE TORVANE TEAM", kBody},
    {"ARTWORK AND LANDSCAPES", kTeam},
    {"DRAWN BY OUR OWN GENERATOR", kTeam},
    {"", kBody},
    {"SOUND AND MUSIC", kBody},
    {"THE TORVANE TEAM", kBody},
    {"SYNTHESISED AND COMPOSED IN CODE", kBody},
    {"", kBody},
    {"TESTING", kBody},
    {"THE TORVANE TEAM", kBody},
    {"AND THE COMPUTER PLAYERS", kBody},
    {"", kBody},
    {"BUILT WITH SDL2, LIBOPENMPT,", kBody},
    {"LIBSNDFILE AND CAIRO", kBody},
}};

// Clears the input, then draws the lines on the full-screen panel each frame
// until a key or a click.
void ShowLines(std::span<const TextLine> lines, PrintOperation print, int32_t (*top)(int)) {
  game.LeftButton.store(0);
  game.LastKey.store(0);
  do {
    FillSurfaceRect(BackBuffer(), 0, plat::Rect{0, 0, game.W, game.H});
    DrawFramedPanel(Back(), 0, 0, game.W - 30, game.H - 30);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
      PrintShadowed(print, game.W / 2, top(i), lines[i].text, lines[i].colour);
    PresentFrame();
  } while (game.LastKey.load() == 0 && game.LeftButton.load() == 0);
  game.LeftButton.store(0);
  game.LastKey.store(0);
  PlayClickSound();
}

}  // namespace

std::span<const TextLine> HelpLines() { return kHelp; }
std::span<const TextLine> CreditsLines() { return kCredits; }

int32_t HelpLineTop(int line) { return static_cast<int32_t>(line * game.FontHeight / 1.2 + 20.0); }

int32_t CreditsLineTop(int line) { return line * game.FontHeight + 20; }

void ShowHelp() { ShowLines(kHelp, &PrintSmallTextCentred, &HelpLineTop); }

void ShowCredits() { ShowLines(kCredits, &PrintTextCentred, &CreditsLineTop); }

}  // namespace torvane
