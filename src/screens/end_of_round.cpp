#include "screens/end_of_round.h"

#include <algorithm>
#include <cstdio>

#include "audio/effects.h"
#include "audio/music.h"
#include "gfx/screen.h"
#include "screens/widgets.h"
#include "state/controls.h"
#include "state/preferences.h"
#include "view/battlefield_view.h"

namespace torvane {
namespace {

constexpr uint32_t kSurvivorColour = 0x000FFF;
constexpr uint32_t kHeadingColour = 0xFFFF00;

// The columns' headings, on the line above the first rank.
void DrawColumnHeadings() {
  PrintShadowed(&PrintText, game.W / 8 + 30, ResultLineTop(0), "WINS", kHeadingColour);
  PrintShadowed(&PrintTextCentred, game.W / 2, ResultLineTop(0), "PLAYER : MONEY", kHeadingColour);
}

// A line under the title, over the headings.
void DrawSubtitle(const std::string& text) {
  // On the smallest screen the title leaves no room for it.
  if (game.FontHeight < 16) return;
  PrintShadowed(&PrintTextCentred, game.W / 2, game.H / 4 + 10 + 2 * game.FontHeight, text, kHeadingColour);
}

// The additions over the results: the round and the columns' headings.
void DrawHeadings(int32_t round, int32_t rounds) {
  // A round number of 0 or less leaves the subtitle out; the column headings stay.
  if (round > 0) DrawSubtitle(RoundText(round, rounds));
  DrawColumnHeadings();
}

void DrawResults(int32_t pause, int32_t round, int32_t rounds) {
  const int32_t W = game.W, H = game.H, fh = game.FontHeight;
  DrawBattlefield();
  DrawFramedPanel(Back(), W / 8, H / 4, (3 * W) / 4 - 30, H / 2 - 30);
  DrawFontTextCentred(W / 2, H / 4 + 20, ResultsTitle());
  if (pause == 0) DrawFontTextCentred(W / 2, H / 4 + 9 * fh + 20, "PRESS ANY KEY");
  if (preferences.additions) DrawHeadings(round, rounds);
  const std::array<int, kPlayerSlots> order = RankPlayers();
  char text[128];
  for (int r = 1; r <= game.PlayerCount; ++r) {
    const PlayerSlot& p = game.players[order[r - 1]];
    const uint32_t colour = ResultLineColour(p);
    const int32_t y = ResultLineTop(r);
    PrintShadowed(&PrintText, W / 8 + 30, y, FormatScore(p.roundsWon), colour);
    std::snprintf(text, sizeof text, "%s : $%i", p.name.c_str(), p.money);
    PrintShadowed(&PrintTextCentred, W / 2, y, text, colour);
  }
}

// Looks at isComputer only, so a human who was destroyed still counts.
bool AnyHuman() {
  for (int i = 0; i < game.PlayerCount; ++i)
    if (game.players[i].isComputer == 0) return true;
  return false;
}

// A key or the button is down; `stale` (when not 0) is a key still held from
// the battle, whose repeats are no press.
bool InputDown(int32_t stale) {
  const int32_t key = game.LastKey.load();
  return (key != 0 && key != stale) || game.LeftButton.load() != 0;
}

void DrawStandings(int32_t pause, int32_t rounds) {
  const int32_t W = game.W, H = game.H, fh = game.FontHeight;
  DrawBattlefield();
  DrawFramedPanel(Back(), W / 8, H / 4, (3 * W) / 4 - 30, H / 2 - 30);
  DrawFontTextCentred(W / 2, H / 4 + 20, "FINAL STANDINGS");
  char text[128];
  std::snprintf(text, sizeof text, "GAME OVER AFTER %i ROUND%s", static_cast<int>(rounds), rounds == 1 ? "" : "S");
  DrawSubtitle(text);
  DrawColumnHeadings();
  const std::array<int, kPlayerSlots> order = RankFinalStandings();
  for (int r = 1; r <= game.PlayerCount; ++r) {
    const PlayerSlot& p = game.players[order[r - 1]];
    // The winner (and whoever ties with the winner) stands out.
    const PlayerSlot& first = game.players[order[0]];
    // The ranking puts the winner at order[0]. Wins and money must both match: beside a winner
    // with 3 wins and $500, a player with 3 wins and $400 is not marked.
    const bool winner = p.roundsWon == first.roundsWon && p.money == first.money;
    const uint32_t colour = winner ? kSurvivorColour : kBodyColour;
    PrintShadowed(&PrintText, W / 8 + 30, ResultLineTop(r), FormatScore(p.roundsWon), colour);
    std::snprintf(text, sizeof text, "%i. %s : $%i", r, p.name.c_str(), p.money);
    PrintShadowed(&PrintTextCentred, W / 2, ResultLineTop(r), text, colour);
  }
  if (pause == 0) DrawFontTextCentred(W / 2, H / 4 + 9 * fh + 20, "PRESS ANY KEY");
}

// The screens' loop: at least kResultsPause frames; then a fresh key or click
// leaves (a human is there), or nothing (only computers play). Input held
// when the pause ends has to be let go first.
template <typename Draw>
void RunUntilFreshPress(Draw draw, int32_t musicLevel) {
  int32_t pause = kResultsPause;
  bool held = false;
  bool anyHuman = false;
  // The fire key held as the round ended (a shot being charged) repeats
  // until it is let go; only after that is it a press.
  int32_t stale = game.SpaceHeld.load() != 0 ? controls.KeyFor(Action::Fire) : 0;
  for (;;) {
    musicLevel = EndOfRoundMusicFrame(musicLevel);
    const bool pauseRunning = pause > 0;
    if (pause > 0) pause -= 1;
    ReadMousePos();
    draw(pause);
    PresentFrame();
    anyHuman = AnyHuman();
    if (stale != 0 && game.SpaceHeld.load() == 0) stale = 0;
    if (pauseRunning && pause == 0) held = InputDown(stale);
    if (held && !InputDown(stale)) held = false;
    if (pause == 0 && (!anyHuman || (!held && InputDown(stale)))) break;
  }
  game.LeftButton.store(0);
  game.LastKey.store(0);
  PlayClickSound();
}

}  // namespace

// Ranks by rounds won alone, picking the best player not yet listed on each pass. The strict
// comparison leaves ties in slot order: wins of 2, 5 and 5 give 1, 2, 0. Entries past the player
// count stay 0.
std::array<int, kPlayerSlots> RankPlayers() {
  std::array<int, kPlayerSlots> order{};
  std::array<bool, kPlayerSlots> listed{};
  const int count = game.PlayerCount < kPlayerSlots ? game.PlayerCount : kPlayerSlots;
  for (int r = 0; r < count; ++r) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
      if (listed[i]) continue;
      if (best < 0 || game.players[i].roundsWon > game.players[best].roundsWon) best = i;
    }
    listed[best] = true;
    order[r] = best;
  }
  return order;
}

