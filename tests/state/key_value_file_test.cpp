#include "state/key_value_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace torvane {
namespace {

// What the reader hands over and what it says of the line it stops at, for
// the lines the options and the keys files do not show: a value with '=' or
// '#' in it, a long line, a name the reader refuses after others it took.
TEST(KeyValueFileTest, SplitsAtTheFirstEqualsAndQuotesALongLineShort) {
  const std::string longValue(70, 'v');
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::string>> taken;
    std::string error;  // empty: the text reads whole
  };
  const Case cases[] = {
      {"a = b = c # d = e\n\t=\r\n", {{"a", "b = c"}, {"", ""}}, ""},
      {"a=1\nbad = 2\nb = 3\n", {{"a", "1"}, {"bad", "2"}}, "x.txt line 2: refused in \"bad = 2\""},
      {"# =\na\n", {}, "x.txt line 2: no '=' in \"a\""},
      // A byte-order mark opens the first line, and is nothing else anywhere.
      {"\xEF\xBB\xBF"
       "a = 1\n",
       {{"a", "1"}},
       ""},
      {"\xEF\xBB\xBF"
       "bad = 1\n",
       {{"bad", "1"}},
       "x.txt line 1: refused in \"bad = 1\""},
      {"a = 1\n\xEF\xBB\xBF"
       "b = 2\n",
       {{"a", "1"},
        {"\xEF\xBB\xBF"
         "b",
         "2"}},
       ""},
      {"\xEF\xBB"
       "a = 1\n",
       {{"\xEF\xBB"
         "a",
         "1"}},
       ""},
      {"bad = " + longValue,
       {{"bad", longValue}},
       "x.txt line 1: refused in \"bad = " + longValue.substr(0, 54) + "...\""},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> taken;
    const auto take = [&taken](const std::string& name, const std::string& value) -> const char* {
      taken.emplace_back(name, value);
      return name == "bad" ? "refused" : nullptr;
    };
    std::string error;
    EXPECT_EQ(ReadKeyValueText(c.text, "x.txt", "no '='", take, &error), c.error.empty()) << c.text;
    EXPECT_EQ(taken, c.taken) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace torvane
