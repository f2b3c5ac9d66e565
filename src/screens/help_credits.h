// The help and credits screens: fixed lines of text on a full-screen panel,
// shown until any key or click.
//
// With the additions on, the help is the player's guide instead: the
// controls with the keys as they are bound, the battle screen, every weapon,
// the store and the scoring, wrapped to the screen's width in the large font
// and shown a page at a time (any key or click turns the page, Escape
// closes).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torvane {

struct TextLine {
  const char* text;
  uint32_t colour;  // 0x00BBGGRR
};

constexpr int kHelpLines = 24;
constexpr int kCreditsLines = 18;

std::span<const TextLine> HelpLines();
std::span<const TextLine> CreditsLines();

void ShowHelp();
void ShowCredits();
inline void RunHelpScreen() { ShowHelp(); }
inline void RunCreditsScreen() { ShowCredits(); }

// One line of the guide as shown: headings stand apart in their colour.
struct GuideLine {
  std::string text;
  bool heading = false;
  bool indent = false;  // a paragraph's second line and after
};
// How far the later lines of a paragraph stand in.
constexpr int32_t kGuideIndent = 16;
// The guide's paragraphs, with the keys of `controls`.
std::vector<GuideLine> GuideParagraphs();
// The distance between the guide's lines.
int32_t GuideLineStep();
// The paragraphs wrapped to `width` pixels (as `measure` gives a text's
// width; later lines stand in by kGuideIndent) and cut into pages of
// `linesPerPage`: a paragraph moves whole to the next page where it fits
// there, a heading stays with the paragraph under it, and a blank line
// stands before each heading but the first of a page.
std::vector<std::vector<GuideLine>> GuidePages(const std::vector<GuideLine>& paragraphs, int32_t width,
                                               int linesPerPage, int32_t (*measure)(const std::string&));

// Where line i of each screen has its shadow's top.
int32_t HelpLineTop(int line);
int32_t CreditsLineTop(int line);

}  // namespace torvane
