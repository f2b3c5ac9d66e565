/*
 * Turns SDL's game-controller events into the game's input events. Each open controller sits in a
 * slot whose index is the pad number the game sees. A device-added event opens the controller and
 * fills the lowest free slot; button, axis and removal events carry SDL's instance id, which
 * SlotOf turns back into that number. Removal closes the controller and frees the slot for the
 * next pad.
 */
#include "platform/sdl/pads.h"

#include <SDL.h>

#include <cstdio>

namespace plat {

// Translate copies SDL's button and axis numbers into events unchanged, so the game's numbering
// has to match SDL's; these checks stop the build when it drifts.
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 == kPadButtonCount);
static_assert(static_cast<int>(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1 == kPadAxisCount);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

SdlPads::~SdlPads() {
  for (Slot& s : slots_)
    if (s.controller) SDL_GameControllerClose(s.controller);
  // SDL counts subsystem starts, so only a start that succeeded is paired with a quit, after the
  // controllers are closed.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::Init() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "torvane: no pads: %s\n", SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

int SdlPads::SlotOf(int instance) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].controller && slots_[i].instance == instance) return static_cast<int>(i);
  return -1;
}

int SdlPads::Connected() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.controller ? 1 : 0;
  return n;
}

std::optional<InputEvent> SdlPads::Translate(const SDL_Event& e) {
  InputEvent in;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // SDL announces the pads already there at start-up too, and may
      // announce one twice.
      const int index = e.cdevice.which;
      // This event names a device index, not an instance id, so it is converted before the search
      // for a pad already open.
      if (SlotOf(SDL_JoystickGetDeviceInstanceID(index)) >= 0) return std::nullopt;
      int free = 0;
      while (free < kPadSlots && slots_[static_cast<size_t>(free)].controller) ++free;
      if (free == kPadSlots) return std::nullopt;
      SDL_GameController* c = SDL_GameControllerOpen(index);
      if (!c) return std::nullopt;
      slots_[static_cast<size_t>(free)] = Slot{c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))};
      in.kind = InputKind::PadAdded;
      in.pad = free;
      return in;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      in.pad = SlotOf(e.cdevice.which);
      if (in.pad < 0) return std::nullopt;
      Slot& s = slots_[static_cast<size_t>(in.pad)];
      SDL_GameControllerClose(s.controller);
      s = Slot{};
      in.kind = InputKind::PadRemoved;
      return in;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      in.pad = SlotOf(e.cbutton.which);
      // Besides pads without a slot, this drops control numbers past the range the game knows.
      if (in.pad < 0 || e.cbutton.button >= kPadButtonCount) return std::nullopt;
      in.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? InputKind::PadButtonDown : InputKind::PadButtonUp;
      in.control = e.cbutton.button;
      return in;
    case SDL_CONTROLLERAXISMOTION:
      in.pad = SlotOf(e.caxis.which);
      if (in.pad < 0 || e.caxis.axis >= kPadAxisCount) return std::nullopt;
      in.kind = InputKind::PadAxis;
      in.control = e.caxis.axis;
      in.value = e.caxis.value;
      return in;
    default: return std::nullopt;
  }
}

}  // namespace plat
