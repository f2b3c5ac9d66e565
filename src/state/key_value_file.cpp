#include "state/key_value_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "state/settings.h"

namespace torvane {

namespace {

// A real file is a few lines.
constexpr size_t kMaxKeyValueFileBytes = 64u << 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// Whether anything stands at `file`, readable or not: a file, a folder, a
// pipe, a link (one that leads nowhere or round in a loop too).
bool SomethingAt(const char* file) {
  struct stat st {};
  return ::lstat(file, &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Why the file at `file` cannot be read although it is there, or "" when it
// reads, is too large (a damaged file, as one with a bad line) or nothing is
// there.
std::string WhyUnreadable(const char* file, const plat::FileRead& read) {
  switch (read.status) {
    case plat::FileReadStatus::Ok:
    case plat::FileReadStatus::TooLarge: return "";
    case plat::FileReadStatus::Missing: return SomethingAt(file) ? std::string(file) + ": cannot be opened" : "";
    default: return plat::DescribeFileProblem(file, read.status);
  }
}

// The files found there but unreadable in this run, by their full path: the
// player's choices in them are unknown, so they are never saved over, also
// once they read again.
std::mutex g_keptMutex;
std::set<std::string> g_kept;

std::string FullPath(const char* file) {
  if (file[0] == '/') return file;
  char here[4096];
  return ::getcwd(here, sizeof here) ? std::string(here) + "/" + file : file;
}

void Keep(const char* file) {
  std::lock_guard lock(g_keptMutex);
  g_kept.insert(FullPath(file));
}

bool Kept(const char* file) {
  std::lock_guard lock(g_keptMutex);
  return g_kept.count(FullPath(file)) != 0;
}

}  // namespace

bool ReadKeyValueText(const std::string& text, const char* file, const char* noEquals, const KeyValueTaker& take,
                      std::string* error) {
  // Editors that write UTF-8 may put a byte-order mark first.
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string whole = line;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (Trim(line).empty()) continue;
    const auto eq = line.find('=');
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
  std::string error = WhyUnreadable(file, read);
  if (!error.empty()) {
    Keep(file);
    plat::ShowMessage(error + ": " + fallback + "; the file is kept as it is");
    WriteLogUtf8(error);
    return false;
  }
  if (read.status == plat::FileReadStatus::Missing) return false;  // nothing chosen yet
  if (read.status == plat::FileReadStatus::TooLarge) {
    error = plat::DescribeFileProblem(file, read.status);
  } else if (parse(std::string(read.bytes.begin(), read.bytes.end()), &error)) {
    return true;
  }
  plat::ShowMessage(error + ": " + fallback);
  WriteLogUtf8(error);
  return false;
}

bool SaveKeyValueFile(const char* file, const std::string& text) {
  if (Kept(file) || !WhyUnreadable(file, plat::ReadRegularFile(file, kMaxKeyValueFileBytes)).empty()) {
    plat::ShowMessage(std::string("no save ") + file + ": the file there cannot be read and is kept as it is");
    return false;
  }
  std::string reason;
  if (SaveFileAtomically(file, std::vector<uint8_t>(text.begin(), text.end()), &reason)) return true;
  plat::ShowMessage(std::string("no save ") + file + ": " + reason);
  return false;
}

}  // namespace torvane
