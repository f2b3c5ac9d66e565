/*
 * Leads the player from typing a name, a port or an address to a started network session, which
 * the caller then owns. RunNetworkLobby edits the fields of the first page and hands over to Host
 * or Join. Each of these runs its own loop of polling the network, drawing and taking input until
 * there is a session, a failure or an Escape. A failure to open or join comes back as a note on
 * the first page, while a failed start keeps the host in the lobby. The loops share game.LastKey
 * and game.LeftButton, and the typed texts live in g_fields between visits.
 */
#include "screens/network_lobby.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "gfx/screen.h"
#include "net/lockstep.h"
#include "net/transport.h"
#include "platform/codepage.h"
#include "screens/widgets.h"
#include "state/game_state.h"
#include "state/preferences.h"
#include "state/settings.h"

namespace torvane {
namespace {

constexpr int32_t kKeyColon = 0xBA;  // the ; : key
constexpr int32_t kKeyMinus = 0xBD;
constexpr int32_t kKeyPeriod = 0xBE;
// The number pad's digits have consecutive codes, so Typed gets the character by subtraction.
constexpr int32_t kKeyPad0 = 0x60, kKeyPad9 = 0x69, kKeyPadPoint = 0x6E;

// Colours are 0x00BBGGRR: the heading is cyan and the chosen line yellow.
constexpr uint32_t kHeading = 0xFFFF00;
constexpr uint32_t kChosen = 0x00FFFF;
constexpr uint32_t kNote = 0x7FDFFF;
constexpr uint32_t kDim = 0xB0D8B0;

// Fills the port field at first and also serves an address typed without a port.
constexpr uint16_t kDefaultPort = 4747;
constexpr size_t kMostNameChars = 12;
// Five digits are enough for 65535; PortOf refuses anything longer.
constexpr size_t kMostPortChars = 5;
constexpr size_t kMostAddressChars = 40;
// Each frame the screen waits this long for the network at most.
constexpr int kPollMs = 2;

// A screen of at most this many text lines; the rows near the bottom: the
// game's length, the last news (or what went wrong), two lines of help.
constexpr int kLines = 15;
// The second line of help goes on row 14, the last of the 15. A row added anywhere has to fit
// between these and the host's lines above them.
constexpr int kLengthRow = 11, kNewsRow = 12, kHelpRow = 13;

// The step is the font height unless 15 such lines would not fit. At a height of 480 the limit is
// 450 / 15 = 30, so a font of 20 keeps its 20 and one of 36 is squeezed to 30.
int32_t LineTop(int line) {
  const int32_t step = std::min<int32_t>(game.FontHeight, (game.H - 30) / kLines);
  return 15 + line * step;
}

// The line under the pointer among `first` .. `first + count - 1`, or -1.
int LineUnderPointer(int first, int count) {
  // A line owns the pixels from its top up to the next line's top, so neighbouring lines neither
  // overlap nor leave a gap.
  const int32_t y = game.MousePos[1];
  for (int i = first; i < first + count; ++i)
    if (y >= LineTop(i) && y < LineTop(i + 1)) return i - first;
  return -1;
}

// Works byte by byte and so needs text in a single-byte code page. The cast to unsigned char is
// required, since toupper is undefined for the negative values that bytes above 127 may have as
// char.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void Line(int line, const std::string& text, uint32_t colour) {
  PrintShadowed(&PrintTextCentred, game.W / 2, LineTop(line), text, colour);
}
void SmallLine(int line, const std::string& text, uint32_t colour) {
  PrintShadowed(&PrintSmallTextCentred, game.W / 2, LineTop(line), text, colour);
}

// Starts every frame of these screens and is paired with EndPicture; whatever is drawn between the
// two lies on the panel.
void BeginPicture() {
  FillSurfaceRect(BackBuffer(), 0, plat::Rect{0, 0, game.W, game.H});
  DrawFramedPanel(Back(), 0, 0, game.W - 30, game.H - 30);
}
// The pointer is drawn last so that it lies over the text.
void EndPicture() {
  DrawPointer();
  PresentFrame();
}

// One frame's key, taken (0 when none).
int32_t TakeKey() {
  const int32_t key = game.LastKey.load();
  // Zero is stored only when a key was seen, so a key that arrives just after an empty read is
  // kept for the next frame.
  if (key != 0) game.LastKey.store(0);
  return key;
}
// A left click, taken.
bool TakeClick() {
  // Only the value 1 counts as a click; any other is left as it is.
  if (game.LeftButton.load() != 1) return false;
  game.LeftButton.store(0);
  return true;
}

// ---- The first page: name, port, address ----

enum Field { kName, kPort, kAddress, kFields };

// `chosen` holds a Field as an int because the arrow keys step it by arithmetic. `note` stays on
// the first page until the next Enter or until the screen is opened again.
struct Fields {
  std::string name, port = std::to_string(kDefaultPort), address;
  int chosen = kName;
  std::string note;  // what went wrong last
};
// Remembered while the game runs.
Fields g_fields;

// The character a key types into a field, or nothing.
std::optional<char> Typed(Field field, int32_t key) {
  // Digit and letter keys carry the codes of their ASCII characters, so they can be returned as
  // they are; letters therefore come out as capitals.
  const bool digit = key >= '0' && key <= '9';
  // For example, key 0x63 gives '0' + 3 = '3'.
  const std::optional<char> pad =
      key >= kKeyPad0 && key <= kKeyPad9 ? std::optional<char>('0' + (key - kKeyPad0)) : std::nullopt;
  switch (field) {
    case kName:
      if (digit || (key >= 'A' && key <= 'Z') || key == kKeySpace) return static_cast<char>(key);
      return pad;
    case kPort: return digit ? std::optional<char>(static_cast<char>(key)) : pad;
    case kAddress:
      if (digit || (key >= 'A' && key <= 'Z')) return static_cast<char>(key);
      if (key == kKeyPeriod || key == kKeyPadPoint) return '.';
      if (key == kKeyColon) return ':';
      if (key == kKeyMinus) return '-';
      return pad;
    default: return std::nullopt;
  }
}

// Returns a reference into `f`, so the caller edits the field in place. Any value but kName and
// kPort means the address.
std::string& FieldText(Fields& f, int field) { return field == kName ? f.name : field == kPort ? f.port : f.address; }
size_t MostChars(int field) {
  return field == kName ? kMostNameChars : field == kPort ? kMostPortChars : kMostAddressChars;
}

// Gives a port from 1 to 65535 or nothing; callers turn nothing into a note for the player.
std::optional<uint16_t> PortOf(const std::string& text) {
  // Digits only, whatever was typed after the colon ("A:B", "H:5X").
  if (text.empty() || text.size() > kMostPortChars) return std::nullopt;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must have been read: "5X" stops at the X and is refused. "70000" is read in
  // full but fails the range, as does "0".
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

void DrawFirstPage(const Fields& f) {
  BeginPicture();
  Line(0, "NETWORK GAME", kHeading);
  const std::array<std::string, kFields> titles = {"YOUR NAME:  ", "HOST A GAME ON PORT:  ", "JOIN:  "};
  for (int i = 0; i < kFields; ++i) {
    // FieldText takes a non-const reference; the cast does no harm because the text is copied here
    // and only the copy changes.
    std::string text = FieldText(const_cast<Fields&>(f), i);
    // The hint goes into the copy, so it never becomes part of the address that Join reads.
    if (i == kAddress && text.empty()) text = "ADDRESS:PORT";
    // The fields stand on rows 2, 4 and 6 with their explanations between them. The click test in
    // RunNetworkLobby relies on this spacing.
    Line(2 + 2 * i, titles[static_cast<size_t>(i)] + text + (i == f.chosen ? "_" : ""),
         i == f.chosen ? kChosen : kBodyColour);
  }
  SmallLine(3, "THE NAME THE OTHER PLAYERS SEE", kDim);
  SmallLine(5, "ENTER OPENS A GAME OTHERS JOIN", kDim);
  SmallLine(7, "ENTER JOINS THE GAME AT THAT ADDRESS", kDim);
  if (!f.note.empty()) SmallLine(9, f.note, kNote);
  SmallLine(kNewsRow - 1, "EVERY COMPUTER MUST RUN THE SAME VERSION AT THE SAME SCREEN SIZE", kDim);
  Line(kHelpRow, "UP/DOWN: CHOOSE   TYPE TO EDIT   ENTER: GO", kBodyColour);
  Line(kHelpRow + 1, "ESCAPE: BACK", kBodyColour);
  EndPicture();
}

// ---- The host's lobby ----

enum class SeatChoice : uint8_t { Here, Open, Easy, Normal, Hard, Nobody };
// Must equal the number of SeatChoice values, as the arrow keys step through them modulo this
// count. Easy, Normal and Hard must also stay next to each other in that order, since SeatOf
// subtracts to get the difficulty.
constexpr int kSeatChoices = 6;
constexpr int kFirstSeatLine = 3;
// The host's lines after the seats: what happens when a player leaves, START.
constexpr int kLeaveLine = kPlayerSlots;
constexpr int kStartLine = kPlayerSlots + 1;
// The seats from kFirstSeatLine on, then after a gap the two lines above.
int RowOf(int line) { return line < kLeaveLine ? kFirstSeatLine + line : kFirstSeatLine + line + 1; }

// The host's line under the pointer, or -1.
int HostLineUnderPointer() {
  // Each line is tested by its own row because the rows have a gap; a pointer in the gap gives -1.
  const int32_t y = game.MousePos[1];
  for (int i = 0; i <= kStartLine; ++i)
    if (y >= LineTop(RowOf(i)) && y < LineTop(RowOf(i) + 1)) return i;
  return -1;
}

// What the host has set up so far. `chosen` counts the host's lines, not screen rows, and starts
// at 1 because seat 0 cannot be changed.
struct Hosting {
  std::array<SeatChoice, kPlayerSlots> seats{SeatChoice::Here, SeatChoice::Open, SeatChoice::Nobody, SeatChoice::Nobody,
                                             SeatChoice::Nobody};
  int chosen = 1;
  bool armed = false;          // START was pressed while seats were still open
  bool waitForReturn = false;  // a player who leaves is waited for
  std::string news;
};

// Counts the seats marked Open whether or not a player has joined for them; compare it with
// Joined().size() to learn how many are still missing.
size_t OpenSeats(const Hosting& h) {
  return static_cast<size_t>(std::count(h.seats.begin(), h.seats.end(), SeatChoice::Open));
}
// Open seats count as taken here, so one host and one open seat already make 2.
size_t TakenSeats(const Hosting& h) {
  return kPlayerSlots - static_cast<size_t>(std::count(h.seats.begin(), h.seats.end(), SeatChoice::Nobody));
}

// Seat 0 has the name typed on the first page; the others use the names in game.players.
std::string SeatName(size_t seat, const std::string& hostName) {
  return seat == 0 ? hostName : game.players[seat].name;
}

// A seat as the game gets it: an open one is left for a joining player.
net::Seat SeatOf(SeatChoice choice, const std::string& name) {
  net::Seat s;
  // Owner 0 is the host, who also owns the computer players and any further player at this
  // machine.
  s.owner = 0;
  s.name = name;
  if (choice == SeatChoice::Open) s.owner = net::kOpenSeat;
  if (choice == SeatChoice::Easy || choice == SeatChoice::Normal || choice == SeatChoice::Hard) {
    s.kind = net::SeatKind::Computer;
    // Counted from Easy: Easy gives 0, Normal 1 and Hard 2.
    s.difficulty = static_cast<uint8_t>(static_cast<int>(choice) - static_cast<int>(SeatChoice::Easy));
  }
  return s;
}

// The seats as the game gets them: the seats with no one are left out.
std::vector<net::Seat> SeatsOf(const Hosting& h, const std::string& hostName) {
  // The order is kept but the gaps close: Here, Nobody, Open gives two seats, the open one second.
  std::vector<net::Seat> seats;
  for (size_t i = 0; i < h.seats.size(); ++i)
    if (h.seats[i] != SeatChoice::Nobody) seats.push_back(SeatOf(h.seats[i], SeatName(i, hostName)));
  return seats;
}

// The order of the bytes matters: ScreenSizeRefusal on the joining side reads the screen mode from
// the first one.
std::vector<uint8_t> SettingsBytes() {
  // The screen size the game runs at, which every computer must share.
  return {game.ScreenMode,  game.SkipRetraceWait, game.NoRefreshWarning, game.WeatherEnabled,
          game.WindEnabled, game.DoubleDraw,      game.PlainSky,         game.GameSpeed};
}

// Any value other than 0 and 2 reads as NORMAL.
const char* StrengthText(uint8_t difficulty) { return difficulty == 0 ? "EASY" : difficulty == 2 ? "HARD" : "NORMAL"; }

// Computers are tested before owners because they carry owner 0 and would otherwise be shown as
// the host's own player. `you` is the owner number of the reader, and empty on the host's screen,
// where `here` marks the local seats instead.
std::string SeatText(size_t number, const net::Seat& s, const std::string& here, std::optional<uint8_t> you) {
  std::string text = std::to_string(number) + "  ";
  if (s.owner == net::kOpenSeat) return text + "OPEN FOR A PLAYER";
  if (s.kind == net::SeatKind::Computer) return text + "COMPUTER: " + StrengthText(s.difficulty);
  text += s.name;
  if (you && s.owner == *you) return text + "  (YOU)";
  return text + (s.owner == 0 ? here : "  (JOINED)");
}

// Zero rounds means a game without an end: 30 and 0 give "TURNS OF 30 S   NO END", and 30 and 1
// end in "1 ROUND".
std::string GameLengthText(uint16_t turnSeconds, uint8_t rounds) {
  return "TURNS OF " + std::to_string(turnSeconds) + " S   " +
         (rounds == 0 ? std::string("NO END") : std::to_string(rounds) + (rounds == 1 ? " ROUND" : " ROUNDS"));
}

void DrawHosting(const Hosting& h, const net::HostLobby& lobby, const std::string& hostName,
                 const std::vector<std::string>& addresses) {
  BeginPicture();
  Line(0, "HOSTING ON PORT " + std::to_string(lobby.Port()), kHeading);
  std::string reach = "THIS COMPUTER:";
  for (const std::string& a : addresses) reach += "  " + a;
  if (addresses.empty()) reach += "  NO NETWORK ADDRESS";
  SmallLine(1, reach, kDim);
  // The seats as announced: joined players in the open seats in order.
  const std::vector<std::string> joined = lobby.Joined();
  // Joined players are dealt to the open seats from the top; with two open seats and one player,
  // the first shows the name and the second stays open.
  size_t nextJoined = 0;
  for (size_t i = 0; i < h.seats.size(); ++i) {
    std::string text;
    if (h.seats[i] == SeatChoice::Nobody) {
      text = std::to_string(i + 1) + "  -";
    } else {
      net::Seat s = SeatOf(h.seats[i], SeatName(i, hostName));
      if (s.owner == net::kOpenSeat && nextJoined < joined.size()) {
        // Changes only the copy being drawn. Any owner but 0 and kOpenSeat would do, as SeatText
        // then writes "(JOINED)".
        s.owner = 1;
        s.name = joined[nextJoined++];
      }
      text = SeatText(i + 1, s, "  (THIS COMPUTER)", std::nullopt);
    }
    Line(kFirstSeatLine + static_cast<int>(i), text, static_cast<int>(i) == h.chosen ? kChosen : kBodyColour);
  }
  std::string start = "START";
  const size_t open = OpenSeats(h);
  if (TakenSeats(h) < 2) {
    start += "  (A GAME HAS 2 TO 5 PLAYERS)";
  } else if (joined.size() < open) {
    // The branch has made sure that joined is smaller, so the unsigned difference cannot wrap.
    const size_t waiting = open - joined.size();
    start += h.armed ? "  WHEN " + std::to_string(waiting) + (waiting == 1 ? " MORE JOINS" : " MORE JOIN")
                     : "  (WAITING FOR " + std::to_string(waiting) + (waiting == 1 ? " PLAYER)" : " PLAYERS)");
  } else if (joined.size() > open) {
    start += "  (OPEN A SEAT FOR EVERY PLAYER)";
  }
  Line(RowOf(kLeaveLine),
       h.waitForReturn ? "A PLAYER WHO LEAVES IS WAITED FOR" : "A COMPUTER PLAYS FOR A PLAYER WHO LEAVES",
       h.chosen == kLeaveLine ? kChosen : kBodyColour);
  Line(RowOf(kStartLine), start, h.chosen == kStartLine ? kChosen : kBodyColour);
  // The rounds are clamped before they are narrowed to a byte; unclamped, 300 would turn into 44.
  SmallLine(kLengthRow,
            GameLengthText(static_cast<uint16_t>(preferences.turnSeconds),
                           static_cast<uint8_t>(std::clamp(preferences.rounds, 0, 99))),
            kDim);
  if (!h.news.empty()) SmallLine(kNewsRow, h.news, kNote);
  Line(kHelpRow, "LEFT/RIGHT: CHANGE A LINE   ENTER: START", kBodyColour);
  Line(kHelpRow + 1, "ESCAPE: CLOSE THE GAME", kBodyColour);
  EndPicture();
}

// Opens the lobby and runs it until the game starts or the host leaves. A null result means that
// the port could not be opened, with the reason in f.note, or that Escape was pressed.
std::unique_ptr<net::Session> Host(const std::string& fingerprint, Fields& f, uint16_t port) {
  std::string error;
  std::unique_ptr<net::HostLobby> lobby = net::HostLobby::Open(port, fingerprint, &error);
  if (!lobby) {
    f.note = Upper(error);
    return nullptr;
  }
  // One seat is the host's own, which leaves the rest for joining players.
  lobby->SetRoom(kPlayerSlots - 1);
  const std::vector<std::string> addresses = net::LocalAddresses();
  const std::string hostName = f.name.empty() ? game.players[0].name : f.name;
  Hosting h;
  // Reads the seats and preferences as they are at the moment of the call, so it has to be called
  // again after every change of a seat.
  auto announce = [&] {
    lobby->Announce(SeatsOf(h, hostName), SettingsBytes(), static_cast<uint16_t>(preferences.turnSeconds),
                    static_cast<uint8_t>(std::clamp(preferences.rounds, 0, 99)));
  };
  for (;;) {
    if (lobby->Poll(kPollMs)) {
      // Every player who joins finds a seat while there is one.
      const size_t joined = lobby->Joined().size();
      // Only empty seats are opened, never a computer's. With one open seat, two players joined
      // and seat 3 empty, that seat opens and the loop stops at 2.
      for (size_t i = 1; i < h.seats.size() && OpenSeats(h) < joined; ++i)
        if (h.seats[i] == SeatChoice::Nobody) h.seats[i] = SeatChoice::Open;
      announce();
    }
    // The news is shown, and written to standard error as a host from the
    // command line writes it.
    for (const std::string& news : lobby->TakeNews()) {
      // The news is UTF-8 and the screen wants code page 1251, so it is converted before Upper
      // goes through it byte by byte. Standard error gets the text unchanged.
      h.news = Upper(plat::Utf8ToCp1251(news));
      std::fprintf(stderr, "torvane: %s\n", news.c_str());
    }
    // Read before drawing, so the pointer drawn and the click tested below use the same position.
    ReadMousePos();
    DrawHosting(h, *lobby, hostName, addresses);
    int32_t key = TakeKey();
    if (TakeClick()) {
      const int line = HostLineUnderPointer();
      if (line >= 0) {
        h.chosen = line;
        // A click is turned into a key, so mouse and keyboard go through the same code below:
        // START acts as Enter and other lines step as with the right arrow.
        key = line == kStartLine ? kKeyEnter : kKeyRight;
      }
    }
    if (key == kKeyEscape || key == kKeyPadB) {
      PlayClickSound();
      return nullptr;
    }
    if (key == kKeyUp || key == kKeyDown) {
      PlayClickSound();
      // Adding kStartLine modulo the line count is one step up with wrapping: of 7 lines, from 0
      // it gives 6, which is START.
      h.chosen = (h.chosen + (key == kKeyUp ? kStartLine : 1)) % (kStartLine + 1);
    }
    if ((key == kKeyLeft || key == kKeyRight) && h.chosen == kLeaveLine) {
      PlayClickSound();
      // This choice is not part of the announcement; it goes into the config when the game starts.
      h.waitForReturn = !h.waitForReturn;
    }
    // The host's own seat is always its player's.
    if ((key == kKeyLeft || key == kKeyRight) && h.chosen > 0 && h.chosen < kLeaveLine) {
      PlayClickSound();
      SeatChoice& seat = h.seats[static_cast<size_t>(h.chosen)];
      // Steps through the six choices in a circle; left adds 5 instead of subtracting 1, which
      // keeps the value from going below zero. From Open, left gives (1 + 5) % 6 = 0, Here.
      seat =
          static_cast<SeatChoice>((static_cast<int>(seat) + (key == kKeyLeft ? kSeatChoices - 1 : 1)) % kSeatChoices);
      // A changed seat may suddenly make the numbers match, so START has to be pressed again
      // rather than the game beginning by itself.
      h.armed = false;
      announce();
    }
    bool start = false;
    if ((key == kKeyEnter || key == kKeyPadA) && h.chosen == kStartLine) {
      PlayClickSound();
      // Starts at once only when each open seat has its player and there are at least two seats in
      // all.
      start = lobby->Joined().size() == OpenSeats(h) && TakenSeats(h) >= 2;
      // Otherwise Enter switches the waiting start on or off. It can be switched on only while
      // players are missing, not when more have joined than there are open seats.
      if (!start) h.armed = !h.armed && TakenSeats(h) >= 2 && lobby->Joined().size() < OpenSeats(h);
    }
    // Tested every frame, so an armed game starts as soon as the last missing player joins.
    if (h.armed && lobby->Joined().size() == OpenSeats(h) && TakenSeats(h) >= 2) start = true;
    if (!start) continue;
    net::HostConfig config;
    config.seed = std::random_device{}();
    config.settings = SettingsBytes();
    config.turnSeconds = static_cast<uint16_t>(preferences.turnSeconds);
    config.rounds = static_cast<uint8_t>(std::clamp(preferences.rounds, 0, 99));
    config.seats = SeatsOf(h, hostName);
    config.waitForReturn = h.waitForReturn;
    std::unique_ptr<net::Session> session = lobby->Start(config, &error);
    if (session) return session;
    h.news = Upper(error);
    // Without this the armed start would be tried again on every frame. The lobby stays open with
    // the error as its news.
    h.armed = false;
  }
}

// ---- Joining ----

void DrawJoining(const std::string& where, const net::Joiner& j) {
  BeginPicture();
  Line(0, "THE GAME AT " + where, kHeading);
  // Until the host has sent its lobby there are no seats to show, only the line with the state of
  // the connection.
  if (const std::optional<net::Lobby>& told = j.Told()) {
    for (size_t i = 0; i < told->seats.size(); ++i)
      Line(kFirstSeatLine + static_cast<int>(i), SeatText(i + 1, told->seats[i], "  (HOST)", told->you), kBodyColour);
    SmallLine(kLengthRow, GameLengthText(told->turnSeconds, told->rounds), kDim);
  }
  Line(RowOf(kStartLine), j.Now() == net::Joiner::Stage::Connecting ? "CONNECTING..." : "WAITING FOR THE HOST TO START",
       kNote);
  Line(kHelpRow + 1, "ESCAPE: LEAVE", kBodyColour);
  EndPicture();
}

// A game at another screen size cannot be played here: the picture is part
// of the game (the pointer, the view).
std::optional<std::string> ScreenSizeRefusal(const std::vector<uint8_t>& settings) {
  // An empty result means the game can be played here. Settings without any bytes are not refused,
  // and the check keeps settings[0] from being read then.
  if (settings.empty() || settings[0] == game.ScreenMode) return std::nullopt;
  uint16_t w = 0, h = 0;
  ScreenSizeForMode(settings[0], &w, &h);
  return "THE HOST PLAYS AT " + std::to_string(w) + " X " + std::to_string(h) +
         ": CHOOSE THAT SCREEN SIZE IN THE SETTINGS";
}

// Splits the typed address, connects and waits for the host to start. Every null result but the
// one after Escape leaves its reason in f.note.
std::unique_ptr<net::Session> Join(const std::string& fingerprint, Fields& f) {
  std::string host = f.address;
  uint16_t port = kDefaultPort;
  // The last colon divides host and port: "HOST:4800" gives "HOST" and 4800, while "HOST" alone
  // keeps the default port.
  if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
    const std::optional<uint16_t> p = PortOf(host.substr(colon + 1));
    if (!p) {
      f.note = "THE PORT AFTER : IS A NUMBER FROM 1 TO 65535";
      return nullptr;
    }
    port = *p;
    host.resize(colon);
  }
  // Tested after the port is cut off, so ":4747" is refused here just like an empty field.
  if (host.empty()) {
    f.note = "TYPE THE HOST'S ADDRESS, AS 192.168.1.20:4747";
    return nullptr;
  }
  // The field can hold only capitals, so the name is lowered for the connection; Upper puts it
  // back for the title.
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  net::JoinConfig config;
  config.host = host;
  config.port = port;
  config.fingerprint = fingerprint;
  config.name = f.name.empty() ? game.players[0].name : f.name;
  // A lobby may gather its players for a long while; Escape leaves it.
  config.joinTimeoutMs = 6 * 3600 * 1000;
  std::string error;
  std::unique_ptr<net::Joiner> j = net::Joiner::Begin(config, &error);
  if (!j) {
    f.note = Upper(error);
    return nullptr;
  }
  const std::string where = Upper(host) + ":" + std::to_string(port);
  for (;;) {
    const net::Joiner::Stage stage = j->Poll(kPollMs);
    if (stage == net::Joiner::Stage::Failed) {
      f.note = Upper(plat::Utf8ToCp1251(j->Error()));
      return nullptr;
    }
    // Checked on each frame once the lobby is known, so a player with another screen size is
    // turned away before the game begins.
    const std::optional<std::string> refusal = j->Told() ? ScreenSizeRefusal(j->Told()->settings) : std::nullopt;
    if (refusal) {
      f.note = *refusal;
      return nullptr;
    }
    if (stage == net::Joiner::Stage::Started) {
      std::unique_ptr<net::Session> session = j->TakeSession();
      // The settings the game really starts with are checked as well, because those announced
      // earlier may differ or may not have arrived.
      if (const auto late = ScreenSizeRefusal(session->Setup().settings)) {
        f.note = *late;
        return nullptr;
      }
      return session;
    }
    ReadMousePos();
    DrawJoining(where, *j);
    const int32_t key = TakeKey();
    // Clicks do nothing here but are still taken, so that none is left waiting.
    TakeClick();
    if (key == kKeyEscape || key == kKeyPadB) {
      PlayClickSound();
      return nullptr;
    }
  }
}

}  // namespace

