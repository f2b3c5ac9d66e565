/*
 * Shows the help and credits screens and builds the text of the player's guide. Fixed texts go
 * from a table to ShowLines, which repaints them each frame. The guide goes from GuideParagraphs,
 * which writes the current key bindings into it, through GuidePages, which wraps and cuts it, to
 * ShowGuide, which shows one page at a time. The two display loops wait on game.LastKey and
 * game.LeftButton and clear both before the first frame and after the last, so a key or click
 * serves one screen or page only. Layout depends on game.W, game.H and game.FontHeight, which must
 * be set before a screen opens.
 */
#include "screens/help_credits.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

#include "combat/weapons.h"
#include "gfx/screen.h"
#include "screens/store.h"
#include "screens/widgets.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/preferences.h"

namespace torvane {
namespace {

// Colours are 0x00BBGGRR, blue first, so 0xFFFF00 is cyan and not yellow, and 0xFF9F9F is a light
// blue.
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

// An entry's index decides its height on the screen, so the empty strings are what makes the gaps.
// kCreditsLines must follow when a line is added or removed: too small a count does not compile,
// and too large a one leaves entries with a null text.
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
  // Input left from the menu is dropped first, or the key or click that opened the screen could
  // close it after a single frame.
  game.LeftButton.store(0);
  game.LastKey.store(0);
  do {
    FillSurfaceRect(BackBuffer(), 0, plat::Rect{0, 0, game.W, game.H});
    DrawFramedPanel(Back(), 0, 0, game.W - 30, game.H - 30);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
      PrintShadowed(print, game.W / 2, top(i), lines[i].text, lines[i].colour);
    PresentFrame();
  } while (game.LastKey.load() == 0 && game.LeftButton.load() == 0);
  // The closing key or click is used up here, so the caller does not take it as its own.
  game.LeftButton.store(0);
  game.LastKey.store(0);
  PlayClickSound();
}

// The binding is looked up at each call, so a guide built after a key was changed names the new
// key.
std::string Key(Action a) { return KeyName(controls.KeyFor(a)); }

constexpr uint32_t kGuideText = 0xFFFFFF;

// Lines a page holds on this screen: the panel's inside, less a line at the
// top and the page line at the bottom.
int GuideLinesPerPage() { return std::max(4, (game.H - 60 - 2 * GuideLineStep()) / GuideLineStep()); }

// The pages are made once on entry and stay fixed while the guide is open. GuidePages returns at
// least one page, so the loop has something to show.
void ShowGuide() {
  game.LeftButton.store(0);
  game.LastKey.store(0);
  const int32_t margin = 40;
  // The margin is taken off both sides: a screen 800 wide leaves 720 pixels for the text.
  const auto pages = GuidePages(GuideParagraphs(), game.W - 2 * margin, GuideLinesPerPage(), &PrintTextWidth);
  const int count = static_cast<int>(pages.size());
  for (int page = 0; page < count; ++page) {
    char footer[96];
    std::snprintf(footer, sizeof footer, "PAGE %i OF %i - %s", page + 1, count,
                  page + 1 < count ? "ANY KEY: NEXT PAGE, ESCAPE: CLOSE" : "ANY KEY: CLOSE");
    do {
      FillSurfaceRect(BackBuffer(), 0, plat::Rect{0, 0, game.W, game.H});
      DrawFramedPanel(Back(), 0, 0, game.W - 30, game.H - 30);
      // The text starts half a step under the panel's top, which GuideLinesPerPage allows for.
      // With a height of 600 and a step of 20 it gives (600 - 60 - 40) / 20 = 25 lines, from 25
      // down to 525, and the page line stands at 550.
      int32_t y = 15 + GuideLineStep() / 2;
      for (const GuideLine& line : pages[page]) {
        PrintShadowed(&PrintText, margin + (line.indent ? kGuideIndent : 0), y, line.text,
                      line.heading ? kHeading : kGuideText);
        y += GuideLineStep();
      }
      PrintShadowed(&PrintTextCentred, game.W / 2, game.H - 30 - GuideLineStep(), footer, kBody);
      PresentFrame();
    } while (game.LastKey.load() == 0 && game.LeftButton.load() == 0);
    // Escape has to be noticed before LastKey is cleared below; any other key, or a click, goes on
    // to the next page.
    const bool close = game.LastKey.load() == kKeyEscape;
    game.LeftButton.store(0);
    game.LastKey.store(0);
    PlayClickSound();
    if (close) return;
  }
}

}  // namespace

// Integer division: a font height of 20 gives 20 + 3 = 23.
int32_t GuideLineStep() { return game.FontHeight + game.FontHeight / 6; }

