/*
 * Gathers input from a script and from the window thread and applies it at the game's fixed
 * points, which are presented frames and sleeps. Each point advances the stamp and runs ApplyDue,
 * which passes due events to Apply; that updates the cursor or display loss, writes the recording
 * and calls the handler. With an exchange set, most events first go out through it and apply when
 * they come back. An event on a channel whose last press the game has not yet seen is held back
 * for a while. Only the live queue has a lock, so the handler, script and exchange must be set
 * where the game thread cannot be using them.
 */
#include "platform/input.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <istream>
#include <mutex>
#include <sstream>

#include "platform/display.h"

namespace plat {
namespace {

struct InputState {
  std::mutex mutex;  // guards `live` (queued from the window thread)
  std::vector<InputEvent> live;
  // Everything below is touched by the game thread only.
  std::deque<InputEvent> scripted;
  InputHandler handler;
  InputStamp stamp;
  std::ofstream record;
  InputExchange exchange;
  std::vector<InputEvent> outbox;  // made here, not yet handed over
  std::deque<InputEvent> shared;   // handed back, not yet applied
  // The right and bottom edges are exclusive. The huge defaults amount to no clip on those sides,
  // while negative positions are still pulled to 0.
  int clipLeft = 0, clipTop = 0, clipRight = 1 << 30, clipBottom = 1 << 30;
  int cursorX = 0, cursorY = 0;
  // Fixed points passed, and for each channel the one at which its last
  // press was applied while the game has not seen it yet (-1: none).
  int64_t points = 0;
  std::array<std::atomic<int64_t>, 4> unseenSince{-1, -1, -1, -1};
};

// How many fixed points the events after an unseen press wait at most: the
// game may present a frame twice before it looks at the input.
constexpr int64_t kMostPointsWaited = 2;

InputState& State() {
  static InputState s;
  return s;
}

// The inner max keeps the bounds in order for an empty clip, as std::clamp is undefined when the
// upper bound is below the lower. With left and right both 10, the range becomes 10 to 10 and the
// cursor rests at 10.
void ClampCursor(InputState& s) {
  s.cursorX = std::clamp(s.cursorX, s.clipLeft, std::max(s.clipLeft, s.clipRight - 1));
  s.cursorY = std::clamp(s.cursorY, s.clipTop, std::max(s.clipTop, s.clipBottom - 1));
}

// A press and its release share a channel, so a release also waits behind its own unseen press and
// a quick click is not over before the game looks. Kinds without a channel, such as mouse moves,
// start no hold. The result indexes unseenSince.
std::optional<PressChannel> ChannelOf(InputKind kind) {
  switch (kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp: return PressChannel::Keys;
    case InputKind::LButtonDown:
    case InputKind::LButtonUp: return PressChannel::LeftButton;
    case InputKind::RButtonDown:
    case InputKind::RButtonUp: return PressChannel::RightButton;
    case InputKind::PadButtonDown:
    case InputKind::PadButtonUp: return PressChannel::Pad;
    default: return std::nullopt;
  }
}

bool IsPress(InputKind kind) {
  return kind == InputKind::KeyDown || kind == InputKind::LButtonDown || kind == InputKind::RButtonDown ||
         kind == InputKind::PadButtonDown;
}

bool ParseInt(const std::string& word, int* value);

// The order must follow the PadButton values: the parser stores the index found here as the
// event's control, and PadButtonName indexes the table with it. These words are also the script
// format, so renaming one makes existing recordings unreadable.
constexpr const char* kPadButtonNames[kPadButtonCount] = {"a",
                                                          "b",
                                                          "x",
                                                          "y",
                                                          "back",
                                                          "guide",
                                                          "start",
                                                          "leftstick",
                                                          "rightstick",
                                                          "leftshoulder",
                                                          "rightshoulder",
                                                          "dpup",
                                                          "dpdown",
                                                          "dpleft",
                                                          "dpright"};
// Bound to the PadAxis values in the same way as the button names are to PadButton.
constexpr const char* kPadAxisNames[kPadAxisCount] = {"leftx",  "lefty",       "rightx",
                                                      "righty", "lefttrigger", "righttrigger"};

// The index of `name` in `names`, -1 when it is none of them.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// `pad N ...`: the rest of a pad line after its stamp.
bool ParsePadEvent(std::istringstream& words, InputEvent* e) {
  std::string number, what, a, b;
  if (!(words >> number >> what) || !ParseInt(number, &e->pad) || e->pad < 0 || e->pad >= kPadSlots) return false;
  if (what == "added" || what == "removed") {
    e->kind = what == "added" ? InputKind::PadAdded : InputKind::PadRemoved;
    return true;
  }
  if (!(words >> a >> b)) return false;
  if (what == "button") {
    e->control = IndexOf(kPadButtonNames, a);
    // Any word but "down" is first filed as a release; the return below then refuses whatever is
    // neither word.
    e->kind = b == "down" ? InputKind::PadButtonDown : InputKind::PadButtonUp;
    return e->control >= 0 && (b == "down" || b == "up");
  }
  if (what == "axis") {
    e->control = IndexOf(kPadAxisNames, a);
    e->kind = InputKind::PadAxis;
    return e->control >= 0 && ParseInt(b, &e->value) && e->value >= kPadAxisMin && e->value <= kPadAxisMax;
  }
  return false;
}

// Tells whether an event must stay queued because the last press on its channel is still unseen.
// For a press applied at point 10, the differences at points 10 and 11 are 0 and 1, so the event
// waits; at point 12 the difference is 2 and it goes ahead even if PressSeen was never called.
bool MustWait(const InputState& s, const InputEvent& e) {
  const auto channel = ChannelOf(e.kind);
  if (!channel) return false;
  const int64_t since = s.unseenSince[static_cast<size_t>(*channel)].load();
  return since >= 0 && s.points - since < kMostPointsWaited;
}

void Apply(InputState& s, InputEvent e) {
  // The script's or sender's stamp is replaced by the current one, so a recording tells when an
  // event took effect here, including any time it was held.
  e.stamp = s.stamp;
  if (e.kind == InputKind::MouseMove) {
    s.cursorX = e.x;
    s.cursorY = e.y;
    ClampCursor(s);
  }
  if (e.kind == InputKind::DisplayLost || e.kind == InputKind::DisplayBack)
    TheDisplay().SetLost(e.kind == InputKind::DisplayLost);
  // Written and flushed before the handler runs, so the file already holds the event if the
  // handler does not return normally. Mouse positions are recorded as they came, not as clamped.
  if (s.record.is_open()) s.record << FormatInputEvent(e) << '\n' << std::flush;
  if (s.handler) s.handler(e);
  // Each kind IsPress accepts has a channel, which makes the dereference valid. A new press kind
  // must be added to both functions.
  if (IsPress(e.kind)) s.unseenSince[static_cast<size_t>(*ChannelOf(e.kind))].store(s.points);
}

// Losing the display concerns this computer's own surfaces, so these events bypass the exchange.
bool OwnOnly(InputKind kind) { return kind == InputKind::DisplayLost || kind == InputKind::DisplayBack; }
bool Focus(InputKind kind) { return kind == InputKind::FocusLost || kind == InputKind::FocusBack; }
bool Pad(InputKind kind) {
  return kind == InputKind::PadAdded || kind == InputKind::PadRemoved || kind == InputKind::PadButtonDown ||
         kind == InputKind::PadButtonUp || kind == InputKind::PadAxis;
}

// In lockstep: what is due here goes out (or, the display's own events,
// applies at once); at a frame, what came back applies, with the same holds
// for unseen presses as input made here.
void ExchangeDue(InputState& s, bool atFrame) {
  auto take = [&](const InputEvent& e) {
    // One window losing the focus does not pause everyone's battle: the
    // players pause with their key.
    if (Focus(e.kind)) return;
    // Pads are numbered on each computer for its own players: a network game
    // is played with the keyboard and the mouse.
    if (Pad(e.kind)) return;
    if (OwnOnly(e.kind)) {
      Apply(s, e);
    } else {
      s.outbox.push_back(e);
    }
  };
  // Holds are not checked here, since these events only go out; the check comes when they return
  // in `shared`.
  while (!s.scripted.empty() && s.scripted.front().stamp <= s.stamp) {
    take(s.scripted.front());
    s.scripted.pop_front();
  }
  std::vector<InputEvent> live;
  {
    std::lock_guard lock(s.mutex);
    live.swap(s.live);
  }
  for (const InputEvent& e : live) take(e);
  if (atFrame) {
    // The outbox is emptied before the call, so each event is handed over once. Events taken at
    // sleeps collect in it until the next frame.
    std::vector<InputEvent> local;
    local.swap(s.outbox);
    for (const InputEvent& e : s.exchange(s.stamp.frame, std::move(local))) s.shared.push_back(e);
  } else {
    // Between frames the exchange is still called, with -1 in place of a frame number and no
    // events; its result is ignored, and the outbox stays as it is.
    s.exchange(-1, {});
  }
  // Stops at the first event that must wait, even if later ones are on free channels, so shared
  // events keep their order.
  while (!s.shared.empty() && !MustWait(s, s.shared.front())) {
    const InputEvent e = s.shared.front();
    s.shared.pop_front();
    Apply(s, e);
  }
}

void ApplyDue(bool atFrame) {
  InputState& s = State();
  // Frames and sleeps both count as points, so holds run out even while the game only sleeps.
  s.points += 1;
  if (s.exchange) return ExchangeDue(s, atFrame);
  // Scripted events go before live ones. The two queues are held separately: a scripted key
  // waiting here does not stop a live mouse move from applying below.
  while (!s.scripted.empty() && s.scripted.front().stamp <= s.stamp && !MustWait(s, s.scripted.front())) {
    InputEvent e = s.scripted.front();
    s.scripted.pop_front();
    Apply(s, e);
  }
  // Swapped out under the lock and applied without it, so the window thread can go on queueing and
  // a handler may itself call QueueLiveEvent without deadlock.
  std::vector<InputEvent> live;
  {
    std::lock_guard lock(s.mutex);
    live.swap(s.live);
  }
  size_t applied = 0;
  while (applied < live.size() && !MustWait(s, live[applied])) Apply(s, live[applied++]);
  if (applied == live.size()) return;
  // The rest waits, ahead of what was queued meanwhile.
  std::lock_guard lock(s.mutex);
  // If A, B and C were taken, B must wait and D arrived meanwhile, the queue becomes B, C, D.
  s.live.insert(s.live.begin(), live.begin() + static_cast<std::ptrdiff_t>(applied), live.end());
}

// Reads "frame" or "frame.sleeps": "12" gives frame 12 with 0 sleeps, "12.3" gives 3 sleeps.
// "12.", "12x" and negative parts are refused, and *stamp is written only on success.
bool ParseStamp(const std::string& word, InputStamp* stamp) {
  char* end = nullptr;
  long long frame = std::strtoll(word.c_str(), &end, 10);
  if (end == word.c_str() || frame < 0) return false;
  long long sleeps = 0;
  if (*end == '.') {
    const char* start = end + 1;
    sleeps = std::strtoll(start, &end, 10);
    if (end == start || sleeps < 0) return false;
  }
  if (*end != '\0') return false;
  stamp->frame = frame;
  stamp->sleeps = sleeps;
  return true;
}

bool ParseInt(const std::string& word, int* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  // Base 0 accepts the hexadecimal key codes FormatInputEvent writes, but also reads a leading
  // zero as octal: "010" is 8. A number too large for long comes back as the type's limit and
  // fails the range check; a word without digits leaves `end` on its first character and fails
  // too.
  long v = std::strtol(word.c_str(), &end, 0);
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  *value = static_cast<int>(v);
  return true;
}

// A line of a script as a message may quote it: at most 80 characters, with
// control characters and bytes outside printable ASCII written as \xNN, so
// that a damaged script cannot flood or drive the terminal.
std::string QuoteLine(const std::string& line) {
  // Counts bytes of the line, not of the output: an escaped byte takes four characters, so the
  // result can be longer than this.
  constexpr size_t kShown = 80;
  std::string out;
  for (size_t i = 0; i < line.size() && i < kShown; ++i) {
    // Where char is signed, byte 0xE9 would otherwise be negative and print as a run of F digits
    // instead of \xE9.
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (line.size() > kShown) out += "...";
  return out;
}

}  // namespace

// Reads a whole script or nothing: the first bad line ends it with nullopt and, if `error` is
// given, a message. An empty script is valid and gives an empty list.
std::optional<std::vector<InputEvent>> ParseInputScript(std::istream& in, std::string* error) {
  std::vector<InputEvent> events;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Cutting from '#' also removes the header lines StartRecording writes, so a recording can be
    // played back unedited. Lines left blank are skipped but still counted for messages.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string stampWord, what;
    if (!(words >> stampWord)) continue;
    InputEvent e;
    bool ok = ParseStamp(stampWord, &e.stamp) && static_cast<bool>(words >> what);
    std::string a, b, extra;
    if (ok) {
      if (what == "key") {
        std::string dir;
        // A virtual-key code is one byte: anything else is no key the
        // recorder could have written.
        ok =
            (words >> a >> dir) && ParseInt(a, &e.key) && e.key >= 0 && e.key <= 0xFF && (dir == "down" || dir == "up");
        // Set even for a refused line, which does no harm because the event is dropped unless `ok`
        // holds.
        e.kind = dir == "down" ? InputKind::KeyDown : InputKind::KeyUp;
      } else if (what == "mouse") {
        ok = (words >> a >> b) && ParseInt(a, &e.x) && ParseInt(b, &e.y);
        e.kind = InputKind::MouseMove;
      } else if (what == "lbutton" || what == "rbutton") {
        ok = (words >> a) && (a == "down" || a == "up");
        const bool down = a == "down";
        e.kind = what == "lbutton" ? (down ? InputKind::LButtonDown : InputKind::LButtonUp)
                                   : (down ? InputKind::RButtonDown : InputKind::RButtonUp);
      } else if (what == "pad") {
        ok = ParsePadEvent(words, &e);
      } else if (what == "seat") {
        // The seat number, 0 to 4, travels in `key`, and FormatInputEvent takes it from there.
        ok = (words >> a >> b) && ParseInt(a, &e.key) && e.key >= 0 && e.key < 5 &&
             (b == "computer" || b == "away" || b == "back");
        e.kind = b == "away" ? InputKind::SeatAway : b == "back" ? InputKind::SeatBack : InputKind::SeatToComputer;
      } else if (what == "display") {
        ok = (words >> a) && (a == "lost" || a == "back");
        e.kind = a == "lost" ? InputKind::DisplayLost : InputKind::DisplayBack;
      } else if (what == "focus") {
        ok = (words >> a) && (a == "lost" || a == "back");
        e.kind = a == "lost" ? InputKind::FocusLost : InputKind::FocusBack;
      } else {
        ok = false;
      }
    }
    // One word too many refuses the line, so "5 lbutton down up" is an error rather than a press.
    if (ok && (words >> extra)) ok = false;
    if (!ok) {
      if (error) *error = "input script line " + std::to_string(lineNo) + ": cannot read \"" + QuoteLine(line) + "\"";
      return std::nullopt;
    }
    events.push_back(e);
  }
  // ApplyDue looks only at the front of the queue, so an early event behind a late one would be
  // stuck. The stable sort keeps the file's order among equal stamps, such as a press and release
  // at one point.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& x, const InputEvent& y) { return x.stamp < y.stamp; });
  return events;
}

// Writes the line ParseInputScript reads back; a change to either format needs the same change in
// the other. Key 27 pressed at frame 5 after two sleeps becomes "5.2 key 0x1B down", while with no
// sleeps the stamp is just "5".
std::string FormatInputEvent(const InputEvent& e) {
  char buf[96];
  std::string stamp = std::to_string(e.stamp.frame);
  if (e.stamp.sleeps) stamp += "." + std::to_string(e.stamp.sleeps);
  switch (e.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      std::snprintf(buf, sizeof buf, "%s key 0x%02X %s", stamp.c_str(), e.key,
                    e.kind == InputKind::KeyDown ? "down" : "up");
      break;
    case InputKind::MouseMove: std::snprintf(buf, sizeof buf, "%s mouse %d %d", stamp.c_str(), e.x, e.y); break;
    case InputKind::LButtonDown: std::snprintf(buf, sizeof buf, "%s lbutton down", stamp.c_str()); break;
    case InputKind::LButtonUp: std::snprintf(buf, sizeof buf, "%s lbutton up", stamp.c_str()); break;
    case InputKind::RButtonDown: std::snprintf(buf, sizeof buf, "%s rbutton down", stamp.c_str()); break;
    case InputKind::RButtonUp: std::snprintf(buf, sizeof buf, "%s rbutton up", stamp.c_str()); break;
    case InputKind::DisplayLost: std::snprintf(buf, sizeof buf, "%s display lost", stamp.c_str()); break;
    case InputKind::DisplayBack: std::snprintf(buf, sizeof buf, "%s display back", stamp.c_str()); break;
    case InputKind::FocusLost: std::snprintf(buf, sizeof buf, "%s focus lost", stamp.c_str()); break;
    case InputKind::FocusBack: std::snprintf(buf, sizeof buf, "%s focus back", stamp.c_str()); break;
    case InputKind::PadAdded:
    case InputKind::PadRemoved:
      std::snprintf(buf, sizeof buf, "%s pad %d %s", stamp.c_str(), e.pad,
                    e.kind == InputKind::PadAdded ? "added" : "removed");
      break;
    case InputKind::PadButtonDown:
    case InputKind::PadButtonUp:
      std::snprintf(buf, sizeof buf, "%s pad %d button %s %s", stamp.c_str(), e.pad,
                    PadButtonName(static_cast<PadButton>(e.control)),
                    e.kind == InputKind::PadButtonDown ? "down" : "up");
      break;
    case InputKind::PadAxis:
      std::snprintf(buf, sizeof buf, "%s pad %d axis %s %d", stamp.c_str(), e.pad,
                    PadAxisName(static_cast<PadAxis>(e.control)), e.value);
      break;
    case InputKind::SeatToComputer: std::snprintf(buf, sizeof buf, "%s seat %d computer", stamp.c_str(), e.key); break;
    case InputKind::SeatAway: std::snprintf(buf, sizeof buf, "%s seat %d away", stamp.c_str(), e.key); break;
    case InputKind::SeatBack: std::snprintf(buf, sizeof buf, "%s seat %d back", stamp.c_str(), e.key); break;
  }
  return buf;
}

// A value outside the table gives "?", which the parser does not know, so a recorded line holding
// it would be refused on playback.
const char* PadButtonName(PadButton b) {
  const auto i = static_cast<size_t>(b);
  return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : "?";
}

const char* PadAxisName(PadAxis a) {
  const auto i = static_cast<size_t>(a);
  return i < std::size(kPadAxisNames) ? kPadAxisNames[i] : "?";
}

// Ends the channel's hold but applies nothing itself: events that waited come at the next fixed
// point.
void PressSeen(PressChannel channel) { State().unseenSince[static_cast<size_t>(channel)].store(-1); }

void SetInputHandler(InputHandler handler) { State().handler = std::move(handler); }

void QueueLiveEvent(const InputEvent& e) {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  s.live.push_back(e);
}

void SetInputExchange(InputExchange exchange) {
  InputState& s = State();
  s.exchange = std::move(exchange);
  // Events left over from an earlier exchange must not enter the new one. Scripted and live events
  // are kept.
  s.outbox.clear();
  s.shared.clear();
}

bool InputExchanged() { return static_cast<bool>(State().exchange); }

// Replaces what was left of an earlier script. The events must already be in stamp order, as
// ParseInputScript returns them.
void SetScriptedEvents(std::vector<InputEvent> events) { State().scripted.assign(events.begin(), events.end()); }

// An existing file at `path` is emptied. The note must be a single line, since only its start gets
// the '#' that hides it from the parser.
bool StartRecording(const std::string& path, const std::string& note) {
  InputState& s = State();
  s.record.open(path, std::ios::out | std::ios::trunc);
  if (s.record.is_open()) s.record << "# torvane input recording\n";
  if (s.record.is_open() && !note.empty()) s.record << "# " << note << '\n';
  return s.record.is_open();
}

void StopRecording() { State().record.close(); }

void OnFramePresented() {
  InputState& s = State();
  // The stamp moves before input is applied, so events applied at the first presented frame carry
  // frame 1. Sleeps count from the latest frame: after frame 7, two sleeps give 7.1 and 7.2, and
  // the next frame is 8.
  s.stamp.frame += 1;
  s.stamp.sleeps = 0;
  ApplyDue(true);
}

void OnSleep() {
  State().stamp.sleeps += 1;
  ApplyDue(false);
}

// Includes frames ended by PassFrame. A backend called during a flip sees the count before it goes
// up, which is the zero-based index of the frame being shown.
int64_t FramesPresented() { return State().stamp.frame; }
bool ScriptFinished() { return State().scripted.empty(); }

void SetCursorClip(int left, int top, int right, int bottom) {
  InputState& s = State();
  s.clipLeft = left;
  s.clipTop = top;
  s.clipRight = right;
  s.clipBottom = bottom;
  // A cursor outside the new clip moves at once, without a mouse event.
  ClampCursor(s);
}

void GetCursorPos(int* x, int* y) {
  *x = State().cursorX;
  *y = State().cursorY;
}

// Changes only the stored position: the handler is not called and nothing is recorded.
void SetCursorPos(int x, int y) {
  InputState& s = State();
  s.cursorX = x;
  s.cursorY = y;
  ClampCursor(s);
}

// Brings the stamp, the queues, the holds, the clip and the cursor back to their starting values
// and closes a recording. The handler stays set.
void ResetInput() {
  InputState& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.live.clear();
  }
  s.scripted.clear();
  s.exchange = nullptr;
  s.outbox.clear();
  s.shared.clear();
  s.stamp = {};
  s.points = 0;
  for (auto& since : s.unseenSince) since.store(-1);
  s.record.close();
  s.clipLeft = s.clipTop = 0;
  s.clipRight = s.clipBottom = 1 << 30;
  s.cursorX = s.cursorY = 0;
}

}  // namespace plat
