#include "screens/end_of_round.h"

#include <cstdio>

#include "audio/effects.h"
#include "audio/music.h"
#include "gfx/screen.h"
#include "screens/widgets.h"
#include "view/battlefield_view.h"

namespace torvane {
namespace {

constexpr uint32_t kSurvivorColour = 0x000FFF;

void DrawResults(int32_t pause) {
  const int32_t W = game.W, H = game.H, fh = game.FontHeight;
  DrawBattlefield();
  DrawFramedPanel(Back(), W / 8, H / 4, (3 * W) / 4 - 30, H / 2 - 30);
  DrawFontTextCentred(W / 2, H / 4 + 20, game.RoundTime != 0 ? "CONGRATULATION!!!" : "END OF TIME");
  if (pause == 0) DrawFontTextCentred(W / 2, H / 4 + 9 * fh + 20, "PRESS ANY KEY");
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

bool AnyHuman() {
  for (int i = 0; i < game.PlayerCount; ++i)
    if (game.players[i].isComputer == 0) return true;
  return false;
}

}  // namespace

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

std::string FormatScore(int32_t roundsWon) {
  char text[32];
  const char* format = roundsWon < 10 ? "000%i" : roundsWon < 100 ? "00%i" : roundsWon < 1000 ? "0%i" : "%i";
  std::snprintf(text, sizeof text, format, roundsWon);
  return text;
}

uint32_t ResultLineColour(const PlayerSlot& p) {
  return p.destroyed == 0 && game.RoundTime != 0 ? kSurvivorColour : kBodyColour;
}

int32_t ResultLineTop(int rank) {
  const int32_t fh = game.FontHeight;
  return rank * fh + game.H / 4 + 10 + 3 * fh;
}

void ShowRoundResults() {
  game.LeftButton.store(0);
  game.LastKey.store(0);
  int32_t pause = kResultsPause;
  PlayOneShot(kSoundRoundOver, game.EffectsVolume);
  int32_t musicLevel = EndOfRoundMusicStart();
  bool anyHuman = false;
  do {
    musicLevel = EndOfRoundMusicFrame(musicLevel);
    if (pause > 0) pause -= 1;
    ReadMousePos();
    DrawResults(pause);
    PresentFrame();
    anyHuman = AnyHuman();
  } while (pause > 0 || (game.LastKey.load() == 0 && game.LeftButton.load() == 0 && anyHuman));
  game.LeftButton.store(0);
  game.LastKey.store(0);
  PlayClickSound();
}

}  // namespace torvane
