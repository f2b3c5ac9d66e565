/*
 * Reads and writes small `name = value` texts for callers that bring their own rules.
 * ReadKeyValueText splits the lines and leaves the meaning of each pair to `take`.
 * ReadKeyValueFile loads the bytes, leaves the parsing to `parse` and turns a failure into one
 * message.
 */
#include "state/key_value_file.h"

#include <sstream>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "state/settings.h"

namespace torvane {

namespace {

// A real file is a few lines.
constexpr size_t kMaxKeyValueFileBytes = 64u << 10;

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  // A blank string has no first character to keep, and substr would throw if given npos as its
  // start.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A line quoted for a message: at most 60 bytes, odd bytes as \xNN.
std::string Quote(const std::string& line) {
  std::string out = "\"";
  for (size_t i = 0; i < line.size() && i < 60; ++i) {
    // Unsigned keeps bytes from 0x80 up positive, so both halves index kHex: 0xE9 gives 14 and 9,
    // written \xE9.
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += std::string("\\x") + kHex[ch >> 4] + kHex[ch & 15];
    }
  }
  if (line.size() > 60) out += "...";
  return out + "\"";
}

}  // namespace

bool ReadKeyValueText(const std::string& text, const char* file, const char* noEquals, const KeyValueTaker& take,
                      std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string whole = line;
    // Cut before '=' is looked for, so an '=' inside a comment does not count and no value can
    // hold a '#'. The message still quotes the line uncut, from `whole`.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (Trim(line).empty()) continue;
    const auto eq = line.find('=');
    // Only the first '=' splits the line: `a = b = c` hands over "a" and "b = c".
    const char* why = eq == std::string::npos ? noEquals : take(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    if (why) {
      if (error) *error = std::string(file) + " line " + std::to_string(lineNo) + ": " + why + " in " + Quote(whole);
      return false;
    }
  }
  return true;
}

bool ReadKeyValueFile(const char* file, const char* fallback,
                      const std::function<bool(const std::string& text, std::string* error)>& parse) {
  const plat::FileRead read = plat::ReadRegularFile(file, kMaxKeyValueFileBytes);
  if (read.status == plat::FileReadStatus::Missing) return false;  // nothing chosen yet
  std::string error;
  if (read.status != plat::FileReadStatus::Ok) {
    // When `parse` refuses instead, the message uses the text it left in `error`.
    error = plat::DescribeFileProblem(file, read.status);
  } else if (parse(std::string(read.bytes.begin(), read.bytes.end()), &error)) {
    return true;
  }
  plat::ShowMessage(error + ": " + fallback);
  WriteLogUtf8(error);
  return false;
}

bool SaveKeyValueFile(const char* file, const std::string& text) {
  std::string reason;
  if (SaveFileAtomically(file, std::vector<uint8_t>(text.begin(), text.end()), &reason)) return true;
  plat::ShowMessage(std::string("no save ") + file + ": " + reason);
  return false;
}

}  // namespace torvane