// Returns the started session, or null when the player leaves the first page with Escape.
std::unique_ptr<net::Session> RunNetworkLobby(const std::string& fingerprint) {
  Fields& f = g_fields;
  // An empty name is filled from the first player's, in capitals and cut to the 12 characters the
  // field holds.
  if (f.name.empty()) f.name = Upper(game.players[0].name).substr(0, kMostNameChars);
  // The texts typed are kept while the game runs; the screen opens at the name.
  f.chosen = kName;
  f.note.clear();
  game.LeftButton.store(0);
  game.LastKey.store(0);
  for (;;) {
    ReadMousePos();
    DrawFirstPage(f);
    int32_t key = TakeKey();
    if (TakeClick()) {
      // Covers rows 2 to 7. Even offsets are fields and odd ones their explanations: a click on
      // row 4 has offset 2 and chooses field 1, the port.
      const int line = LineUnderPointer(2, 2 * kFields);
      if (line >= 0 && line % 2 == 0) {
        f.chosen = line / 2;
        // A click on the port or the address acts at once, as Enter would; a click on the name
        // only chooses it for typing.
        if (f.chosen != kName) key = kKeyEnter;
      }
    }
    if (key == 0) continue;
    if (key == kKeyEscape || key == kKeyPadB) break;
    std::string& text = FieldText(f, f.chosen);
    if (key == kKeyUp || key == kKeyDown) {
      PlayClickSound();
      f.chosen = (f.chosen + (key == kKeyUp ? kFields - 1 : 1)) % kFields;
    } else if (key == kKeyBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (const std::optional<char> c = Typed(static_cast<Field>(f.chosen), key)) {
      // A character beyond the field's limit is dropped without a message.
      if (text.size() < MostChars(f.chosen)) text.push_back(*c);
    } else if (key == kKeyEnter || key == kKeyPadA) {
      PlayClickSound();
      // Clears the last message before trying again, so that what is shown afterwards belongs to
      // this attempt.
      f.note.clear();
      std::unique_ptr<net::Session> session;
      if (f.chosen == kName) {
        // Enter on the name only moves on to the port, as there is nothing to start from it.
        f.chosen = kPort;
      } else if (f.chosen == kPort) {
        const std::optional<uint16_t> port = PortOf(f.port);
        if (port) session = Host(fingerprint, f, *port);
        if (!port) f.note = "THE PORT IS A NUMBER FROM 1 TO 65535";
      } else {
        session = Join(fingerprint, f);
      }
      // Keys and clicks left from the lobby must not act on the first page, or on the game if a
      // session is returned.
      game.LeftButton.store(0);
      game.LastKey.store(0);
      if (session) return session;
    }
  }
  PlayClickSound();
  game.LeftButton.store(0);
  game.LastKey.store(0);
  return nullptr;
}

}  // namespace torvane
