/*
 * Runs the shop as a frame loop: RunStore draws the picture, then lets either StoreHumanInput or
 * StoreComputerShopping act for the player at CurrentPlayer, and ends when that index reaches
 * PlayerCount. Drawing and hit tests take their positions from the same Layout, so a button is
 * clicked where it is seen. Both kinds of shopper spend through Buy, which checks nothing itself;
 * CanBuy and ComputerStoreChoice decide beforehand what is allowed. Human purchases are also
 * listed in `store.bought`, which UndoPurchase unwinds from the end and which has to be emptied
 * before another player shops.
 */
#include "screens/store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "audio/effects.h"
#include "audio/music.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "screens/quit_confirmation.h"
#include "screens/widgets.h"
#include "state/controls.h"
#include "state/counters.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/random.h"

namespace torvane {

StoreState store;

namespace {

// Weapons 1 to 9 stand in the row. Weapon 0, which never runs out, has no slot, and the castle
// upgrade has one of its own above the row.
constexpr uint16_t kFirstSlotWeapon = 1;
constexpr uint16_t kLastSlotWeapon = 9;
// This floor also keeps the drawing loop in ComputerStoreChoice finite: with less money than the
// cheapest weapon it can draw, every draw would be refused and the loop would not end.
constexpr int32_t kComputerStopsBelow = 400;
// Above this sum, but short of the price of an upgrade it may still buy, the computer spends
// nothing and keeps the money for a later visit.
constexpr int32_t kComputerSavesAbove = 7000;
constexpr int16_t kGimletsWanted = 14;
constexpr int32_t kDelayAfterPurchase = 20;
constexpr int32_t kDelayAfterComputer = 50;
// Inside width of the panel with the player's name and money.
constexpr int32_t kShopperPanelWidth = 190;
// The store's panels need a screen at least this wide.
constexpr int32_t kPanelsFromWidth = 640;

int32_t Price(uint16_t weapon) { return WeaponPrices[weapon]; }

// Valid only while CurrentPlayer is below PlayerCount. A reference taken before CurrentPlayer is
// raised goes on naming the old player.
PlayerSlot& Shopper() { return game.players[game.CurrentPlayer]; }

// The layout, from the screen size.
struct StoreLayout {
  int32_t x0, y;     // the first weapon slot
  int32_t slotStep;  // W / 10
  int32_t upgradeX, upgradeY;
  int32_t buttonY;  // 9 H / 10: the dollar and NEXT buttons
  int32_t dollarX;
  int32_t nextX;
  int32_t column;  // 16 W / 20: the player's column
};

// Divides before multiplying, so the nine steps of the row lie evenly about the middle. At 800 x
// 600 the step is 80, x0 is 400 - 360 = 40 and the ninth slot starts at 40 + 8 * 80 = 680; the
// row's y is 360, the buttons' 540, and NEXT is at 17 * 40 - 5 = 675.
StoreLayout Layout() {
  const int32_t W = game.W, H = game.H;
  StoreLayout l{};
  l.slotStep = W / 10;
  l.x0 = W / 2 - static_cast<int32_t>(4.5 * (W / 10));
  l.y = 6 * (H / 10);
  l.upgradeX = W / 2 - MainSprites[kStoreSlotFrame].width / 2;
  l.upgradeY = l.y - MainSprites[kStoreSlotFrame].height - 10;
  l.buttonY = 9 * (H / 10);
  // Centred by the width of the frame now showing, so the position has to be worked out again
  // whenever the animation changes frame.
  l.dollarX = W / 2 - MainSprites[animation.dollarButton].width / 2;
  l.nextX = 17 * (W / 20) - 5;
  l.column = 16 * (W / 20);
  return l;
}

int32_t SlotX(const StoreLayout& l, uint16_t weapon) { return l.x0 + (weapon - 1) * l.slotStep; }

int SlotFrame(uint16_t weapon) { return store.selection == weapon ? kSelectedStoreSlotFrame : kStoreSlotFrame; }

void DrawCentred(int frame, int32_t cx, int32_t cy) {
  const SpriteFrame& f = MainSprites[frame];
  DrawFrameAt(frame, cx - f.width / 2, cy - f.height / 2);
}

// Hit-tested every frame, clicked or not: the button is one the pad's focus
// can go to.
bool Clicked(int frame, int32_t x, int32_t y) {
  // Kept out of the && below: behind it, PointerOver would run only while the button is down, and
  // the focus target it notes would be missing in the other frames.
  const bool over = PointerOver(frame, x, y) != 0;
  return game.LeftButton.load() == 1 && over;
}

// Takes the money without a check, so callers must have made sure of the price and the upgrade
// limit. It does not record the purchase either: only the human path does that, for undo.
void Buy(PlayerSlot& p, uint16_t weapon) {
  p.money -= Price(weapon);
  if (weapon == kUpgradeCastle) {
    p.upgradeLevel += 1;
  } else {
    p.weaponCount[weapon] += 1;
  }
  PlayOneShot(kSoundPurchase, game.EffectsVolume);
}

// The UNDO button, across from NEXT.
int32_t UndoX() { return 3 * (game.W / 20) + 5; }

// The colours are 0x00BBGGRR: the heading is yellow, and the one for what cannot be bought a light
// red.
constexpr uint32_t kInfoHeading = 0x00FFFF;
constexpr uint32_t kInfoText = 0xFFFFFF;
constexpr uint32_t kShortColour = 0x4F4FFF;

// The panel of the item under the pointer (or the selection): name and
// price, and what it does, over the middle of the store.
void DrawItemInfo(const PlayerSlot& p, const StoreLayout& l) {
  const uint16_t hovered = HoveredStoreItem();
  const uint16_t item = hovered != 0 ? hovered : store.selection;
  const int32_t fh = game.FontHeight;
  const int32_t top = l.y + 35 + kFontHeight + 6;
  // DrawFramedPanel adds 30 for its border, so the outer panel reaches equally far on both sides.
  // At 800 wide, x0 is 40 and w is 698: the panel runs from 36 to 36 + 728 = 764.
  const int32_t w = game.W - 2 * (l.x0 - 4) - 30;
  DrawFramedPanel(Back(), l.x0 - 4, top, w, 2 * fh + 4);
  char text[96];
  if (item == kUpgradeCastle && p.upgradeLevel == kMaxUpgradeLevel) {
    std::snprintf(text, sizeof text, "%s: ALL %i BOUGHT", WeaponNames[item], static_cast<int>(kMaxUpgradeLevel));
  } else {
    std::snprintf(text, sizeof text, "%s: $%i%s", WeaponNames[item], Price(item),
                  CanBuy(p, item) ? "" : " - NOT ENOUGH MONEY");
  }
  PrintShadowed(&PrintTextCentred, game.W / 2, top + 15, text, CanBuy(p, item) ? kInfoHeading : kShortColour);
  PrintShadowed(&PrintTextCentred, game.W / 2, top + 15 + fh, WeaponDescription(item), kInfoText);
}

// The player's name and money on a panel of their own, on the plain wall
// between the store's sign and its shelf.
void DrawShopperPanel(const PlayerSlot& p) {
  const int32_t x = game.W / 2 - (kShopperPanelWidth + 30) / 2;
  const int32_t y = (6 * game.H) / 25;
  DrawFramedPanel(Back(), x, y, kShopperPanelWidth, 2 * kFontHeight + 4);
  // This comes back to the middle of the screen: at 800 wide, x is 400 - 110 = 290 and cx is 290 +
  // 15 + 95 = 400.
  const int32_t cx = x + 15 + kShopperPanelWidth / 2;
  DrawFontTextCentred(cx, y + 15, FitFontText(p.name, kShopperPanelWidth - 4));
  char text[32];
  std::snprintf(text, sizeof text, "$%i", p.money);
  DrawFontTextCentred(cx, y + 15 + kFontHeight + 4, text);
}

}  // namespace

// The table is indexed by weapon number, so its order must follow that of WeaponNames and
// WeaponPrices. A number past the end gives an empty text instead of a read outside the table.
const char* WeaponDescription(uint16_t weapon) {
  static constexpr std::array<const char*, kWeaponCount> kDescriptions = {
      "A light arrow for a small crater; it never runs out.",   "A heavy arrow that cuts a large crater.",
      "Bounces and rolls a little before it bursts.",           "Bounces, then bursts into three grenades.",
      "Flies to the point you click before you fire.",          "Floats with the wind and drops a bomb.",
      "A shield around your castle that stops three hits.",     "Builds a wall of earth where it lands.",
      "A bouncing ball that rolls far before it bursts.",       "Drills into the ground: five craters deep.",
      "A castle add-on that takes hits for it (five at most).",
  };
  return weapon < kDescriptions.size() ? kDescriptions[weapon] : "";
}

uint16_t HoveredStoreItem() {
  const StoreLayout l = Layout();
  for (uint16_t i = kFirstSlotWeapon; i <= kLastSlotWeapon; ++i)
    if (PointerOver(SlotFrame(i), SlotX(l, i), l.y)) return i;
  if (PointerOver(SlotFrame(kUpgradeCastle), l.upgradeX, l.upgradeY)) return kUpgradeCastle;
  return 0;
}

// Reverses Buy at the same table price, so the refund equals what was paid. It works on the
// current shopper, which is right only because the list is cleared when a human passes the store
// on and when the store opens; computer purchases never enter it.
bool UndoPurchase() {
  if (store.bought.empty()) return false;
  const uint16_t weapon = store.bought.back();
  store.bought.pop_back();
  PlayerSlot& p = Shopper();
  p.money += Price(weapon);
  if (weapon == kUpgradeCastle) {
    p.upgradeLevel -= 1;
  } else {
    p.weaponCount[weapon] -= 1;
  }
  return true;
}

std::string FitFontText(const std::string& text, int32_t width) {
  // Every character is at least a pixel wide, so no more than `width` of them
  // fit: the rest of a long text (a name of thousands of bytes) is never
  // measured, and the characters that fit are measured once each.
  const std::string_view head = std::string_view(text).substr(0, static_cast<size_t>(std::max(width, 0)) + 1);
  // Measuring the head is enough to return the whole text: a cut head has width + 1 characters and
  // so is wider than `width`. One that fits was therefore not cut.
  if (FontTextWidth(head) <= width) return text;
  // With `width` 30, dots 9 pixels wide and letters of 6, room is 21: three letters use 18, the
  // fourth would make 24, so three letters and the dots come back. If the dots alone exceed
  // `width`, room is negative and only the dots remain.
  const int32_t room = width - FontTextWidth("...");
  int32_t used = 0;
  size_t fit = 0;
  for (; fit < head.size() && head[fit] != '\0'; ++fit) {
    used += FontTextWidth(head.substr(fit, 1));
    if (used > room) break;
  }
  return std::string(head.substr(0, fit)) + "...";
}

// Money equal to the price is enough. The test for the top level is an equality, so it relies on
// no purchase ever taking the level past it.
bool CanBuy(const PlayerSlot& p, uint16_t weapon) {
  if (weapon == kUpgradeCastle && p.upgradeLevel == kMaxUpgradeLevel) return false;
  return Price(weapon) <= p.money;
}

// The upgrade is shown with the level it would bring: at level 2 the text says 3. At the top level
// the text is empty.
std::string StoreItemText(const PlayerSlot& p, uint16_t selection) {
  char text[96] = "";
  const char* name = WeaponNames[selection];
  if (selection == kUpgradeCastle) {
    if (p.upgradeLevel != kMaxUpgradeLevel)
      std::snprintf(text, sizeof text, "%s %i: $%i", name, p.upgradeLevel + 1, Price(selection));
  } else {
    std::snprintf(text, sizeof text, "%s: $%i", name, Price(selection));
  }
  return text;
}

// Fixed wishes come first, in this order: an upgrade, gimlets up to 14, one of each defence. Only
// then is a weapon drawn at random. Nothing the tests read changes inside the loop, so a
// `continue` amounts to another draw.
uint16_t ComputerStoreChoice(const PlayerSlot& p) {
  const int32_t m = p.money;
  const bool canUpgrade = p.upgradeLevel != kMaxUpgradeLevel;
  for (;;) {
    if (m < kComputerStopsBelow || (kComputerSavesAbove < m && m < Price(kUpgradeCastle) && canUpgrade)) return 0;
    if (m >= Price(kUpgradeCastle) && canUpgrade) return kUpgradeCastle;
    if (m >= Price(kGimlet) && p.weaponCount[kGimlet] < kGimletsWanted) return kGimlet;
    if (m >= Price(kDefense) && p.weaponCount[kDefense] < 1) return kDefense;
    if (m >= Price(kGroundDefense) && p.weaponCount[kGroundDefense] < 1) return kGroundDefense;
    uint16_t choice;
    do {
      choice = static_cast<uint16_t>(RandomInt(9) + 1);
    } while (choice == kBigArrow);
    // A drawn big arrow was thrown away above and a drawn direct missile becomes one here. The
    // computer thus never picks the direct missile, and the big arrow keeps the chance of a single
    // number.
    if (choice == kDirectMissile) choice = kBigArrow;
    // The generator's top value gives an upgrade; a castle has at most five,
    // so a sixth is not bought and the computer draws again.
    if (choice == kUpgradeCastle && !canUpgrade) continue;
    if (m < Price(choice)) continue;
    return choice;
  }
}

// Paints from back to front: the background covers the last frame, and the pointer comes last to
// lie over everything.
void DrawStore() {
  const PlayerSlot& p = Shopper();
  const StoreLayout l = Layout();
  plat::Surface* back = Back();

  StretchFrame(back, MainSprites[kStoreBackgroundFrame].surface.get());
  char text[64];
  for (uint16_t i = kFirstSlotWeapon; i <= kLastSlotWeapon; ++i) {
    const int32_t x = SlotX(l, i);
    DrawFrameAt(SlotFrame(i), x, l.y);
    DrawCentred(WeaponStoreIcons[i], x + 17, l.y + 17);
    std::snprintf(text, sizeof text, "%i", p.weaponCount[i]);
    DrawFontTextCentred(x + 17, l.y + 35, text);
  }
  DrawFrameAt(SlotFrame(kUpgradeCastle), l.upgradeX, l.upgradeY);
  DrawCentred(WeaponStoreIcons[kUpgradeCastle], game.W / 2, l.y - MainSprites[kStoreSlotFrame].height / 2 - 10);
  // Dimming halves what is already in the back buffer, so it must follow the slots, icons and
  // counts it greys. It does not add up from frame to frame, because the background is painted
  // afresh each time.
  if (preferences.additions) {
    for (uint16_t i = kFirstSlotWeapon; i <= kLastSlotWeapon; ++i)
      if (!CanBuy(p, i)) DimRect(SlotX(l, i), l.y, MainSprites[kStoreSlotFrame].width, 35 + kFontHeight);
    if (!CanBuy(p, kUpgradeCastle))
      DimRect(l.upgradeX, l.upgradeY, MainSprites[kStoreSlotFrame].width, MainSprites[kStoreSlotFrame].height);
  }
  // The smallest screen has no room for the panels: the classic texts stay,
  // telling of the item under the pointer.
  const bool panels = preferences.additions && game.W >= kPanelsFromWidth;
  // StoreHumanInput tests the dollar button under the same condition, so it cannot be clicked
  // while it is not drawn.
  if (CanBuy(p, store.selection)) {
    DrawFrameAt(animation.dollarButton, l.dollarX, l.buttonY);
  } else if (panels) {
    // The dollar button's place says why nothing can be bought.
    const bool full = store.selection == kUpgradeCastle && p.upgradeLevel == kMaxUpgradeLevel;
    DrawFontTextCentred(game.W / 2, l.buttonY + 8, full ? "FULLY UPGRADED" : "NOT ENOUGH MONEY");
  }
  // With the additions the item's panel tells the same, and more.
  if (panels) {
    DrawItemInfo(p, l);
  } else {
    const uint16_t hovered = preferences.additions ? HoveredStoreItem() : 0;
    DrawFontTextCentred(game.W / 2, l.buttonY - static_cast<int32_t>(1.5 * game.FontHeight),
                        StoreItemText(p, hovered != 0 ? hovered : store.selection));
  }
  if (preferences.additions && !store.bought.empty()) DrawFontTextCentred(UndoX(), l.buttonY + 8, "UNDO");

  // The flag frames of the castle designs lie kCastleFlagDesignStep apart, so one animation
  // counter serves every design.
  DrawFrameAt(animation.castleFlag + kCastleFlagDesignStep * p.castleDesign, l.column + 67, game.H / 10 - 20);
  DrawFrameAt(p.upgradeLevel == 0 ? kCastleFrame : kUpgradedCastleFrame, l.column, game.H / 10 + 20);
  if (p.isComputer) DrawFrameAt(animation.computerMarker, l.column + 35, game.H / 10 + 5);
  DrawFrameAt(animation.nextButton, l.nextX, l.buttonY);
  if (panels) {
    DrawShopperPanel(p);
  } else if (preferences.additions) {
    // In the classic place, but cut and kept on the screen.
    const std::string name = FitFontText(p.name, game.W / 3);
    // Moves the centre left when the text would pass the right edge, leaving 2 pixels. On a screen
    // 320 wide the usual centre is 256 + 15 = 271; a name 106 wide is centred on 320 - 53 - 2 =
    // 265 instead and ends at 318.
    DrawFontTextCentred(std::min(l.column + 15, game.W - FontTextWidth(name) / 2 - 2), game.H / 20 - game.FontHeight,
                        name);
    std::snprintf(text, sizeof text, "$%i", p.money);
    DrawFontTextCentred(std::min(l.column + 45, game.W - FontTextWidth(text) / 2 - 2), game.H / 20, text);
  } else {
    DrawFontTextCentred(l.column + 15, game.H / 20 - game.FontHeight, p.name);
    std::snprintf(text, sizeof text, "$%i", p.money);
    DrawFontTextCentred(l.column + 45, game.H / 20, text);
  }
  DrawPointer();
}

// The tests run in a fixed order, and a slot or dollar click sets LeftButton to 0, so the later
// tests in the frame no longer see it. A new selection already counts for the dollar button's
// CanBuy.
void StoreHumanInput() {
  PlayerSlot& p = Shopper();
  const StoreLayout l = Layout();
  for (uint16_t i = kFirstSlotWeapon; i <= kLastSlotWeapon; ++i) {
    if (Clicked(SlotFrame(i), SlotX(l, i), l.y)) {
      store.selection = i;
      game.LeftButton.store(0);
      PlayClickSound();
    }
  }
  if (Clicked(SlotFrame(kUpgradeCastle), l.upgradeX, l.upgradeY)) {
    store.selection = kUpgradeCastle;
    game.LeftButton.store(0);
    PlayClickSound();
  }
  if (CanBuy(p, store.selection) && Clicked(animation.dollarButton, l.dollarX, l.buttonY)) {
    game.LeftButton.store(0);
    Buy(p, store.selection);
    store.bought.push_back(store.selection);
  }
  const bool undoClicked =
      preferences.additions && !store.bought.empty() && TextButtonClicked("UNDO", UndoX(), l.buttonY + 8);
  if (game.LastKey.load() == kKeyBackspace || undoClicked) {
    // Cleared even when there is nothing to take back, so that one press undoes at most one
    // purchase instead of one in each frame.
    if (game.LastKey.load() == kKeyBackspace) game.LastKey.store(0);
    if (UndoPurchase()) PlayClickSound();
  }
  // The click that passes the store on is left in LeftButton.
  if (animation.nextButton == kNextButtonAtRest && Clicked(kNextButtonAtRest, l.nextX, l.buttonY)) {
    PlayClickSound();
    game.CurrentPlayer += 1;
    // Leaving the rest frame is what stops the same press, still in LeftButton, from passing on
    // the next player too: NEXT is tested only at rest.
    animation.nextButton = kNextButtonAtRest + 1;
    store.bought.clear();
  }
}

void StoreComputerShopping() {
  // A delay of 20 is counted down by the next 20 calls, and the call after them decides. The delay
  // set on passing on stays untouched through a human's turn and holds back the next computer.
  if (store.shoppingDelay > 0) {
    store.shoppingDelay -= 1;
    return;
  }
  PlayerSlot& p = Shopper();
  const uint16_t choice = ComputerStoreChoice(p);
  if (choice == 0) {
    PlayClickSound();
    game.CurrentPlayer += 1;
    store.shoppingDelay = kDelayAfterComputer;
    animation.nextButton += 1;
    return;
  }
  store.selection = choice;
  Buy(p, choice);
  store.shoppingDelay = kDelayAfterPurchase;
}

int RunStore() {
  StartStoreMusic();
  ResetAnimationCounters();
  store.selection = 2;
  game.CurrentPlayer = 0;
  store.shoppingDelay = 0;
  store.bought.clear();
  for (;;) {
    // Shows the picture drawn in the previous pass; what DrawStore paints below appears at the
    // next call. The pointer is read before drawing, so the picture and the clicks use the same
    // position.
    PresentFrame();
    ReadMousePos();
    DrawStore();
    if (Shopper().isComputer == 0) {
      StoreHumanInput();
    } else {
      StoreComputerShopping();
    }
    // Has to come before the next DrawStore, which would otherwise look up a player past the last.
    // Clearing the key keeps a press made in the store from reaching the next screen.
    if (game.CurrentPlayer == game.PlayerCount) {
      game.LastKey.store(0);
      return 0;
    }
    if (StepScreenCounter(2)) SlowTick();
    if (game.LastKey.load() == controls.KeyFor(Action::Leave) && ConfirmQuit(kQuitFromStore) == 1) return 1;
  }
}

}  // namespace torvane