// Pads to four digits: 7 gives 0007 and 42 gives 0042, while 12345 is printed whole.
std::string FormatScore(int32_t roundsWon) {
  char text[32];
  const char* format = roundsWon < 10 ? "000%i" : roundsWon < 100 ? "00%i" : roundsWon < 1000 ? "0%i" : "%i";
  std::snprintf(text, sizeof text, format, roundsWon);
  return text;
}

// When time ran out nobody gets the survivor colour, not even players still standing.
uint32_t ResultLineColour(const PlayerSlot& p) {
  return p.destroyed == 0 && game.RoundTime != 0 ? kSurvivorColour : kBodyColour;
}

// Rank 0 is the headings' line and players start at 1. With H 480 and a font height of 16, rank 0
// is at 178 and rank 1 at 194; the subtitle sits one line above the headings, at 162.
int32_t ResultLineTop(int rank) {
  const int32_t fh = game.FontHeight;
  return rank * fh + game.H / 4 + 10 + 3 * fh;
}

// Unlike RankPlayers, splits equal wins by money; a full tie keeps slot order because the sort is
// stable. Wins of 3, 3, 1 with money 100, 250, 900 give 1, 0, 2.
std::array<int, kPlayerSlots> RankFinalStandings() {
  std::array<int, kPlayerSlots> order{};
  const int count = game.PlayerCount < kPlayerSlots ? game.PlayerCount : kPlayerSlots;
  for (int i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.begin() + count, [](int a, int b) {
    const PlayerSlot &pa = game.players[a], &pb = game.players[b];
    if (pa.roundsWon != pb.roundsWon) return pa.roundsWon > pb.roundsWon;
    return pa.money > pb.money;
  });
  return order;
}

std::string ResultsTitle() {
  if (game.RoundTime == 0) return "END OF TIME";
  if (!preferences.additions) return "CONGRATULATION!!!";
  const PlayerSlot* survivor = nullptr;
  for (int i = 0; i < game.PlayerCount; ++i) {
    if (game.players[i].destroyed != 0) continue;
    if (survivor) return "CONGRATULATION!!!";
    survivor = &game.players[i];
  }
  if (!survivor) return "NO WINNER";
  return survivor->isComputer != 0 ? survivor->name + " WINS" : "CONGRATULATION!!!";
}

// A total of 0 or less is left out, giving "ROUND 3" instead of "ROUND 3 OF 10".
std::string RoundText(int32_t round, int32_t rounds) {
  char text[48];
  if (rounds > 0) {
    std::snprintf(text, sizeof text, "ROUND %i OF %i", static_cast<int>(round), static_cast<int>(rounds));
  } else {
    std::snprintf(text, sizeof text, "ROUND %i", static_cast<int>(round));
  }
  return text;
}

void ShowRoundResults(int32_t round, int32_t rounds) {
  // Drops keys and clicks left over from before the screen, which could otherwise count as held
  // when the pause ends.
  game.LeftButton.store(0);
  game.LastKey.store(0);
  PlayOneShot(kSoundRoundOver, game.EffectsVolume);
  RunUntilFreshPress([&](int32_t pause) { DrawResults(pause, round, rounds); }, EndOfRoundMusicStart());
}

void ShowFinalStandings(int32_t rounds) {
  game.LeftButton.store(0);
  game.LastKey.store(0);
  PlayOneShot(kSoundRoundOver, game.EffectsVolume);
  RunUntilFreshPress([&](int32_t pause) { DrawStandings(pause, rounds); }, EndOfRoundMusicStart());
}

}  // namespace torvane
