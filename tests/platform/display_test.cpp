/*
 * Exercises the platform layer without a window: surface copies, the flip chain and its loss,
 * pacing on a virtual clock, scripted and live input, and the cursor clip. The input tests drive
 * shared global state: ResetInput clears it, a handler records applied events as text, events are
 * queued, and then OnSleep and OnFramePresented step from one fixed point to the next. A point
 * reads as presents, then sleeps since the last present, so two sleeps after the first present is
 * 1.2. Tests put the handler, clock and chain back because later tests use the same ones.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/clock.h"
#include "platform/headless/testing.h"
#include "platform/input.h"

namespace plat {
namespace {

TEST(Surfaces, CopiesThatDoNotFitAreRejected) {
  Surface dst(10, 10, MemoryClass::System);
  Surface src(4, 4, MemoryClass::System);
  std::fill(src.Pixels(), src.Pixels() + 16, 7);
  struct Case {
    int x, y;
    Rect r;
    bool ok;
  };
  // A copy is taken whole or refused, never clipped. At x = 6 the 4 pixel wide source ends at 10,
  // just inside the target; at 7 it would end at 11. The last two cases leave the source instead
  // of the target.
  for (const Case& c :
       {Case{0, 0, {0, 0, 4, 4}, true}, Case{6, 6, {0, 0, 4, 4}, true}, Case{7, 6, {0, 0, 4, 4}, false},
        Case{-1, 0, {0, 0, 4, 4}, false}, Case{0, 0, {1, 1, 5, 4}, false}, Case{0, 0, {-1, 0, 2, 2}, false}}) {
    EXPECT_EQ(CopyRect(dst, c.x, c.y, src, c.r, false), c.ok) << c.x << "," << c.y;
  }
}

TEST(Surfaces, KeyedCopyLeavesOutZeroPixels) {
  Surface dst(3, 1, MemoryClass::System);
  Surface src(3, 1, MemoryClass::System);
  std::fill(dst.Pixels(), dst.Pixels() + 3, 9);
  src.Pixels()[0] = 1;
  src.Pixels()[2] = 3;
  // With the last argument true, a source value of 0 means "leave the target alone". Pixel 1 of
  // the source was never written, so this also relies on a new surface starting out zeroed.
  ASSERT_TRUE(CopyRect(dst, 0, 0, src, {0, 0, 3, 1}, true));
  EXPECT_EQ(dst.Pixels()[0], 1);
  EXPECT_EQ(dst.Pixels()[1], 9);
  EXPECT_EQ(dst.Pixels()[2], 3);
  // Without the key the zero is copied like any other value, so the 9 is overwritten.
  ASSERT_TRUE(CopyRect(dst, 0, 0, src, {0, 0, 3, 1}, false));
  EXPECT_EQ(dst.Pixels()[1], 0);
}

TEST(Surfaces, StretchDoublesAndFillRejectsWhatDoesNotFit) {
  Surface src(2, 1, MemoryClass::System);
  src.Pixels()[0] = 5;
  src.Pixels()[1] = 6;
  Surface dst(4, 2, MemoryClass::System);
  ASSERT_TRUE(StretchRect(dst, {0, 0, 4, 2}, src, {0, 0, 2, 1}, false));
  EXPECT_EQ((std::vector<uint16_t>(dst.Pixels(), dst.Pixels() + 8)), (std::vector<uint16_t>{5, 5, 6, 6, 5, 5, 6, 6}));
  // Right and bottom edges are exclusive: 1 to 3 fills pixels 1 and 2, and pixel 3 keeps its 6.
  // The colour is cut to 16 bits, so 0x12345 is stored as 0x2345.
  EXPECT_TRUE(FillRect(dst, {1, 0, 3, 1}, 0x12345));
  EXPECT_EQ(dst.Pixels()[1], 0x2345);
  EXPECT_EQ(dst.Pixels()[3], 6);
  EXPECT_FALSE(FillRect(dst, {0, 0, 5, 1}, 1));
}

TEST(DisplayChain, FlipSwapsSoTheBackBufferHoldsThePictureShownBefore) {
  Display d;
  ASSERT_TRUE(d.SetMode(8, 4));
  ASSERT_TRUE(d.CreateChain());
  SurfacePtr first = d.BackBuffer();
  FillRect(*first, {0, 0, 8, 4}, 111);
  ASSERT_TRUE(d.Flip());
  // Compares pointers, not pixels: a flip exchanges the roles of the surfaces and copies nothing,
  // so a BackBuffer pointer taken before a flip names the primary after it.
  EXPECT_EQ(d.Primary(), first);
  SurfacePtr second = d.BackBuffer();
  EXPECT_NE(second, first);
  FillRect(*second, {0, 0, 8, 4}, 222);
  ASSERT_TRUE(d.Flip());
  EXPECT_EQ(d.BackBuffer(), first);
  EXPECT_EQ(d.BackBuffer()->Pixels()[0], 111);
  EXPECT_EQ(d.Primary()->Pixels()[0], 222);
}

TEST(DisplayChain, LossMakesVideoSurfacesFailUntilRecreated) {
  Display d;
  ASSERT_TRUE(d.SetMode(8, 4));
  ASSERT_TRUE(d.CreateChain());
  SurfacePtr video = d.CreateSurface(4, 4, MemoryClass::Video);
  SurfacePtr system = d.CreateSurface(4, 4, MemoryClass::System);
  // Loss hits video memory only. System surfaces can still be locked and created, while flips, new
  // chains and new video surfaces fail until the display is back.
  d.SetLost(true);
  EXPECT_EQ(d.BackBuffer()->Lock(), nullptr);
  EXPECT_EQ(video->Lock(), nullptr);
  EXPECT_NE(system->Lock(), nullptr);
  EXPECT_FALSE(d.Flip());
  EXPECT_FALSE(d.CreateChain());
  EXPECT_EQ(d.CreateSurface(4, 4, MemoryClass::Video), nullptr);
  EXPECT_NE(d.CreateSurface(4, 4, MemoryClass::System), nullptr);
  d.SetLost(false);
  EXPECT_EQ(video->Lock(), nullptr);  // lost content stays lost
  // The chain's surfaces were lost as well, so getting the display back is not enough; the chain
  // is released and built anew before drawing goes on.
  d.ReleaseChain();
  ASSERT_TRUE(d.CreateChain());
  EXPECT_NE(d.BackBuffer()->Lock(), nullptr);
  EXPECT_TRUE(d.Flip());
}

TEST(Pacing, RetraceWaitsEndOnSixtyHertzBoundariesOfTheVirtualClock) {
  UseClock(ClockKind::Virtual);
  Display d;
  const int64_t start = NowNs();
  d.WaitForVerticalBlank();
  const int64_t t1 = NowNs();
  EXPECT_GT(t1, start);
  // NextRefreshNs gives the first boundary after its argument, so asking from 1 ns earlier returns
  // t1 only if t1 is itself a boundary.
  EXPECT_EQ(NextRefreshNs(t1 - 1), t1);  // a refresh boundary
  // 60 waits take exactly one second, whatever the phase.
  const int64_t t2 = NowNs();
  // A sixtieth of a second is not a whole number of nanoseconds. Adding a rounded-down 16666666
  // sixty times would give 999999960 and fail here, so rounding must not pile up from wait to
  // wait.
  for (int i = 0; i < 60; ++i) d.WaitForVerticalBlank();
  EXPECT_EQ(NowNs() - t2, 1000000000LL);
  // A wait that starts in the middle of a refresh ends at the next boundary.
  SleepUntilNs(NowNs() + 5000000);
  const int64_t mid = NowNs();
  d.WaitForVerticalBlank();
  // The wait began 5 ms after a boundary, so about 11.7 ms should remain, well under a full
  // refresh.
  EXPECT_LE(NowNs() - mid, 1000000000LL / 60);
  EXPECT_GT(NowNs(), mid);
  // The clock choice is global; later tests expect real time again.
  UseClock(ClockKind::Steady);
}

TEST(Pacing, NextRefreshIsStrictlyLater) {
  // The times sit on both sides of 1/60 s and of a full second. A time that is already a boundary
  // must give the next one, or a wait started there would not move on.
  for (int64_t t : {0LL, 1LL, 16666666LL, 16666667LL, 999999999LL, 1000000000LL}) {
    const int64_t n = NextRefreshNs(t);
    EXPECT_GT(n, t);
    EXPECT_LE(n - t, 16666667);
  }
}

TEST(InputScript, ParsesEveryEventKindAndFormatsItBack) {
  // Lines are out of order on purpose. A stamp without a second part means point 0 of that frame,
  // and keys may be decimal or hex but are written back in hex, so 27 returns as 0x1B.
  std::istringstream in(
      "# a game\n"
      "0 key 0x20 down\n"
      "12.3 key 27 up   # escape\n"
      "5 mouse 100 -4\n"
      "7 lbutton down\n7 lbutton up\n8 rbutton down\n8 rbutton up\n\n"
      "9 display lost\n9.4 display back\n10 focus lost\n10.1 focus back\n");
  std::string error;
  auto events = ParseInputScript(in, &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 11u);
  EXPECT_EQ(events->back().stamp, (InputStamp{12, 3}));  // sorted by stamp
  EXPECT_EQ(events->back().key, 0x1B);
  std::vector<std::string> lines;
  for (const auto& e : *events) lines.push_back(FormatInputEvent(e));
  // Events with the same stamp keep their order in the script, as both button pairs show; a
  // release sorted ahead of its press would break a click.
  EXPECT_EQ(lines, (std::vector<std::string>{"0 key 0x20 down", "5 mouse 100 -4", "7 lbutton down", "7 lbutton up",
                                             "8 rbutton down", "8 rbutton up", "9 display lost", "9.4 display back",
                                             "10 focus lost", "10.1 focus back", "12.3 key 0x1B up"}));
}

TEST(InputScript, RejectsMalformedLinesWithTheirNumber) {
  for (const char* bad :
       {"x key 1 down", "1 key 1 sideways", "1 mouse 5", "1 wheel up", "1.x key 1 down", "1 key 1 down extra",
        "-1 key 1 down", "1 display gone", "1 focus", "1 focus gone", "1 key -8 up", "1 key 0x100 down"}) {
    // A good line goes first so that the reported number has to be counted, not fixed at 1.
    std::istringstream in(std::string("0 key 1 down\n") + bad + "\n");
    std::string error;
    EXPECT_FALSE(ParseInputScript(in, &error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// A bad line is quoted short and with its control characters escaped, so that
// a damaged script cannot flood the terminal or drive it.
TEST(InputScript, QuotesABadLineShortAndEscaped) {
  std::istringstream in("1 \x1b[31mred " + std::string(10000, 'x') + "\n");
  std::string error;
  ASSERT_FALSE(ParseInputScript(in, &error));
  // rfind with position 0 only tests the start of the text. The single escape byte appears as the
  // four characters \x1B.
  EXPECT_EQ(error.rfind("input script line 1: cannot read \"1 \\x1B[31mred xxx", 0), 0u) << error;
  EXPECT_EQ(error.substr(error.size() - 4), "...\"") << error;
  EXPECT_LT(error.size(), 150u);
}

// The game looking at its input between two fixed points.
void LookAtInput() {
  for (PressChannel c : {PressChannel::Keys, PressChannel::LeftButton, PressChannel::RightButton}) PressSeen(c);
}

TEST(InputScript, EventsAreAppliedAtTheirFixedPointsOnly) {
  ResetInput();
  std::vector<std::string> applied;
  // The handler holds a reference to the local list, so it must be removed before the test
  // returns.
  SetInputHandler([&](const InputEvent& e) { applied.push_back(FormatInputEvent(e)); });
  std::istringstream in("0.2 key 0x41 down\n1 key 0x42 down\n1.1 key 0x43 down\n3 key 0x44 down\n");
  SetScriptedEvents(*ParseInputScript(in, nullptr));
  OnSleep();  // 0.1
  EXPECT_TRUE(applied.empty());
  OnSleep();  // 0.2
  EXPECT_EQ(applied, std::vector<std::string>{"0.2 key 0x41 down"});
  // Marks the press as seen; otherwise it could hold back the next key and blur what is tested
  // here.
  LookAtInput();
  OnFramePresented();  // 1.0
  LookAtInput();
  OnSleep();  // 1.1
  LookAtInput();
  OnFramePresented();  // 2.0
  EXPECT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied[2], "1.1 key 0x43 down");
  EXPECT_FALSE(ScriptFinished());
  OnFramePresented();  // 3.0
  EXPECT_TRUE(ScriptFinished());
  LookAtInput();
  // Live events take the stamp of the point where they are applied.
  InputEvent live;
  live.kind = InputKind::LButtonDown;
  QueueLiveEvent(live);
  OnSleep();
  EXPECT_EQ(applied.back(), "3.1 lbutton down");
  SetInputHandler(nullptr);
  ResetInput();
}

// A press the game has not looked at holds back the events after it, in their
// order, until the game looks or two more fixed points have passed; a
// channel's press holds back only that channel's events (and what follows).
TEST(InputScript, EventsAfterAnUnseenPressWaitForTheGameToLook) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<bool> looks;  // whether the game looks after point 1.0, 1.1, ...
    std::vector<std::string> expected;
  };
  // In the unseen tap the press lands at 1.0, its release is held at 1.1 and let go at 1.2, the
  // second point after the press. In fast typing the second press waits for the first until 1.1,
  // then holds both releases until 1.2.
  const Case cases[] = {
      {"a tap, seen", "1 key 0x41 down\n1 key 0x41 up\n", {true}, {"1 key 0x41 down", "1.1 key 0x41 up"}},
      {"a tap, not seen", "1 key 0x41 down\n1 key 0x41 up\n", {false, false}, {"1 key 0x41 down", "1.2 key 0x41 up"}},
      {"a double tap",
       "1 key 0x41 down\n1 key 0x41 up\n1 key 0x41 down\n1 key 0x41 up\n",
       {true, true},
       {"1 key 0x41 down", "1.1 key 0x41 up", "1.1 key 0x41 down", "1.2 key 0x41 up"}},
      {"fast typing",
       "1 key 0x41 down\n1 key 0x42 down\n1 key 0x41 up\n1 key 0x42 up\n",
       {true, true},
       {"1 key 0x41 down", "1.1 key 0x42 down", "1.2 key 0x41 up", "1.2 key 0x42 up"}},
      {"a click and what follows it",
       "1 lbutton down\n1 lbutton up\n1 mouse 5 5\n1 rbutton down\n",
       {true},
       {"1 lbutton down", "1.1 lbutton up", "1.1 mouse 5 5", "1.1 rbutton down"}},
      {"other channels go on",
       "1 lbutton down\n1 key 0x41 down\n1 rbutton down\n1 rbutton up\n",
       {true},
       {"1 lbutton down", "1 key 0x41 down", "1 rbutton down", "1.1 rbutton up"}},
  };
  for (const Case& c : cases) {
    // Stamps and queues are global, so each case must start again from point 0.
    ResetInput();
    std::vector<std::string> applied;
    SetInputHandler([&](const InputEvent& e) { applied.push_back(FormatInputEvent(e)); });
    std::istringstream in(c.script);
    SetScriptedEvents(*ParseInputScript(in, nullptr));
    OnFramePresented();  // 1.0
    for (bool look : c.looks) {
      // The look has to come before the sleep, because the sleep is the point where held events
      // get their chance.
      if (look) LookAtInput();
      OnSleep();
    }
    EXPECT_EQ(applied, c.expected) << c.what;
    EXPECT_TRUE(ScriptFinished()) << c.what;
  }
  // Live events wait the same way, ahead of those queued later.
  ResetInput();
  std::vector<std::string> applied;
  SetInputHandler([&](const InputEvent& e) { applied.push_back(FormatInputEvent(e)); });
  auto key = [](InputKind kind, int vk) {
    InputEvent e;
    e.kind = kind;
    e.key = vk;
    return e;
  };
  QueueLiveEvent(key(InputKind::KeyDown, 0x41));
  QueueLiveEvent(key(InputKind::KeyUp, 0x41));
  OnFramePresented();  // 1.0
  // Queued while the release of 0x41 is still held, so it must come out behind it.
  QueueLiveEvent(key(InputKind::KeyDown, 0x42));
  LookAtInput();
  OnSleep();  // 1.1
  EXPECT_EQ(applied, (std::vector<std::string>{"1 key 0x41 down", "1.1 key 0x41 up", "1.1 key 0x42 down"}));
  SetInputHandler(nullptr);
  ResetInput();
}

TEST(InputScript, DisplayEventsLoseTheDisplayAndGiveItBackAtTheirPoints) {
  ResetInput();
  // Scripted display events act on this shared display, not on one a test creates itself.
  Display& d = TheDisplay();
  ASSERT_TRUE(d.CreateChain());
  std::istringstream in("1 display lost\n1.2 display back\n");
  SetScriptedEvents(*ParseInputScript(in, nullptr));
  OnFramePresented();  // 1.0
  EXPECT_TRUE(d.IsLost());
  EXPECT_FALSE(d.BackBuffer()->Lock()) << "a lost back buffer cannot be locked";
  OnSleep();  // 1.1
  EXPECT_TRUE(d.IsLost());
  OnSleep();  // 1.2
  EXPECT_FALSE(d.IsLost());
  d.ReleaseChain();
  ResetInput();
}

TEST(Cursor, MouseMovesAreClampedToTheClipRectangle) {
  ResetInput();
  // The clip takes effect without a mouse event. Its right and bottom edges are exclusive, so x =
  // 700 ends at 634, and y = -20 at 5.
  SetCursorClip(5, 5, 635, 475);
  int x = 0, y = 0;
  GetCursorPos(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  std::istringstream in("0.1 mouse 700 -20\n0.2 mouse 300 200\n");
  SetScriptedEvents(*ParseInputScript(in, nullptr));
  OnSleep();
  GetCursorPos(&x, &y);
  EXPECT_EQ(x, 634);
  EXPECT_EQ(y, 5);
  OnSleep();
  GetCursorPos(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  ResetInput();
}

}  // namespace
}  // namespace plat
