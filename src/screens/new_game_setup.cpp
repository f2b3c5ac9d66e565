/*
 * Runs the setup as one endless loop: each pass presents the finished picture, reads the pointer,
 * draws the next picture while acting on its buttons, then acts on the last key. Both ways of
 * input change the same state, the records in game.players, game.PlayerCount and setup.shown, and
 * setup.shown has to stay below PlayerCount because it is used as an index without a check. A
 * click or key that has been acted on is used up by storing 0 in game.LeftButton or game.LastKey.
 * Escape or a start request ends the loop.
 */
#include "screens/new_game_setup.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "screens/widgets.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {

SetupState setup;

namespace {

// The panel picture is filled at this size whatever the screen's.
constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 480;

// The reference names a place in the list, not a person: after RemovePlayer another record may
// stand there, so fetch it again rather than keep it.
PlayerSlot& PlayerBeingSetUp() { return game.players[setup.shown]; }

bool ShowsLastPlayer() { return setup.shown == game.PlayerCount - 1; }

int32_t Width(int frame) { return MainSprites[frame].width; }

// Hit-tested every frame, clicked or not: the button is one the pad's focus
// can go to.
bool Clicked(int frame, int32_t x, int32_t y) {
  // The hit test stands before the button check because && would skip it while the button is up.
  // The press is not used up here; the caller stores 0 in LeftButton, or the same press could act
  // again in the next frame.
  const bool over = PointerOver(frame, x, y) != 0;
  return game.LeftButton.load() == 1 && over;
}

// The full-name note belongs to the name left behind, so changing the player ends it. Going
// through here keeps the two fields in step.
void ShowPlayer(int p) {
  setup.shown = p;
  setup.nameFullFrames = 0;
}

// The additions' row over the design picture: which player is shown, BACK
// and REMOVE; and under the name the note that it is full.
void DrawNavigation(int32_t nameY) {
  // At a height of 480 the row lies at 48 - 40 = 8; at 400 the sum gives 0 and the row is kept at
  // 2.
  const int32_t W = game.W;
  const int32_t y = std::max(2, game.H / 10 - 40);
  // The buttons keep to the screen; between them the count, shortened where
  // the screen is narrow.
  const int32_t backX = std::max(W / 8 + 10, FontTextWidth("BACK") / 2 + 6);
  const int32_t removeX = std::min(7 * W / 8 - 10, W - FontTextWidth("REMOVE") / 2 - 6);
  // These are the inner ends of the two labels. The count needs 8 pixels free on each side, hence
  // the 16 in the test below.
  const int32_t left = backX + FontTextWidth("BACK") / 2, right = removeX - FontTextWidth("REMOVE") / 2;
  std::string count = PlayerCountText();
  if (FontTextWidth(count) > right - left - 16) {
    count = std::to_string(setup.shown + 1) + "/" + std::to_string(game.PlayerCount);
  }
  const int32_t half = FontTextWidth(count) / 2;
  // The labels differ in width, so the gap between them need not be centred on the screen. The
  // count takes the screen's centre when it fits there and the middle of the gap otherwise.
  const bool centreFits = W / 2 - half >= left + 8 && W / 2 + half <= right - 8;
  DrawFontTextCentred(centreFits ? W / 2 : (left + right) / 2, y, count);
  if (setup.shown > 0 && TextButton("BACK", backX, y)) ShowPlayer(setup.shown - 1);
  if (game.PlayerCount > 1 && TextButton("REMOVE", removeX, y)) RemovePlayer(setup.shown);
  if (setup.nameFullFrames > 0) DrawFontTextCentred(W / 2, nameY + kFontHeight + 8, "THE NAME IS FULL");
}

// The codes of letters and digits equal their characters, which lets SetupKeys append the key as
// it is.
bool TypedCharacter(int32_t key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == kKeySpace;
}

void DrawCaret(int32_t nameWidth, int32_t nameY) {
  setup.caretCounter = static_cast<uint8_t>(setup.caretCounter + 1);
  // At a FrameScale of 1 the counter runs from 0 to 60 and starts over: the caret shows for counts
  // 0 to 29 and is hidden for 30 to 60.
  if (static_cast<float>(setup.caretCounter) > 60.0f / game.FrameScale) setup.caretCounter = 0;
  if (setup.caretCounter >= 30) return;
  // The name is centred on W / 2, so half its width further right is where it ends.
  const int32_t x0 = game.W / 2 + nameWidth / 2;
  FillSurfaceRect(BackBuffer(), PackColour(63, 63, 63), plat::Rect{x0 + 3, nameY + 17, x0 + 13, nameY + 19});
}

// Once a pad is plugged in, what the human player `slot` plays with, where a
// computer player's strength is written.
void DrawPlayDevice(int slot, int32_t y) {
  bool anyPad = false;
  for (const uint8_t connected : game.PadConnected) anyPad = anyPad || connected != 0;
  if (!anyPad) return;
  // A negative result stands for keyboard and mouse. Pads count from 0 but are shown from 1.
  const int pad = PadOfPlayer(slot);
  const std::string text = pad < 0 ? "Keyboard and mouse" : "Pad " + std::to_string(pad + 1);
  // The dark text goes first and the white one a pixel up and left over it, which leaves a shadow.
  PrintTextCentred(static_cast<uint16_t>(game.W / 2), static_cast<uint16_t>(y), text, 0x00000F);
  PrintTextCentred(static_cast<uint16_t>(game.W / 2 - 1), static_cast<uint16_t>(y - 1), text, 0xFFFFFF);
}

}  // namespace