// Builds the guide afresh at each call. Only text and heading are set here; the indent belongs to
// wrapped lines and is set by GuidePages. Each heading needs a paragraph after it, since
// GuidePages ties it to the next entry.
std::vector<GuideLine> GuideParagraphs() {
  std::vector<GuideLine> g;
  auto heading = [&](const char* text) { g.push_back({text, true}); };
  auto text = [&](const std::string& line) { g.push_back({line, false}); };
  heading("CONTROLS");
  text("Aim: " + Key(Action::SightLeft) + " and " + Key(Action::SightRight) +
       " turn the sight; or hold the right mouse button and point the way the sight should face.");
  text("Fire: hold " + Key(Action::Fire) + " (or the left mouse button) while the power climbs, and let go to fire.");
  text("Weapons: keys " + Key(Action::Weapon1) + " to " + Key(Action::Weapon10) +
       " in the order of the weapon bar, or click an icon of the bar at the bottom left.");
  text("Direct missile: click the point it should fly to (or press " + Key(Action::Fire) +
       " with the pointer on it), then fire as usual.");
  text("Look around: the field is wider than the screen; move the pointer to an edge of the screen to scroll.");
  text("Pause: P, or leave the window. " + Key(Action::Leave) + " leaves the game (the game asks first).");
  text(
      "Fast forward: hold Tab while a computer plays its turn. Once every human castle is down, the rest of "
      "the round runs fast by itself.");
  heading("THE BATTLE SCREEN");
  text(
      "Timer: the time left for the turn; when it runs out the turn passes. Its length is set on the settings "
      "screen (S on the options screen).");
  text("Wind: the gauge shows where the wind blows and how hard. It pushes every shot and changes each turn.");
  text("Power: the bar fills while you hold the fire control; a full bar fires by itself.");
  heading("WEAPONS");
  // The weapon section comes from the game's own tables, so a changed name or price shows without
  // an edit here. Weapon 0 is listed without a price.
  for (uint16_t w = 0; w < kWeaponCount; ++w) {
    char price[32] = "";
    if (w != 0) std::snprintf(price, sizeof price, " ($%i)", WeaponPrices[w]);
    text(std::string(WeaponNames[w]) + price + ": " + WeaponDescription(w));
  }
  heading("THE STORE");
  text(
      "After every round each player in turn may shop. Click an item to choose it; each click on the $ button "
      "buys one.");
  text("Pointing at an item tells what it is, costs and does; greyed items cost more than you have.");
  text("UNDO (or Backspace) takes back this visit's purchases; NEXT passes the store to the next player.");
  heading("SCORING");
  text(
      "Every pixel your shots knock off another castle pays you money. Shoot a falling crate for money or "
      "weapons.");
  text("A castle is destroyed when it has lost 4500 pixels, or when it falls into a hole.");
  text(
      "The castles still standing when the round ends win it and $5000; a round that runs out of time pays "
      "nobody.");
  text(
      "The results rank the players by rounds won. A game of a set number of rounds (settings screen) ends "
      "with the final standings.");
  return g;
}

// Works in two passes: the first wraps each paragraph into a block of lines, the second places the
// blocks on pages. Every paragraph must hold at least one word, because the second pass reads the
// first line of each block. An empty list gives one empty page.
std::vector<std::vector<GuideLine>> GuidePages(const std::vector<GuideLine>& paragraphs, int32_t width,
                                               int linesPerPage, int32_t (*measure)(const std::string&)) {
  // Each paragraph wrapped into a block of lines; a heading joins the block
  // of the paragraph after it, so it never ends a page.
  std::vector<std::vector<GuideLine>> blocks;
  // True while the last block ends in a heading; the next paragraph is then added to that block
  // instead of starting its own.
  bool headingWaits = false;
  for (const GuideLine& p : paragraphs) {
    std::vector<GuideLine> lines;
    // Reading word by word turns any run of spaces into one, unlike the fixed help, whose spaces
    // are kept.
    std::istringstream words(p.text);
    std::string word, line;
    while (words >> word) {
      const std::string longer = line.empty() ? word : line + " " + word;
      // Only the first line has the full width; with 720 pixels the later ones get 720 - 16 = 704.
      const int32_t room = lines.empty() ? width : width - kGuideIndent;
      // A word wider than the room is not split: it gets a line of its own and runs over the edge.
      if (!line.empty() && measure(longer) > room) {
        // The indent flag is worked out before the line is added, so it is false for the first
        // line of a paragraph and true after it.
        lines.push_back({line, p.heading, !lines.empty()});
        line = word;
      } else {
        line = longer;
      }
    }
    if (!line.empty()) lines.push_back({line, p.heading, !lines.empty()});
    if (headingWaits) {
      blocks.back().insert(blocks.back().end(), lines.begin(), lines.end());
    } else {
      blocks.push_back(lines);
    }
    headingWaits = p.heading;
  }
  std::vector<std::vector<GuideLine>> pages(1);
  for (const std::vector<GuideLine>& block : blocks) {
    std::vector<GuideLine>* page = &pages.back();
    const bool gap = block.front().heading && !page->empty();  // a blank line before a heading
    // The blank line counts towards the fit. With 25 lines to a page and 20 used, a heading block
    // of 4 needs 5 and just fits; one of 5 needs 6 and moves on, where the blank line is dropped.
    const int needed = static_cast<int>(block.size()) + (gap ? 1 : 0);
    // An empty page is never skipped, or a block longer than a page would leave a blank page
    // before it.
    if (!page->empty() && static_cast<int>(page->size()) + needed > linesPerPage) {
      pages.emplace_back();
      // Adding a page can move the vector's storage, so the pointer must be taken again.
      page = &pages.back();
    } else if (gap) {
      page->push_back({"", false, false});
    }
    for (const GuideLine& line : block) {
      // A block longer than a page goes on over the next.
      if (static_cast<int>(page->size()) >= linesPerPage) {
        pages.emplace_back();
        page = &pages.back();
      }
      page->push_back(line);
    }
  }
  return pages;
}

std::span<const TextLine> HelpLines() { return kHelp; }
std::span<const TextLine> CreditsLines() { return kCredits; }

int32_t HelpLineTop(int line) { return static_cast<int32_t>(line * game.FontHeight / 1.2 + 20.0); }

int32_t CreditsLineTop(int line) { return line * game.FontHeight + 20; }

// The preference is read at each call, so switching the additions changes the help the next time
// it opens.
void ShowHelp() {
  if (preferences.additions) {
    ShowGuide();
  } else {
    ShowLines(kHelp, &PrintSmallTextCentred, &HelpLineTop);
  }
}

void ShowCredits() { ShowLines(kCredits, &PrintTextCentred, &CreditsLineTop); }

}  // namespace torvane
