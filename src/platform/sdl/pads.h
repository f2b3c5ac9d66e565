// Pads through SDL's game-controller API: SDL maps each common pad onto one
// layout (A, B, the shoulders, the sticks...). The pads are numbered in the
// order they came, the lowest free number first, so a recording names them
// the same way whatever SDL's own device numbers are.
#pragma once

#include <array>
#include <optional>

#include "platform/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace plat {

class SdlPads {
 public:
  SdlPads() = default;
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads();

  // SDL's game-controller part; false (the game plays on without pads) when it
  // does not start.
  bool Init();

  // The input event of an SDL event about a pad: a pad plugged in (opened
  // here) or pulled out (closed), a button, an axis. nullopt for any other
  // event, for a pad SDL has no mapping for and for pads beyond kPadSlots.
  std::optional<InputEvent> Translate(const SDL_Event& e);

  int Connected() const;

 private:
  struct Slot {
    _SDL_GameController* controller = nullptr;
    int instance = -1;  // SDL's joystick instance id
  };
  int SlotOf(int instance) const;
  std::array<Slot, kPadSlots> slots_{};
  bool started_ = false;
};

}  // namespace plat