const char* DifficultyText(int16_t difficulty) {
  switch (difficulty) {
    case 0: return "Easy";
    case 1: return "Normal";
    case 2: return "Hard";
    default: return "";
  }
}

namespace {

// Only the first PlayerCount records are compared, so the design of a record waiting behind them
// blocks nobody.
bool DesignTaken(int p) {
  for (int i = 0; i < game.PlayerCount; ++i)
    if (i != p && game.players[i].castleDesign == game.players[p].castleDesign) return true;
  return false;
}

}  // namespace

// Steps from design 2 to 4 when another player has 3, and wraps to 0 after the last. The other
// players hold at most PlayerCount - 1 designs, so the loop is sure to end while kCastleDesigns is
// at least PlayerCount.
void ChooseNextFreeDesign(int p) {
  PlayerSlot& player = game.players[p];
  do {
    player.castleDesign = static_cast<int16_t>((player.castleDesign + 1) % kCastleDesigns);
  } while (DesignTaken(p));
}

void ChooseJoiningDesign(int p) {
  if (designsRemembered && !DesignTaken(p)) return;
  ChooseNextFreeDesign(p);
}

void RemovePlayer(int p) {
  if (game.PlayerCount <= 1 || p < 0 || p >= game.PlayerCount) return;
  // The whole array turns, waiting records included. With records A B C D E and three players,
  // removing B leaves A C D E B and two players, so D is the next to join and B keeps its data at
  // the end.
  std::rotate(game.players.begin() + p, game.players.begin() + p + 1, game.players.end());
  game.PlayerCount -= 1;
  // The count is already lowered here: removing the last of three gives min(2, 1) = 1, the new
  // last player, while removing an earlier one shows the player who moved up.
  ShowPlayer(std::min(p, game.PlayerCount - 1));
}

std::string PlayerCountText() {
  char text[32];
  std::snprintf(text, sizeof text, "PLAYER %i OF %i", setup.shown + 1, static_cast<int>(game.PlayerCount));
  return text;
}

// Handled keys are set to 0 so that they act once; Escape stays in LastKey for RunNewGameSetup to
// clear. Backspace on an empty name changes nothing but still clicks and is used up. The width is
// measured before a character is added, so a finished name can be somewhat wider than the limit.
bool SetupKeys() {
  std::string& name = PlayerBeingSetUp().name;
  const int32_t key = game.LastKey.load();
  if (key == kKeyBackspace) {
    if (!name.empty()) name.pop_back();
    game.LastKey.store(0);
    PlayClickSound();
  } else if (TypedCharacter(key)) {
    // At the limit the key is left in LastKey, unanswered.
    if (FontTextWidth(name) < kNameWidthLimit) {
      name.push_back(static_cast<char>(key));
      game.LastKey.store(0);
      PlayClickSound();
    } else {
      // Since the key stays in LastKey, the note starts afresh each frame until LastKey changes.
      setup.nameFullFrames = kNameFullNoteFrames;
    }
  } else if ((key == kKeyLeft && setup.shown > 0) || (key == kKeyRight && !ShowsLastPlayer()) ||
             (key == kKeyDelete && game.PlayerCount > 1)) {
    if (key == kKeyDelete) {
      RemovePlayer(setup.shown);
    } else {
      // The condition above has already ruled out stepping before the first player or past the
      // last.
      ShowPlayer(setup.shown + (key == kKeyLeft ? -1 : 1));
    }
    game.LastKey.store(0);
    PlayClickSound();
  }
  return game.LastKey.load() == kKeyEscape;
}

