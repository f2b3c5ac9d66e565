// Help, credits and the quit question.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "audio/effects.h"
#include "combat/weapons.h"
#include "gfx/draw.h"
#include "gfx/screen.h"
#include "screens/help_credits.h"
#include "screens/quit_confirmation.h"
#include "screens/screen_harness.h"
#include "state/controls.h"
#include "state/preferences.h"

namespace torvane {
namespace {

using screentest::ButtonDown;
using screentest::ClickAt;
using screentest::KeyDown;
using screentest::Press;
using screentest::ScreenTest;

// The colour values hold red in the low byte, so 0xFFFF00 is full blue and green, the cyan of the
// headings.
TEST(HelpText, TwentyFourLinesWithTheHeadingsInCyan) {
  const auto lines = HelpLines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_STREQ(lines[1].text, "HELP");
  EXPECT_STREQ(lines[4].text, "GAMEPLAY");
  EXPECT_STREQ(lines[16].text, "STORE");
  for (int i = 0; i < 24; ++i) {
    const bool heading = i == 1 || i == 4 || i == 16;
    EXPECT_EQ(lines[i].colour, heading ? 0xFFFF00u : 0x0FFF0Fu) << i;
  }
  // Blank lines count as lines: they hold the spacing, and the headings are found by index, so
  // adding or removing one shifts every index checked here.
  for (int i : {0, 3, 15, 21, 22, 23}) EXPECT_STREQ(lines[i].text, "") << i;
  // The runs of spaces are part of the text.
  EXPECT_NE(std::strstr(lines[6].text, "weapon  selection bar  is  placed  in  the bottom  left-hand"), nullptr);
  EXPECT_NE(std::strstr(lines[17].text, "money.  You can spend this money   to   buy   the"), nullptr);
  EXPECT_NE(std::strstr(lines[20].text, "After you   have   purchased everything   you   wanted"), nullptr);
  EXPECT_STREQ(lines[13].text,
               "After you have selected the weapon and set the direction, you can fire. Press 'Space' (or left "
               "mouse button)");
}

TEST(CreditsText, EighteenLinesUnderTheTitle) {
  const auto lines = CreditsLines();
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_STREQ(lines[1].text, "TORVANE v1.5");
  for (int i : {0, 2, 7, 11, 15}) EXPECT_STREQ(lines[i].text, "") << i;
  for (int i : {3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17}) EXPECT_STRNE(lines[i].text, "") << i;
  for (int i = 0; i < 18; ++i) EXPECT_EQ(lines[i].colour, i == 5 || i == 6 ? 0xFF9F9Fu : 0x0FFF0Fu) << i;
  EXPECT_STREQ(lines[4].text, "THE TORVANE TEAM");
}

TEST(HelpLayout, LinePositionsTruncateTheDoubleResult) {
  game.FontHeight = 19;
  EXPECT_EQ(HelpLineTop(0), 20);
  EXPECT_EQ(HelpLineTop(1), 35);    // 15.83 + 20
  EXPECT_EQ(HelpLineTop(6), 115);   // 95 + 20
  EXPECT_EQ(HelpLineTop(23), 384);  // 364.17 + 20
  game.FontHeight = 30;
  EXPECT_EQ(HelpLineTop(23), 595);
  EXPECT_EQ(CreditsLineTop(17), 17 * 30 + 20);
  game.FontHeight = 12;
  EXPECT_EQ(HelpLineTop(5), 70);
  EXPECT_EQ(CreditsLineTop(0), 20);
}

class Screens : public ScreenTest {};

// The key and button are set before the run and Run does not clear them, so the screen itself has
// to drop them. If it did not, it would close before the scripted key at frame 5. The key that
// closes it must be used up too, or the next screen would read it.
TEST_F(Screens, HelpIgnoresTheInputThatOpenedItAndClosesOnAKey) {
  game.LastKey = 0x20;
  game.LeftButton = 1;
  ASSERT_TRUE(Run(ShowHelp, {KeyDown(5, 'Q')}));
  EXPECT_EQ(Frames(), 5);
  EXPECT_EQ(game.LastKey.load(), 0);
  EXPECT_EQ(Effects(), std::vector<int>{kSoundClick});
}

// No release is scripted, so the zero in LeftButton at the end comes from the screen and not from
// a button-up event.
TEST_F(Screens, CreditsCloseOnAClick) {
  game.LeftButton = 1;
  ASSERT_TRUE(Run(ShowCredits, {ButtonDown(7)}));
  EXPECT_EQ(Frames(), 7);
  EXPECT_EQ(game.LeftButton.load(), 0);
}

struct QuitCase {
  const char* what;
  int mode;
  int16_t weather;
  int answer;
  int result;
  std::vector<int> effects;
  friend void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.what; }
};

class Quit : public ScreenTest, public ::testing::WithParamInterface<QuitCase> {};

// A stale Escape, a click beside the answers, a fresh Escape and an A all come before the real
// answer at frame 20. Ending at exactly 20 shows that none of them was taken as an answer.
TEST_P(Quit, OnlyYOrNAnswer) {
  const QuitCase& c = GetParam();
  game.WeatherKind = c.weather;
  game.LastKey = kKeyEscape;
  std::vector<plat::InputEvent> s;
  ClickAt(s, 3, 100, 100);
  Press(s, 10, kKeyEscape);
  Press(s, 15, 'A');
  Press(s, 20, c.answer);
  int result = -1;
  ASSERT_TRUE(Run([&] { result = ConfirmQuit(c.mode); }, s));
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(Frames(), 20);
  EXPECT_EQ(game.LastKey.load(), 0);
  // The whole list is compared, order and length included, so an extra or missing sound fails as
  // well as a wrong one.
  EXPECT_EQ(Effects(), c.effects);
}

// Effect 23 belongs to weather 1 and 24 to weather 2. They are expected only after N in mode 1;
// the store case keeps weather 1 to show that the mode decides, not the weather alone.
INSTANTIATE_TEST_SUITE_P(Screens, Quit,
                         ::testing::Values(QuitCase{"yes_in_a_round", 1, 1, kKeyY, 1, {18, 18}},
                                           QuitCase{"no_in_a_round_restarts_the_rain", 1, 1, kKeyN, 0, {18, 18, 23}},
                                           QuitCase{"no_in_a_round_restarts_the_snow", 1, 2, kKeyN, 0, {18, 18, 24}},
                                           QuitCase{"no_in_a_calm_round_plays_nothing", 1, 0, kKeyN, 0, {18, 18}},
                                           QuitCase{
                                               "no_in_the_store_leaves_the_weather_alone", 2, 1, kKeyN, 0, {18, 18}},
                                           QuitCase{"yes_in_the_store", 2, 0, kKeyY, 1, {18, 18}}),
                         [](const auto& info) { return std::string(info.param.what); });

// Clicks answer too: on the YES or NO of the question always, on the
// buttons under it with the additions.
struct ClickCase {
  const char* what;
  bool additions;
  bool onButton;  // else on the word of the question
  bool yes;
  int result;
  int64_t frames;  // a click that does not answer leaves it to the N at 30
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }
};

