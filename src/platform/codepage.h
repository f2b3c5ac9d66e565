// The game's strings are bytes in the Windows-1251 code page, as its texts and
// files are. These convert at the edges: fonts, log, message boxes.
#pragma once

#include <string>

namespace plat {

std::string Cp1251ToUtf8(const std::string& bytes);
// Characters with no place in the code page become '?'.
std::string Utf8ToCp1251(const std::string& utf8);

}  // namespace plat
