// Keyboard, mouse and pad input. The window thread (or a script) queues events; the
// game thread applies them at fixed points only: after every frame it presents
// and in every Sleep it takes. Each event carries the point at which it was
// applied, so a recorded game replays exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// DisplayLost and DisplayBack lose the display and give it back, as switching
// away from a full-screen game and back does; the input layer applies them
// itself (the handler sees them too), so a script can replay a lost display.
// FocusLost and FocusBack: the window lost the keyboard focus and got it back
// (the game pauses a battle); they reach the game like any other event, so a
// recorded game pauses at the same frame when replayed.
// The keyboard's and the mouse's kinds come first (up to RButtonUp), the
// pads' last (from PadAdded).
enum class InputKind {
  KeyDown,
  KeyUp,
  MouseMove,
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  DisplayLost,
  DisplayBack,
  FocusLost,
  FocusBack,
  // Pads (game controllers): one comes or goes, a button, a stick or trigger.
  PadAdded,
  PadRemoved,
  PadButtonDown,
  PadButtonUp,
  PadAxis,
  // A seat of a network game whose player left is taken over by a computer
  // player (`key` is the seat); the game's handler does it.
  SeatToComputer,
  // A seat's player left a network game whose host waits for them to come
  // back, and came back (`key` is the seat): the battle waits meanwhile.
  SeatAway,
  SeatBack
};

// A pad's buttons and axes, in the order and with the names of SDL's
// game-controller API, which maps every common pad onto this one layout.
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight
};
constexpr int kPadButtonCount = 15;
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int kPadAxisCount = 6;
// Pads are numbered 0..kPadSlots-1 in the order they came; more are not used.
constexpr int kPadSlots = 5;
constexpr int kPadAxisMin = -32768;
constexpr int kPadAxisMax = 32767;

// "a", "leftshoulder", "dpleft"; "leftx", "righttrigger".
const char* PadButtonName(PadButton b);
const char* PadAxisName(PadAxis a);

// Where in the game thread's life an event is applied: after `frame` presented
// frames and `sleeps` Sleeps taken since the last of them.
struct InputStamp {
  int64_t frame = 0;
  int64_t sleeps = 0;
  auto operator<=>(const InputStamp&) const = default;
};

struct InputEvent {
  InputStamp stamp;
  InputKind kind = InputKind::KeyDown;
  int key = 0;       // Windows virtual-key code for key events
  int x = 0, y = 0;  // picture coordinates for mouse moves
  int pad = 0;       // pad events: the pad's number, 0..kPadSlots-1
  int control = 0;   // PadButton or PadAxis
  int value = 0;     // an axis's position, kPadAxisMin..kPadAxisMax (triggers from 0)
};

// Parses the script format, one event per line:
//   FRAME key VK down|up      FRAME mouse X Y
//   FRAME lbutton down|up     FRAME rbutton down|up
//   FRAME display lost|back   FRAME focus lost|back
//   FRAME pad N added|removed
//   FRAME pad N button NAME down|up    FRAME pad N axis NAME VALUE
//   FRAME seat N computer|away|back
// FRAME is `F` or `F.S`; VK is hex (0x1B) or decimal; `#` starts a comment.
// Returns nullopt and fills `error` on a malformed line.
std::optional<std::vector<InputEvent>> ParseInputScript(std::istream& in, std::string* error);
std::string FormatInputEvent(const InputEvent& e);

// Taps. A press (a key or a mouse button going down) may be let go before the
// game has looked at it. The events after a press the game has not seen yet
// wait, in their order, until the game has seen it (PressSeen) or two more
// fixed points have passed; so a tap shorter than a frame still acts once and
// fast typing keeps every letter. A waiting event is stamped when it is
// applied, so a recording replays the same.
// A pad's buttons are a channel of their own: the game looks at them through
// the input members they set, so a look at any input member sees them.
enum class PressChannel { Keys, LeftButton, RightButton, Pad };
// The game has read (or set) what the handlers made of the channel's presses.
void PressSeen(PressChannel channel);

// The game's handlers for applied events (the main window's message handlers).
using InputHandler = std::function<void(const InputEvent&)>;
void SetInputHandler(InputHandler handler);

// Live input: queued from any thread, stamped when applied.
void QueueLiveEvent(const InputEvent& e);
// Scripted input: applied when the game thread reaches each event's stamp.
void SetScriptedEvents(std::vector<InputEvent> events);
// Records every applied event to this file (script format). Empty = off.
// `note`, when not empty, is written as a comment line at the top (what the
// game was started with).
bool StartRecording(const std::string& path, const std::string& note = "");
void StopRecording();

// A game in lockstep with other computers. The input made here (keys, the
// pointer, its buttons) is not applied: at every presented frame it is handed
// to `exchange` with the frame's number, and what comes back, the input of
// every computer for that frame and the same on each, is applied in its place.
// At the other fixed points `exchange` is called with frame -1 and nothing, to
// keep the connection alive. The display's loss and return stay this
// computer's own and apply at once; the window's focus does not pause a game
// in lockstep (its events are dropped). Empty = off.
using InputExchange = std::function<std::vector<InputEvent>(int64_t frame, std::vector<InputEvent> local)>;
void SetInputExchange(InputExchange exchange);
bool InputExchanged();

// The fixed points, called by the layer on the game thread.
void OnFramePresented();
void OnSleep();
int64_t FramesPresented();

// The virtual cursor: moved by applied mouse events, clamped to the clip
// rectangle (left/top inclusive, right/bottom exclusive as the window system
// clips: the cursor stays at most right-1 / bottom-1).
void SetCursorClip(int left, int top, int right, int bottom);
void GetCursorPos(int* x, int* y);
// Moves the cursor (clamped), as the pad's focus does on the game thread.
void SetCursorPos(int x, int y);

}  // namespace plat