class QuitClicks : public ScreenTest, public ::testing::WithParamInterface<ClickCase> {};

// The fixture switches the additions off in its set-up, so the case's value has to be set here,
// before the areas are asked for and the screen runs.
TEST_P(QuitClicks, Answer) {
  const ClickCase& c = GetParam();
  preferences.additions = c.additions;
  const AnswerArea a = c.onButton ? AnswerButtonArea(c.yes) : QuestionWordArea(c.yes);
  std::vector<plat::InputEvent> s;
  ClickAt(s, 3, 100, 100);  // on nothing
  // ClickAt moves at frame 10 and presses at 11, hence the 11 in the cases that answer.
  ClickAt(s, 10, (a.left + a.right) / 2, (a.top + a.bottom) / 2);
  // This ends the run when the click was ignored. It also gives 0, so for the NO cases only the
  // frame count tells a click that answered from one that did not.
  Press(s, 30, kKeyN);
  int result = -1;
  ASSERT_TRUE(Run([&] { result = ConfirmQuit(kQuitFromStore); }, s));
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(Frames(), c.frames);
  // When the click answers at 11, its release at 13 is not reached, so the screen must have
  // cleared the button itself.
  EXPECT_EQ(game.LeftButton.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitClicks,
                         ::testing::Values(ClickCase{"yes_word", false, false, true, 1, 11},
                                           ClickCase{"no_word", false, false, false, 0, 11},
                                           ClickCase{"yes_button", true, true, true, 1, 11},
                                           ClickCase{"no_button", true, true, false, 0, 11},
                                           ClickCase{"no_buttons_without_the_additions", false, true, true, 0, 30}),
                         [](const auto& info) { return std::string(info.param.what); });

// There is no fixture here, so the test sets the screen size the areas are worked out from; 320 is
// the middle of its width.
TEST(QuitAreas, TheWordsLieOnTheQuestionAndTheButtonsUnderIt) {
  game.W = 640;
  game.H = 480;
  const AnswerArea yes = QuestionWordArea(true), no = QuestionWordArea(false);
  EXPECT_LT(yes.right, no.left);
  EXPECT_GT(yes.left, 320 - FontTextWidth(kQuitQuestion) / 2);
  EXPECT_LT(no.right, 320 + FontTextWidth(kQuitQuestion) / 2);
  EXPECT_EQ(no.right - no.left, FontTextWidth("NO") + 4);
  EXPECT_GE(AnswerButtonArea(true).top, 480 / 2 + 25);
  EXPECT_LT(AnswerButtonArea(true).right, AnswerButtonArea(false).left);
}

// The guide the help shows with the additions on.
int32_t TenPerCharacter(const std::string& text) { return static_cast<int32_t>(text.size()) * 10; }

TEST(Guide, WrapsToTheWidthAndNeverEndsAPageWithAHeading) {
  const std::vector<GuideLine> paragraphs = GuideParagraphs();
  // At ten units a character the widths allow 30, 60 and 94 characters a line.
  for (const auto& [width, perPage] : {std::pair{300, 6}, std::pair{600, 18}, std::pair{940, 20}}) {
    const auto pages = GuidePages(paragraphs, width, perPage, &TenPerCharacter);
    std::string words, original;
    for (const auto& page : pages) {
      // This must stop the test on an empty page, since back() and front() below need at least one
      // line.
      ASSERT_FALSE(page.empty());
      EXPECT_LE(static_cast<int>(page.size()), perPage);
      EXPECT_FALSE(page.back().heading) << width;
      EXPECT_FALSE(page.front().text.empty()) << width;
      for (const GuideLine& line : page) {
        EXPECT_LE(TenPerCharacter(line.text), width) << line.text;
        EXPECT_EQ(line.text.find("  "), std::string::npos) << line.text;
        // Blank spacing lines are left out, and a space stands in for each line break. Lines "a b"
        // and "c" give "a b c ", the same as the unwrapped paragraph, so the comparison below
        // finds any word lost, repeated or out of order.
        if (!line.text.empty()) words += line.text + " ";
      }
    }
    for (const GuideLine& p : paragraphs) original += p.text + " ";
    EXPECT_EQ(words, original) << width;
  }
}

// The bindings are global: they are put back as soon as the text is built, before any check, so
// later tests see the old keys. The text has to be built while the new ones are in place.
TEST(Guide, NamesTheKeysAsBoundAndEveryWeapon) {
  const Controls saved = controls;
  controls.Bind(Action::Fire, 'F');
  controls.Bind(Action::SightLeft, 'A');
  std::string all;
  for (const GuideLine& line : GuideParagraphs()) all += line.text + "\n";
  controls = saved;
  // The space after F keeps a longer key name that starts with F from matching.
  EXPECT_NE(all.find("Fire: hold F "), std::string::npos);
  EXPECT_NE(all.find("Aim: A and Right"), std::string::npos);
  // The right button turns the sight only; the power still decides where the
  // shot lands.
  EXPECT_NE(all.find("right mouse button and point the way the sight should face"), std::string::npos);
  EXPECT_EQ(all.find("where to shoot"), std::string::npos);
  for (const char* topic :
       {"Timer", "Wind", "Power", "edge of the screen", "Direct missile", "Pause: P", "Fast forward: hold Tab"})
    EXPECT_NE(all.find(topic), std::string::npos) << topic;
  // Weapon 0 is listed without a price, so a colon follows its name; the others go straight on to
  // a price in brackets.
  for (uint16_t w = 0; w < kWeaponCount; ++w)
    EXPECT_NE(all.find(std::string(WeaponNames[w]) + (w == 0 ? ": " : " ($")), std::string::npos) << w;
}

// The frame count relies on the guide having at least three pages at this size; with two, the
// click at frame 11 would already close it.
TEST_F(Screens, TheGuideTurnsItsPagesAndEscapeClosesIt) {
  preferences.additions = true;
  std::vector<plat::InputEvent> s;
  Press(s, 5, 'Q');        // page 2
  ClickAt(s, 10, 50, 50);  // page 3
  Press(s, 20, kKeyEscape);
  ASSERT_TRUE(Run(ShowHelp, s));
  EXPECT_EQ(Frames(), 20);
  EXPECT_EQ(CountEffect(kSoundClick), 3);
}

TEST_F(Screens, TheGuideClosesAfterItsLastPage) {
  preferences.additions = true;
  // The page count uses the same measure as the screen: 560 pixels of width, and the whole lines
  // that fit in the height left after the margins. A line step of 20 would give (420 - 40) / 20 =
  // 19 lines.
  const int pages = static_cast<int>(
      GuidePages(GuideParagraphs(), 640 - 80, (480 - 60 - 2 * GuideLineStep()) / GuideLineStep(), &PrintTextWidth)
          .size());
  ASSERT_GE(pages, 2);
  std::vector<plat::InputEvent> s;
  // Two presses more than there are pages, so a screen that stayed open too long would end at a
  // later frame. With three pages the presses fall at 5, 10, 15, 20 and 25, and the third, at 5 *
  // 3 = 15, closes the guide.
  for (int i = 0; i < pages + 2; ++i) Press(s, 5 + 5 * i, 'Q');
  ASSERT_TRUE(Run(ShowHelp, s));
  EXPECT_EQ(Frames(), 5 * pages);
}

}  // namespace
}  // namespace torvane