// Each button is drawn and then tested at once, so a click shows in this frame only in what is
// drawn after it. Rows are placed in tenths of the height: at 480 the kind button lies at 240, the
// strength at 336, START and NEXT at 384.
void DrawSetupScreen() {
  PlayerSlot& p = PlayerBeingSetUp();
  const int32_t W = game.W, H = game.H, tenth = H / 10;
  const int32_t castleX = W / 2 - Width(kCastleFrame) / 2;

  StretchFrame(Back(), MainSprites[kPanelFrame].surface.get());

  // The flag's frame is the running animation frame plus a fixed step for each design, so all
  // designs wave in time.
  DrawFrameAt(animation.castleFlag + kCastleFlagDesignStep * p.castleDesign, castleX + 67, 2 * tenth - 60);
  DrawFrameAt(kCastleFrame, castleX, 2 * tenth - 20);
  if (Clicked(kCastleFrame, castleX, 2 * tenth - 20)) {
    PlayClickSound();
    ChooseNextFreeDesign(setup.shown);
    game.LeftButton.store(0);
  }

  const std::string title = p.isComputer ? "COMPUTER NAME:" : "HUMAN NAME:";
  DrawFontTextCentred(W / 2, 2 * tenth + 55, title);
  const int32_t nameWidth = FontTextWidth(p.name);
  const int32_t nameY = game.FontHeight + 60 + 2 * tenth;
  DrawFontText(Back(), static_cast<uint16_t>(W / 2 - nameWidth / 2), static_cast<uint16_t>(nameY), p.name);
  DrawCaret(nameWidth, nameY);
  if (setup.nameFullFrames > 0) setup.nameFullFrames -= 1;
  if (preferences.additions) DrawNavigation(nameY);

  // Both pictures of the human/computer button are placed with the width of
  // the computer picture.
  const int32_t kindX = W / 2 - Width(kComputerButtonFrame) / 2;
  const int kindFrame = p.isComputer ? kComputerButtonFrame : kHumanButtonFrame;
  DrawFrameAt(kindFrame, kindX, 5 * tenth);
  if (Clicked(kindFrame, kindX, 5 * tenth)) {
    PlayClickSound();
    // The parts below already follow the new kind. Clearing the button right after keeps this
    // click from also reaching the strength button that may now appear.
    p.isComputer = p.isComputer ? 0 : 1;
    game.LeftButton.store(0);
  }

  if (p.isComputer) {
    const int32_t x = W / 2 - Width(kDifficultyButtonFrame) / 2;
    DrawFrameAt(kDifficultyButtonFrame, x, 7 * tenth);
    if (Clicked(kDifficultyButtonFrame, x, 7 * tenth)) {
      PlayClickSound();
      p.difficulty = static_cast<int16_t>(p.difficulty + 1);
      if (p.difficulty > 2) p.difficulty = 0;
      game.LeftButton.store(0);
    }
    const char* text = DifficultyText(p.difficulty);
    PrintTextCentred(static_cast<uint16_t>(W / 2), static_cast<uint16_t>(7 * tenth + 10), text, 0x00000F);
    PrintTextCentred(static_cast<uint16_t>(W / 2 - 1), static_cast<uint16_t>(7 * tenth + 9), text, 0xFFFFFF);
  }

  if (!p.isComputer) DrawPlayDevice(game.PlayerCount - 1, 7 * tenth + 10);

  if (game.PlayerCount > 1) {
    const int32_t x = W / 4 - Width(kStartButtonFrame) / 2;
    DrawFrameAt(kStartButtonFrame, x, 8 * tenth);
    if (Clicked(kStartButtonFrame, x, 8 * tenth)) {
      PlayClickSound();
      game.LeftButton.store(0);
      // The request is only noted; the loop reads it once the frame is complete.
      setup.startRequest = 1;
    }
  }

  // NEXT adds a player after the last one; shown on an earlier player it
  // moves on to the following one.
  if (game.PlayerCount != kPlayerSlots || !ShowsLastPlayer()) {
    // The button takes clicks only while its picture is at rest. Setting it one frame past rest
    // starts its movement and shuts out further clicks until it is back.
    const int frame = animation.nextButton;
    const int32_t x = 3 * (W / 4) - Width(frame) / 2;
    DrawFrameAt(frame, x, 8 * tenth);
    if (Clicked(frame, x, 8 * tenth) && animation.nextButton == kNextButtonAtRest) {
      PlayClickSound();
      game.LeftButton.store(0);
      animation.nextButton = kNextButtonAtRest + 1;
      if (ShowsLastPlayer()) {
        // The count grows first, so that the new index is valid when ShowPlayer and
        // ChooseJoiningDesign use it.
        game.PlayerCount += 1;
        ShowPlayer(game.PlayerCount - 1);
        ChooseJoiningDesign(setup.shown);
      } else {
        ShowPlayer(setup.shown + 1);
      }
    }
  }

  // Drawn last so that the pointer lies over everything else.
  DrawPointer();
}

// Only the count goes back to one; the records themselves are not cleared here, so a player who
// joins starts from what the slot holds.
int RunNewGameSetup() {
  game.PlayerCount = 1;
  ResetAnimationCounters();
  animation.castleFlag = kCastleFlagFirst;
  setup.startRequest = 0;
  ShowPlayer(0);
  BuildPanelFill();
  DrawPanelFill(MainSprites[kPanelFrame].surface.get(), 0, 0, kPanelWidth, kPanelHeight);
  for (;;) {
    PresentFrame();
    ReadMousePos();
    if (StepScreenCounter(2)) SlowTick();
    DrawSetupScreen();
    // Escape is looked at before the start request, so it wins when both come in the same frame.
    if (SetupKeys()) break;
    if (setup.startRequest == 1) {
      SavePlayerList();
      return 1;
    }
  }
  PlayClickSound();
  // Without this the screen shown next could take the same Escape as its own.
  game.LastKey.store(0);
  SavePlayerList();
  return 0;
}

}  // namespace torvane
