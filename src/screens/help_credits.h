// The help and credits screens: fixed lines of text on a full-screen panel,
// shown until any key or click.
#pragma once

#include <cstdint>
#include <span>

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

// Where line i of each screen has its shadow's top.
int32_t HelpLineTop(int line);
int32_t CreditsLineTop(int line);

}  // namespace torvane
