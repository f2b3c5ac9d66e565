#include "game/pad_input.h"

#include <array>
#include <cstdlib>

#include "combat/weapons.h"
#include "game/round_loop.h"
#include "screens/pad_focus.h"
#include "screens/widgets.h"
#include "state/controls.h"
#include "state/game_state.h"

namespace torvane {
namespace {

using plat::PadAxis;
using plat::PadButton;

// A stick or trigger counts as pushed past kPushed and as let go under
// kDeadZone (between the two it stays as it was, so it does not flicker).
constexpr int kPushed = 16000;
constexpr int kDeadZone = 8000;
// A slider's knob moves this far for each push of the d-pad while A holds it.
constexpr int kDragStep = 8;

enum class Where { Buttons, Battle, Keys };

// What a press of a pad set, to be let go with it.
struct Hold {
  enum { Nothing, Fire, Click, Key } what = Nothing;
  int32_t key = 0;
};

// Sources of a pad's presses: its buttons, then the right trigger and the
// left stick's and d-pad's two directions.
constexpr int kTrigger = plat::kPadButtonCount;
constexpr int kAcross = kTrigger + 1;
constexpr int kUpDown = kAcross + 1;
constexpr int kSources = kUpDown + 1;

struct Pad {
  std::array<Hold, kSources> holds{};
  std::array<bool, plat::kPadButtonCount> down{};
  std::array<int, 2> stick{};  // the left stick, -1, 0 or 1 each way
  std::array<int, 2> way{};    // the direction acted on, d-pad and stick together
  bool trigger = false;
};

struct Pads {
  std::array<Pad, plat::kPadSlots> pads{};
  int64_t battleFrame = -2;
};

Pads& ThePads() {
  static Pads p;
  return p;
}

Where WhereNow() {
  if (ThePads().battleFrame >= plat::FramesPresented() - 1) return Where::Battle;
  return ScreenHasFocusTargets() ? Where::Buttons : Where::Keys;
}

bool PlaysThisTurn(int pad) { return PadOfPlayer(game.CurrentPlayer % kPlayerSlots) == pad; }

bool Selectable(const PlayerSlot& p, int weapon) {
  return p.weaponCount[static_cast<size_t>(weapon)] != 0 && (weapon != kDefense || p.shieldCharges == 0);
}

// The weapon before or after the chosen one that is in stock, under the
// weapon keys' rules.
void CycleWeapon(int step) {
  const PlayerSlot& p = game.players[game.CurrentPlayer % kPlayerSlots];
  if (p.isComputer != 0 || game.Power != 0.0f) return;
  int w = game.SelectedWeapon % kFiredWeapons;
  for (int i = 0; i < kFiredWeapons; ++i) {
    w = (w + step + kFiredWeapons) % kFiredWeapons;
    if (Selectable(p, w)) {
      game.SelectedWeapon = static_cast<uint16_t>(w);
      game.MissileTargetSet = 0;
      return;
    }
  }
}

Hold PressKey(int32_t key) {
  game.LastKey.store(key);
  return Hold{Hold::Key, key};
}

Hold Press(int pad, int source) {
  const Where where = WhereNow();
  const bool a = source == static_cast<int>(PadButton::A);
  const bool b = source == static_cast<int>(PadButton::B);
  if (where == Where::Buttons) {
    if (b) return PressKey(kKeyEscape);
    if (source == static_cast<int>(PadButton::Start)) return {};
    if (!a) return {};
    // Off every button, A first takes the focus to the nearest one.
    if (!PointerOnFocusTarget()) {
      MoveFocus(0, 0);
      return {};
    }
    game.LeftButton.store(1);
    return Hold{Hold::Click, 0};
  }
  // Start pauses a battle and plays on, as P does.
  if (source == static_cast<int>(PadButton::Start)) return PressKey(kKeyPause);
  if (where == Where::Battle) {
    if (b) return PressKey(controls.KeyFor(Action::Leave));
    if (!PlaysThisTurn(pad)) return {};
    if (a || source == kTrigger) {
      game.SpaceHeld.store(1);
      return Hold{Hold::Fire, 0};
    }
    if (source == static_cast<int>(PadButton::LeftShoulder)) CycleWeapon(-1);
    if (source == static_cast<int>(PadButton::RightShoulder)) CycleWeapon(1);
    return {};
  }
  if (a) return PressKey(kKeyPadA);
  if (b) return PressKey(kKeyPadB);
  return {};
}

void Release(Pad& p, int source) {
  const Hold hold = p.holds[static_cast<size_t>(source)];
  p.holds[static_cast<size_t>(source)] = {};
  switch (hold.what) {
    case Hold::Nothing: break;
    case Hold::Fire: {
      bool other = false;
      for (const Hold& h : p.holds) other = other || h.what == Hold::Fire;
      if (!other) game.SpaceHeld.store(0);
      break;
    }
    case Hold::Click: game.LeftButton.store(0); break;
    case Hold::Key:
      if (game.LastKey.load() == hold.key) game.LastKey.store(0);
      break;
  }
}

// The d-pad and the left stick together, one way: -1, 0 or 1.
int Way(const Pad& p, int axis) {
  const auto down = [&](PadButton b) { return p.down[static_cast<size_t>(b)] ? 1 : 0; };
  const int dpad = axis == 0 ? down(PadButton::DpadRight) - down(PadButton::DpadLeft)
                             : down(PadButton::DpadDown) - down(PadButton::DpadUp);
  return dpad != 0 ? dpad : p.stick[static_cast<size_t>(axis)];
}

// A direction pushed, one way: the focus moves (or the held knob), the
// sight turns, or an arrow key.
Hold PushWay(int pad, const Pad& p, int axis, int way) {
  const int dx = axis == 0 ? way : 0, dy = axis == 1 ? way : 0;
  switch (WhereNow()) {
    case Where::Buttons: {
      if (p.holds[static_cast<size_t>(PadButton::A)].what == Hold::Click) {
        int32_t x = 0, y = 0;
        plat::GetCursorPos(&x, &y);
        plat::SetCursorPos(x + dx * kDragStep, y + dy * kDragStep);
      } else {
        MoveFocus(dx, dy);
      }
      return {};
    }
    case Where::Battle:
      if (axis != 0 || !PlaysThisTurn(pad)) return {};
      return PressKey(controls.KeyFor(way < 0 ? Action::SightLeft : Action::SightRight));
    case Where::Keys: return PressKey(axis == 0 ? (way < 0 ? kKeyLeft : kKeyRight) : (way < 0 ? kKeyUp : kKeyDown));
  }
  return {};
}

void UpdateWay(int pad, Pad& p, int axis) {
  const int way = Way(p, axis);
  if (way == p.way[static_cast<size_t>(axis)]) return;
  p.way[static_cast<size_t>(axis)] = way;
  const int source = axis == 0 ? kAcross : kUpDown;
  Release(p, source);
  if (way != 0) p.holds[static_cast<size_t>(source)] = PushWay(pad, p, axis, way);
}

// An axis's new place, with its hysteresis: -1, 0 or 1.
int Pushed(int value, int was) {
  if (std::abs(value) >= kPushed) return value < 0 ? -1 : 1;
  if (std::abs(value) < kDeadZone) return 0;
  return was;
}

void OnButton(int pad, Pad& p, int button, bool down) {
  p.down[static_cast<size_t>(button)] = down;
  const auto b = static_cast<PadButton>(button);
  if (b == PadButton::DpadLeft || b == PadButton::DpadRight) return UpdateWay(pad, p, 0);
  if (b == PadButton::DpadUp || b == PadButton::DpadDown) return UpdateWay(pad, p, 1);
  if (down) {
    Release(p, button);
    p.holds[static_cast<size_t>(button)] = Press(pad, button);
  } else {
    Release(p, button);
  }
}

void OnAxis(int pad, Pad& p, int axis, int value) {
  switch (static_cast<PadAxis>(axis)) {
    case PadAxis::LeftX:
    case PadAxis::LeftY: {
      const size_t i = axis == static_cast<int>(PadAxis::LeftX) ? 0 : 1;
      p.stick[i] = Pushed(value, p.stick[i]);
      UpdateWay(pad, p, static_cast<int>(i));
      break;
    }
    case PadAxis::RightX:
    case PadAxis::RightY:
      game.PadScroll[axis == static_cast<int>(PadAxis::RightX) ? 0 : 1] = std::abs(value) < kDeadZone ? 0 : value;
      break;
    case PadAxis::RightTrigger: {
      const bool pushed = Pushed(value, p.trigger ? 1 : 0) != 0;
      if (pushed == p.trigger) break;
      p.trigger = pushed;
      Release(p, kTrigger);
      if (pushed) p.holds[kTrigger] = Press(pad, kTrigger);
      break;
    }
    case PadAxis::LeftTrigger: break;
  }
}

void LetGo(Pad& p) {
  for (int source = 0; source < kSources; ++source) Release(p, source);
  p = Pad{};
  game.PadScroll = {0, 0};
}

}  // namespace

void OnPadEvent(const plat::InputEvent& e) {
  if (e.pad < 0 || e.pad >= plat::kPadSlots) return;
  Pad& p = ThePads().pads[static_cast<size_t>(e.pad)];
  switch (e.kind) {
    case plat::InputKind::PadAdded: game.PadConnected[static_cast<size_t>(e.pad)] = 1; break;
    case plat::InputKind::PadRemoved:
      LetGo(p);
      game.PadConnected[static_cast<size_t>(e.pad)] = 0;
      break;
    case plat::InputKind::PadButtonDown:
    case plat::InputKind::PadButtonUp:
      if (e.control < 0 || e.control >= plat::kPadButtonCount) break;
      if (e.kind == plat::InputKind::PadButtonDown) game.PadInUse = 1;
      OnButton(e.pad, p, e.control, e.kind == plat::InputKind::PadButtonDown);
      break;
    case plat::InputKind::PadAxis:
      if (e.control < 0 || e.control >= plat::kPadAxisCount) break;
      if (std::abs(e.value) >= kPushed) game.PadInUse = 1;
      OnAxis(e.pad, p, e.control, e.value);
      break;
    default: break;
  }
}

void NoteBattleFrame() { ThePads().battleFrame = plat::FramesPresented(); }

void ResetPads() {
  ThePads() = Pads{};
  game.PadConnected = {};
  game.PadScroll = {0, 0};
  game.PadInUse = 0;
}

}  // namespace torvane
